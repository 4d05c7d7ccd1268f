/*
 * Builds the estimates and the reports the printing tests run on, and turns what comes out into
 * plain text to compare. A run goes in a fixed order: a report is given its layout, either a bare
 * grid with the fields of the kind or the shipped template, then connected to a document and
 * selection, then opened, read record by record and closed. Displayed texts are read while the
 * data is still open, through the callback of the reading method. System data and resources are
 * loaded once per process and shared by the tests in it, while each document is loaded and
 * calculated anew.
 */
#include "PrintingTestSupport.h"

#include "app/model/SystemData.h"
#include "app/printing/FormFields.h"
#include "app/printing/PrintingResources.h"
#include "app/printing/ReportCatalogue.h"

#include "data/tests/ContentLoading.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/ui/Resources.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace printtest {

zxm& AddSubProject(CLombDoc& doc, int id, const char* seq, const char* name) {
    // The document keeps this pointer, so the returned reference lasts only as long as the
    // document holds the sub-project.
    zxm* subProject = new zxm(id, seq, name, 0, "");
    doc.m_arrZxm.Add(subProject);
    return *subProject;
}

xm& AddItem(xms& parent, int id, const char* seq, const char* name) {
    xm* item = new xm(id, name);
    item->m_strSeq = seq;
    parent.Add(item);
    return *item;
}

MainFrameWithStatusBar::MainFrameWithStatusBar() : m_app("lombtest"), m_frame(new CFrameWnd) {
    EXPECT_TRUE(m_frame->Create(nullptr, "lomb"));
    const UINT panes[] = {ID_SEPARATOR};
    EXPECT_TRUE(m_bar.Create(m_frame));
    // The single separator pane gets index 0, the one StatusText reads.
    m_bar.SetIndicators(panes, 1);
    m_app.m_pMainWnd = m_frame;
}

MainFrameWithStatusBar::~MainFrameWithStatusBar() {
    // Destroying the window also deletes the frame object, so there is no delete here and m_frame
    // must not be used afterwards. The application's pointer is cleared next so that it does not
    // dangle.
    m_frame->DestroyWindow();
    m_app.m_pMainWnd = nullptr;
}

void WriteEstimate(CLombDoc& doc, const std::filesystem::path& path) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    // Closing flushes the archive's buffer while the file is still open; the file itself closes
    // when it goes out of scope.
    ar.Close();
}

LombprintRun RunLombprint(const std::filesystem::path& estimate,
                          const std::filesystem::path& forms, const std::string& variables) {
    // Both capture files lie beside the forms folder, so they don't mix with the forms printed
    // into it. Their names are fixed, so two runs at once under the same parent folder would
    // overwrite each other's output.
    const std::filesystem::path printed = forms.parent_path() / "lombprint-printed.txt";
    const std::filesystem::path told = forms.parent_path() / "lombprint-told.txt";
    // The shell reads the variables as assignments before the program name, so several can be
    // given, separated by blanks. The leak setting is appended to the caller's own ASAN_OPTIONS,
    // which stay in force.
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + variables +
                                " " + std::string(LOMBPRINT_PATH) + " '" + estimate.string() + "' '" +
                                forms.string() + "' >'" + printed.string() + "' 2>'" +
                                told.string() + "'";
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream stream(path);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    LombprintRun run;
    // On POSIX this is the wait status rather than the bare exit code: exit code 1 arrives as 256,
    // while 0 still means success.
    run.status = std::system(command.c_str());
    run.printed = read(printed);
    run.told = read(told);
    std::filesystem::remove(printed);
    std::filesystem::remove(told);
    return run;
}

void LoadProgramSystemData() {
    // The static's initialiser runs on the first call only; if loading throws, the next call tries
    // again.
    static const bool loaded = [] {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        return true;
    }();
    (void)loaded;
}

void PrepareDesk(CLombDoc& doc) {
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddPrintingResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        AfxInitRichEdit2();
        return true;
    }();
    (void)registered;
    // From here on the steps run at every call, since each test brings its own document; only the
    // registration above is kept.
    gdi::SetCupsEnabled(false);
    LoadProgramSystemData();
    content::LoadImage(doc, "Samples", "sample.tnd");
    doc.CalculateCosts();
}

// m_reports is declared before m_report and so exists when the report is created from it, and
// outlives it. Keep that order in the class.
FormRun::FormRun() : m_report(m_reports.Create()) {}

void FormRun::UseTestReport(int kind) {
    ASSERT_EQ(m_report->Clear(), S_OK);
    CComPtr<IFVDetailGrid> grid;
    ASSERT_EQ(m_report->InsertDetailGrid(&grid), S_OK);
    CComPtr<IFVRecordset> recordset;
    ASSERT_EQ(grid->get_Recordset(&recordset), S_OK);
    const std::string_view puts = PutsOfKind(kind);
    const std::span<const char* const> names = forms::FieldNamesOfKind(kind);
    // The two lists run in parallel, one put character per field name, and the loop indexes both
    // with i. A failed ASSERT leaves only this method; the caller carries on with a half-built
    // report.
    ASSERT_EQ(puts.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        CComPtr<IFVField> field;
        ASSERT_EQ(recordset->AddField(CComBSTR(names[i]), FieldTypeForPut(puts[i]), &field), S_OK);
    }
    for (const char* name : TextParameterNames()) {
        CComPtr<IFVParameter> parameter;
        ASSERT_EQ(m_report->AddParameter(CComBSTR(name), fvptString, &parameter), S_OK);
    }
    CComPtr<IFVParameter> total;
    ASSERT_EQ(m_report->AddParameter(CComBSTR(kTotalParameter), fvptFloat, &total), S_OK);
}

void FormRun::UseShippedTemplate(int kind) {
    LoadProgramSystemData();
    for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
        if (entry.m_nReportKind != kind)
            continue;
        // The load reports its outcome in two places, the result code and this flag, and both are
        // checked.
        BOOL loaded = FALSE;
        ASSERT_EQ(m_report->LoadFromFile(CComBSTR(GetReportTemplatePath(entry)), &loaded), S_OK);
        ASSERT_TRUE(loaded) << entry.m_strName.c_str();
        return;
    }
    FAIL() << "the catalogue has no form of kind " << kind;
}

void FormRun::Connect(CLombDoc& doc, const PrintSelection& selection) {
    ASSERT_EQ(m_connection.Connect(m_report, &doc, selection), S_OK);
}

namespace {

// The shortest text that reads back as the value; a stored float widened to double reads as the
// float it was (5.2f as 5.2).
std::string ShortestText(double value) {
    char text[64];
    // A value that survives the round trip through float is written with float's shortest digits.
    // The double 0.1 does not survive it, because the nearest float widens to 0.10000000149, so it
    // is written as a double and still gives "0.1".
    const float narrow = static_cast<float>(value);
    const auto result = double{narrow} == value ? std::to_chars(text, text + sizeof text, narrow)
                                                : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string ValueText(IFVField* field) {
    BOOL isNull = TRUE;
    field->get_IsNull(&isNull);
    // A null field gives the same empty text as an empty string, so Records leaves both out.
    if (isNull)
        return {};
    FVFieldType type = fvftString;
    field->get_FieldType(&type);
    if (type == fvftInteger) {
        LONG value = 0;
        field->get_AsInteger(&value);
        return std::to_string(value);
    }
    if (type == fvftFloat || type == fvftCurrency) {
        double value = 0;
        field->get_AsFloat(&value);
        return ShortestText(value);
    }
    CComBSTR text;
    field->get_AsString(&text);
    return std::string(text.view());
}

} // namespace

std::vector<std::string> FormRun::Records(const std::function<void()>& whileOpen) {
    fvegn::CFolvoReport* object = fvtest::ReportObject(m_report);
    object->PrepareData();
    std::vector<std::string> records;
    CComPtr<IFVDetailGrid> grid;
    m_report->get_DetailGrid(&grid);
    if (grid) {
        CComPtr<IFVRecordset> recordset;
        grid->get_Recordset(&recordset);
        CComPtr<IFVFields> fields;
        recordset->get_Fields(&fields);
        LONG fieldCount = 0, recordCount = 0;
        fields->get_Count(&fieldCount);
        recordset->get_RecordCount(&recordCount);
        for (LONG r = 0; r < recordCount; ++r) {
            // Moving the recordset changes which record the fields read. Records count from 0
            // here, but fields count from 1 below.
            recordset->MoveTo(r);
            std::string record;
            for (LONG f = 1; f <= fieldCount; ++f) {
                CComPtr<IFVField> field;
                fields->_ItemByNumber(f, &field);
                const std::string value = ValueText(field);
                if (value.empty())
                    continue;
                CComBSTR name;
                field->get_Name(&name);
                record += (record.empty() ? "" : " | ") + std::string(name.view()) + "=" + value;
            }
            records.push_back(record);
        }
    }
    // Runs before UnprepareData, with the recordset left on the last record read.
    if (whileOpen)
        whileOpen();
    object->UnprepareData();
    return records;
}

std::vector<std::string> RunForm(CLombDoc& doc, const PrintSelection& selection) {
    FormRun run;
    run.UseTestReport(selection.m_nReportKind);
    run.Connect(doc, selection);
    std::vector<std::string> records = run.Records();
    // Checked after the run, so that messages shown while connecting and while reading both count.
    EXPECT_TRUE(run.Messages().empty());
    return records;
}

PrintSelection Selection(int kind, int objectId, bool topLevel) {
    PrintSelection selection;
    selection.m_nReportKind = kind;
    selection.m_nObjectId = objectId;
    selection.m_bTopLevel = topLevel;
    return selection;
}

std::string FormRun::DisplayText(const char* name) {
    CComPtr<IFVControl> control;
    m_report->ControlByName(CComBSTR(name), &control);
    CComPtr<IFVTextBox> box;
    if (!control || FAILED(control->get_AsTextBox(&box)))
        return "<none>";
    return fvtest::DisplayTextOf(box);
}

std::string FormRun::Parameter(const char* name) {
    CComPtr<IFVParameter> parameter;
    m_report->ParameterByName(CComBSTR(name), &parameter);
    if (!parameter)
        return "<none>";
    CComBSTR text;
    parameter->get_AsString(&text);
    return std::string(text.view());
}

std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        // The ideographic space takes three bytes in UTF-8: this skips two and the loop's own step
        // the third. Near the end of the text compare sees fewer bytes and simply doesn't match.
        if (text.compare(i, 3, "\u3000") == 0) {
            i += 2;
            continue;
        }
        // The cast matters because bytes of Chinese characters can be negative as char, which
        // isspace does not accept.
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            kept += text[i];
    }
    return kept;
}

std::string PdfPageText(const std::filesystem::path& pdf, int page) {
    const std::string number = std::to_string(page);
    // First and last page are the same number, counted from 1, so exactly one page is extracted.
    return gdi::test::RunTool(("pdftotext -layout -f " + number + " -l " + number).c_str(), pdf);
}

} // namespace printtest
