// Layout and drawing of the own report with fake text metrics on a recording context where a
// millimetre is 10 units: rows per page and pages, the rows of page n, empty rows, band heights,
// header cells over two levels, and the page macros.

#include "OwnReportSupport.h"

#include "platform/base/Clock.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

using namespace ownreport;

namespace {

class ReportRenderingTest : public ::testing::Test {
protected:
    gdi::ScopedFakeTextMetrics metrics;
    RecordedPage page;
};

std::unique_ptr<Report> OneColumnReport(int rows) {
    auto report = ReportWithColumns({{101, 100, 10, 0, "甲"}});
    for (int i = 0; i < rows; ++i)
        report->m_bodyRows.push_back({CString("r") + std::to_string(i).c_str()});
    return report;
}

TEST_F(ReportRenderingTest, RowsPerPageAndPagesFollowTheRoomLeft) {
    // A4 less margins of 20 mm: 2570 units; less distances of 10 mm and one header row of
    // 10 mm: 2370 for the body.
    const struct {
        int rows, rowHeightMm, topMarginMm, rowsPerPage, pages;
    } cases[] = {
        {0, 8, 20, 29, 1},    {29, 8, 20, 29, 1},   {30, 8, 20, 29, 2},
        {100, 0, 20, 237, 1}, {100, -3, 20, 237, 1}, // a row is at least a millimetre
        {3, 8, 400, 1, 3},    {3, 0, 400, 1, 3},     // no room: one row a page
    };
    for (const auto& c : cases) {
        auto report = OneColumnReport(c.rows);
        report->m_nBodyRowHeightMm = c.rowHeightMm;
        report->m_nTopMargin = c.topMarginMm;
        CPrintInfo info;
        report->BeginPrinting(&page.dc(), &info);
        EXPECT_EQ(report->m_nRowsPerPage, c.rowsPerPage) << c.rows << " " << c.rowHeightMm;
        EXPECT_EQ(info.GetMaxPage(), UINT(c.pages)) << c.rows << " " << c.rowHeightMm;
        EXPECT_EQ(info.m_rectDraw, CRect(0, 0, 2100, 2970));
        // Every page draws without failing.
        for (UINT n = 1; n <= info.GetMaxPage(); ++n) {
            info.m_nCurPage = n;
            report->PrintPage(&page.dc(), &info);
        }
    }
}

TEST_F(ReportRenderingTest, PageNShowsItsRowsThenEmptyRows) {
    auto report = OneColumnReport(31);
    CPrintInfo info;
    report->BeginPrinting(&page.dc(), &info);
    ASSERT_EQ(report->m_nRowsPerPage, 29);
    info.m_nCurPage = 2;
    report->PrintPage(&page.dc(), &info);
    std::vector<std::string> rows;
    for (const auto& text : page.Texts())
        if (text.text[0] == 'r')
            rows.push_back(text.text);
    EXPECT_EQ(rows, (std::vector<std::string>{"r29", "r30"}));
    // Body from 20 + 3 + 3 + 1 + 10 mm = 370; 29 rows of 80 and the frame's bottom.
    const double bodyTop = 370, bodyBottom = bodyTop + 29 * 80;
    EXPECT_EQ(page.HorizontalLines(bodyTop + 1, bodyBottom), 29 + 1);

    report->m_bDrawEmptyRows = 0;
    page.Clear();
    report->PrintPage(&page.dc(), &info);
    EXPECT_EQ(page.HorizontalLines(bodyTop + 1, bodyBottom), 2 + 1);
}

TEST_F(ReportRenderingTest, BandsTakeTheirDistanceAndTheirTallestText) {
    auto report = OneColumnReport(0);
    report->m_title.m_parts[1].m_strText = "工程量表";
    report->m_title.m_parts[1].m_nSize = 24;
    report->m_title.m_parts[2].m_strText = "表一";
    report->m_footnote.m_parts[0].m_strText = "";
    CPrintInfo info;
    const struct {
        const char* what;
        int (Report::*draw)(CDC*, CPrintInfo*, RECT&);
        int height;   // font cell of the tallest part at 254 dpi: -MulDiv(size, 254, 72)
        int distance; // units moved before the band
    } cases[] = {
        {"title", &Report::DrawTitle, 85, 30},
        {"brow", &Report::DrawBrow, 0, 30},
        {"footnote", &Report::DrawFootnote, 0, 10},
    };
    for (const auto& c : cases) {
        RECT rect{200, 200, 1900, 2770};
        EXPECT_EQ((report.get()->*c.draw)(&page.dc(), &info, rect), c.height) << c.what;
        EXPECT_EQ(rect.top, 200 + c.distance + c.height) << c.what;
    }
    // The unified title style replaces each part's own.
    report->m_bUnified[kTitleStyle] = 1;
    report->m_unified[kTitleStyle].m_nSize = 12;
    RECT rect{200, 200, 1900, 2770};
    EXPECT_EQ(report->DrawTitle(&page.dc(), &info, rect), 42);
}

TEST_F(ReportRenderingTest, HeaderCellsSpanTheirLeavesAndLevels) {
    // 101 | 102 [103 | 104]: width unit 1700 / 60 = 28.
    auto report = ReportWithColumns({{101, 100, 10, 0, "甲"},
                                     {102, 100, 0, 1, "乙"},
                                     {103, 102, 20, 0, "丙"},
                                     {104, 102, 30, 0, "丁"}});
    RECT rect{200, 300, 1900, 2770};
    report->DrawTableHeader(&page.dc(), rect);
    EXPECT_EQ(report->m_nWidthUnit, 28);
    EXPECT_EQ(report->m_nHeaderDepth, 2);
    EXPECT_EQ(rect.top, 310 + 200);
    const double top = 310;
    const struct {
        const char* caption;
        double centerX, centerY;
    } cases[] = {
        {"甲", 200 + 140, top + 100},           // a leaf over both rows
        {"乙", 200 + 280 + 700, top + 50},      // the group over its two leaves
        {"丙", 200 + 280 + 280, top + 150},
        {"丁", 200 + 280 + 560 + 420, top + 150},
    };
    const auto texts = page.Texts();
    ASSERT_EQ(texts.size(), 4u);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, cases[i].caption);
        EXPECT_NEAR(texts[i].CenterX(), cases[i].centerX, 1) << cases[i].caption;
        EXPECT_NEAR(texts[i].CenterY(), cases[i].centerY, 1) << cases[i].caption;
    }
    // Row lines: the top edge, the group's bottom and the bottoms of the three cells below.
    EXPECT_EQ(page.HorizontalLines(top, top), 1);
    EXPECT_EQ(page.HorizontalLines(top + 100, top + 100), 1);
    EXPECT_EQ(page.HorizontalLines(top + 200, top + 200), 3);
}

// Lengths past what a page can hold, as a file or a caller may give them: each is laid out as the
// longest paper (or 0 below 0), the page's arithmetic stays in range, a page holds at least one
// row and no more than fit, and the title and the header stay on the page.
TEST_F(ReportRenderingTest, HostileLengthsAreLaidOutWithinBounds) {
    constexpr int kPastAnInt = 21474837; // millimetres whose hundredths pass an int
    // The page leaves 2570 units between the margins: the title's 42 and one header row's 100
    // leave 2428 to the distances and the body. Distances that leave no row are cut to one length.
    const struct {
        const char* what;
        int distances[5];
        int rowHeightMm;
        int rowsPerPage;
        double titleTop, captionCentreY; // where the title and the header's caption stand
    } cases[] = {
        {"the defaults", {3, 3, 1, 1, 2}, 8, 29, 230, 362},
        {"distance a", {kPastAnInt, 3, 1, 1, 2}, 8, 1, 200 + 2278, 200 + 2278 + 132},
        {"distance e", {3, 3, 1, 1, kPastAnInt}, 8, 1, 230, 362},
        {"five distances of 20 km", {20000000, 20000000, 20000000, 20000000, 20000000}, 8, 1,
         200 + 469, 200 + 469 + 42 + 469 + 469 + 50},
        // A row taller than the page leaves the distances nothing.
        {"the body row height", {3, 3, 1, 1, 2}, kPastAnInt, 1, 200, 292},
        {"the largest ints", {INT_MAX, 3, 1, 1, INT_MAX}, INT_MAX, 1, 200, 292},
        {"the smallest ints", {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, INT_MIN, 242, 200,
         292},
    };
    for (const auto& c : cases) {
        auto report = OneColumnReport(40);
        report->m_title.m_parts[1].m_strText = "标题";
        int* distances[5] = {&report->m_nDistanceA, &report->m_nDistanceB, &report->m_nDistanceC,
                             &report->m_nDistanceD, &report->m_nDistanceE};
        for (int i = 0; i < 5; ++i)
            *distances[i] = c.distances[i];
        report->m_nBodyRowHeightMm = c.rowHeightMm;
        CPrintInfo info;
        report->BeginPrinting(&page.dc(), &info);
        EXPECT_EQ(report->m_nRowsPerPage, c.rowsPerPage) << c.what;
        EXPECT_EQ(info.GetMaxPage(), UINT((40 + c.rowsPerPage - 1) / c.rowsPerPage)) << c.what;
        info.m_nCurPage = 2;
        page.Clear();
        report->PrintPage(&page.dc(), &info);
        std::map<std::string, RecordedPage::DrawnText> drawn;
        for (const auto& text : page.Texts())
            drawn.emplace(text.text, text);
        ASSERT_TRUE(drawn.count("标题") && drawn.count("甲")) << c.what;
        EXPECT_NEAR(drawn["标题"].top, c.titleTop, 1) << c.what;
        EXPECT_NEAR(drawn["甲"].CenterY(), c.captionCentreY, 1) << c.what;
        // The body's rows of this page, and no more: their bottom lines and the frame's.
        EXPECT_LE(page.HorizontalLines(c.captionCentreY + 51, 1e9), c.rowsPerPage + 1) << c.what;
    }
}

// Font sizes past the largest are drawn at it; a caption far wider than its cell, in the largest
// size, is placed without its estimated height leaving an int.
TEST_F(ReportRenderingTest, HugeFontsAndCaptionsStayWithinBounds) {
    auto report = ReportWithColumns({{101, 100, 1, 0, ""}, {102, 100, 1699, 0, "乙"}});
    std::string brow, caption;
    for (int i = 0; i < 50; ++i)
        brow += "眉";
    for (int i = 0; i < 1000; ++i)
        caption += "列";
    report->m_brow.m_parts[1].m_strText = brow.c_str();
    report->m_brow.m_parts[1].m_nSize = 8000;
    report->m_columns[0]->m_header.m_strText = caption.c_str();
    report->m_columns[0]->m_header.m_nSize = kMostFontSize;
    CPrintInfo info;
    RECT rect{200, 200, 1900, 2770};
    // The font cell of the largest size at 254 dots per inch: 1638 * 254 / 72.
    EXPECT_EQ(report->DrawBrow(&page.dc(), &info, rect), 5779);
    report->BeginPrinting(&page.dc(), &info);
    info.m_nCurPage = 1;
    page.Clear();
    report->PrintPage(&page.dc(), &info);
    EXPECT_EQ(report->m_nWidthUnit, 1);
    // The caption wraps in its whole one-unit cell, from the header's top down; the brow, taller
    // than the page, leaves the distances nothing.
    const double headerTop = 200 + 5779;
    bool captionDrawn = false;
    for (const auto& text : page.Texts())
        if (text.text == "列") {
            EXPECT_EQ(text.top, headerTop);
            captionDrawn = true;
            break;
        }
    EXPECT_TRUE(captionDrawn);
}

// The page leaves 1700 units between the margins. A table of no more width units takes whole
// units of them; a wider one is scaled to them, each column edge at its share, so that the title
// spans the page and the columns show, and a column scaled below a unit shows nothing.
TEST_F(ReportRenderingTest, ATableWiderThanThePageIsScaledToIt) {
    const struct {
        const char* what;
        int widths[2];
        int widthUnit;
        std::vector<double> edges; // of the columns that show, left to right
    } cases[] = {
        {"a table the page holds", {1000, 700}, 1, {200, 1200, 1900}},
        {"a table the page holds twice", {850, 850}, 1, {200, 1050, 1900}},
        {"two columns of 2500", {2500, 2500}, 0, {200, 1050, 1900}},
        {"the widest beside the narrowest", {1, kMostColumnWidth}, 0, {200, 1900}},
    };
    for (const auto& c : cases) {
        auto report =
            ReportWithColumns({{101, 100, c.widths[0], 0, "甲"}, {102, 100, c.widths[1], 0, "乙"}});
        report->m_title.m_parts[1].m_strText = "标题";
        report->m_bodyRows.push_back({"a", "b"});
        CPrintInfo info;
        report->BeginPrinting(&page.dc(), &info);
        info.m_nCurPage = 1;
        page.Clear();
        report->PrintPage(&page.dc(), &info);
        EXPECT_EQ(report->m_nWidthUnit, c.widthUnit) << c.what;
        std::map<std::string, RecordedPage::DrawnText> drawn;
        for (const auto& text : page.Texts())
            drawn.emplace(text.text, text);
        ASSERT_TRUE(drawn.count("标题")) << c.what;
        EXPECT_NEAR(drawn["标题"].CenterX(), (c.edges.front() + c.edges.back()) / 2, 1) << c.what;
        // The columns that show, with their captions centred and their cells' texts inset.
        const size_t shown = c.edges.size() - 1;
        const char* captions[2] = {"甲", "乙"};
        const char* cells[2] = {"a", "b"};
        for (size_t i = 0; i < shown; ++i) {
            const size_t column = 2 - shown + i;
            const std::string where = std::string(c.what) + " " + captions[column];
            ASSERT_TRUE(drawn.count(captions[column]) && drawn.count(cells[column])) << where;
            EXPECT_NEAR(drawn[captions[column]].CenterX(), (c.edges[i] + c.edges[i + 1]) / 2, 1)
                << where;
            EXPECT_NEAR(drawn[cells[column]].left, c.edges[i] + 5, 1) << where;
        }
        EXPECT_EQ(drawn.size(), 1 + 2 * shown) << c.what;
    }
}

TEST_F(ReportRenderingTest, AReportWithoutColumnsStillPrintsItsBands) {
    Report report;
    report.m_title.m_parts[1].m_strText = "标题";
    report.m_pageFooter.m_bShown = 1;
    report.m_pageFooter.m_parts[1].m_strText = "第&[页码]页";
    CPrintInfo info;
    report.BeginPrinting(&page.dc(), &info);
    info.m_nCurPage = 1;
    report.PrintPage(&page.dc(), &info);
    EXPECT_EQ(report.m_nWidthUnit, 0);
    std::vector<std::string> texts;
    for (const auto& text : page.Texts())
        texts.push_back(text.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"标题", "第1页"}));
}

TEST(ReportMacrosTest, MacrosAreReplacedOnceFromTheStoredText) {
    SYSTEMTIME start{};
    start.wYear = 2024;
    start.wMonth = 3;
    start.wDay = 7;
    start.wHour = 9;
    start.wMinute = 5;
    virtualclock::Enable(start);
    Report report;
    report.m_fLineLength = 12.5f;
    report.m_strProjectName = "&[页码]";
    report.m_nFirstPageNumber = 10;
    CPrintInfo info;
    info.SetMaxPage(5);
    const struct {
        const char* text;
        UINT page;
        bool withInfo;
        const char* expanded;
    } cases[] = {
        {"&[页码]/&[总页数]", 2, true, "2/5"},
        {"第&[页码]页，第&[页码]页", 3, true, "第3页，第3页"},
        {"&[设页码]", 1, true, "10"},
        {"&[设页码]", 2, true, "11"},
        {"&[设总页数]", 1, true, "1"},
        {"全长&[线路全长]", 1, true, "全长12.500KM"},
        {"&[项目名称]", 4, true, "&[页码]"}, // a particular is printed as typed
        {"&[年]-&[月]-&[日] &[时]:&[分]:&[秒]", 1, false, "2024-3-7 9:5:0"},
        {"&[页码]&[总页数]&[设页码]&[设总页数]", 1, false, "&[页码]&[总页数]&[设页码]1"},
        {"&[无]&[&[页码]", 2, true, "&[无]&[2"},
        {"&[编制人]&[工程名称]&[文件名]", 1, true, ""},
    };
    for (const auto& c : cases) {
        info.m_nCurPage = c.page;
        CString text = c.text;
        report.ExpandMacros(text, c.withInfo ? &info : nullptr);
        EXPECT_EQ(text, c.expanded) << c.text;
    }
    report.m_fLineLength = 0.0f;
    CString length = "&[线路全长]";
    report.ExpandMacros(length, &info);
    EXPECT_EQ(length, "");
    virtualclock::Disable();
}

} // namespace
