// The CSV, HTML and text exporters on a small estimate form (page header, title, a detail grid with
// two groups, a report footer with a two-row note, page footer), compared with golden files, and
// the cases of each exporter that the form does not show.
#include "ExportDriver.h"

#include <gtest/gtest.h>

#include "reuse/FVException.h"

#include <csignal>
#include <cstdlib>
#include <deque>

#include <sys/resource.h>

namespace {

using namespace exporttest;

// The estimate form. Columns: the grid's four columns from 0 to 560 pixels (20, 20, 15 and 15
// average characters); a page header edge at 316 merges into the grid edge at 320.
class EstimateForm {
public:
    // Builds the whole form in the order it is exported. The grid rows and groups stand between a
    // begin and an end step; the page header, title and footers lie outside. The texts are fixed,
    // so a changed amount needs its subtotal changed by hand, as in 1,234.50 + 26,400.00 =
    // 27,634.50.
    EstimateForm()
        : m_reportFont(MakeFont("宋体", 9)), m_gridFont(MakeFont("宋体", 9)),
          m_titleFont(MakeFont("黑体", 16, true)) {
        m_grid.grid = true;
        m_grid.lines = {true, true, 0};
        m_groupSection.grid = true;
        m_groupSection.lines = m_grid.lines;
        m_groupSection.backColor = 0xE0E0E0;

        // The doubled edges at 0 and 560 fall together and 316 joins 320, which leaves the
        // positions 0, 160, 320, 440 and 560. These bound four columns, and the column numbers of
        // the cells placed below count on exactly that.
        document.edges = {{0},
                          {0, 0, fvcekFirstGridColumn},
                          {160, 1, fvcekGridColumn},
                          {316},
                          {320, 2, fvcekGridColumn},
                          {440, 3, fvcekGridColumn},
                          {560, 0, fvcekGridRight},
                          {560}};
        document.reportFont = m_reportFont;
        document.gridFont = m_gridFont;
        document.gridColor = 0xFFFFFF;

        Add(Section(m_report, RowKind::report, {20}, {Cell("第 1 页", fvtaMiddleRight, 0, 2, 2)}));
        Add(Section(m_report, RowKind::report, {36},
                    {{Text("送电线路工程 预算表", fvtaMiddleCenter, m_titleFont), 0, 0, 1, 4}}));
        Grid(true);
        Add(Section(m_grid, RowKind::grid, {24},
                    {GridCell("编号", fvtaMiddleCenter, 0), GridCell("项目名称", fvtaMiddleCenter, 1),
                     GridCell("单位", fvtaMiddleCenter, 2), GridCell("金额", fvtaMiddleCenter, 3)}));
        Group("一、基础工程");
        Record("1", "挖填土方", "m³", "1,234.50");
        Record("2", "混凝土基础", "m³", "26,400.00");
        Subtotal("27,634.50");
        Group("二、杆塔工程");
        Record("3", "铁塔组立", "t", "118,000.00");
        // The empty unit and amount put empty cells into a grid row, so the golden files also hold
        // how each format writes those.
        Record("4", "接地", "", "");
        Subtotal("118,000.00");
        Grid(false);
        // The note spans both rows of the two left columns, while the two names share the right
        // half, one in each row. The exporters thus meet a cell that begins in one row and goes on
        // in the next.
        Add(Section(m_report, RowKind::report, {20, 20},
                    {{Text("说明：金额单位为元", fvtaMiddleLeft), 0, 0, 2, 2},
                     Cell("编制人：张工", fvtaMiddleLeft, 0, 2, 2),
                     Cell("审核人：李工", fvtaMiddleLeft, 1, 2, 2)}));
        Add(Section(m_report, RowKind::report, {20}, {Cell("共 1 页", fvtaMiddleCenter, 0, 0, 4)}));
    }

    // Its steps point into this object's own containers. The form must outlive the export, and a
    // copy of it would still point into the original.
    ExportDocument document;

private:
    // The returned pointer goes into a placed cell and is kept. A null font stands for the
    // report's font.
    FakeControl* Text(const char* text, FVTextAlign align, IFont* font = nullptr) {
        FakeControl& control = m_controls.emplace_back();
        control.text = text;
        control.align = align;
        control.font = font ? font : m_reportFont.p;
        return &control;
    }
    // The row span is fixed at 1. A cell covering more rows, such as the note in the footer, is
    // written out in braces instead.
    PlacedCell Cell(const char* text, FVTextAlign align, int row, int column, int columns = 1) {
        return {Text(text, align), row, column, 1, columns};
    }
    // Controls of the grid's cells show the grid's font; group captions let the group's colour
    // through.
    PlacedCell GridCell(const char* text, FVTextAlign align, int column, int columns = 1) {
        return {Text(text, align, m_gridFont), 0, column, 1, columns};
    }
    PlacedCell GroupCell(const char* text, FVTextAlign align, int column, int columns = 1) {
        FakeControl* control = Text(text, align, m_gridFont);
        control->transparent = true;
        control->backColor = m_groupSection.backColor;
        return {control, 0, column, 1, columns};
    }
    // Keeps the address of the section it is given, so that must be one of this object's members
    // and not a temporary. Every call stores a new table, even when the section is the same.
    const TableSection* Section(const FakeSection& section, RowKind kind, std::vector<int> heights,
                                std::vector<PlacedCell> cells) {
        return &m_sections.emplace_back(TableSection{&section, kind, std::move(heights),
                                                     std::move(cells)});
    }
    void Add(const TableSection* table) { document.steps.push_back({Step::section, table}); }
    // Begin and end steps carry no table, so the pointer is null and only the step's kind counts.
    void Grid(bool begin) {
        document.steps.push_back({begin ? Step::beginGrid : Step::endGrid, nullptr});
    }
    void Group(const char* caption) {
        Add(Section(m_groupSection, RowKind::group, {22}, {GroupCell(caption, fvtaMiddleLeft, 0, 4)}));
    }
    void Record(const char* code, const char* name, const char* unit, const char* amount) {
        Add(Section(m_grid, RowKind::grid, {20},
                    {GridCell(code, fvtaMiddleCenter, 0), GridCell(name, fvtaMiddleLeft, 1),
                     GridCell(unit, fvtaMiddleCenter, 2), GridCell(amount, fvtaMiddleRight, 3)}));
    }
    // The label covers columns 0 to 2, which puts the amount in column 3, under the amounts of the
    // records.
    void Subtotal(const char* amount) {
        Add(Section(m_groupSection, RowKind::group, {22},
                    {GroupCell("小计", fvtaMiddleRight, 0, 3), GroupCell(amount, fvtaMiddleRight, 3)}));
    }

    CComPtr<IFont> m_reportFont;
    CComPtr<IFont> m_gridFont;
    CComPtr<IFont> m_titleFont;
    FakeSection m_report;
    FakeSection m_grid;
    FakeSection m_groupSection;
    // Deques, because adding at the end of one leaves earlier elements where they are. Cells hold
    // pointers to the controls and steps hold pointers to the tables; a vector would break both
    // when it grows.
    std::deque<FakeControl> m_controls;
    std::deque<TableSection> m_sections;
};

TEST(TextExport, CsvOfTheEstimateForm) {
    TempFolder folder;
    EstimateForm form;
    // The name is given without an extension and the result is looked for as "form.csv", so the
    // test also covers the extension being added.
    CComPtr<IFVExportOption> option = MakeOption(fvetCSV, folder.File("form"));
    RunExport(option, form.document);
    ExpectGolden(folder.File("form.csv"), "form.csv");
}

TEST(TextExport, HtmlOfTheEstimateForm) {
    TempFolder folder;
    EstimateForm form;
    CComPtr<IFVExportOption> option = MakeOption(fvetHTM, folder.File("form.htm"));
    CComPtr<IFVE2HTMOption> htm;
    option->get_AsE2HTMOption(&htm);
    htm->put_Title(CComBSTR("送电线路工程 预算表"));
    RunExport(option, form.document);
    ExpectGolden(folder.File("form.htm"), "form.htm");
}

struct TextCase {
    const char* golden;
    VARIANT_BOOL gridLines;
    VARIANT_BOOL boxChars;
    VARIANT_BOOL tabs;
};

TEST(TextExport, TextOfTheEstimateForm) {
    // Tabs are on only in the row without lines. Both rows with grid lines use blanks and differ
    // in the box characters alone, so their golden files show just that choice.
    const TextCase cases[] = {
        {"form-plain.txt", VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE},
        {"form-lines.txt", VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE},
        {"form-box.txt", VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.golden);
        // Every case writes to the same file name, so each gets a folder of its own and cannot be
        // compared with the result of the case before.
        TempFolder folder;
        EstimateForm form;
        CComPtr<IFVExportOption> option = MakeOption(fvetTXT, folder.File("form"));
        CComPtr<IFVE2TXTOption> txt;
        // The text option is another interface to the same settings. What is put through it
        // reaches the exporter, which is given only the general option, so this must be done
        // before the run.
        option->get_AsE2TXTOption(&txt);
        txt->put_WriteDetailGridLine(c.gridLines);
        txt->put_UsingCNGraphChar(c.boxChars);
        txt->put_UsingTabChar(c.tabs);
        RunExport(option, form.document);
        ExpectGolden(folder.File("form.txt"), c.golden);
    }
}

// A table of one section whose cells are given; its columns 80 pixels (10 characters) wide
// unless their widths in characters are given.
struct SmallTable {
    // The parentheses matter: they make a vector of so many tens, where braces would make one of
    // two elements, the column count and 10.
    SmallTable(RowKind kind, std::vector<int> heights, int columns)
        : SmallTable(kind, std::move(heights), std::vector<int>(size_t(columns), 10)) {}
    SmallTable(RowKind kind, std::vector<int> heights, const std::vector<int>& characters) {
        section.grid = kind != RowKind::report;
        const int columns = int(characters.size());
        int x = 0;
        // Runs one step past the last column, since a table has one edge more than columns. At 8
        // pixels a character, the widths 2, 9 and 1 give edges at 0, 16, 88 and 96.
        for (int c = 0; c <= columns; ++c) {
            document.edges.push_back({x, c,
                                      kind == RowKind::report ? fvcekPlain
                                      : c == 0                ? fvcekFirstGridColumn
                                      : c == columns          ? fvcekGridRight
                                                              : fvcekGridColumn});
            if (c < columns)
                x += characters[size_t(c)] * 8;
        }
        // The table starts without cells, and the step below holds its address, so cells placed
        // after construction are still exported. As it points into itself, a SmallTable must not
        // be copied or moved.
        table = {&section, kind, std::move(heights), {}};
        document.reportFont = font;
        document.steps.push_back({Step::section, &table});
    }
    const FakeControl* Text(const char* text, FVTextAlign align = fvtaMiddleLeft) {
        FakeControl& control = controls.emplace_back();
        control.text = text;
        control.align = align;
        // Takes the font the table has at this moment. A test that wants another one has to
        // replace it before it asks for the text.
        control.font = font;
        return &control;
    }
    void Place(const FakeControl* control, int row, int column, int rows = 1, int columns = 1) {
        table.cells.push_back({control, row, column, rows, columns});
    }

    CComPtr<IFont> font = MakeFont("宋体", 9);
    FakeSection section;
    TableSection table;
    std::deque<FakeControl> controls;
    ExportDocument document;
};

// Runs one export into a folder of its own and returns the file as UTF-8, converted from the GB
// bytes written, so that expectations can be plain literals. The options function is a bare
// pointer, so a lambda passed here cannot capture anything.
std::string ExportText(FVExportType type, const ExportDocument& document,
                       void (*configure)(IFVExportOption*) = nullptr) {
    TempFolder folder;
    CComPtr<IFVExportOption> option = MakeOption(type, folder.File("out.dat"));
    if (configure)
        configure(option);
    RunExport(option, document);
    return gb::ToUtf8(ReadBytes(folder.File("out.dat")));
}

void TextOptions(IFVExportOption* option, bool tabs, bool supress) {
    CComPtr<IFVE2TXTOption> txt;
    option->get_AsE2TXTOption(&txt);
    txt->put_UsingTabChar(tabs ? VARIANT_TRUE : VARIANT_FALSE);
    txt->put_SupressEmptyLines(supress ? VARIANT_TRUE : VARIANT_FALSE);
}

void SemicolonDelimiter(IFVExportOption* option) {
    CComPtr<IFVE2CSVOption> csv;
    option->get_AsE2CSVOption(&csv);
    csv->put_DelimiterChar(';');
}

// Report rows separate only the texts they hold; grid rows and group rows keep every grid column.
TEST(TextExport, CsvDelimitsTextsInReportRowsAndColumnsInGridRows) {
    // Column 1 is left empty on purpose. A report row writes two texts with one delimiter between
    // them, while a grid or group row writes two delimiters, with nothing between them, not even
    // quotes.
    for (RowKind kind : {RowKind::report, RowKind::grid, RowKind::group}) {
        SmallTable table(kind, {20}, 3);
        table.Place(table.Text("a"), 0, 0);
        table.Place(table.Text("b"), 0, 2);
        EXPECT_EQ(ExportText(fvetCSV, table.document, SemicolonDelimiter),
                  kind == RowKind::report ? "\"a\";\"b\"\r\n" : "\"a\";;\"b\"\r\n");
    }
}

// Fields keep their delimiters, quotes and line breaks inside their quotes, quotes doubled.
TEST(TextExport, CsvQuotesFieldsAsRfc4180) {
    SmallTable table(RowKind::grid, {20}, 4);
    table.Place(table.Text("他说\"好\""), 0, 0);
    table.Place(table.Text("1,5"), 0, 1);
    table.Place(table.Text("两\r\n行"), 0, 2);
    table.Place(table.Text("span"), 0, 3);
    // In the first field each of the two inner quotes is doubled and the closing quote follows,
    // which is why it ends in three. The line break within the third field stays as it is.
    EXPECT_EQ(ExportText(fvetCSV, table.document),
              "\"他说\"\"好\"\"\",\"1,5\",\"两\r\n行\",\"span\"\r\n");
}

// A delimiter that would break the file (a quote, a line end, a byte of a Chinese character)
// falls back to the comma.
TEST(TextExport, CsvDelimiterIsOneSafeCharacter) {
    SmallTable table(RowKind::grid, {20}, 2);
    table.Place(table.Text("a"), 0, 0);
    table.Place(table.Text("b"), 0, 1);
    // The last value is half of a two-byte character; written alone, it would join with a
    // neighbouring byte when the file is read as GB text.
    for (CHAR delimiter : {'"', '\n', '\0', CHAR(0xB6)}) {
        // Written out here instead of through ExportText, because its options function could not
        // capture the delimiter of the loop.
        TempFolder folder;
        CComPtr<IFVExportOption> option = MakeOption(fvetCSV, folder.File("out.csv"));
        CComPtr<IFVE2CSVOption> csv;
        option->get_AsE2CSVOption(&csv);
        csv->put_DelimiterChar(delimiter);
        RunExport(option, table.document);
        EXPECT_EQ(ReadBytes(folder.File("out.csv")), "\"a\",\"b\"\r\n") << int(delimiter);
    }
}

TEST(TextExport, CsvSpanInTheGridKeepsItsColumns) {
    SmallTable table(RowKind::grid, {20}, 4);
    table.Place(table.Text("小计"), 0, 0, 1, 3);
    table.Place(table.Text("9"), 0, 3);
    // The span takes three grid columns: its text, then two empty fields. The amount therefore
    // stays in the fourth field, as in a row without a span.
    EXPECT_EQ(ExportText(fvetCSV, table.document), "\"小计\",,,\"9\"\r\n");
}

// Texts, the title and font names cannot become markup.
TEST(TextExport, HtmlEscapesTextsTitlesAndFontNames) {
    SmallTable table(RowKind::report, {20}, 1);
    // Both fonts must be replaced, since the constructor has already given the document the old
    // one, and this has to happen before the text below is made.
    table.font = MakeFont("A&B<\"/style>", 9);
    table.document.reportFont = table.font;
    table.Place(table.Text("<b>R&D</b> \"q\"\n二行"), 0, 0);
    const std::string html = ExportText(fvetHTM, table.document, [](IFVExportOption* option) {
        CComPtr<IFVE2HTMOption> htm;
        option->get_AsE2HTMOption(&htm);
        htm->put_Title(CComBSTR("</title><script>"));
    });
    EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;b&gt;R&amp;D&lt;/b&gt; &quot;q&quot;<br>二行"), std::string::npos)
        << html;
    // A CSS escape is a backslash, the hexadecimal code and a blank that ends it. The blank after
    // 26 is needed: the B that follows is itself a hexadecimal digit and would be read as part of
    // the code.
    EXPECT_NE(html.find("font-family: \"A\\26 B\\3c \\22 /style\\3e \""), std::string::npos)
        << html;
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("</style>\"") , std::string::npos);
}

TEST(TextExport, HtmlSpansEmptyCellsAndFontClasses) {
    SmallTable table(RowKind::report, {20, 20, 20}, 3);
    // The cast is allowed because the control itself is not const; it lives in the table's deque,
    // and only the returned pointer is.
    FakeControl* wide = const_cast<FakeControl*>(table.Text("合并", fvtaTopCenter));
    // Colours hold red in the lowest byte, so 0x0000FF must come out as #ff0000. An exporter that
    // forgot to swap the bytes would write blue.
    wide->backColor = 0x0000FF;
    wide->foreColor = 0x00FF00;
    CComPtr<IFont> bold = MakeFont("黑体", 12, true);
    wide->font = bold;
    // The span covers two columns of 80 pixels, hence the width of 160 below. The third column
    // stays empty in all three rows and provides the empty cell looked for at the end.
    table.Place(wide, 0, 0, 3, 2);
    const std::string html = ExportText(fvetHTM, table.document);
    // The fonts' classes start at 1: the report font, then the bold font of the cell.
    EXPECT_NE(html.find(".FVCSS1 { font-family: \"宋体\"; font-size: 9pt }"), std::string::npos)
        << html;
    EXPECT_NE(html.find(".FVCSS2 { font-family: \"黑体\"; font-size: 12pt;  font-weight: bold }"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td width=\"160\" bgcolor=#ff0000 valign=\"top\" colspan=\"2\" "
                        "rowspan=\"3\"><p class=\"FVCSS2\" align=\"center\"><font "
                        "color=#00ff00>合并</font></p></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td width=\"80\">\u3000</td>"), std::string::npos) << "an empty cell";
}

// Blanks reach the next tab stop as blanks, then go on in whole tabs and blanks. Every row starts
// with the blank of the separator before its first column.
TEST(TextExport, TextWritesRunsOfBlanksWithTabs) {
    struct Case {
        const char* what;
        std::vector<int> widths; // the text's column, the blank column, the column of "x"
        const char* text;
        std::string line;
    };
    // The runs include one separator blank before each column. In the second row that makes 1 + 9
    // + 1 + 8 + 1 = 20. In the third, "abc" leaves 7 blanks of its column, and 7 + 1 + 10 + 1 =
    // 19.
    const Case cases[] = {
        {"11 blanks after column 3: 5 to the tab stop, no whole tab, 6 more",
         {2, 9, 1},
         "ab",
         " ab" + std::string(11, ' ') + "x"},
        {"20 blanks at column 0: 2 tabs and 4 blanks", {9, 8, 1}, "", "\t\t    x"},
        {"19 blanks after column 4: 4 to the stop, a tab, 7 more",
         {10, 10, 1},
         "abc",
         " abc" + std::string(4, ' ') + "\t" + std::string(7, ' ') + "x"},
    };
    for (const Case& c : cases) {
        SmallTable table(RowKind::report, {20}, c.widths);
        table.Place(table.Text(c.text), 0, 0);
        table.Place(table.Text("x"), 0, 2);
        EXPECT_EQ(ExportText(fvetTXT, table.document,
                             [](IFVExportOption* option) { TextOptions(option, true, false); }),
                  c.line + "\r\n")
            << c.what;
    }
    // The layout of the last case again with tabs off: the same 19 positions are now all blanks,
    // so the choice changes the bytes but not the place of "x".
    SmallTable table(RowKind::report, {20}, {10, 10, 1});
    table.Place(table.Text("abc"), 0, 0);
    table.Place(table.Text("x"), 0, 2);
    EXPECT_EQ(ExportText(fvetTXT, table.document,
                         [](IFVExportOption* option) { TextOptions(option, false, false); }),
              " abc" + std::string(19, ' ') + "x\r\n");
}

// One line per row; a middle-aligned two-line text in a four-row span stands in rows 2 and 3.
TEST(TextExport, TextPlacesLinesOfASpanByItsAlignment) {
    // One separator blank and the 8 columns left free by a character two columns wide. Centred,
    // half of those 8 go in front, which with the separator gives the 5 blanks of the last case.
    const std::string right(9, ' ');
    const struct {
        FVTextAlign align;
        std::string text;
    } cases[] = {
        {fvtaMiddleLeft, "\r\n 上\r\n 下\r\n\r\n"},
        {fvtaTopLeft, " 上\r\n 下\r\n\r\n\r\n"},
        {fvtaBottomRight, "\r\n\r\n" + right + "上\r\n" + right + "下\r\n"},
        {fvtaMiddleCenter, "\r\n     上\r\n     下\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SmallTable table(RowKind::report, {20, 20, 20, 20}, 1);
        table.Place(table.Text("上\n下", c.align), 0, 0, 4, 1);
        EXPECT_EQ(ExportText(fvetTXT, table.document,
                             [](IFVExportOption* option) { TextOptions(option, false, false); }),
                  c.text)
            << c.align;
    }
}

TEST(TextExport, TextWrapsWithoutSplittingCharacters) {
    // The text needs only two of the three rows it spans, so the expected result ends with an
    // empty line for the third.
    SmallTable table(RowKind::report, {20, 20, 20}, 1);
    FakeControl* text = const_cast<FakeControl*>(table.Text("ab电力工程预算", fvtaTopLeft));
    text->wordWrap = true;
    table.Place(text, 0, 0, 3, 1);
    // Ten columns: "ab" and four characters of two fill them, the rest goes to the next line.
    EXPECT_EQ(ExportText(fvetTXT, table.document), " ab电力工程\r\n 预算\r\n\r\n");
}

TEST(TextExport, TextDropsEmptyLinesWhenAsked) {
    SmallTable table(RowKind::report, {20, 20, 20}, 2);
    table.Place(table.Text("a"), 0, 0);
    table.Place(table.Text("b"), 2, 1);
    // One separator, the 10 columns of the empty first cell and the next separator put "b" behind
    // 12 blanks. Dropping the empty line must not change that.
    const std::string b = std::string(12, ' ') + "b\r\n";
    EXPECT_EQ(ExportText(fvetTXT, table.document,
                         [](IFVExportOption* option) { TextOptions(option, false, true); }),
              " a\r\n" + b);
    EXPECT_EQ(ExportText(fvetTXT, table.document,
                         [](IFVExportOption* option) { TextOptions(option, false, false); }),
              " a\r\n\r\n" + b);
}

// Text boxes of every kind are written, memo boxes too (a form's heading is mostly memo boxes);
// shapes, lines, pictures, rich text and sub-reports never are.
TEST(TextExport, TextBoxesAreExported) {
    for (FVExportType type : {fvetCSV, fvetTXT, fvetHTM, fvetXLS}) {
        // The exporter is asked before any Begin, so the answer has to depend on the control type
        // alone and not on a running export.
        std::unique_ptr<CFVExporter> exporter = CreateExporter(type);
        for (FVControlType control :
             {fvctStaticBox, fvctSystemVarBox, fvctFieldBox, fvctSummaryBox, fvctMemoBox})
            EXPECT_TRUE(exporter->ExportsControlType(control)) << type << " " << control;
        for (FVControlType control :
             {fvctShapeBox, fvctLine, fvctPictureBox, fvctRichTextBox, fvctSubReport})
            EXPECT_FALSE(exporter->ExportsControlType(control)) << type << " " << control;
    }
    SmallTable table(RowKind::grid, {20}, 2);
    FakeControl* memo = const_cast<FakeControl*>(table.Text("工程名称：线路工程"));
    memo->type = fvctMemoBox;
    table.Place(memo, 0, 0);
    table.Place(table.Text("b"), 0, 1);
    EXPECT_EQ(ExportText(fvetCSV, table.document), "\"工程名称：线路工程\",\"b\"\r\n");
}

// Every file goes through a temporary file: a failed export keeps the previous file, and the
// folder holds nothing else afterwards.
TEST(TextExport, FailedExportLeavesThePreviousFile) {
    TempFolder folder;
    const std::string path = folder.File("out.csv");
    // The stream is a temporary, destroyed at the end of the statement, so the text is written and
    // the file closed before the first export starts.
    std::ofstream(path) << "previous";
    SmallTable table(RowKind::report, {20}, 1);
    table.Place(table.Text("new"), 0, 0);
    for (FVExportType type : {fvetCSV, fvetTXT, fvetHTM, fvetXLS}) {
        CComPtr<IFVExportOption> option = MakeOption(type, path);
        std::unique_ptr<CFVExporter> exporter = CreateExporter(type);
        // The steps are called by hand instead of through RunExport, so that the run can stop
        // halfway. They keep the order of a real one: begin, edges, columns, fonts, document.
        exporter->Begin(option, TestMetrics());
        exporter->AddColumnEdge(0, 0, fvcekPlain);
        exporter->AddColumnEdge(80, 0, fvcekPlain);
        exporter->BuildColumns();
        exporter->SetReportFont(table.font);
        exporter->BeginDocument(nullptr);
        exporter.reset(); // the run failed before EndDocument
        EXPECT_EQ(ReadBytes(path), "previous") << type;
    }
    // Counted after all four types have been tried on the same path. The one entry is the previous
    // file, so a temporary file left by any of them would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")),
                            std::filesystem::directory_iterator()),
              1);
}

// A write that fails (here: the file size limit) is reported, and the previous file stays.
TEST(TextExport, FailedWritesAreReportedAndKeepThePreviousFile) {
    TempFolder folder;
    // 2000 rows make the output long enough to meet the limit: even at 10 bytes a line, they come
    // to 20,000 bytes against the 16,384 allowed.
    SmallTable table(RowKind::report, std::vector<int>(2000, 20), 1);
    for (int row = 0; row < 2000; ++row)
        table.Place(table.Text("一行足够长的文字，让文件超过限制"), row, 0);
    // A null message stands for the general text about a failed write, which names the file. The
    // spreadsheet export reports a text of its own.
    const struct {
        FVExportType type;
        const char* message;
    } cases[] = {
        {fvetCSV, nullptr},
        {fvetTXT, nullptr},
        {fvetHTM, nullptr},
        {fvetXLS, "导出 Excel 失败，遇到未知的错误！"},
    };
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error instead, which is what the exporter is meant to report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        const std::string path = folder.File("out.dat");
        std::ofstream(path) << "previous";
        CComPtr<IFVExportOption> option = MakeOption(c.type, path);
        rlimit limit = previousLimit;
        // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise
        // the soft one again without special rights.
        limit.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        CString message;
        try {
            RunExport(option, table.document);
        } catch (const FVReuse::CFVException& e) {
            message = e.GetText();
        }
        // Put back before anything is checked, since the limit holds for the whole process and
        // would also cap the next case's files and the test's own output. If nothing was thrown,
        // the message is still empty and the comparison fails.
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        EXPECT_EQ(message, c.message ? CString(c.message)
                                     : FVReuse::FormatMessageText(FVReuse::LoadModuleString(
                                                                      FVReuse::IDS_FV_WRITE_FILE_FAILED),
                                                                  path.c_str()))
            << c.type;
        EXPECT_EQ(ReadBytes(path), "previous") << c.type;
    }
    std::signal(SIGXFSZ, previousHandler);
}

TEST(TextExport, MissingOrUnwritableFileNamesStopTheExport) {
    SmallTable table(RowKind::report, {20}, 1);
    const struct {
        const char* path;
        FVReuse::FVStringId id;
    } cases[] = {
        {"", FVReuse::IDS_FV_NO_FILE_NAME},
        {"/nonexistent-folder/out.csv", FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE},
    };
    for (const auto& c : cases) {
        CComPtr<IFVExportOption> option = MakeOption(fvetCSV, c.path);
        try {
            RunExport(option, table.document);
            // Reached only if the export did not throw. ADD_FAILURE does not end the test, so the
            // remaining case is still tried.
            ADD_FAILURE() << c.path;
        } catch (const FVReuse::CFVException& e) {
            EXPECT_EQ(e.GetText(), FVReuse::FormatMessageText(FVReuse::LoadModuleString(c.id),
                                                              c.path));
        }
    }
}

} // namespace
