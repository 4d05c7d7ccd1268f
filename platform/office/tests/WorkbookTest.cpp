// Workbooks written and read back with openpyxl: cells, merges, fonts, alignments, borders (and
// the cells the file holds under merges and borders), the page set-up, fitted column widths,
// the workbook's limits (texts cut to a cell's, font sizes and names, shared formats and too many
// of them refused), failed saves, and the private folder of exports.

#include "WorkbookReader.h"

#include "platform/office/Workbook.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// Borders, merges and texts given in any order and overlapping: each cell is written once, a
// merge with all its cells in its first cell's style (framed when any of it lies in a bordered
// range), a text under a merge not at all, and rows with nothing in them are passed by.
TEST_F(WorkbookTest, MergesBordersAndTextsMeetInAnyOrder) {
    Workbook book;
    CellFormat format;
    ASSERT_TRUE(book.AddBorders(1, 0, 3, 3));                   // A2:D4
    ASSERT_TRUE(book.AddBorders(3, 2, 5, 2));                   // C4:C6, over the first
    ASSERT_TRUE(book.MergeText(1, 1, 3, 1, "竖", format));      // B2:B4, taller than wide
    ASSERT_TRUE(book.MergeText(0, 0, 0, 3, "横", format));      // A1:D1, outside the borders
    ASSERT_TRUE(book.SetText(2, 1, "盖住", format));            // under B2:B4
    ASSERT_TRUE(book.SetText(2, 3, "右", format));              // D3
    ASSERT_TRUE(book.MergeText(5, 3, 6, 4, "角", format));      // D6:E7, beside C6
    ASSERT_TRUE(book.SetText(9, 5, "远", format));              // F10
    ASSERT_TRUE(book.Save(Path("m.xlsx").c_str(), nullptr));
    auto read = office::test::ReadBack(Path("m.xlsx"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->merges, (std::set<std::string>{"A1:D1", "B2:B4", "D6:E7"}));
    for (auto [ref, value] : {std::pair("A1", "横"), {"B2", "竖"}, {"B3", ""}, {"D3", "右"},
                              {"D6", "角"}, {"F10", "远"}})
        EXPECT_EQ(read->Value(ref), value) << ref;
    const std::map<std::string, bool> written = {
        {"A1", false}, {"B1", false}, {"C1", false}, {"D1", false},
        {"A2", true},  {"B2", true},  {"C2", true},  {"D2", true},
        {"A3", true},  {"B3", true},  {"C3", true},  {"D3", true},
        {"A4", true},  {"B4", true},  {"C4", true},  {"D4", true},
        {"C5", true},  {"C6", true},  {"D6", false}, {"E6", false},
        {"D7", false}, {"E7", false}, {"F10", false}};
    EXPECT_EQ(read->written, written);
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
    // A tall and a wide range cross, meet end to end, or lie side by side.
    EXPECT_TRUE(book.MergeText(10, 5, 19, 5, "tall", format));
    EXPECT_FALSE(book.MergeText(14, 0, 14, 9, "across it", format));
    EXPECT_FALSE(book.MergeText(19, 5, 19, 9, "from its foot", format));
    EXPECT_FALSE(book.MergeText(0, 5, 10, 5, "onto its head", format));
    EXPECT_TRUE(book.MergeText(14, 6, 14, 9, "beside it", format));
    EXPECT_TRUE(book.MergeText(20, 5, 21, 5, "below it", format));
    EXPECT_FALSE(book.MergeText(13, 0, 15, 7, "over both", format));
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

std::string Repeated(const std::string& unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

// A text longer than a cell holds is cut to the limit, never inside a character, and the cell is
// noted with the characters it had; a text at the limit stays whole. The limit counts UTF-16
// units, as the file's readers do.
TEST_F(WorkbookTest, TextsPastACellsLimitAreCutAndNoted) {
    const std::string twoUnits = "\xF0\xA0\x80\x80"; // U+20000
    const struct {
        const char* what;
        std::string unit;
        size_t given;
        size_t kept;
    } cases[] = {
        {"letters at the limit", "a", 32767, 32767},
        {"letters past it", "a", 32768, 32767},
        {"Chinese past it", "线", 40000, 32767},
        {"characters of two units past it", twoUnits, 16384, 16383},
    };
    Workbook book;
    for (int i = 0; i < int(std::size(cases)); ++i)
        ASSERT_TRUE(
            book.SetText(i, 0, Repeated(cases[i].unit, cases[i].given).c_str(), CellFormat()));
    ASSERT_TRUE(book.MergeText(4, 0, 4, 2, Repeated("合", 33000).c_str(), CellFormat()));
    CString error;
    ASSERT_TRUE(book.Save(Path("t.xlsx").c_str(), &error)) << error.str();

    auto read = office::test::ReadBack(Path("t.xlsx"));
    ASSERT_TRUE(read);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(read->Value("A" + std::to_string(i + 1)), Repeated(cases[i].unit, cases[i].kept))
            << cases[i].what;
    EXPECT_EQ(read->Value("A5"), Repeated("合", 32767));
    std::vector<std::array<size_t, 3>> cut;
    for (const office::CutText& text : book.CutTexts())
        cut.push_back({size_t(text.row), size_t(text.column), text.characters});
    EXPECT_EQ(cut, (std::vector<std::array<size_t, 3>>{
                       {1, 0, 32768}, {2, 0, 40000}, {3, 0, 16384}, {4, 0, 33000}}));
}

// Fonts are kept within what a workbook holds: sizes from 1 to 409 points (a negative size, a
// character height, counts as its size), names of at most 31 characters.
TEST_F(WorkbookTest, FontsAreKeptWithinTheWorkbooksLimits) {
    const struct {
        int size;
        const char* face;
        const char* readSize;
        std::string readFace;
    } cases[] = {
        {0, "宋体", "1.0", "宋体"},
        {-20, "宋体", "20.0", "宋体"},
        {409, "Arial", "409.0", "Arial"},
        {410, "Arial", "409.0", "Arial"},
        {1638, "黑体", "409.0", "黑体"},
        {12, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
         "12.0", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
    };
    Workbook book;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        CellFormat format;
        format.size = cases[i].size;
        format.face = cases[i].face;
        ASSERT_TRUE(book.SetText(i, 0, "x", format));
    }
    CString error;
    ASSERT_TRUE(book.Save(Path("t.xlsx").c_str(), &error)) << error.str();
    auto read = office::test::ReadBack(Path("t.xlsx"));
    ASSERT_TRUE(read);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& cell = read->cells.at("A" + std::to_string(i + 1));
        EXPECT_EQ(cell.size, cases[i].readSize) << cases[i].size;
        EXPECT_EQ(cell.face, cases[i].readFace) << cases[i].size;
    }
}

// Styles the file holds alike are one format of it; a workbook that needs more cell formats than
// a file holds is refused before anything is written, and the message says why.
TEST_F(WorkbookTest, FormatsAreSharedAndTooManyAreRefused) {
    Workbook book;
    CellFormat large;
    large.size = 500;
    CellFormat larger;
    larger.size = 600;
    ASSERT_TRUE(book.SetText(0, 0, "a", large));
    ASSERT_TRUE(book.SetText(0, 1, "b", larger));
    ASSERT_TRUE(book.MergeText(1, 0, 1, 1, "c", larger));
    ASSERT_TRUE(book.SetText(3, 0, "d", larger));
    ASSERT_TRUE(book.AddBorders(0, 0, 2, 1));
    // 409 points framed, a framed blank, 409 points without a frame, and the file's default.
    EXPECT_EQ(book.CellFormatCount(), 4);
    CString error;
    ASSERT_TRUE(book.Save(Path("t.xlsx").c_str(), &error)) << error.str();
    EXPECT_EQ(office::test::ReadBack(Path("t.xlsx"))->cellFormats, 4);

    // One style a cell, each its own face: at the limit with the default, then one past it.
    Workbook many;
    CellFormat format;
    for (int i = 1; i < office::kMaxCellFormats; ++i) {
        format.face = ("F" + std::to_string(i)).c_str();
        ASSERT_TRUE(many.SetText(i / 100, i % 100, "x", format));
    }
    EXPECT_EQ(many.CellFormatCount(), office::kMaxCellFormats);
    EXPECT_TRUE(many.CheckLimits(&error));
    format.face = "F0";
    ASSERT_TRUE(many.SetText(0, 0, "x", format));
    EXPECT_FALSE(many.CheckLimits(&error));
    EXPECT_FALSE(many.Save(Path("many.xlsx").c_str(), &error));
    EXPECT_EQ(error, ("不能写入文件 " + Path("many.xlsx") +
                      ": 工作表需要 64001 种单元格格式，超过了一个工作簿最多能有的 64000 种")
                         .c_str());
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
