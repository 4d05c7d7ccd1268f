// form_exports <folder> [xls|csv|htm|txt|pdf ...]: exports every estimate form of the sample
// estimate of the program folder, for the first object its kind offers, through the report's
// ExportDirect, to "<template name>.<type>" in the folder (xls and csv when no type is given); the
// files that xls_back_through_libreoffice.sh reads. LOMB_HOME names the program folder (by
// default the bin folder beside the build's bench folder).
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/printing/FormConnection.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/ReportCatalogue.h"

#include "engine/model/FolvoReport.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/MessageBox.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Loads the system data and one sample document, then walks the report catalogue with a single
// report object. Each template is loaded from its file once and kept as text, from which the form
// is loaded again for every requested type. A file that fails is reported and counted while the
// run goes on; the exit code is 1 if the count is above zero and 2 for a missing folder argument.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: form_exports <folder> [xls|csv|htm|txt|pdf ...]\n");
        return 2;
    }
    if (!std::getenv("LOMB_HOME")) {
        char path[PATH_MAX];
        // readlink writes no terminating zero, so the string is built from the returned length.
        // The variable has to be set before the program folders are looked up below.
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length > 0) {
            const CString bench = GetFolderPart(CString(std::string(path, size_t(length))));
            setenv("LOMB_HOME", JoinPath(GetFolderPart(bench), "bin").c_str(), 1);
        }
    }
    // Static, so the hook's lambda can count without a capture. The hook answers with the default
    // button, so no message waits for a user.
    static int messages = 0;
    ui::SetMessageBoxHook([](HWND, const char* text, const char*, UINT type) {
        std::fprintf(stderr, "form_exports: %s\n", text ? text : "");
        ++messages;
        return ui::DefaultMessageBoxButton(type);
    });
    const struct {
        const char* name;
        FVExportType type;
    } known[] = {{"xls", fvetXLS}, {"csv", fvetCSV}, {"htm", fvetHTM}, {"txt", fvetTXT},
                 {"pdf", fvetPDF}};
    std::vector<std::pair<std::string, FVExportType>> types;
    // An unknown name adds nothing, so a list of only unknown names falls back to xls and csv; a
    // repeated name is exported again over the same path.
    for (int i = 2; i < argc; ++i)
        for (const auto& k : known)
            if (std::strcmp(argv[i], k.name) == 0)
                types.emplace_back(k.name, k.type);
    if (types.empty())
        types = {{"xls", fvetXLS}, {"csv", fvetCSV}};

    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    CLombDoc doc;
    {
        CFile file(JoinPath(GetProgramSubFolder("Samples"), "sample.tnd").c_str(),
                   CFile::modeRead | CFile::typeBinary);
        // Declared after the file, so the archive is gone before the file closes at the end of the
        // block.
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        ar.Close();
    }
    fvegn::CFolvoReport* created = nullptr;
    CreateComObject(&created);
    CComPtr<fvegn::CFolvoReport> report;
    // Attach adds no reference: the smart pointer takes over the one it is given.
    report.Attach(created);
    int failures = 0;
    for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
        const std::vector<PrintSelection> selections =
            TopLevelPrintSelections(doc, entry.m_nReportKind);
        // A form without an object to print is passed over and is not a failure.
        if (selections.empty())
            continue;
        BOOL loaded = FALSE;
        report->LoadFromFile(CComBSTR(GetReportTemplatePath(entry)), &loaded);
        CComBSTR text;
        report->SaveToStr(&text);
        std::string base = GetFileNamePart(entry.m_strTemplateFile).str();
        base.resize(base.size() - GetExtensionPart(entry.m_strTemplateFile).GetLength());
        for (const auto& [extension, type] : types) {
            // A fresh connection for each export, alive until ExportDirect has returned.
            CFormConnection connection;
            LoadForm(report, text.ToCString(), &doc, selections.front(), connection);
            const std::string path = std::string(argv[1]) + "/" + base + "." + extension;
            const int before = messages;
            // Any result but S_OK fails, S_FALSE included, and so does a message shown meanwhile:
            // a count going from 2 to 3 marks the file as not written even on S_OK.
            if (report->ExportDirect(type, CComBSTR(path.c_str()), FALSE) != S_OK ||
                messages != before) {
                std::fprintf(stderr, "form_exports: %s was not written\n", path.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
