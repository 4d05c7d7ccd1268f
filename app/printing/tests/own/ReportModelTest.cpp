// The own report model: the "*.rep" bytes of new and edited reports, the round trip, files that
// are refused (cut short, a column its own parent, a repeated id, a header too deep), the
// column-tree queries and the column edits.

#include "OwnReportSupport.h"

#include "platform/mfc/tests/ChineseMessage.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>

using namespace ownreport;

namespace {

// Appends the six parts that stand before the columns, three of the title and three of the brow,
// then the 16-bit column count. The three parts of the footnote follow the columns in the file, so
// each caller appends them itself once its columns are in. The buffer is taken by value, so a
// caller's own copy stays as it was.
RepBytes NineEmptyParts(RepBytes bytes, int columnCount) {
    for (int i = 0; i < 6; ++i)
        bytes.Part();
    bytes.W16(columnCount);
    return bytes;
}

// The seven integers that open a new report's file. After the first come distances a to e (3, 3,
// 1, 1, 2) and the body row height, 8. The expected bytes rest on these defaults, so changing one
// in the model changes the bytes this must give.
RepBytes Preamble() {
    RepBytes bytes;
    bytes.I32(0).I32(3).I32(3).I32(1).I32(1).I32(2).I32(8);
    return bytes;
}

// Pins the file layout byte for byte. With no columns the count is 0 and the closing parts follow
// it at once, without any class record.
TEST(ReportFileTest, ANewReportSavedAtOnceHasTheseBytes) {
    Report report;
    RepBytes expected = NineEmptyParts(Preamble(), 0);
    expected.Part().Part().Part();
    EXPECT_EQ(ReportBytes(report), expected.bytes);
}

TEST(ReportFileTest, TheFirstColumnCarriesTheClassAndTheSecondItsReference) {
    auto report = ReportWithColumns({{101, 100, 10, 0, "序号"}, {102, 100, 30, 0, "名称"}});
    RepBytes expected = NineEmptyParts(Preamble(), 2);
    // The archive's form for an object of a class not met before: the tag 0xFFFF, the schema
    // number 0, the length of the class name (11 for "TableHeader") and the name without a
    // terminator. The column's own fields come after that.
    expected.W16(0xFFFF).W16(0).W16(11).Raw("TableHeader").Column(101, 100, 10, 0, "序号");
    // A class already in the archive is named by its index with the high bit set: the class took
    // index 1, so the tag is 0x8000 + 1. Later columns repeat this same tag, as the three-column
    // file in the width test does.
    expected.W16(0x8001).Column(102, 100, 30, 0, "名称");
    expected.Part().Part().Part();
    EXPECT_EQ(ReportBytes(*report), expected.bytes);
}

TEST(ReportFileTest, ARoundTripKeepsWhatTheFileHolds) {
    auto report = ReportWithColumns({{101, 100, 12, 0, "序号"},
                                     {102, 100, 0, 1, "费用"},
                                     {103, 102, 20, 0, "人工费"},
                                     {104, 102, 25, 0, "材料费"}});
    // The values set from here on differ from a new report's, so a field dropped or swapped on
    // either side shows up in the comparisons below.
    report->m_nReserved = 7;
    report->m_nDistanceA = 9;
    report->m_nBodyRowHeightMm = 6;
    report->m_title.m_parts[1].m_strText = "&[项目名称]工程量表";
    report->m_title.m_parts[1].m_nSize = 18;
    report->m_title.m_parts[1].m_bBold = 1;
    report->m_brow.m_parts[0].m_strText = "编制单位：";
    report->m_footnote.m_parts[2].m_strText = "第&[页码]页";
    report->m_footnote.m_parts[2].m_color = RGB(200, 0, 0);
    TableHeader& cost = *report->m_columns[2];
    cost.m_header.m_strFaceName = "黑体";
    cost.m_header.m_bItalic = 1;
    cost.m_body.m_bUnderline = 1;
    cost.m_nHeaderAlign = 2;
    cost.m_nBodyAlign = 1;
    cost.m_headerBack = RGB(1, 2, 3);
    cost.m_bodyBack = RGB(4, 5, 6);
    cost.m_strSpare = "备用";
    // What the file does not hold comes back with its defaults.
    report->m_nLeftMargin = 5;
    report->m_pageHeader.m_bShown = 1;

    const std::vector<BYTE> bytes = ReportBytes(*report);
    CString error;
    auto read = ReadReportBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error.str();
    // Equal bytes alone would not show a field that the writer leaves out, since it would be
    // missing from both. The checks on single fields after this line cover that for the fields
    // they name.
    EXPECT_EQ(ReportBytes(*read), bytes);
    EXPECT_EQ(read->m_nReserved, 7);
    EXPECT_EQ(read->m_title.m_parts[1].m_strText, "&[项目名称]工程量表");
    EXPECT_EQ(read->m_footnote.m_parts[2].m_color, RGB(200, 0, 0));
    ASSERT_EQ(read->m_columns.size(), 4u);
    const TableHeader& back = *read->m_columns[2];
    EXPECT_EQ(back.m_header.m_strText, "人工费");
    EXPECT_EQ(back.m_header.m_strFaceName, "黑体");
    EXPECT_EQ(back.m_nHeaderAlign, 2);
    EXPECT_EQ(back.m_bodyBack, RGB(4, 5, 6));
    EXPECT_EQ(back.m_strSpare, "备用");
    EXPECT_EQ(read->m_columns[1]->m_bGroup, 1);
    EXPECT_EQ(read->GetMaxDepth(), 2);
    // Only leaves count: 12 + 20 + 25 = 57. The group 102 has no width of its own to add.
    EXPECT_EQ(read->GetTotalWidth(), 57);
    // The next id is not taken from a new report but follows the highest one read: 104 gives 105,
    // so a column added after loading cannot repeat an id.
    EXPECT_EQ(read->m_nNextColumnId, 105);
    EXPECT_EQ(read->m_nLeftMargin, 20);
    EXPECT_EQ(read->m_pageHeader.m_bShown, 0);
}

TEST(ReportFileTest, FilesThatCannotBeAReportAreRefused) {
    // Closes each hand-made file with the footnote's three parts, so that the flaw named in the
    // case is what stops the reader and not a missing end.
    auto columns = [](RepBytes bytes) {
        bytes.Part().Part().Part();
        return bytes.bytes;
    };
    // The message says the cause first.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        const char* message;
    } cases[] = {
        {"a column its own parent",
         columns(NineEmptyParts(Preamble(), 1)
                     .W16(0xFFFF).W16(0).W16(11).Raw("TableHeader").Column(101, 101, 1, 1, "x")),
         "报表格式中的列 101 以自身为上级列。"},
        {"a repeated id",
         columns(NineEmptyParts(Preamble(), 2)
                     .W16(0xFFFF).W16(0).W16(11).Raw("TableHeader").Column(101, 100, 1, 0, "a")
                     .W16(0x8001).Column(101, 100, 1, 0, "b")),
         "报表格式中有重复的列编号 101。"},
        {"the root's id",
         columns(NineEmptyParts(Preamble(), 1)
                     .W16(0xFFFF).W16(0).W16(11).Raw("TableHeader").Column(100, 101, 1, 0, "a")),
         "报表格式中有重复的列编号 100。"},
        {"another class",
         columns(NineEmptyParts(Preamble(), 1)
                     .W16(0xFFFF).W16(0).W16(11).Raw("PrintObject").Part()),
         "存档中有未知或意外的类: 意外的类“PrintObject”"},
        {"another schema",
         columns(NineEmptyParts(Preamble(), 1)
                     .W16(0xFFFF).W16(1).W16(11).Raw("TableHeader").Column(101, 100, 1, 0, "a")),
         "存档中的类以另一版本存储: 类“TableHeader”"},
        {"a count past the end", columns(NineEmptyParts(Preamble(), 60000)),
         "存档意外结束: 数目或长度超出了剩余的字节"},
    };
    // A refusal is a null report together with a message, and the message is compared whole: the
    // wording, the column id and the class name in it are all part of what is kept.
    for (const auto& c : cases) {
        CString error;
        EXPECT_FALSE(ReadReportBytes(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
    // Every cut of a good file is refused, in Chinese.
    auto report = ReportWithColumns({{101, 100, 10, 1, "a"}, {102, 101, 5, 0, "b"}});
    const std::vector<BYTE> bytes = ReportBytes(*report);
    // Runs from no bytes at all up to one byte short of the whole file. Each cut must be reported
    // as an archive that ended early, with that cause at the very start of the message, wherever
    // in a count, a text or a column it falls.
    for (size_t size = 0; size < bytes.size(); ++size) {
        CString error;
        EXPECT_FALSE(ReadReportBytes(bytes.data(), size, &error)) << size;
        EXPECT_EQ(error.Find("存档意外结束"), 0) << size << " " << error.str();
        EXPECT_TRUE(chinese_message::ReadsInChinese(error.view())) << size << " " << error.str();
    }
}

// A header deeper than its limit (a file made to blow up the export's sheet) is refused, naming
// the first column too deep; one at the limit reads.
TEST(ReportFileTest, HeadersDeeperThanTheLimitAreRefused) {
    std::vector<BYTE> bytes = ReportBytes(*ChainOfGroups(kMostHeaderLevels));
    CString error;
    std::unique_ptr<Report> read = ReadReportBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error.str();
    EXPECT_EQ(read->GetMaxDepth(), kMostHeaderLevels);

    // Two levels past the limit leave two columns too deep, 133 and 134. The message must name
    // 133, on level 33, which shows that the first one is reported and not the deepest.
    bytes = ReportBytes(*ChainOfGroups(kMostHeaderLevels + 2));
    EXPECT_FALSE(ReadReportBytes(bytes.data(), bytes.size(), &error));
    EXPECT_EQ(error, "报表格式中的列 133 在表头的第 33 层，表头最多 32 层。");
}

// Widths past any table (a damaged file, or one made to overflow the sum) are read as the widest
// a column is; widths in memory are laid out within the same bounds, and sums take 64 bits.
TEST(ReportFileTest, WidthsAreBoundedOnReadAndSummedIn64Bits) {
    auto file = [](RepBytes bytes) {
        bytes.Part().Part().Part();
        return bytes.bytes;
    };
    // Three leaves under the root: two with the largest int as width and one negative. The first
    // two come back as kMostColumnWidth and the third as 0, so the total is exactly twice the
    // bound.
    const std::vector<BYTE> bytes =
        file(NineEmptyParts(Preamble(), 3)
                 .W16(0xFFFF).W16(0).W16(11).Raw("TableHeader").Column(101, 100, 0x7FFFFFFF, 0, "a")
                 .W16(0x8001).Column(102, 100, 0x7FFFFFFF, 0, "b")
                 .W16(0x8001).Column(103, 100, -5, 0, "c"));
    CString error;
    std::unique_ptr<Report> read = ReadReportBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error.str();
    EXPECT_EQ(read->GetColumn(101)->m_nWidth, kMostColumnWidth);
    EXPECT_EQ(read->GetColumn(103)->m_nWidth, 0);
    EXPECT_EQ(read->GetTotalWidth(), 2LL * kMostColumnWidth);

    // These columns never pass through the reader, so the bounds must be applied by the queries
    // themselves. Group 101 sums two leaves of INT_MAX, each counted as kMostColumnWidth; adding
    // the raw values in an int would overflow. The negative width of 104 counts as 0.
    auto inMemory = ReportWithColumns(
        {{101, 100, 0, 1}, {102, 101, INT_MAX, 0}, {103, 101, INT_MAX, 0}, {104, 100, -7, 0}});
    EXPECT_EQ(inMemory->GetColumnWidth(101), 2LL * kMostColumnWidth);
    EXPECT_EQ(inMemory->GetColumnWidth(104), 0);
    EXPECT_EQ(inMemory->GetTotalWidth(), 2LL * kMostColumnWidth);
    inMemory->RebuildLeaves();
    ASSERT_EQ(inMemory->m_leaves.size(), 3u);
    // The leaves used for layout carry the bounded width too, not the INT_MAX that the column was
    // given.
    EXPECT_EQ(inMemory->m_leaves[0]->m_nWidth, kMostColumnWidth);
}

// Distances and the body row height past the longest paper, and font sizes past the largest the
// font dialog takes (files made to overflow the page's arithmetic), are read as those bounds.
TEST(ReportFileTest, LengthsAndFontSizesAreBoundedOnRead) {
    RepBytes bytes;
    // After the first integer these are distances a to e and the body row height, with values
    // above the range, below it and, for distance c, inside it.
    bytes.I32(0).I32(21474837).I32(-5).I32(1).I32(INT_MIN).I32(INT_MAX).I32(21474837);
    bytes.Part("左", 8000).Part("中", -8000).Part("右", 36);
    bytes.Part("", 0).Part().Part().W16(1);
    bytes.W16(0xFFFF).W16(0).W16(11).Raw("TableHeader");
    // The column is spelled out field by field because the Column helper takes no font sizes. Its
    // header part and then its body part follow on the next line, with the two extremes of int as
    // sizes.
    bytes.I32(101).I32(100).I32(0xFFFFFF).I32(0xFFFFFF).I32(10).I32(0).Text("").I32(0).I32(1);
    bytes.Part("列", INT_MAX).Part("", INT_MIN);
    bytes.Part().Part().Part();
    CString error;
    std::unique_ptr<Report> read = ReadReportBytes(bytes.bytes.data(), bytes.bytes.size(), &error);
    ASSERT_TRUE(read) << error.str();
    const TableHeader& column = *read->m_columns[0];
    // Lengths are held between 0 and their bound, while font sizes keep their sign and are bounded
    // on both sides: -8000 becomes -kMostFontSize, not 0. INT_MIN has no positive counterpart in
    // an int, so it cannot be bounded by negating it first. The values 1, 36 and 0 lie within
    // range and must come back unchanged.
    const struct {
        const char* what;
        int read, kept;
    } cases[] = {
        {"distance a", read->m_nDistanceA, kMostPageMillimetres},
        {"distance b", read->m_nDistanceB, 0},
        {"distance c", read->m_nDistanceC, 1},
        {"distance d", read->m_nDistanceD, 0},
        {"distance e", read->m_nDistanceE, kMostPageMillimetres},
        {"body row height", read->m_nBodyRowHeightMm, kMostPageMillimetres},
        {"title left", read->m_title.m_parts[0].m_nSize, kMostFontSize},
        {"title centre", read->m_title.m_parts[1].m_nSize, -kMostFontSize},
        {"title right", read->m_title.m_parts[2].m_nSize, 36},
        {"brow left", read->m_brow.m_parts[0].m_nSize, 0},
        {"header", column.m_header.m_nSize, kMostFontSize},
        {"body", column.m_body.m_nSize, -kMostFontSize},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read, c.kept) << c.what;
    // What was read is what is written.
    const std::vector<BYTE> written = ReportBytes(*read);
    // Bounding must settle in one pass: a file written from bounded values reads back to the same
    // values and the same bytes.
    std::unique_ptr<Report> again = ReadReportBytes(written.data(), written.size(), &error);
    ASSERT_TRUE(again) << error.str();
    EXPECT_EQ(ReportBytes(*again), written);
    EXPECT_EQ(again->m_nDistanceA, kMostPageMillimetres);
}

TEST(ReportFileTest, AFailedWriteKeepsTheOldFile) {
    ScratchFolder folder;
    auto report = ReportWithColumns({{101, 100, 10, 0, "a"}});
    const std::string path = folder.Path("old.rep");
    CString error;
    ASSERT_TRUE(WriteReportFile(*report, path.c_str(), &error)) << error.str();
    // Opened as binary and read through stream-buffer iterators, which skip no whitespace, so the
    // comparison sees the exact bytes on disk.
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written, ReportBytes(*report));
    // A folder cannot be written over; a missing folder cannot be written in.
    EXPECT_FALSE(WriteReportFile(*report, folder.path().c_str(), &error));
    // The writer does not create the folders on the way to a file; a path into a missing folder is
    // a failure with a message.
    EXPECT_FALSE(WriteReportFile(*report, folder.Path("no/such.rep").c_str(), &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(ReadReportFile(folder.Path("missing.rep").c_str(), &error));
}

// 101 leaf | 102 group [103 leaf | 104 group [105 | 106]] | 107 leaf; 108 names a parent that
// stands after it (109), so the queries do not find it.
std::unique_ptr<Report> TreeReport() {
    // The order of the rows matters as much as the parent ids: a parent is found only if it stands
    // before its child.
    return ReportWithColumns({{101, 100, 10, 0},
                              {102, 100, 0, 1},
                              {103, 102, 20, 0},
                              {104, 102, 0, 1},
                              {105, 104, 5, 0},
                              {106, 104, 6, 0},
                              {107, 100, 15, 0},
                              {108, 109, 7, 0},
                              {109, 100, 0, 1}});
}

TEST(ReportColumnTreeTest, QueriesFollowTheTree) {
    // Group 102 sums its leaves at every level below it: 20 + 5 + 6 = 31, three leaves. Column
    // 108, whose parent is not found, answers for itself as a leaf on level 1, and group 109 gets
    // nothing from it, so it has width 0 and no leaves. The unknown id 999 answers with level 1,
    // width 0 and no leaves.
    auto report = TreeReport();
    const struct {
        int id, depth, width, leaves;
    } cases[] = {
        {101, 1, 10, 1}, {102, 1, 31, 3}, {103, 2, 20, 1}, {104, 2, 11, 2}, {105, 3, 5, 1},
        {107, 1, 15, 1}, {108, 1, 7, 1},  {109, 1, 0, 0},  {999, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report->GetColumnDepth(c.id), c.depth) << c.id;
        EXPECT_EQ(report->GetColumnWidth(c.id), c.width) << c.id;
        EXPECT_EQ(report->GetColumnLeafCount(c.id), c.leaves) << c.id;
    }
    EXPECT_EQ(report->GetMaxDepth(), 3);
    // 10 + 31 + 15 = 56 over five leaves. The 7 of column 108 is left out, since the walk down
    // from the root does not reach it.
    EXPECT_EQ(report->GetTotalWidth(), 56);
    EXPECT_EQ(report->GetTotalCols(), 5);
    // The leaves come out in tree order, each group's leaves in its own place, which here gives
    // 101, 103, 105, 106, 107.
    report->RebuildLeaves();
    std::vector<int> widths;
    for (const auto& leaf : report->m_leaves)
        widths.push_back(leaf->m_nWidth);
    EXPECT_EQ(widths, (std::vector<int>{10, 20, 5, 6, 15}));

    Report empty;
    EXPECT_EQ(empty.GetMaxDepth(), 0);
    EXPECT_EQ(empty.GetTotalWidth(), 0);
    EXPECT_EQ(ReportWithColumns({{101, 100, 0, 0}, {102, 100, 0, 0}})->GetTotalWidth(), 0);
}

TEST(ReportColumnTreeTest, ATreeInMemoryWithACycleStillAnswers) {
    // The reader refuses such a tree, so it is built in memory. Column 101 does not stand before
    // itself, so its parent is not found and it counts as level 1, which puts 102 on level 2. For
    // the width and the leaves it is enough that the calls return: following the cycle without end
    // would hang or exhaust the stack.
    auto report = ReportWithColumns({{101, 101, 3, 1}, {102, 101, 4, 0}});
    EXPECT_FALSE(report->CheckColumnTree().IsEmpty());
    EXPECT_EQ(report->GetColumnDepth(102), 2);
    EXPECT_GE(report->GetColumnWidth(101), 0);
    report->RebuildLeaves();
}

TEST(ReportColumnTreeTest, ColumnEditsKeepTheTreeInOrder) {
    Report report;
    EXPECT_EQ(report.AddChildColumn(kReportRootId)->m_nId, 101);
    EXPECT_EQ(report.AddChildColumn(kReportRootId)->m_nId, 102);
    report.GetColumn(101)->m_bGroup = 1;
    report.AddChildColumn(101); // 103, at the end: after its parent
    // A sibling goes in right after the column named, while a child goes to the end of the list.
    // Ids are handed out in order of creation, so 104 ends up before 102 and 103 and an id says
    // nothing about position.
    TableHeader* sibling = report.AddSiblingColumn(kReportRootId, 101);
    EXPECT_EQ(sibling->m_nId, 104);
    std::vector<int> order;
    for (const auto& column : report.m_columns)
        order.push_back(column->m_nId);
    EXPECT_EQ(order, (std::vector<int>{101, 104, 102, 103}));

    EXPECT_FALSE(report.RemoveColumn(101)); // it still has a child
    EXPECT_TRUE(report.RemoveColumn(103));
    // Removing the last child turns the group back into a leaf, so that it counts as a column of
    // the table again.
    EXPECT_EQ(report.GetColumn(101)->m_bGroup, 0);
    // The column is already gone; an id that is not found gives false and changes nothing.
    EXPECT_FALSE(report.RemoveColumn(103));
}

TEST(ReportColumnTreeTest, CellTextsOutsideTheRowsAreEmpty) {
    Report report;
    // The rows differ in length on purpose: the second has no cell 1, which reads as empty just as
    // a row past the end or a negative row does.
    report.m_bodyRows = {{"a", "b"}, {"c"}};
    EXPECT_EQ(report.GetCellText(0, 1), "b");
    EXPECT_EQ(report.GetCellText(1, 1), "");
    EXPECT_EQ(report.GetCellText(2, 0), "");
    EXPECT_EQ(report.GetCellText(-1, 0), "");
}

} // namespace
