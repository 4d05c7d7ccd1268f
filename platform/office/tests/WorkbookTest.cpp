// Workbooks written and read back with openpyxl: cells, merges, fonts, alignments, borders, the
// page set-up, fitted column widths, failed saves, and the private folder of exports.

#include "WorkbookReader.h"

#include "platform/office/Workbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using office::CellFormat;
using office::HorizontalAlign;
using office::Workbook;

namespace {

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/workbook-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const char* name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

TEST_F(WorkbookTest, CellsMergesFontsAndPageSetUpReadBack) {
    Workbook book;
    CellFormat title;
    title.face = "黑体";
    title.size = 16;
    title.bold = true;
    title.align = HorizontalAlign::center;
    title.verticalCenter = true;
    CellFormat body;
    body.italic = true;
    body.underline = true;
    body.align = HorizontalAlign::right;
    ASSERT_TRUE(book.MergeText(0, 0, 0, 2, "送电线路工程", title));
    ASSERT_TRUE(book.SetText(1, 0, "=A1", body));
    ASSERT_TRUE(book.SetText(1, 2, "12.500", body));
    ASSERT_TRUE(book.MergeText(2, 0, 3, 0, "序号", title));
    ASSERT_TRUE(book.AddBorders(2, 0, 4, 2));
    book.SetPageSetup({.landscape = true,
                       .a4 = true,
                       .repeatFirstRow = 0,
                       .repeatLastRow = 3,
                       .centerHorizontally = true,
                       .centerVertically = true});
    CString error;
    ASSERT_TRUE(book.Save(Path("t.xlsx").c_str(), &error)) << error.str();

    auto read = office::test::ReadBack(Path("t.xlsx"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->merges, (std::set<std::string>{"A1:C1", "A3:A4"}));
    const auto& a1 = read->cells.at("A1");
    EXPECT_EQ(a1.value, "送电线路工程");
    EXPECT_EQ(a1.face, "黑体");
    EXPECT_EQ(a1.size, "16.0");
    EXPECT_TRUE(a1.bold);
    EXPECT_EQ(a1.horizontal, "center");
    EXPECT_EQ(a1.vertical, "center");
    EXPECT_FALSE(a1.framed);
    // A text that looks like a formula stays a text.
    const auto& a2 = read->cells.at("A2");
    EXPECT_EQ(a2.type, "s");
    EXPECT_EQ(a2.value, "=A1");
    EXPECT_TRUE(a2.italic);
    EXPECT_TRUE(a2.underline);
    EXPECT_EQ(a2.horizontal, "right");
    EXPECT_EQ(read->cells.at("C2").type, "s");
    // Borders frame every cell of the range, merged and blank ones too (openpyxl shows a
    // merge's frame on its first cell).
    for (const char* ref : {"A3", "B3", "B4", "C5", "A5"})
        EXPECT_TRUE(read->cells.at(ref).framed) << ref;
    EXPECT_EQ(read->orientation, "landscape");
    EXPECT_EQ(read->paperSize, "9");
    EXPECT_EQ(read->printTitleRows, "$1:$4");
    EXPECT_TRUE(read->centredHorizontally);
    EXPECT_TRUE(read->centredVertically);
}

TEST_F(WorkbookTest, ColumnsFitTheirTextsButNotMergedOnes) {
    Workbook book;
    CellFormat format;
    book.SetText(1, 0, "ab", format);
    book.SetText(1, 1, "输电线路基础工程量", format);
    book.MergeText(0, 0, 0, 1, "一个很长很长很长很长很长很长很长很长的标题", format);
    book.SetText(1, 2, "x", format);
    book.SetColumnWidth(2, 30);
    ASSERT_TRUE(book.Save(Path("w.xlsx").c_str(), nullptr));
    auto read = office::test::ReadBack(Path("w.xlsx"));
    ASSERT_TRUE(read);
    EXPECT_NEAR(read->widths.at("A"), Workbook::FittedWidth("ab", format), 1.0);
    EXPECT_GT(read->widths.at("B"), read->widths.at("A") * 3);
    EXPECT_LT(read->widths.at("B"), Workbook::FittedWidth("一个很长很长很长很长很长很长很长很长的标题", format));
    EXPECT_NEAR(read->widths.at("C"), 30, 1.0);
}

TEST_F(WorkbookTest, RangesOutsideTheSheetOrOverlappingAreRefused) {
    Workbook book;
    CellFormat format;
    EXPECT_FALSE(book.SetText(-1, 0, "x", format));
    EXPECT_FALSE(book.SetText(0, office::kMaxColumns, "x", format));
    EXPECT_TRUE(book.SetText(office::kMaxRows - 1, office::kMaxColumns - 1, "x", format));
    EXPECT_FALSE(book.MergeText(0, 0, 0, 0, "one cell", format));
    EXPECT_FALSE(book.MergeText(0, 2, 0, 1, "backwards", format));
    EXPECT_TRUE(book.MergeText(0, 0, 1, 1, "x", format));
    EXPECT_FALSE(book.MergeText(1, 1, 2, 2, "overlap", format));
    EXPECT_FALSE(book.AddBorders(0, 0, office::kMaxRows, 0));
}

TEST_F(WorkbookTest, AFailedSaveWritesNothingAndSaysWhy) {
    Workbook book;
    book.SetText(0, 0, "x", CellFormat());
    CString error;
    EXPECT_FALSE(book.Save(Path("missing/t.xlsx").c_str(), &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(fs::exists(Path("missing")));
    // A folder in the target's place is not replaced.
    fs::create_directory(Path("taken.xlsx"));
    error.Empty();
    EXPECT_FALSE(book.Save(Path("taken.xlsx").c_str(), &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(fs::is_directory(Path("taken.xlsx")));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(WorkbookTest, ExportsGoToAPrivateFolderUnderUnpredictableNames) {
    ::setenv("XDG_CACHE_HOME", m_folder.c_str(), 1);
    CString error;
    const CString first = office::CreatePrivateExportFile("报表", ".xlsx", &error);
    const CString second = office::CreatePrivateExportFile("报表", ".xlsx", &error);
    ASSERT_FALSE(first.IsEmpty()) << error.str();
    EXPECT_NE(first, second);
    const fs::path folder = m_folder / "lomb" / "exports";
    EXPECT_EQ(fs::path(first.str()).parent_path(), folder);
    EXPECT_EQ(fs::path(first.str()).extension(), ".xlsx");
    EXPECT_EQ(fs::path(first.str()).filename().string().rfind("报表-", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A name cannot leave the folder.
    const CString escaped = office::CreatePrivateExportFile("../x", ".xlsx", &error);
    EXPECT_EQ(fs::path(escaped.str()).parent_path(), folder);
    // A folder others may enter is not used.
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(office::CreatePrivateExportFile("报表", ".xlsx", &error).IsEmpty());
    EXPECT_FALSE(error.IsEmpty());
    ::unsetenv("XDG_CACHE_HOME");
}

} // namespace
