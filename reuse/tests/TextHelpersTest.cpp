/*
 * Checks the unit conversions and the small text helpers by feeding them literal values and
 * comparing the results. The cases dwell on the edges: equal units, blank or null input, trailing
 * separators and files that cannot be read. The tests share no state; only the file test touches
 * the disk, in a folder it makes and removes itself.
 */
#include "reuse/TextHelpers.h"
#include "reuse/Units.h"

#include "platform/base/Gb18030.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

using namespace FVReuse;

TEST(Units, ConvertsBetweenCentimetresAndInches) {
    EXPECT_DOUBLE_EQ(ConvertUnitValue(2.54, kUnitCm, kUnitInch), 1.0);
    EXPECT_DOUBLE_EQ(ConvertUnitValue(1, kUnitInch, kUnitCm), 2.54);
    // Compared exactly, not within a tolerance: equal units must hand the value back unchanged.
    EXPECT_EQ(ConvertUnitValue(1.23456789, kUnitCm, kUnitCm), 1.23456789);
    EXPECT_EQ(ConvertUnitValue(1.23456789, kUnitInch, kUnitInch), 1.23456789);
    EXPECT_DOUBLE_EQ(CmToUnitValue(2.54, kUnitInch), 1.0);
    EXPECT_EQ(CmToUnitValue(3, kUnitCm), 3);
    EXPECT_DOUBLE_EQ(InchesToUnitValue(1, kUnitCm), 2.54);
    EXPECT_EQ(InchesToUnitValue(3, kUnitInch), 3);
    int x = 0;
    int y = 0;
    GetScreenDpi(x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
}

// Blank here means the space character alone: tabs at the ends stay, and they also shield the
// spaces inside them.
TEST(TextHelpers, TrimsBlanksOnly) {
    CString text = "  a  ";
    Trim(text);
    EXPECT_EQ(text, "a");
    text = "a   ";
    TrimRight(text);
    EXPECT_EQ(text, "a");
    text = "   ";
    TrimRight(text);
    EXPECT_EQ(text, "");
    text = "  合计 金额 ";
    TrimLeft(text);
    EXPECT_EQ(text, "合计 金额 ");
    text = "\t a \t";
    Trim(text);
    EXPECT_EQ(text, "\t a \t");
}

// The number of items is the number of separators plus one: "a;;b;" has three and gives four, and
// the empty text gives one empty item.
TEST(TextHelpers, SplitsListsKeepingEmptyItems) {
    const struct {
        const char* text;
        std::vector<CString> items;
    } cases[] = {
        {"a;;b;", {"a", "", "b", ""}},
        {"", {""}},
        {"金额", {"金额"}},
        {";", {"", ""}},
    };
    for (const auto& c : cases) {
        std::vector<CString> items;
        ForEachListItem(c.text, [&](const CString& item) { items.push_back(item); });
        EXPECT_EQ(items, c.items) << c.text;
    }
}

TEST(TextHelpers, TabsBecomeZeroSeparators) {
    char filter[] = "报表模板(*.rpt)\t*.rpt\t所有文件\t*.*\t";
    const size_t length = sizeof filter - 1;
    TabsToNulls(filter);
    // Built with an explicit length, because the converted text holds zero bytes that would end a
    // C string early.
    const std::string bytes(filter, length);
    EXPECT_EQ(bytes, std::string("报表模板(*.rpt)\0*.rpt\0所有文件\0*.*\0", length));
    TabsToNulls(nullptr);
}

// The number is padded to two digits and grows when it needs more, so 123 is not cut.
TEST(TextHelpers, ColumnNames) {
    EXPECT_EQ(QueryColumnName("", 3), "Exp03");
    EXPECT_EQ(QueryColumnName(nullptr, 7), "Exp07");
    EXPECT_EQ(QueryColumnName("Amount", 3), "Amount");
    EXPECT_EQ(QueryColumnName("", 99), "Exp99");
    EXPECT_EQ(QueryColumnName("", 123), "Exp123");
}

TEST(TextHelpers, ReadsAWholeFileAsText) {
    // The process id in the name keeps runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("reuse-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Stored as GB18030 but expected back as UTF-8, so the read has to convert; binary mode keeps
    // the \r\n as written.
    const std::string stored = gb::FromUtf8("合计\r\n{\\rtf1 金额}");
    {
        std::ofstream out(folder / "note.rtf", std::ios::binary);
        out << stored;
    }
    { std::ofstream empty(folder / "empty.txt", std::ios::binary); }

    const std::optional<CString> text = ReadFileAsBstr((folder / "note.rtf").c_str());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "合计\r\n{\\rtf1 金额}");
    // An empty file gives no value, the same answer as a missing file, a folder or a null path.
    EXPECT_FALSE(ReadFileAsBstr((folder / "empty.txt").c_str()).has_value());
    EXPECT_FALSE(ReadFileAsBstr((folder / "missing.txt").c_str()).has_value());
    EXPECT_FALSE(ReadFileAsBstr(folder.c_str()).has_value());
    EXPECT_FALSE(ReadFileAsBstr(nullptr).has_value());
    std::filesystem::remove_all(folder);
}
