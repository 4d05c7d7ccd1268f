// The detail grid's page filling: rows per page, blank rows, page columns, group headers and
// footers, keep-together, repeated titles, page breaks, column bands, page groups. A one-inch
// column is 96 pixels; rows and titles are a quarter inch (24 pixels); with no report header the
// grid starts at the body's top (96) with its one-pixel top border, its title row below.
#include "engine/generate/tests/PageTestSupport.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVGroups.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace fvtest;

namespace {

class DetailGridLayoutTest : public PageTest {
public:
    CComPtr<IFVColumnContent> Content() {
        CComPtr<IFVColumnContent> content;
        grid->get_ColumnContent(&content);
        return content;
    }
    // Every content cell's text at its top left, so that a row's top is its text's less 2.
    void AlignCellsTopLeft() {
        CComPtr<IFVColumnContentCells> cells;
        Content()->get_ContentCells(&cells);
        LONG count = 0;
        cells->get_Count(&count);
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IFVColumnContentCell> cell;
            cells->_ItemByNumber(i, &cell);
            cell->put_TextAlign(fvtaTopLeft);
        }
    }
    static std::vector<std::vector<std::string>> Numbered(int count) {
        std::vector<std::vector<std::string>> numbered;
        for (int i = 1; i <= count; ++i)
            numbered.push_back({std::to_string(i)});
        return numbered;
    }
    int CountTexts(int page, const std::function<bool(const std::string&)>& wanted) {
        const std::vector<std::string> texts = TextsOnly(page);
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), wanted));
    }
    // The lowest horizontal line of a page: the grid's bottom border.
    int BottomLine(int page) {
        int bottom = -1;
        for (const gdi::DrawingRecord& record : Records(page)) {
            const gdi::ShapeRecord* shape = record.Shape();
            if (shape && shape->kind == gdi::ShapeRecord::Polyline && shape->points.size() == 2 &&
                shape->points[0].y == shape->points[1].y)
                bottom = std::max(bottom, static_cast<int>(shape->points[0].y));
        }
        return bottom;
    }
    CComPtr<IFVFieldBox> AddFieldBox(IFVSection* section, const char* field, double left) {
        CComPtr<IFVFieldBox> box;
        AddControl(section, fvctFieldBox, field, left, 0, 1, 0.25)->get_AsFieldBox(&box);
        box->put_DataField(CComBSTR(field));
        box->put_TextAlign(fvtaTopLeft);
        return box;
    }
};

bool IsNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), ::isdigit);
}

TEST_F(DetailGridLayoutTest, RowsPerPageShareThePageExactly) {
    // A report header of 237 pixels leaves 503 pixels of row space below the title:
    // 864 - (96 + 237 + 1 + 24) less the bottom border, the row line and one pixel.
    AddSection(fvstReportHeader, 237.0 / 96);
    AddGrid({"N"});
    AlignCellsTopLeft();
    Content()->put_RowsPerPage(10);
    rows = Numbered(11);
    ASSERT_EQ(Generate(), 2);
    std::vector<int> tops;
    for (const PageText& text : Texts(0)) {
        if (IsNumber(text.text))
            tops.push_back(text.top - 2);
    }
    ASSERT_EQ(tops.size(), 10u);
    EXPECT_EQ(tops.front(), 358);
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_TRUE(tops[i] - tops[i - 1] == 50 || tops[i] - tops[i - 1] == 51) << i;
    EXPECT_EQ(BottomLine(0), 358 + 503);
    EXPECT_EQ(TextsOnly(1), (std::vector<std::string>{"11"}));
}

TEST_F(DetailGridLayoutTest, FixedRowsPerPageAndBlankRowsOnTheLastPage) {
    for (BOOL append : {FALSE, TRUE}) {
        TearDown();
        SetUp();
        AddGrid({"N"});
        Content()->put_RowsPerPage(10);
        Content()->put_AdjustRowHeight(FALSE);
        grid->put_AppendBlankRow(append);
        rows = Numbered(23);
        ASSERT_EQ(Generate(), 3);
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(CountTexts(page, IsNumber), page < 2 ? 10 : 3);
        // Later pages have no title: rows from 97, 24 pixels each.
        EXPECT_EQ(BottomLine(1), 97 + 10 * 24);
        EXPECT_EQ(BottomLine(2), 97 + (append ? 10 : 3) * 24) << append;
    }
}

TEST_F(DetailGridLayoutTest, OnlyTheFormPrintsBlankRowsAndNoRecord) {
    AddGrid({"N"});
    Content()->put_RowsPerPage(5);
    Content()->put_AdjustRowHeight(FALSE);
    rows = Numbered(8);
    ASSERT_EQ(Generate(fvpgsOnlyForm), 1);
    EXPECT_EQ(CountTexts(0, IsNumber), 0);
    EXPECT_EQ(BottomLine(0), 121 + 5 * 24);
}

TEST_F(DetailGridLayoutTest, PageColumnsAcrossThenDown) {
    AddGrid({"N"});
    grid->put_PageColumnCount(2);
    grid->put_PageColumnDirection(fvpcdAcrossDown);
    rows = Numbered(4);
    ASSERT_EQ(Generate(), 1);
    std::map<std::string, PageText> at;
    for (const PageText& text : Texts(0))
        at[text.text] = text;
    EXPECT_EQ(at["1"].top, at["2"].top);
    EXPECT_LT(at["1"].left, at["2"].left);
    EXPECT_EQ(at["3"].top, at["1"].top + 24);
    EXPECT_EQ(at["3"].left, at["1"].left);
    EXPECT_EQ(at["4"].left, at["2"].left);
}

TEST_F(DetailGridLayoutTest, AKeptTogetherGroupMovesToTheNextPageColumn) {
    AddGrid({"G", "N"});
    grid->put_PageColumnCount(2);
    CComPtr<IFVGroup> group = AddGroup("ByG", "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_Height(0.25);
    header->put_GroupKeepTogether(fvgktsAll);
    AddFieldBox(header, "G", 0)->put_Name(CComBSTR("Head"));
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    footer->put_Visible(FALSE);
    // 25 rows of group A fill most of the first page column; group B's 11 rows do not fit
    // below them and move with their header.
    for (int i = 0; i < 25; ++i)
        rows.push_back({"A", std::to_string(i)});
    for (int i = 0; i < 11; ++i)
        rows.push_back({"B", std::to_string(100 + i)});
    ASSERT_EQ(Generate(), 1);
    std::vector<PageText> heads;
    for (const PageText& text : Texts(0)) {
        if (text.text == "A" || text.text == "B")
            heads.push_back(text);
    }
    // Each header's field box, then the records' group column.
    const auto headB =
        std::find_if(heads.begin(), heads.end(), [](const PageText& t) { return t.text == "B"; });
    ASSERT_NE(headB, heads.end());
    EXPECT_EQ(headB->top, 97 + 2); // the top of the second page column
    EXPECT_GT(headB->left, heads.front().left);
}

TEST_F(DetailGridLayoutTest, AGroupKeptTogetherButTallerThanAPageIsSplit) {
    AddGrid({"G", "N"});
    CComPtr<IFVGroup> group = AddGroup("ByG", "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_Height(0.25);
    header->put_GroupKeepTogether(fvgktsAll);
    // A first small group, then one of 70 rows that no page can hold: it moves once to a fresh
    // page and runs on over the next.
    rows = {{"A", "1"}};
    for (int i = 0; i < 70; ++i)
        rows.push_back({"B", std::to_string(100 + i)});
    ASSERT_EQ(Generate(), 4);
    EXPECT_EQ(CountTexts(0, [](const std::string& t) { return t == "B"; }), 0);
    EXPECT_EQ(TextsOnly(1).front(), "B");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DetailGridLayoutTest, ColumnLinesJoinDownTheRowsBesideEachOther) {
    AddGrid({"G", "N"});
    CComPtr<IFVGroup> group = AddGroup("ByG", "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_Height(0.25);
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    footer->put_Visible(FALSE);
    rows = {{"a", "1"}, {"a", "2"}, {"b", "3"}};
    ASSERT_EQ(Generate(), 1);
    // The first column's line (x 383) runs down the title and header, breaks at the next
    // group's header and goes on beside its record; the right border replaces the last one.
    std::vector<std::array<int, 3>> lines;
    for (const gdi::DrawingRecord& record : Records(0)) {
        const gdi::ShapeRecord* shape = record.Shape();
        if (shape && shape->points.size() == 2 && shape->points[0].x == shape->points[1].x &&
            shape->pen && shape->pen->color != 0)
            lines.push_back({static_cast<int>(shape->points[0].x),
                             static_cast<int>(shape->points[0].y),
                             static_cast<int>(shape->points[1].y)});
    }
    // Title 97-121, header 121-145 (no column lines), records 145-193, header, record 217-241.
    EXPECT_EQ(lines,
              (std::vector<std::array<int, 3>>{{383, 97, 121}, {383, 145, 193}, {383, 217, 241}}));
}

// Columns of no width stand on the line of the column before them: every row draws its piece of
// that one line, which joins down the rows as any column's does, not a line per column and row.
TEST_F(DetailGridLayoutTest, ColumnsOfNoWidthShareTheLineBeforeThem) {
    AddGrid({"A", "B", "C", "D"});
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    for (const char* name : {"B", "C"}) {
        CComPtr<IFVColumn> column;
        columns->get_Item(CComVariant(name), &column);
        column->put_Width(0);
    }
    rows = {{"1", "", "", "x"}, {"2", "", "", "y"}, {"3", "", "", "z"}};
    ASSERT_EQ(Generate(), 1);
    std::map<int, std::vector<std::array<int, 2>>> linesAt;
    for (const gdi::DrawingRecord& record : Records(0)) {
        const gdi::ShapeRecord* shape = record.Shape();
        if (shape && shape->points.size() == 2 && shape->points[0].x == shape->points[1].x &&
            shape->pen && shape->pen->color != 0)
            linesAt[static_cast<int>(shape->points[0].x)].push_back(
                {static_cast<int>(shape->points[0].y), static_cast<int>(shape->points[1].y)});
    }
    // The title (97-121) and three records (121-193): one line after A (at D's left) and none
    // after D, whose line the right border replaces.
    EXPECT_EQ(linesAt, (std::map<int, std::vector<std::array<int, 2>>>{{383, {{97, 193}}}}));
}

TEST_F(DetailGridLayoutTest, TitleRepeatedOnEveryPage) {
    AddGrid({"N"});
    CComPtr<IFVColumnTitle> title;
    grid->get_ColumnTitle(&title);
    rows = Numbered(40);
    for (FVRepeatStyle style : {fvrsNone, fvrsOnPage}) {
        title->put_RepeatStyle(style);
        ASSERT_EQ(Generate(), 2);
        EXPECT_EQ(TextsOnly(0).front(), "N");
        EXPECT_EQ(TextsOnly(1).front(), style == fvrsOnPage ? "N" : "31");
    }
}

TEST_F(DetailGridLayoutTest, GroupHeadersAndFootersShowTheirInstancesRecords) {
    AddGrid({"G", "V"});
    CComPtr<IFVGroup> group = AddGroup("ByG", "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_Height(0.25);
    AddFieldBox(header, "G", 0);
    CComPtr<IFVGroupFooter> footer;
    group->get_Footer(&footer);
    footer->put_Height(0.25);
    AddFieldBox(footer, "V", 0);
    rows = {{"x", "1"}, {"x", "2"}, {"y", "3"}, {"y", "4"}};
    ASSERT_EQ(Generate(), 1);
    // The last instance's footer shows its last record too: the records end there.
    EXPECT_EQ(TextsOnly(0), (std::vector<std::string>{"G", "V", "x", "x", "1", "x", "2", "2", "y",
                                                      "y", "3", "y", "4", "4"}));
}

TEST_F(DetailGridLayoutTest, AUnitChangeKeepsThePrintedLayout) {
    AddGrid({"G", "V"});
    CComPtr<IFVGroup> group = AddGroup("ByG", "G");
    CComPtr<IFVGroupHeader> header;
    group->get_Header(&header);
    header->put_Height(0.5);
    AddFieldBox(header, "G", 0);
    rows = {{"x", "1"}, {"x", "2"}, {"y", "3"}};
    ASSERT_EQ(Generate(), 1);
    const std::vector<PageText> inInches = Texts(0);
    // Group sections and rows convert their heights with every other length: the page is the
    // same in centimetres.
    report->put_Unit(fvmuCm);
    ASSERT_EQ(Generate(), 1);
    EXPECT_EQ(Texts(0), inInches);
}

TEST_F(DetailGridLayoutTest, PageBreaksBeforeAndAfterTheGrid) {
    struct Case {
        bool reportHeader;
        FVNewPageStyle style;
        int pages;
        std::vector<std::string> firstPage;
    };
    const Case cases[] = {
        {true, fvnpsBefore, 2, {"Head", "1"}},
        {false, fvnpsBefore, 2, {"1"}},
        {false, fvnpsBeforeAfter, 1, {"N", "r", "1"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.reportHeader)
            AddText(AddSection(fvstReportHeader, 0.5), "Head", 0, 0, 1, 0.25);
        AddPageNumber(AddSection(fvstPageFooter, 0.5), fvsvPageNumber, 0, 0);
        AddGrid({"N"});
        grid->put_NewPage(c.style);
        rows = {{"r"}};
        EXPECT_EQ(Generate(), c.pages);
        EXPECT_EQ(TextsOnly(0), c.firstPage);
        // The page footer stands at the body's left, not at the centred grid's.
        EXPECT_EQ(Texts(c.pages - 1).back().left, 98);
    }
}

TEST_F(DetailGridLayoutTest, WrappedBandsDrawEachRecordTwice) {
    AddGrid({"A", "B", "C", "D"}, 2);
    grid->put_PrintAdaptMethod(fvcpamWrap);
    rows = {{"a", "b", "c", "d"}};
    ASSERT_EQ(Generate(), 1);
    std::map<std::string, PageText> at;
    for (const PageText& text : Texts(0))
        at[text.text] = text;
    // Columns of 192 pixels in a body of 575: bands A-B and C-D, one below the other.
    EXPECT_EQ(at["b"].top, at["a"].top);
    EXPECT_EQ(at["b"].left, at["a"].left + 192);
    EXPECT_EQ(at["c"].top, at["a"].top + 24);
    EXPECT_EQ(at["c"].left, at["a"].left);
    EXPECT_EQ(at["d"].left, at["b"].left);
}

// A record whose wrapped bands stand taller than a page goes on over pages: each page draws the
// bands it shows, and nothing of the bands its clip hides, so that tall rows keep pages small.
TEST_F(DetailGridLayoutTest, WrappedBandsTallerThanAPageDrawOnlyWhatEachPageShows) {
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i)
        names.push_back("C" + std::to_string(i));
    std::vector<const char*> fields;
    for (const std::string& name : names)
        fields.push_back(name.c_str());
    // Two 2.5-inch columns a band: ten bands of 2 inches each, 1,920 pixels below the title.
    AddGrid(fields, 2.5);
    grid->put_PrintAdaptMethod(fvcpamWrap);
    AlignCellsTopLeft();
    Content()->put_Height(2);
    rows = {{}};
    for (int i = 1; i <= 20; ++i)
        rows[0].push_back("v" + std::to_string(i));
    const int pages = Generate();
    ASSERT_EQ(pages, 3);
    std::set<std::string> values;
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        // A band cut at the clip's edge draws its lines beyond it, within its height of 192.
        for (const gdi::DrawingRecord& record : Records(page)) {
            const gdi::RectD bounds = record.Bounds();
            const gdi::RectD clip = record.ClipBounds();
            EXPECT_FALSE(bounds.bottom < clip.top - 192 || bounds.top > clip.bottom + 192)
                << record.call << " " << bounds.top << "-" << bounds.bottom << " outside "
                << clip.top << "-" << clip.bottom;
        }
        for (const std::string& text : TextsOnly(page))
            if (text[0] == 'v')
                values.insert(text);
    }
    EXPECT_EQ(values.size(), 20u);
}

TEST_F(DetailGridLayoutTest, ColumnBandsOnPagesOfTheirOwnAreNumberedThrough) {
    // Three columns of 384 pixels: a band each. 100 records fill four pages per band.
    CComPtr<IFVSection> footer = AddSection(fvstPageFooter, 0.5);
    AddPageNumber(footer, fvsvPageNumber, 0, 0);
    AddPageNumber(footer, fvsvPageCount, 2, 0);
    AddGrid({"A", "B", "C"}, 4);
    grid->put_PrintAdaptMethod(fvcpamToNewPage);
    for (int i = 0; i < 100; ++i)
        rows.push_back({"a" + std::to_string(i), "b" + std::to_string(i), "c" + std::to_string(i)});
    ASSERT_EQ(Generate(), 12);
    for (int page = 0; page < 12; ++page) {
        const std::vector<std::string> texts = TextsOnly(page);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], std::to_string(page + 1));
        EXPECT_EQ(texts.back(), "12");
        // Each band shows its own column, drawn at the grid's left.
        const char band = static_cast<char>('a' + page / 4);
        EXPECT_EQ(CountTexts(page, [&](const std::string& t) { return t[0] == band; }),
                  CountTexts(page, [](const std::string& t) { return t[0] >= 'a'; }));
    }
}

// A grid too wide for the page, with its first column fixed: each band of the other columns
// gets pages of its own, the fixed column drawn on every page in front of the band. The fixed
// column is ruled like the others: its row lines and the column line between it and the band.
TEST_F(DetailGridLayoutTest, RepeatedFixedColumnsKeepTheirLines) {
    // Columns of 240 pixels in a body of 575 beside the left border: A fixed, bands B and C.
    AddGrid({"A", "B", "C"}, 2.5);
    grid->put_PrintAdaptMethod(fvcpamToNewPageRFC);
    grid->put_FixCols(1);
    rows = {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}};
    ASSERT_EQ(Generate(), 2);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const PageText* fixed = FindText(page, "a2");
        ASSERT_TRUE(fixed);
        const int fixedLeft = fixed->left;
        const int rowTop = fixed->top;
        const PageText* banded = FindText(page, page == 0 ? "b2" : "c2");
        ASSERT_TRUE(banded);
        const int bandLeft = banded->left;
        // Grid lines are drawn in the grid's line colour, borders in black.
        bool columnLine = false;
        bool rowLine = false;
        for (const gdi::DrawingRecord& record : Records(page)) {
            const gdi::ShapeRecord* shape = record.Shape();
            if (!shape || shape->points.size() != 2 || !shape->pen || shape->pen->color == 0)
                continue;
            const gdi::PointD a = shape->points[0];
            const gdi::PointD b = shape->points[1];
            if (a.x == b.x && a.x > fixedLeft && a.x < bandLeft &&
                std::min(a.y, b.y) <= rowTop && std::max(a.y, b.y) > rowTop)
                columnLine = true;
            if (a.y == b.y && a.y <= rowTop && a.y > rowTop - 24 &&
                std::min(a.x, b.x) < fixedLeft && std::max(a.x, b.x) > fixedLeft)
                rowLine = true;
        }
        EXPECT_TRUE(columnLine) << "the line between the fixed column and the band";
        EXPECT_TRUE(rowLine) << "the row line above the second record in the fixed column";
    }
}

TEST_F(DetailGridLayoutTest, AlternatingColoursLeaveTheTemplateAsStored) {
    AddGrid({"N"});
    Content()->put_AlternatingBackColor(0x00E0E0E0);
    rows = Numbered(5);
    const std::string before = [&] {
        CComBSTR text;
        report->SaveToStr(&text);
        return std::string(text.view());
    }();
    ASSERT_EQ(Generate(), 1);
    CComBSTR after;
    report->SaveToStr(&after);
    EXPECT_EQ(std::string(after.view()), before);
    int filled = 0;
    for (const gdi::DrawingRecord& record : Records(0)) {
        const gdi::ShapeRecord* shape = record.Shape();
        filled += shape && shape->fill && *shape->fill == 0x00E0E0E0 && !shape->pen;
    }
    EXPECT_EQ(filled, 2); // the second and fourth records
}

TEST_F(DetailGridLayoutTest, PageGroupsSumTheirPage) {
    AddGrid({"N"});
    CComPtr<IFVField> value;
    recordset->AddField(CComBSTR("V"), fvftFloat, &value);
    Content()->put_RowsPerPage(2);
    Content()->put_AdjustRowHeight(FALSE);
    CComPtr<IFVGroup> page = AddGroup("Page", "");
    page->put_PageGroup(TRUE);
    CComPtr<IFVGroupHeader> header;
    page->get_Header(&header);
    header->put_Visible(FALSE);
    CComPtr<IFVGroupFooter> footer;
    page->get_Footer(&footer);
    footer->put_Height(0.25);
    CComPtr<IFVSummaryBox> sum;
    AddControl(footer, fvctSummaryBox, "PageSum", 0, 0, 1, 0.25)->get_AsSummaryBox(&sum);
    sum->put_DataField(CComBSTR("V"));
    sum->put_Format(CComBSTR("0"));
    sum->put_TextAlign(fvtaTopLeft);
    for (int i = 1; i <= 5; ++i)
        rows.push_back({"r" + std::to_string(i), std::to_string(i)});
    ASSERT_EQ(Generate(), 3);
    EXPECT_EQ(TextsOnly(0).back(), "3");
    EXPECT_EQ(TextsOnly(1).back(), "7");
    EXPECT_EQ(TextsOnly(2).back(), "5");
}

} // namespace
