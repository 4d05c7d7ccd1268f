// The own report's workbook read back with openpyxl: title, brow, merged header cells over one
// and two levels and in a comb of groups, body cells, borders, print titles and landscape A4; 3,
// 27 and 70 leaf columns; texts that look like formulas stay texts; macros in captions; the
// written file's place, its opening, and a failure that writes nothing; no workbook for more
// leaves than a sheet has columns or more styles than a workbook has formats; texts past a
// cell's limit cut, and the cell named.

#include "OwnReportSupport.h"

#include "app/common/tests/FakeDesktopOpener.h"

#include "platform/base/Clock.h"
#include "platform/office/Workbook.h"
#include "platform/office/tests/WorkbookReader.h"

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace ownreport;
namespace fs = std::filesystem;

namespace {

class ReportExportTest : public OwnReportAppTest {
protected:
    office::test::ReadWorkbook Exported(Report& report) {
        office::Workbook book;
        report.FillWorkbook(book);
        const std::string path = folder.Path("export.xlsx");
        CString error;
        EXPECT_TRUE(book.Save(path.c_str(), &error)) << error.str();
        auto read = office::test::ReadBack(path);
        EXPECT_TRUE(read);
        return read ? *read : office::test::ReadWorkbook{};
    }
    static std::unique_ptr<Report> LeafColumns(int count) {
        auto report = std::make_unique<Report>();
        for (int i = 0; i < count; ++i) {
            TableHeader* column = report->AddChildColumn(kReportRootId);
            column->m_nWidth = 10;
            column->m_header.m_strText = CString("列") + std::to_string(i + 1).c_str();
        }
        report->m_title.m_parts[1].m_strText = "工程量表";
        return report;
    }
};

TEST_F(ReportExportTest, ThreeLeavesGiveTitleBrowCaptionsBordersAndPageSetUp) {
    auto report = LeafColumns(3);
    report->m_title.m_parts[1].m_nSize = 16;
    report->m_title.m_parts[1].m_bBold = 1;
    report->m_brow.m_parts[0].m_strText = "编制单位：";
    report->m_brow.m_parts[2].m_strText = "单位：元";
    report->m_columns[1]->m_header.m_strText = "=A1";
    const auto book = Exported(*report);
    EXPECT_EQ(book.merges, (std::set<std::string>{"A1:C1"}));
    const auto& title = book.cells.at("A1");
    EXPECT_EQ(title.value, "工程量表");
    EXPECT_EQ(title.size, "16.0");
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.horizontal, "center");
    EXPECT_EQ(book.Value("A2"), "编制单位：");
    EXPECT_EQ(book.Value("C2"), "单位：元");
    EXPECT_EQ(book.Value("A3"), "列1");
    EXPECT_EQ(book.Value("C3"), "列3");
    // A caption that looks like a formula arrives as the text typed.
    EXPECT_EQ(book.cells.at("B3").type, "s");
    EXPECT_EQ(book.Value("B3"), "=A1");
    for (const char* ref : {"A3", "B3", "C3"})
        EXPECT_TRUE(book.cells.at(ref).framed) << ref;
    EXPECT_FALSE(book.cells.at("A2").framed);
    EXPECT_EQ(book.printTitleRows, "$1:$3");
    EXPECT_EQ(book.orientation, "landscape");
    EXPECT_EQ(book.paperSize, "9");
    EXPECT_TRUE(book.centredHorizontally);
    EXPECT_TRUE(book.centredVertically);
}

TEST_F(ReportExportTest, TwoLevelHeadersMergeAcrossAndDown) {
    SYSTEMTIME start{};
    start.wYear = 2025;
    start.wMonth = 6;
    start.wDay = 1;
    virtualclock::Enable(start);
    auto report = ReportWithColumns({{101, 100, 10, 0, "序号"},
                                     {102, 100, 0, 1, "费用&[年]"},
                                     {103, 102, 20, 0, "人工费&[年]"},
                                     {104, 102, 25, 0, "材料费"}});
    report->m_columns[2]->m_nBodyAlign = 2;
    report->m_columns[2]->m_body.m_bItalic = 1;
    report->m_bodyRows = {{"1", "12.50", "3"}, {"2", "", "=SUM(A1)"}};
    const auto book = Exported(*report);
    virtualclock::Disable();
    EXPECT_EQ(book.merges, (std::set<std::string>{"A1:C1", "A3:A4", "B3:C3"}));
    EXPECT_EQ(book.Value("A3"), "序号");
    EXPECT_EQ(book.Value("B3"), "费用&[年]"); // a group's caption is shown as typed
    EXPECT_EQ(book.Value("B4"), "人工费2025");
    EXPECT_EQ(book.Value("C4"), "材料费");
    EXPECT_EQ(book.Value("B5"), "12.50");
    EXPECT_EQ(book.cells.at("B5").horizontal, "right");
    EXPECT_TRUE(book.cells.at("B5").italic);
    EXPECT_EQ(book.cells.at("C6").type, "s");
    EXPECT_EQ(book.Value("C6"), "=SUM(A1)");
    EXPECT_TRUE(book.cells.at("C6").framed);
    EXPECT_TRUE(book.cells.at("B6").framed);
    EXPECT_EQ(book.cells.count("A7"), 0u);
    EXPECT_EQ(book.printTitleRows, "$1:$4");
}

// Groups nested in a comb, each holding a leaf and the next group: leaves merged down to the
// header's last row beside groups merged across, and the sheet's file holds every header cell
// framed, merged or not.
TEST_F(ReportExportTest, ACombOfGroupsFramesEveryHeaderCell) {
    auto report = ReportWithColumns({{101, 100, 0, 1, "一"},
                                     {102, 101, 10, 0, "甲"},
                                     {103, 101, 0, 1, "二"},
                                     {104, 103, 10, 0, "乙"},
                                     {105, 103, 0, 1, "三"},
                                     {106, 105, 10, 0, "丙"},
                                     {107, 105, 10, 0, "丁"}});
    const auto book = Exported(*report);
    EXPECT_EQ(book.merges,
              (std::set<std::string>{"A1:D1", "A3:D3", "A4:A6", "B4:D4", "B5:B6", "C5:D5"}));
    for (auto [ref, caption] : {std::pair("A3", "一"), {"A4", "甲"}, {"B4", "二"}, {"B5", "乙"},
                                {"C5", "三"}, {"C6", "丙"}, {"D6", "丁"}})
        EXPECT_EQ(book.Value(ref), caption) << ref;
    for (const char* column : {"A", "B", "C", "D"})
        for (int row = 3; row <= 6; ++row) {
            const std::string ref = column + std::to_string(row);
            EXPECT_TRUE(book.written.count(ref) && book.written.at(ref)) << ref;
        }
    EXPECT_EQ(book.written.size(), 16u + 4u + 2u); // the header, the title, the brow's two ends
    EXPECT_EQ(book.printTitleRows, "$1:$6");
}

// A table of the report generator holds no body rows: the ruled rows its printed page shows are
// blank filling of the page. Its workbook ends with the header, framed, and the header rows are
// the print titles.
TEST_F(ReportExportTest, AGeneratorTableEndsWithItsHeader) {
    auto report = ReportWithColumns({{101, 100, 30, 0, "名称"},
                                     {102, 100, 0, 1, "数量"},
                                     {103, 102, 15, 0, "计划"},
                                     {104, 102, 15, 0, "实际"}});
    report->m_title.m_parts[1].m_strText = "材料统计表";
    report->m_brow.m_parts[0].m_strText = "工程名称：";
    report->m_brow.m_parts[2].m_strText = "单位：";
    ASSERT_TRUE(report->m_bodyRows.empty());
    const auto book = Exported(*report);
    EXPECT_EQ(book.merges, (std::set<std::string>{"A1:C1", "A3:A4", "B3:C3"}));
    for (auto [ref, text] : {std::pair("A1", "材料统计表"), {"A2", "工程名称："}, {"C2", "单位："},
                             {"A3", "名称"}, {"B3", "数量"}, {"B4", "计划"}, {"C4", "实际"}})
        EXPECT_EQ(book.Value(ref), text) << ref;
    for (const auto& [ref, framed] : book.written) {
        const int row = std::stoi(ref.substr(1));
        EXPECT_LE(row, 4) << ref;
        EXPECT_EQ(framed, row >= 3) << ref;
    }
    EXPECT_EQ(book.printTitleRows, "$1:$4");
}

TEST_F(ReportExportTest, TitlesSpanAnyNumberOfLeaves) {
    const struct {
        int leaves;
        const char* titleRange;
        const char* lastCaption;
    } cases[] = {{27, "A1:AA1", "AA3"}, {70, "A1:BR1", "BR3"}};
    for (const auto& c : cases) {
        auto report = LeafColumns(c.leaves);
        const auto book = Exported(*report);
        EXPECT_EQ(book.merges, (std::set<std::string>{c.titleRange})) << c.leaves;
        EXPECT_EQ(book.Value(c.lastCaption), CString("列") + std::to_string(c.leaves).c_str());
        EXPECT_TRUE(book.cells.at(c.lastCaption).framed);
    }
}

TEST_F(ReportExportTest, TheWorkbookGoesToAPrivateFileThatTheDesktopOpens) {
    fakeopener::FakeDesktopOpener opener(folder.path().string(), 0);
    auto report = LeafColumns(2);
    report->m_strFileName = "工程量表.rep";
    EXPECT_EQ(report->ExportToExcel(), 1);
    std::vector<std::string> opened = opener.Targets(1);
    ASSERT_EQ(opened.size(), 1u);
    const fs::path written = opened[0];
    EXPECT_EQ(written.parent_path(), fs::path(folder.Path("cache")) / "lomb" / "exports");
    EXPECT_EQ(written.filename().string().rfind("工程量表-", 0), 0u);
    EXPECT_EQ(office::test::ReadBack(written.string())->Value("A3"), "列1");
    EXPECT_FALSE(fakeopener::FakeDesktopOpener::PumpUntil(
        driver, [&] { return !driver.MessageBoxes().empty(); }, 500));

    // No application for it: once the opener gives up, the message says where the file is.
    opener.SetStatus(3);
    EXPECT_EQ(report->ExportToExcel(), 1);
    opened = opener.Targets(2);
    ASSERT_EQ(opened.size(), 2u);
    ASSERT_TRUE(fakeopener::FakeDesktopOpener::PumpUntil(
        driver, [&] { return !driver.MessageBoxes().empty(); }));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find(opened[1]), std::string::npos);

    // A folder others may enter is not written to; nothing is opened.
    ::chmod(written.parent_path().c_str(), 0755);
    EXPECT_EQ(report->ExportToExcel(), 0);
    EXPECT_EQ(opener.Targets().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(written.parent_path()), fs::directory_iterator()), 2);
}

// A leaf column is a sheet column: a report with more leaves than the sheet has columns is not
// exported, and says so; one that fills the sheet's width is.
TEST_F(ReportExportTest, MoreLeavesThanTheSheetHasColumnsAreRefused) {
    fakeopener::FakeDesktopOpener opener(folder.path().string(), 0);
    auto report = LeafColumns(office::kMaxColumns + 1);
    EXPECT_EQ(report->ExportToExcel(), 0);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "报表有 16385 个末级列，超过了工作表的 16384 列，不能导出到 Excel。");
    EXPECT_FALSE(fs::exists(fs::path(folder.Path("cache")) / "lomb" / "exports"));

    report->RemoveColumn(report->m_columns.back()->m_nId);
    EXPECT_EQ(report->ExportToExcel(), 1);
    EXPECT_EQ(opener.Targets(1).size(), 1u);
}

// A body text longer than a cell holds is cut to the limit; the workbook is written and opened,
// and the user is told which file and which cell, by the sheet's row and the column's caption.
TEST_F(ReportExportTest, ATextPastACellsLimitIsCutAndTheCellNamed) {
    fakeopener::FakeDesktopOpener opener(folder.path().string(), 0);
    auto report = LeafColumns(2);
    report->m_columns[1]->m_header.m_strText = "说明";
    const CString longText(std::string(40000, 'x'));
    report->m_bodyRows = {{"1", "短"}, {"2", longText}, {"3", longText}};
    EXPECT_EQ(report->ExportToExcel(), 1);
    const std::vector<std::string> opened = opener.Targets(1);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    // Title, brow and a header row above: the second body row is the sheet's fifth.
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "Excel 文件已写入 " + opened[0] +
                  "，但工作表第 5 行“说明”列的文本有 40000 个字符，超过了单元格能容纳的 32767 "
                  "个，只写入了前 32767 个。另有 1 个单元格的文本也这样截短了。");
    EXPECT_EQ(office::test::ReadBack(opened[0])->Value("B5"), std::string(32767, 'x'));
}

// A report whose styles would need more cell formats than a workbook holds is refused before
// anything is written, saying how many it needs.
TEST_F(ReportExportTest, StylesPastTheWorkbooksFormatsAreRefused) {
    fakeopener::FakeDesktopOpener opener(folder.path().string(), 0);
    auto report = std::make_unique<Report>();
    // Chains of header groups down to a leaf, every cell a font of its own: with the title's and
    // the file's default, two formats past the limit.
    for (int made = 0; made < office::kMaxCellFormats;) {
        int parent = kReportRootId;
        for (int level = 1; level <= kMostHeaderLevels; ++level, ++made) {
            TableHeader* column = report->AddChildColumn(parent);
            column->m_nWidth = 10;
            column->m_header.m_strFaceName = ("字体" + std::to_string(made)).c_str();
            column->m_bGroup = level < kMostHeaderLevels ? 1 : 0;
            parent = column->m_nId;
        }
    }
    EXPECT_EQ(report->ExportToExcel(), 0);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "报表的各部分需要 64002 种不同的单元格格式（字体、字号、对齐和边框），超过了 Excel "
              "工作簿最多能有的 64000 种，不能导出到 Excel。");
    EXPECT_FALSE(fs::exists(fs::path(folder.Path("cache")) / "lomb" / "exports"));
    EXPECT_TRUE(opener.Targets().empty());
}

} // namespace
