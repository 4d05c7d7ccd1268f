// lombprint: prints every estimate form of a budget document to PDF files, the way the print
// dialog prints them: the forms of the report catalogue, each for every top-level print object
// its kind offers, fed by the event sink through the report engine's component.
//
//   lombprint <document.tnd> <output folder>
//
// The document is calculated first; a figure the calculation cannot hold, or a fee formula it
// cannot read, is named on standard error and fails the run before any file is written, since
// the totals printed would be wrong.
// A form prints to "<template name>.pdf" in the folder, a further print object of the same form
// to "<template name>-2.pdf" and so on. The program folder (system data, report templates, the
// registered engine) is the one LOMB_HOME names. Any message the engine or the event sink shows
// goes to standard error and fails the run.
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/printing/FormConnection.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/ReportCatalogue.h"

#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

int g_messages = 0;

bool LoadDocument(const char* path, CLombDoc& document) {
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        document.Serialize(ar);
        ar.Close();
        return true;
    } catch (const CException& e) {
        // Said as the program says it when it opens the file.
        std::fprintf(stderr, "lombprint: %s: %s\n", path, GetReadCause(e).c_str());
        return false;
    }
}

// The file of the n-th print object of a form (n from 1).
CString OutputFile(const CString& folder, const ReportCatalogueEntry& entry, size_t n) {
    std::string base = GetFileNamePart(entry.m_strTemplateFile).str();
    base.resize(base.size() - GetExtensionPart(entry.m_strTemplateFile).GetLength());
    if (n > 1)
        base += "-" + std::to_string(n);
    return JoinPath(folder, CString(base + ".pdf"));
}

bool PrintForm(IFolvoReport* report, const CString& templateText, CLombDoc& document,
               const PrintSelection& selection, const CString& output) {
    CFormConnection connection;
    if (LoadForm(report, templateText, &document, selection, connection) != S_OK)
        return false;
    CComPtr<IFVPrinter> printer;
    if (FAILED(report->get_Printer(&printer)) || !printer)
        return false;
    printer->put_PrinterName(CComBSTR(gdi::kPdfPrinterName));
    setenv("LOMB_PRINT_OUTPUT", output.c_str(), 1);
    const int before = g_messages;
    return report->Print(FALSE) == S_OK && g_messages == before;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lombprint <document.tnd> <output folder>\n");
        return 2;
    }
    ui::SetMessageBoxHook([](HWND, const char* text, const char* caption, UINT type) {
        std::fprintf(stderr, "lombprint: %s: %s\n", caption ? caption : "", text ? text : "");
        ++g_messages;
        return ui::DefaultMessageBoxButton(type);
    });
    const CString folder(argv[2]);
    if (!FolderExists(folder)) {
        std::fprintf(stderr, "lombprint: %s is not a folder\n", argv[2]);
        return 2;
    }
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), [](const CString& message) {
        std::fprintf(stderr, "lombprint: %s\n", message.c_str());
    });
    if (GetReportCatalogue().empty()) {
        std::fprintf(stderr,
                     "lombprint: no estimate forms in %s; LOMB_HOME names the program folder\n",
                     GetProgramFolder().c_str());
        return 1;
    }
    CLombDoc document;
    if (!LoadDocument(argv[1], document))
        return 1;
    if (const CostFaults faults = document.CalculateCosts()) {
        std::fprintf(stderr, "lombprint: %s: %s\n", argv[1], CostFaultMessage(faults).c_str());
        return 1;
    }

    CoInitialize(nullptr);
    int failures = 0;
    {
        CComPtr<IFolvoReport> report;
        if (FAILED(report.CoCreateInstance(kFolvoReportProgId))) {
            std::fprintf(stderr, "lombprint: the report engine is not registered in %s\n",
                         GetProgramFolder().c_str());
            CoUninitialize();
            return 1;
        }
        for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
            BOOL loaded = FALSE;
            report->LoadFromFile(CComBSTR(GetReportTemplatePath(entry)), &loaded);
            CComBSTR text;
            if (!loaded || FAILED(report->SaveToStr(&text))) {
                std::fprintf(stderr, "lombprint: %s: the template does not load\n",
                             entry.m_strTemplateFile.c_str());
                ++failures;
                continue;
            }
            const std::vector<PrintSelection> selections =
                TopLevelPrintSelections(document, entry.m_nReportKind);
            for (size_t n = 1; n <= selections.size(); ++n) {
                const CString output = OutputFile(folder, entry, n);
                if (PrintForm(report, text.ToCString(), document, selections[n - 1], output)) {
                    std::printf("%s\n", output.c_str());
                    continue;
                }
                std::fprintf(stderr, "lombprint: %s did not print\n", output.c_str());
                ++failures;
            }
        }
    }
    CoUninitialize();
    return failures == 0 ? 0 : 1;
}
