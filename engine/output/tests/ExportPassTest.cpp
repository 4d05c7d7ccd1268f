// The export pass on real reports: a small estimate form (page header and footer, a title, a
// detail grid with a group, a footer), its records fed through FetchRecord, exported through the
// report's entry points and compared with golden files; the export table's placement of controls;
// the entry points' cases.
#include "engine/generate/tests/PageTestSupport.h"
#include "engine/output/tests/ExportDriver.h"
#include "engine/output/tests/PdfTools.h"

#include "fvegn30/FVExportOptions.h"
#include "fvegn30/FVGroups.h"

#include "reuse/FVException.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace fvtest;

namespace {

// A small estimate form in inches on 8 x 10 inch paper with 1-inch margins (a 576-pixel body):
// a page header with the form's name and the page number, a title repeated on every page, a grid
// of five columns 552 pixels wide (centred: 12 pixels in) grouped by the part of the work, each
// group with its caption and subtotal, three records a page and the column titles on each, a
// footer with the signatures and the volume and a page footer.
class ExportFormTest : public PageTest {
public:
    void SetUp() override {
        PageTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-export-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        PageTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string File(const char* name) const { return (folder / name).string(); }

    void BuildForm() {
        report->put_Title(CComBSTR("送电线路工程 预算表"));
        CComPtr<IFVSection> pageHeader = AddSection(fvstPageHeader, 0.3);
        AddText(pageHeader, "送电线路工程", 0, 0, 3, 0.25);
        AddPageNumber(pageHeader, fvsvPageNumber, 5, 0)->put_TextAlign(fvtaTopRight);
        CComPtr<IFVSection> title = AddSection(fvstReportHeader, 0.4);
        CComQIPtr<IFVReportHeader>(title.p)->put_RepeatOnPage(TRUE);
        Align(AddText(title, "110kV 线路工程预算表", 0, 0.05, 6, 0.3), fvtaMiddleCenter);
        // A rule under the title: lines are never exported, nor make columns.
        AddControl(title, fvctLine, "Rule", 1.5, 0.35, 3, 0.02);

        report->InsertDetailGrid(&grid);
        grid->get_Recordset(&recordset);
        AddField("编号", fvftInteger);
        AddField("项目名称", fvftString);
        AddField("单位", fvftString);
        AddField("金额", fvftCurrency)->put_Format(CComBSTR("#,##0.00"));
        AddField("日期", fvftDateTime)->put_Format(CComBSTR("yyyy-MM-dd"));
        AddField("分部", fvftString);
        AddColumn("编号", 0.75, fvtaMiddleCenter);
        AddColumn("项目名称", 2, fvtaMiddleLeft);
        AddColumn("单位", 0.75, fvtaMiddleCenter);
        AddColumn("金额", 1.25, fvtaMiddleRight);
        AddColumn("日期", 1, fvtaMiddleCenter);
        CComPtr<IFVColumnContent> content;
        grid->get_ColumnContent(&content);
        content->put_Height(0.25);
        content->put_RowsPerPage(3);
        content->put_AdjustRowHeight(FALSE);
        CComPtr<IFVColumnTitle> columnTitle;
        grid->get_ColumnTitle(&columnTitle);
        columnTitle->put_Height(0.25);
        columnTitle->put_RepeatStyle(fvrsOnPage);

        CComPtr<IFVGroup> group = AddGroup("ByPart", "分部");
        CComPtr<IFVGroupHeader> header;
        group->get_Header(&header);
        header->put_Height(0.25);
        CComPtr<IFVFieldBox> part;
        AddControl(header, fvctFieldBox, "分部", 0, 0, 5.75, 0.25)->get_AsFieldBox(&part);
        part->put_DataField(CComBSTR("分部"));
        CComPtr<IFVGroupFooter> footer;
        group->get_Footer(&footer);
        footer->put_Height(0.25);
        Align(AddText(footer, "小计", 0, 0, 3.5, 0.25), fvtaMiddleRight);
        CComPtr<IFVControl> sumBox = AddControl(footer, fvctSummaryBox, "小计金额", 3.5, 0, 1.25, 0.25);
        sumBox->put_AlignColumn(CComBSTR("金额"));
        CComPtr<IFVSummaryBox> sum;
        sumBox->get_AsSummaryBox(&sum);
        sum->put_DataField(CComBSTR("金额"));
        sum->put_SummaryFun(fvsfSum);
        sum->put_Format(CComBSTR("#,##0.00"));
        sum->put_TextAlign(fvtaMiddleRight);

        CComPtr<IFVSection> signatures = AddSection(fvstReportFooter, 0.25);
        AddText(signatures, "编制：张工", 0, 0, 2, 0.25);
        AddText(signatures, "审核：李工", 3, 0, 2, 0.25);
        // A memo box, written by every export as the text it shows.
        CComPtr<IFVMemoBox> volume;
        AddControl(signatures, fvctMemoBox, "Volume", 5, 0, 0.75, 0.25)->get_AsMemoBox(&volume);
        volume->put_Text(CComBSTR("第1册"));
        CComPtr<IFVSection> pageFooter = AddSection(fvstPageFooter, 0.3);
        AddText(pageFooter, "金额单位：元", 0, 0, 3, 0.25);

        rows = {{"1", "挖填土方", "m³", "1234.5", "45356", "一、基础工程"},
                {"2", "混凝土基础", "m³", "26400", "45357", "一、基础工程"},
                {"3", "铁塔组立", "t", "118000", "45383", "二、杆塔工程"},
                {"4", "接地", "", "860.25", "", "二、杆塔工程"}};
    }

    static void Align(IFVControl* control, FVTextAlign align) {
        CComQIPtr<IFVTextBox>(control)->put_TextAlign(align);
    }
    CComPtr<IFVField> AddField(const char* name, FVFieldType type) {
        CComPtr<IFVField> field;
        recordset->AddField(CComBSTR(name), type, &field);
        return field;
    }
    void AddColumn(const char* name, double width, FVTextAlign align) {
        CComPtr<IFVColumn> column;
        grid->AddColumn(CComBSTR(name), CComBSTR(name), CComBSTR(name), width, &column);
        CComPtr<IFVColumnContentCell> cell;
        column->get_ContentCell(&cell);
        cell->put_TextAlign(align);
        CComPtr<IFVColumnTitleCell> titleCell;
        column->get_TitleCell(&titleCell);
        titleCell->put_TextAlign(fvtaMiddleCenter);
    }

    // Exports through ExportDirect with the option prepared by the function first.
    HRESULT Export(FVExportType type, const std::string& path,
                   const std::function<void(IFVExportOption*)>& configure = nullptr) {
        if (!configure)
            return report->ExportDirect(type, CComBSTR(path.c_str()), FALSE);
        CComPtr<IFVExportOption> option;
        EXPECT_EQ(report->PrepareExport(type, &option), S_OK);
        option->put_FileName(CComBSTR(path.c_str()));
        configure(option);
        const HRESULT hr = report->Export();
        report->UnprepareExport();
        return hr;
    }

    std::filesystem::path folder;
};

// Switches of the table exports' options, whatever their type.
struct Switches {
    bool pageBreak = false;
    bool pageHeaderFooter = false;
    bool onlyGrid = false;
};

void SetSwitches(IFVExportOption* option, const Switches& switches) {
    const auto flag = [](bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; };
    auto set = [&](auto* typed) {
        typed->put_ExportPageBreak(flag(switches.pageBreak));
        typed->put_ExportPageHeaderFooter(flag(switches.pageHeaderFooter));
        typed->put_OnlyExportDetailGrid(flag(switches.onlyGrid));
    };
    CComPtr<IFVE2CSVOption> csv;
    CComPtr<IFVE2TXTOption> txt;
    CComPtr<IFVE2HTMOption> htm;
    CComPtr<IFVE2XLSOption> xls;
    if (SUCCEEDED(option->get_AsE2CSVOption(&csv)) && csv)
        set(csv.p);
    if (SUCCEEDED(option->get_AsE2TXTOption(&txt)) && txt)
        set(txt.p);
    if (SUCCEEDED(option->get_AsE2HTMOption(&htm)) && htm)
        set(htm.p);
    if (SUCCEEDED(option->get_AsE2XLSOption(&xls)) && xls)
        set(xls.p);
}

void TextLines(IFVExportOption* option, bool boxChars) {
    CComPtr<IFVE2TXTOption> txt;
    option->get_AsE2TXTOption(&txt);
    txt->put_WriteDetailGridLine(VARIANT_TRUE);
    txt->put_UsingCNGraphChar(boxChars ? VARIANT_TRUE : VARIANT_FALSE);
    txt->put_UsingTabChar(VARIANT_FALSE);
}

std::string ReadText(const std::string& path) {
    return gb::ToUtf8(exporttest::ReadBytes(path));
}

// Two pages with their headers and footers: each page's header comes before its body, the title
// and the column titles again on the second page, an empty line after each page.
TEST_F(ExportFormTest, ExportedFilesMatchTheirGoldenFiles) {
    BuildForm();
    const Switches pages{true, true, false};
    const struct {
        FVExportType type;
        const char* file;
        const char* golden;
        std::function<void(IFVExportOption*)> more;
    } cases[] = {
        {fvetCSV, "form.csv", "report.csv", nullptr},
        {fvetHTM, "form.htm", "report.htm", nullptr},
        {fvetTXT, "box.txt", "report-box.txt", [](IFVExportOption* o) { TextLines(o, true); }},
        {fvetTXT, "plain.txt", "report-plain.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ASSERT_EQ(Export(c.type, File(c.file),
                         [&](IFVExportOption* option) {
                             SetSwitches(option, pages);
                             if (c.more)
                                 c.more(option);
                         }),
                  S_OK);
        exporttest::ExpectGolden(File(c.file), c.golden);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Without pages the form is one table: no page header or footer, the title and the column titles
// once, the subtotals where the groups end.
TEST_F(ExportFormTest, WithoutPagesTheFormIsOneTable) {
    BuildForm();
    const std::string titles = "\"编号\",\"项目名称\",\"单位\",\"金额\",\"日期\"\r\n";
    const std::string firstPage = "\"一、基础工程\",,,,\r\n"
                                  "\"1\",\"挖填土方\",\"m³\",\"1,234.50\",\"2024-03-05\"\r\n"
                                  "\"2\",\"混凝土基础\",\"m³\",\"26,400.00\",\"2024-03-06\"\r\n"
                                  "\"小计\",,,\"27,634.50\",\r\n"
                                  "\"二、杆塔工程\",,,,\r\n"
                                  "\"3\",\"铁塔组立\",\"t\",\"118,000.00\",\"2024-04-01\"\r\n";
    const std::string secondPage = "\"4\",\"接地\",,\"860.25\",\r\n"
                                   "\"小计\",,,\"118,860.25\",\r\n";
    const std::string title = "\"110kV 线路工程预算表\",,,,\r\n";
    const std::string signatures = "\"编制：张工\",\"审核：李工\",,\"第1册\"\r\n";
    const struct {
        const char* what;
        Switches switches;
        std::string csv;
    } cases[] = {
        {"report sections once", {}, title + titles + firstPage + secondPage + signatures},
        {"page headers only with pages",
         {false, true, false},
         title + titles + firstPage + secondPage + signatures},
        {"the grid alone, with its pages",
         {true, true, true},
         titles + firstPage + "\r\n" + titles + secondPage + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool defaults = !c.switches.pageBreak && !c.switches.pageHeaderFooter;
        // The option's defaults through ExportDirect, other switches on a prepared option.
        ASSERT_EQ(Export(fvetCSV, File("form.csv"),
                         defaults ? nullptr
                                  : std::function<void(IFVExportOption*)>(
                                        [&](IFVExportOption* option) {
                                            SetSwitches(option, c.switches);
                                        })),
                  S_OK);
        EXPECT_EQ(ReadText(File("form.csv")), c.csv);
    }
}

// A field's figure in the workbook is the text an event handler gives for it when one does (a
// text, or an empty cell for an empty text), and the number its format shows otherwise; the
// handler is asked for every figure written.
TEST_F(ExportFormTest, AnEventsDisplayTextIsWhatTheWorkbookShows) {
    BuildForm();
    std::set<double> asked;
    onEvent = [&](DISPID event, DISPPARAMS* params) {
        if (event != DISPID_FVREPORT_FIELDGETDISPLAYTEXT)
            return;
        CComPtr<IFVField> field = EventSink::Sender<IFVField>(params);
        CComBSTR name;
        field->get_Name(&name);
        double value = 0;
        field->get_AsFloat(&value);
        if (BstrView(name) != "金额")
            return;
        asked.insert(value);
        if (value == 26400)
            field->put_DisplayText(CComBSTR("贰万陆仟肆佰元整"));
        if (value == 118000)
            field->put_DisplayText(CComBSTR(""));
    };
    ASSERT_EQ(report->ExportDirect(fvetXLS, CComBSTR(File("form").c_str()), FALSE), S_OK);
    onEvent = nullptr;
    int status = 0;
    const std::string read = exporttest::ReadWorkbookBack(File("form.xls"), status);
    ASSERT_EQ(status, 0) << read;
    EXPECT_NE(read.find("text 贰万陆仟肆佰元整\n"), std::string::npos) << read;
    EXPECT_EQ(read.find("118000"), std::string::npos) << read;
    EXPECT_NE(read.find("number 1234.5 format=#,##0.00;\"-\"#,##0.00\n"), std::string::npos)
        << read;
    EXPECT_EQ(read.find("number 26400"), std::string::npos) << read;
    EXPECT_TRUE(asked.count(1234.5) && asked.count(26400) && asked.count(118000));
}

// The workbook of the form as independent readers see it: numbers, dates and texts typed, spans
// merged, column widths, the report's title as the sheet's name.
TEST_F(ExportFormTest, WorkbookIsReadBackByIndependentReaders) {
    BuildForm();
    ASSERT_EQ(report->ExportDirect(fvetXLS, CComBSTR(File("form").c_str()), FALSE), S_OK);
    int status = 0;
    const std::string read = exporttest::ReadWorkbookBack(File("form.xls"), status);
    EXPECT_EQ(status, 0) << read;
    // Six columns: the grid's five, the second cut where a footer's control ends. Column widths
    // are 256ths of the width of "0" (8 pixels here).
    EXPECT_EQ(read, "streams Workbook\n"
                    "sheet 送电线路工程 预算表 rows=11 cols=6\n"
                    "width 0 2304\n"
                    "width 1 3456\n"
                    "width 2 2688\n"
                    "width 3 2304\n"
                    "width 4 3840\n"
                    "width 5 3072\n"
                    "merge rows 0-0 columns 0-5\n"
                    "merge rows 1-1 columns 1-2\n"
                    "merge rows 2-2 columns 0-5\n"
                    "merge rows 3-3 columns 1-2\n"
                    "merge rows 4-4 columns 1-2\n"
                    "merge rows 5-5 columns 0-3\n"
                    "merge rows 6-6 columns 0-5\n"
                    "merge rows 7-7 columns 1-2\n"
                    "merge rows 8-8 columns 1-2\n"
                    "merge rows 9-9 columns 0-3\n"
                    "merge rows 10-10 columns 0-1\n"
                    "merge rows 10-10 columns 3-4\n"
                    "cell 0 0 text 110kV 线路工程预算表\n"
                    "cell 1 0 text 编号\n"
                    "cell 1 1 text 项目名称\n"
                    "cell 1 2 blank \n"
                    "cell 1 3 text 单位\n"
                    "cell 1 4 text 金额\n"
                    "cell 1 5 text 日期\n"
                    "cell 2 0 text 一、基础工程\n"
                    "cell 3 0 number 1.0 format=0;\"-\"0\n"
                    "cell 3 1 text 挖填土方\n"
                    "cell 3 2 blank \n"
                    "cell 3 3 text m³\n"
                    "cell 3 4 number 1234.5 format=#,##0.00;\"-\"#,##0.00\n"
                    "cell 3 5 date 2024-03-05 00:00:00 format=yyyy\"-\"mm\"-\"dd\n"
                    "cell 4 0 number 2.0 format=0;\"-\"0\n"
                    "cell 4 1 text 混凝土基础\n"
                    "cell 4 2 blank \n"
                    "cell 4 3 text m³\n"
                    "cell 4 4 number 26400.0 format=#,##0.00;\"-\"#,##0.00\n"
                    "cell 4 5 date 2024-03-06 00:00:00 format=yyyy\"-\"mm\"-\"dd\n"
                    "cell 5 0 text 小计\n"
                    "cell 5 4 number 27634.5 format=#,##0.00;\"-\"#,##0.00\n"
                    "cell 5 5 blank \n"
                    "cell 6 0 text 二、杆塔工程\n"
                    "cell 7 0 number 3.0 format=0;\"-\"0\n"
                    "cell 7 1 text 铁塔组立\n"
                    "cell 7 2 blank \n"
                    "cell 7 3 text t\n"
                    "cell 7 4 number 118000.0 format=#,##0.00;\"-\"#,##0.00\n"
                    "cell 7 5 date 2024-04-01 00:00:00 format=yyyy\"-\"mm\"-\"dd\n"
                    "cell 8 0 number 4.0 format=0;\"-\"0\n"
                    "cell 8 1 text 接地\n"
                    "cell 8 2 blank \n"
                    "cell 8 3 blank \n"
                    "cell 8 4 number 860.25 format=#,##0.00;\"-\"#,##0.00\n"
                    "cell 8 5 blank \n"
                    "cell 9 0 text 小计\n"
                    "cell 9 4 number 118860.25 format=#,##0.00;\"-\"#,##0.00\n"
                    "cell 9 5 blank \n"
                    "cell 10 0 text 编制：张工\n"
                    "cell 10 3 text 审核：李工\n"
                    "cell 10 5 text 第1册\n");
}

// What the entry points refuse: no prepared option, formats without an exporter, a cancelled
// option dialog, file names that are missing or cannot be written. Each but the first says why,
// and none leaves a file.
TEST_F(ExportFormTest, EntryPointsSayWhyNothingIsWritten) {
    BuildForm();
    EXPECT_EQ(report->Export(), E_FAIL) << "no option prepared";
    EXPECT_TRUE(boxes.shown.empty());
    const auto text = [](FVReuse::FVStringId id, const std::string& argument = "") {
        return std::string(FVReuse::FormatMessageText(FVReuse::LoadModuleString(id),
                                                       argument.c_str())
                               .view());
    };
    const std::string missing = "/nonexistent-folder/out";
    const struct {
        const char* what;
        FVExportType type;
        std::string file;
        BOOL dialog;
        HRESULT result;
        std::string message;
    } cases[] = {
        {"RTF has an option but no exporter", fvetRTF, File("out"), FALSE, E_UNEXPECTED,
         text(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED)},
        {"type 7 has not even an option", fvetJPG, File("out"), FALSE, E_UNEXPECTED,
         text(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED)},
        {"RTF with its option dialog asked for", fvetRTF, File("out"), TRUE, E_UNEXPECTED,
         text(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED)},
        {"no file name", fvetXLS, "", FALSE, E_UNEXPECTED, text(FVReuse::IDS_FV_NO_FILE_NAME)},
        {"no file name for PDF", fvetPDF, "", FALSE, E_UNEXPECTED,
         text(FVReuse::IDS_FV_NO_FILE_NAME)},
        {"a folder that does not exist", fvetCSV, missing, FALSE, E_UNEXPECTED,
         text(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE, missing + ".csv")},
        {"a PDF in a folder that does not exist", fvetPDF, missing, FALSE, E_UNEXPECTED,
         text(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE, missing + ".pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        EXPECT_EQ(report->ExportDirect(c.type, CComBSTR(c.file.c_str()), c.dialog), c.result);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(std::string(boxes.shown[0].text.view()), c.message);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

// A run that fails (here a footer repeated on every page is taller than a page) says why and
// writes nothing: the previous file stays as it was.
TEST_F(ExportFormTest, AFailedRunKeepsThePreviousFile) {
    BuildForm();
    CComPtr<IFVSection> tall = AddSection(fvstReportFooter, 9);
    CComQIPtr<IFVReportFooter>(tall.p)->put_RepeatOnPage(TRUE);
    for (FVExportType type : {fvetCSV, fvetXLS, fvetPDF}) {
        SCOPED_TRACE(type);
        const std::string path = File("form.out");
        std::ofstream(path) << "previous";
        boxes.shown.clear();
        EXPECT_EQ(report->ExportDirect(type, CComBSTR(path.c_str()), FALSE), E_UNEXPECTED);
        EXPECT_EQ(exporttest::ReadBytes(path), "previous");
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown[0].text,
                  FVReuse::FormatMessageText(
                      FVReuse::LoadModuleString(FVReuse::IDS_FV_TALLER_THAN_PAGE),
                      "每页都要打印的报表尾高 9.00 英寸，比纸张上每页可打印的 8.00 英寸还高"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// PDF holds the pages as a print makes them, in the file the option names with ".pdf" added.
// Pages a viewer made are written as they are and stay.
TEST_F(ExportFormTest, PdfHoldsThePrintedPages) {
    BuildForm();
    const std::string pdf = File("form.pdf");
    ASSERT_EQ(report->ExportDirect(fvetPDF, CComBSTR(File("form").c_str()), FALSE), S_OK);
    ASSERT_EQ(PdfPages(pdf), 2);
    EXPECT_NE(PdfText(pdf, 1).find("26,400.00"), std::string::npos) << PdfText(pdf, 1);
    EXPECT_NE(PdfText(pdf, 2).find("118,860.25"), std::string::npos) << PdfText(pdf, 2);
    EXPECT_EQ(object->OutputJob().GetPageCount(), 0) << "pages made for the file are let go";
    EXPECT_TRUE(boxes.shown.empty());

    std::filesystem::remove(pdf);
    ASSERT_EQ(Generate(), 2);
    rows.clear(); // a data run now would find no records
    ASSERT_EQ(report->ExportDirect(fvetPDF, CComBSTR(pdf.c_str()), FALSE), S_OK);
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_NE(PdfText(pdf, 2).find("118,860.25"), std::string::npos);
    EXPECT_EQ(object->OutputJob().GetPageCount(), 2);
}

// A group header occupying a column stands beside its group's rows: one cell over them where the
// export writes spans (HTML, Excel), its text in the group's first row where it does not (CSV).
TEST_F(ExportFormTest, OccupyingGroupHeadersStandBesideTheirRows) {
    AddGrid({"G", "N"});
    CComPtr<IFVGroup> group = AddGroup("ByG", "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_OccupyColumn(TRUE);
    header->put_OccupiedColumns(CComBSTR("G"));
    header->put_Height(0.25);
    CComPtr<IFVFieldBox> caption;
    AddControl(header, fvctFieldBox, "Caption", 0, 0, 1, 0.25)->get_AsFieldBox(&caption);
    caption->put_DataField(CComBSTR("G"));
    caption->put_TextAlign(fvtaTopLeft);
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    footer->put_Visible(FALSE);
    rows = {{"a", "1"}, {"a", "2"}, {"b", "3"}};

    ASSERT_EQ(Export(fvetCSV, File("g.csv")), S_OK);
    EXPECT_EQ(ReadText(File("g.csv")), "\"G\",\"N\"\r\n\"a\",\"1\"\r\n,\"2\"\r\n\"b\",\"3\"\r\n");

    ASSERT_EQ(Export(fvetHTM, File("g.htm")), S_OK);
    const std::string html = ReadText(File("g.htm"));
    EXPECT_NE(html.find("<td width=\"96\" valign=\"top\" rowspan=\"2\"><p>a</p></td>"
                        "<td width=\"96\"><p>1</p></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("><td width=\"96\"><p>2</p></td></tr>"), std::string::npos)
        << "the second row leaves the header's column to it";
    // The grid's table has the grid's columns only: no framed empty margins beside it.
    EXPECT_EQ(html.find("<td width=\"192\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<table border=1 width=\"192\""), std::string::npos) << html;

    ASSERT_EQ(Export(fvetXLS, File("g.xls")), S_OK);
    int status = 0;
    const std::string read = exporttest::ReadWorkbookBack(File("g.xls"), status);
    EXPECT_NE(read.find("merge rows 1-2 columns 1-1\n"), std::string::npos) << read;
    EXPECT_NE(read.find("cell 1 1 text a\n"), std::string::npos) << read;
    EXPECT_NE(read.find("cell 3 1 text b\n"), std::string::npos) << read;
}

} // namespace
