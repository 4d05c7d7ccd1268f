// lombprint: prints every estimate form of a budget document to PDF files, the way the print
// dialog prints them: the forms of the estimate's report list, each from the template the estimate
// keeps for it (so a form designed in the estimate prints as designed), and while that list is
// empty the forms of the report catalogue with their shipped templates; each for every top-level
// print object its kind offers, fed by the event sink through the report engine's component.
//
//   lombprint <document.tnd> <output folder>
//
// The document is calculated first; a figure the calculation cannot hold, or a fee formula it
// cannot read, is named on standard error and fails the run before any file is written, since
// the totals printed would be wrong. An estimate without a cost type is warned about (its forms'
// titles lack it) and printed; so is each generated table that no longer matches what it was made
// from (a weight-and-transport table, a tower's bases per terrain, an earthwork table), one line
// each, naming the form that prints it and the command that brings it up to date, and every
// formula that reads a name several sub-projects or items hold (one line each, naming the object
// it reads).
// A form prints to "<template name>.pdf" in the folder (the template file of the catalogue form
// of its name, else the form's name), a further print object of the same form to
// "<template name>-2.pdf" and so on. A form whose kept template does not read is named on standard
// error, prints nothing and fails the run: printing the shipped template in its place would give
// pages that look right but are not the form the estimate holds; the printing desk offers the
// shipped template in its place. The program folder (system data, report templates, the
// registered engine) is the one LOMB_HOME names. Any message the engine or the event sink shows
// goes to standard error and fails the run. Messages are written in the character set of the
// user's locale, file names in them as the user wrote them; the files written are named in that
// character set too. What it writes never depends on the printers of the machine: it prints on
// the PDF printer alone, each form on its own paper and orientation, and asks no print server.
#include "app/model/GeneratedTables.h"
#include "app/model/LombDoc.h"
#include "app/model/SharedNames.h"
#include "app/model/UncountedSubProjects.h"
#include "app/model/SystemData.h"
#include "app/printing/FormConnection.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/PrintTasks.h"
#include "app/printing/ReportCatalogue.h"

#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

int g_messages = 0;

// One message on standard error, in the locale's character set.
void Say(const std::string& text) {
    std::fprintf(stderr, "lombprint: %s\n", ToLocaleCharset(text).c_str());
}

// A path in a message: as the user wrote it.
std::string Shown(const CString& path) {
    return FileNameForDisplay(path).str();
}

bool LoadDocument(const char* path, CLombDoc& document) {
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        document.Serialize(ar);
        ar.Close();
        return true;
    } catch (const CException& e) {
        // Said as the program says it when it opens the file.
        Say(Shown(path) + ": " + GetReadCause(e).str());
        return false;
    }
}

// A text for one line of standard error.
std::string OneLine(const CString& text) {
    std::string line = text.str();
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// The file name of a form, without ".pdf": the template file of the catalogue form of its name,
// so that the shipped forms keep their files ("budget"), else the form's name made a file name.
// A name an earlier form took gets "(2)", "(3)" ...
std::string FileBase(const PrintList& form, const std::vector<ReportCatalogueEntry>& catalogue,
                     std::set<std::string>& taken) {
    std::string base;
    for (const ReportCatalogueEntry& row : catalogue) {
        if (row.m_strName != form.m_strName)
            continue;
        base = GetFileNamePart(row.m_strTemplateFile).str();
        base.resize(base.size() - GetExtensionPart(row.m_strTemplateFile).GetLength());
        break;
    }
    // Room for "(n)", "-n" and ".pdf".
    constexpr size_t kSuffixBytes = 16;
    if (base.empty())
        base = FileNameFromTitle(form.m_strName, kSuffixBytes).str();
    if (base.empty())
        base = "report";
    std::string unique = base;
    for (int n = 2; !taken.insert(unique).second; ++n)
        unique = base + "(" + std::to_string(n) + ")";
    return unique;
}

// The file of the n-th print object of a form (n from 1), named in the locale's character set.
CString OutputFile(const CString& folder, const std::string& base, size_t n) {
    std::string name = base;
    if (n > 1)
        name += "-" + std::to_string(n);
    return JoinPath(folder, CString(ToLocaleCharset(name + ".pdf")));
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
        Say(std::string(caption ? caption : "") + ": " + (text ? text : ""));
        ++g_messages;
        return ui::DefaultMessageBoxButton(type);
    });
    const CString folder(argv[2]);
    if (!FolderExists(folder)) {
        Say(Shown(folder) + " is not a folder");
        return 2;
    }
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(),
                   [](const CString& message) { Say(message.str()); });
    if (GetReportCatalogue().empty()) {
        Say("no estimate forms in " + Shown(GetProgramFolder()) +
            "; LOMB_HOME names the program folder");
        return 1;
    }
    CLombDoc document;
    if (!LoadDocument(argv[1], document))
        return 1;
    const std::string documentName = Shown(argv[1]);
    if (const CostFaults faults = document.CalculateCosts()) {
        Say(documentName + ": " + CostFaultMessage(faults).str());
        return 1;
    }

    if (const CString warning = MissingCostTypeWarning(document); !warning.IsEmpty())
        Say(documentName + ": 警告：" + OneLine(warning));
    for (const CString& stale : StaleGeneratedTables(document, SystemTransportLookups()))
        Say(documentName + ": 警告：" + OneLine(stale));
    for (const SharedNameRead& read : FindSharedNameReads(document))
        Say(documentName + ": 警告：" + OneLine(SharedNameReadText(read)) + "。");
    const UncountedSubProjects uncounted = FindUncountedSubProjects(document);
    for (const UncountedSubProject& one : uncounted.list)
        Say(documentName + ": 警告：" + OneLine(UncountedSubProjectText(uncounted, one)) + "。");

    // Only the PDF printer is used: no print server is asked, so that a server that is stopped or
    // slow costs nothing and no queue of the machine has a say in the pages.
    gdi::SetCupsEnabled(false);
    CoInitialize(nullptr);
    int failures = 0;
    {
        CComPtr<IFolvoReport> report;
        if (FAILED(report.CoCreateInstance(kFolvoReportProgId))) {
            Say("the report engine is not registered in " + Shown(GetProgramFolder()));
            CoUninitialize();
            return 1;
        }
        const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
        // The estimate's report list; while it is empty, the catalogue's forms, as the desk
        // fills the list.
        std::vector<std::unique_ptr<PrintList>> shipped;
        std::vector<const PrintList*> forms;
        for (int i = 0; i < document.m_arrPrintList.GetSize(); ++i)
            forms.push_back(document.m_arrPrintList[i]);
        if (forms.empty()) {
            for (const ReportCatalogueEntry& row : catalogue) {
                shipped.emplace_back(NewCatalogueEntry(report, row));
                if (shipped.back()) {
                    forms.push_back(shipped.back().get());
                    continue;
                }
                Say(OneLine(CatalogueFailureText(row)));
                ++failures;
            }
        }
        std::set<std::string> taken;
        for (const PrintList* form : forms) {
            if (!TemplateReads(form->m_strTemplate)) {
                Say(OneLine(UnreadableTemplateText(*form, true)) +
                    " 在“报表打印”中可以换用程序自带的报表格式。");
                ++failures;
                continue;
            }
            const std::string base = FileBase(*form, catalogue, taken);
            const std::vector<PrintSelection> selections =
                TopLevelPrintSelections(document, form->m_nReportKind);
            for (size_t n = 1; n <= selections.size(); ++n) {
                const CString output = OutputFile(folder, base, n);
                if (PrintForm(report, form->m_strTemplate, document, selections[n - 1], output)) {
                    std::printf("%s\n", output.c_str());
                    continue;
                }
                Say(Shown(output) + " did not print");
                ++failures;
            }
        }
    }
    CoUninitialize();
    return failures == 0 ? 0 : 1;
}
