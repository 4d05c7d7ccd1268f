// The Excel export read back by independent readers (python3-olefile and python3-xlrd), and the
// workbook's records where the readers do not look: precision, the writer's name, the used range,
// merged ranges and shared strings split over records, limits and sheet names.
#include "ExportDriver.h"

#include "engine/model/tests/ReportTestSupport.h"
#include "engine/output/BiffWriter.h"

#include "fvegn30/FolvoReport.h"

#include "platform/com/CompoundFile.h"
#include "platform/gdi/TextMeasurer.h"
#include "reuse/FVException.h"
#include "reuse/NumberFormat.h"

#include <cstdio>
#include <deque>
#include <functional>

namespace {

using namespace exporttest;

std::string ReadBack(const std::string& path) {
    int status = 0;
    const std::string output = ReadWorkbookBack(path, status);
    EXPECT_EQ(status, 0) << output;
    return output;
}

struct BiffRecord {
    uint16_t type;
    std::vector<BYTE> data;
};

std::vector<BiffRecord> Records(const std::vector<BYTE>& stream) {
    std::vector<BiffRecord> records;
    for (size_t pos = 0; pos + 4 <= stream.size();) {
        const uint16_t type = uint16_t(stream[pos] | (stream[pos + 1] << 8));
        const size_t length = size_t(stream[pos + 2] | (stream[pos + 3] << 8));
        if (pos + 4 + length > stream.size())
            break;
        records.push_back({type, {stream.begin() + long(pos + 4),
                                  stream.begin() + long(pos + 4 + length)}});
        pos += 4 + length;
    }
    return records;
}

std::vector<const BiffRecord*> OfType(const std::vector<BiffRecord>& records, uint16_t type) {
    std::vector<const BiffRecord*> found;
    for (const BiffRecord& record : records)
        if (record.type == type)
            found.push_back(&record);
    return found;
}

uint32_t Get32(const std::vector<BYTE>& data, size_t at) {
    return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
           (uint32_t(data[at + 3]) << 24);
}

std::vector<BYTE> WorkbookOf(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    CCompoundFileReader reader;
    std::vector<BYTE> workbook;
    EXPECT_TRUE(reader.Open(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(reader.ReadStream("Workbook", workbook));
    return workbook;
}

// An estimate form with typed values: a title over four columns, the grid's titles, three
// records (an integer, a text, a date, a currency amount) and a footer with a note over two rows.
class TypedForm {
public:
    TypedForm()
        : m_font(MakeFont("宋体", 9)), m_titleFont(MakeFont("黑体", 16, true)) {
        m_grid.grid = true;
        m_grid.lines = {true, true, 0};
        document.edges = {{0, 0, fvcekFirstGridColumn},
                          {80, 1, fvcekGridColumn},
                          {240, 2, fvcekGridColumn},
                          {360, 3, fvcekGridColumn},
                          {480, 0, fvcekGridRight}};
        document.reportFont = m_font;
        document.gridFont = m_font;

        FakeControl* title = Text("送电线路工程 预算表");
        title->font = m_titleFont;
        title->align = fvtaMiddleCenter;
        Add(m_report, RowKind::report, {30}, {{title, 0, 0, 1, 4}});
        document.steps.push_back({Step::beginGrid, nullptr});
        Add(m_grid, RowKind::grid, {24},
            {{Text("编号"), 0, 0}, {Text("项目名称"), 0, 1}, {Text("日期"), 0, 2}, {Text("金额"), 0, 3}});
        Record(1, "挖填土方", 45356.0, "yyyy年M月d日", "2024年3月5日", 1234.5, "1,234.50");
        Record(2, "混凝土基础", 45357.0 + 14.5 / 24, "", "2024-3-6 14:30:00", 26400, "26,400.00");
        Record(3, "接地", 0, "", "", 0, "");
        document.steps.push_back({Step::endGrid, nullptr});
        FakeControl* note = Text("说明：金额单位为元");
        note->type = fvctMemoBox;
        Add(m_report, RowKind::report, {20, 20},
            {{note, 0, 0, 2, 1}, {Text("编制人：张工"), 0, 1, 1, 3}, {Text("审核人：李工"), 1, 1, 1, 3}});
    }

    ExportDocument document;

private:
    FakeControl* Text(const char* text) {
        FakeControl& control = m_controls.emplace_back();
        control.text = text;
        control.font = m_font;
        return &control;
    }
    FakeControl* Field(FVFieldType type, const CComVariant& value, const char* text) {
        FakeControl* control = Text(text);
        control->type = fvctFieldBox;
        control->dataType = type;
        control->value = value;
        control->dock = fvdsFill;
        return control;
    }
    void Add(const FakeSection& section, RowKind kind, std::vector<int> heights,
             std::vector<PlacedCell> cells) {
        m_sections.push_back({&section, kind, std::move(heights), std::move(cells)});
        document.steps.push_back({Step::section, &m_sections.back()});
    }
    void Record(int code, const char* name, double date, const char* dateFormat,
                const char* dateText, double amount, const char* amountText) {
        CComVariant dateValue;
        CComVariant amountValue;
        if (date != 0) {
            dateValue.vt = VT_DATE;
            dateValue.date = date;
        }
        if (*amountText)
            amountValue = CComVariant(amount);
        FakeControl* dateBox = Field(fvftDateTime, dateValue, dateText);
        dateBox->format = dateFormat;
        FakeControl* amountBox = Field(fvftCurrency, amountValue, amountText);
        amountBox->format = "#,##0.00";
        amountBox->align = fvtaMiddleRight;
        Add(m_grid, RowKind::grid, {20},
            {{Field(fvftInteger, CComVariant(LONG(code)), std::to_string(code).c_str()), 0, 0},
             {Field(fvftString, CComVariant(name), name), 0, 1},
             {dateBox, 0, 2},
             {amountBox, 0, 3}});
    }

    CComPtr<IFont> m_font;
    CComPtr<IFont> m_titleFont;
    FakeSection m_report;
    FakeSection m_grid;
    std::deque<FakeControl> m_controls;
    std::deque<TableSection> m_sections;
};

TEST(XlsExport, IndependentReadersSeeValuesTypesMergesWidthsAndSheetName) {
    gdi::ScopedFakeTextMetrics metrics;
    TempFolder folder;
    TypedForm form;
    CComPtr<IFolvoReport> report = fvtest::CreateReport();
    ASSERT_EQ(report->put_Title(CComBSTR("110kV线路[预算]")), S_OK);
    CComPtr<IFVExportOption> option = MakeOption(fvetXLS, folder.File("form"));
    RunExport(option, form.document, report);
    // Column widths: pixels in 256ths of the width of "0" (6 pixels in 9-point 宋体 here). The
    // sheet name loses the brackets a sheet name cannot hold. The note over two rows is a memo
    // box, which the Excel export writes.
    EXPECT_EQ(ReadBack(folder.File("form.xls")),
              "streams Workbook\n"
              "sheet 110kV线路_预算_ rows=7 cols=4\n"
              "width 0 3413\n"
              "width 1 6827\n"
              "width 2 5120\n"
              "width 3 5120\n"
              "merge rows 0-0 columns 0-3\n"
              "merge rows 5-5 columns 1-3\n"
              "merge rows 5-6 columns 0-0\n"
              "merge rows 6-6 columns 1-3\n"
              "cell 0 0 text 送电线路工程 预算表 bold\n"
              "cell 1 0 text 编号\n"
              "cell 1 1 text 项目名称\n"
              "cell 1 2 text 日期\n"
              "cell 1 3 text 金额\n"
              "cell 2 0 number 1.0 format=0;\"-\"0\n"
              "cell 2 1 text 挖填土方\n"
              "cell 2 2 date 2024-03-05 00:00:00 format=yyyy\"年\"m\"月\"d\"日\"\n"
              "cell 2 3 number 1234.5 format=#,##0.00;\"-\"#,##0.00\n"
              "cell 3 0 number 2.0 format=0;\"-\"0\n"
              "cell 3 1 text 混凝土基础\n"
              "cell 3 2 date 2024-03-06 14:30:00 format=yyyy\"-\"m\"-\"d\" \"h\":\"mm\":\"ss\n"
              "cell 3 3 number 26400.0 format=#,##0.00;\"-\"#,##0.00\n"
              "cell 4 0 number 3.0 format=0;\"-\"0\n"
              "cell 4 1 text 接地\n"
              "cell 4 2 blank \n"
              "cell 4 3 blank \n"
              "cell 5 0 text 说明：金额单位为元\n"
              "cell 5 1 text 编制人：张工\n"
              "cell 6 1 text 审核人：李工\n");
}

TEST(XlsExport, WorkbookRecordsHoldWhatTheFormatDefines) {
    gdi::ScopedFakeTextMetrics metrics;
    TempFolder folder;
    TypedForm form;
    CComPtr<IFVExportOption> option = MakeOption(fvetXLS, folder.File("form.xls"));
    RunExport(option, form.document);
    const std::vector<BiffRecord> records = Records(WorkbookOf(folder.File("form.xls")));

    // Values are kept as stored, never rounded to what a cell shows.
    const auto precision = OfType(records, 0x000E);
    ASSERT_EQ(precision.size(), 1u);
    EXPECT_EQ(precision[0]->data, (std::vector<BYTE>{1, 0}));

    // The writer's name is a string (its length, its option byte, its characters) padded with
    // blanks.
    const auto access = OfType(records, 0x005C);
    ASSERT_EQ(access.size(), 1u);
    ASSERT_EQ(access[0]->data.size(), 112u);
    const std::string name(access[0]->data.begin() + 3, access[0]->data.begin() + 14);
    EXPECT_EQ(access[0]->data[0], 11);
    EXPECT_EQ(access[0]->data[2], 0);
    EXPECT_EQ(name, "FolvoReport");
    EXPECT_EQ(access[0]->data.back(), ' ');

    // The used range: first row and column, and one past the last.
    const auto dimensions = OfType(records, 0x0200);
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_EQ(Get32(dimensions[0]->data, 0), 0u);
    EXPECT_EQ(Get32(dimensions[0]->data, 4), 7u);
    EXPECT_EQ(dimensions[0]->data[8] | (dimensions[0]->data[9] << 8), 0);
    EXPECT_EQ(dimensions[0]->data[10] | (dimensions[0]->data[11] << 8), 4);

    // Rows taller than the grid's 20-pixel rows: 24 pixels at 96 dpi are 360 twips (18 points).
    const auto defaultHeight = OfType(records, 0x0225);
    ASSERT_EQ(defaultHeight.size(), 1u);
    EXPECT_EQ(defaultHeight[0]->data[2] | (defaultHeight[0]->data[3] << 8), 300);
    bool found = false;
    for (const BiffRecord* row : OfType(records, 0x0208))
        if ((row->data[0] | (row->data[1] << 8)) == 1) {
            EXPECT_EQ(row->data[6] | (row->data[7] << 8), 360);
            found = true;
        }
    EXPECT_TRUE(found);

    // The sheet name defaults to the product's name without a title.
    const auto sheets = OfType(records, 0x0085);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(std::string(sheets[0]->data.begin() + 8, sheets[0]->data.end()), "FolvoReport");
}

TEST(XlsExport, SameStyleSharesOneCellFormat) {
    CFVBiffWriter book;
    FVBiffXF a;
    a.horizontal = 3;
    FVBiffXF b = a;
    EXPECT_EQ(book.FindOrAddXF(a), 21);
    EXPECT_EQ(book.FindOrAddXF(b), 21);
    b.wrap = true;
    EXPECT_EQ(book.FindOrAddXF(b), 22);
    FVBiffFont font{"宋体", 200, true, false, false, false, 134, 0};
    EXPECT_EQ(book.FindOrAddFont(font), 5) << "BIFF8 has no font 4";
    EXPECT_EQ(book.FindOrAddFont(font), 5);
    font.color = 2;
    EXPECT_EQ(book.FindOrAddFont(font), 6);
}

TEST(XlsExport, ColoursMatchTheNearestPaletteEntry) {
    const struct {
        COLORREF color;
        int index;
    } cases[] = {
        {0x000000, 0},  {0xFFFFFF, 1}, {0x0000FF, 2} /* pure red, not 10 */,
        {0x000080, 16} /* dark red 800000 */, {0xC0C0C0, 22}, {0x00FFFF, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFVBiffWriter::MatchColor(c.color), c.index) << std::hex << c.color;
}

TEST(XlsExport, MergedRangesAndLongStringsContinueOverRecords) {
    CFVBiffWriter book;
    book.AddSheet("s");
    for (int i = 0; i < 1500; ++i)
        book.AddMerge(i, i, 0, 1);
    // 6,000 characters of two bytes do not fit the 8,224 bytes of the SST record.
    std::string longText;
    for (int i = 0; i < 6000; ++i)
        longText += "电";
    book.AddString(0, 0, 15, "first");
    book.AddString(1, 0, 15, longText.c_str());
    book.AddString(2, 0, 15, "first");
    const std::vector<BiffRecord> records = Records(book.WriteWorkbook());

    const auto merged = OfType(records, 0x00E5);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0]->data[0] | (merged[0]->data[1] << 8), 1027);
    EXPECT_EQ(merged[1]->data[0] | (merged[1]->data[1] << 8), 473);

    const auto sst = OfType(records, 0x00FC);
    ASSERT_EQ(sst.size(), 1u);
    EXPECT_EQ(Get32(sst[0]->data, 0), 3u) << "three cells";
    EXPECT_EQ(Get32(sst[0]->data, 4), 2u) << "two strings";
    const auto continued = OfType(records, 0x003C);
    ASSERT_EQ(continued.size(), 1u);
    EXPECT_EQ(continued[0]->data[0], 1) << "the continuation starts with the option byte";
    const size_t firstPart = (sst[0]->data.size() - 8 - 8 - 3) / 2;
    EXPECT_EQ(firstPart + (continued[0]->data.size() - 1) / 2, 6000u);
}

TEST(XlsExport, SheetNamesAreMadeValid) {
    const struct {
        const char* name;
        const char* sheet;
    } cases[] = {
        {"a/b:c*d?e[f]g\\h", "a_b_c_d_e_f_g_h"},
        {"", "FolvoReport"},
        {"'引号'", "_引号_"},
        {"12345678901234567890123456789012345", "1234567890123456789012345678901"},
    };
    for (const auto& c : cases) {
        CFVBiffWriter book;
        book.AddSheet(c.name);
        EXPECT_EQ(book.GetSheetName(0), c.sheet) << c.name;
    }
    CFVBiffWriter book;
    book.AddSheet("预算表");
    book.AddSheet("预算表");
    book.AddSheet("1234567890123456789012345678901");
    book.AddSheet("1234567890123456789012345678901");
    EXPECT_EQ(book.GetSheetName(1), "预算表 (2)");
    EXPECT_EQ(book.GetSheetName(3), "123456789012345678901234567 (2)");
}

// Figures are numbers that show as the report shows them: each in a number format made from the
// report's, holding the decimal it shows (never a float's binary tail); a figure the report shows
// as nothing is an empty cell, and a text that is not the format's (money in words, a text an
// event gave) is written as text.
TEST(XlsExport, FiguresShowAsTheReportShowsThem) {
    const float stored = 204.72f; // a float field: 204.72000122070312 as a double
    const struct {
        const char* format;
        double value;
        const char* eventText; // the text an event gave instead of the format's, if any
    } cases[] = {
        {"#,##0.00", 3505.75, nullptr},
        {"#,##0.000", 1, nullptr},
        {"0.00", stored, nullptr},
        {"#,##0.00;-#,##0.00;#", -1528.8, nullptr},
        {"#,##0.00;-#,##0.00;#", 0, nullptr},
        {"#,##0.###", double(19.3f), nullptr},
        {"#,##0.###", 5, nullptr},
        {"#.##", 0.5, nullptr},
        {"0.00", -0.001, nullptr},
        {"0.00%", 0.1234, nullptr},
        {"$#,##0.00", 12.5, nullptr},
        {"#,##0.00;(#,##0.00)", -12.5, nullptr},
        {"+0.0", 3, nullptr},
        {"+0.0", -3, nullptr},
        {"#,##0.00-", -5, nullptr},
        {"合计\"约\"#,##0元", 1234, nullptr},
        {"", double(1.2f), nullptr},
        {"$$", 100, nullptr},
        {"0.00", 5, "五"},
    };
    TempFolder folder;
    CComPtr<IFont> font = MakeFont("宋体", 9);
    FakeSection section;
    std::deque<FakeControl> controls;
    TableSection table{&section, RowKind::report, {}, {}};
    std::string expected;
    for (const auto& c : cases) {
        FVReuse::CFVNumberFormat format;
        format.Parse(c.format);
        FakeControl& control = controls.emplace_back();
        control.type = fvctFieldBox;
        control.dataType = fvftFloat;
        control.value = CComVariant(c.value);
        control.format = c.format;
        control.text = c.eventText ? CString(c.eventText) : format.Format(c.value);
        control.font = font;
        if (!control.text.IsEmpty())
            expected += std::string(control.text.view()) + "\n";
        table.cells.push_back({&control, int(table.rowHeights.size()), 0});
        table.rowHeights.push_back(20);
    }
    ExportDocument document;
    document.reportFont = font;
    document.edges = {{0}, {160}};
    document.steps.push_back({Step::section, &table});
    CComPtr<IFVExportOption> option = MakeOption(fvetXLS, folder.File("figures.xls"));
    RunExport(option, document);
    int status = 0;
    EXPECT_EQ(ShownWorkbook(folder.File("figures.xls"), status), expected);
    EXPECT_EQ(status, 0);

    const std::string read = ReadBack(folder.File("figures.xls"));
    EXPECT_NE(read.find("cell 2 0 number 204.72 format=0.00;\"-\"0.00\n"), std::string::npos)
        << read;
    EXPECT_NE(read.find("cell 4 0 blank \n"), std::string::npos) << "the zero the report hides";
    EXPECT_NE(read.find("cell 17 0 text 壹佰元整\n"), std::string::npos) << read;
    EXPECT_NE(read.find("cell 18 0 text 五\n"), std::string::npos) << read;
    // One number format per distinct format shown: the two "0.00" figures share theirs, and so
    // do the two "+0.0" ones and a negative section that shows as the positive one does.
    const std::vector<BiffRecord> records = Records(WorkbookOf(folder.File("figures.xls")));
    EXPECT_EQ(OfType(records, 0x041E).size(), 13u);
}

void ExpectLimitMessage(const std::function<void()>& operation, const char* part) {
    try {
        operation();
        ADD_FAILURE() << "no message for " << part;
    } catch (const FVReuse::CFVException& e) {
        EXPECT_NE(std::string(e.GetText().view()).find(part), std::string::npos) << e.GetText();
        EXPECT_NE(std::string(e.GetText().view()).find("超出了 Excel 工作表的限制"), std::string::npos);
    }
}

// Beyond the format's limits the export stops with a message and writes no file.
TEST(XlsExport, ColumnsAndTextsBeyondTheLimitsStopTheExport) {
    TempFolder folder;
    CComPtr<IFont> font = MakeFont("宋体", 9);
    ExportDocument wide;
    wide.reportFont = font;
    for (int c = 0; c <= 257; ++c)
        wide.edges.push_back({c * 16});
    CComPtr<IFVExportOption> option = MakeOption(fvetXLS, folder.File("wide.xls"));
    ExpectLimitMessage([&] { RunExport(option, wide); }, "257 列");
    EXPECT_FALSE(std::filesystem::exists(folder.File("wide.xls")));

    CFVBiffWriter book;
    std::string text(32768, 'x');
    ExpectLimitMessage([&] { book.AddString(0, 0, 15, text.c_str()); }, "32768 个字符");
    text.pop_back();
    EXPECT_NO_THROW(book.AddString(0, 0, 15, text.c_str()));
}

// A report longer than a worksheet goes on in a second worksheet of the same name.
TEST(XlsExport, RowsBeyondASheetGoOnInTheNextSheet) {
    TempFolder folder;
    CComPtr<IFont> font = MakeFont("宋体", 9);
    FakeSection section;
    FakeControl last;
    last.text = "末行";
    last.font = font;
    TableSection table{&section, RowKind::report, std::vector<int>(65537, 1), {{&last, 65536, 0}}};
    ExportDocument document;
    document.reportFont = font;
    document.edges = {{0}, {80}};
    document.steps.push_back({Step::section, &table});
    CComPtr<IFVExportOption> option = MakeOption(fvetXLS, folder.File("long.xls"));
    RunExport(option, document);
    const std::string read = ReadBack(folder.File("long.xls"));
    EXPECT_NE(read.find("sheet FolvoReport rows=0 cols=0\n"), std::string::npos) << read;
    EXPECT_NE(read.find("sheet FolvoReport (2) rows=1 cols=1\nwidth 0 "), std::string::npos) << read;
    EXPECT_NE(read.find("cell 0 0 text 末行"), std::string::npos) << read;
}

} // namespace
