/*
 * Pins down how CString slices, searches, edits, compares, formats and joins text. Positions and
 * lengths count UTF-8 bytes, so the Chinese literals show where bytes and characters differ.
 */
#include "platform/base/CString.h"

#include <gtest/gtest.h>

namespace {

TEST(CString, SlicesClampLikeTheFramework) {
    CString s("定额abc");
    EXPECT_EQ(s.GetLength(), 9); // UTF-8 bytes
    EXPECT_EQ(s.Left(6), "定额");
    EXPECT_EQ(s.Mid(6), "abc");
    EXPECT_EQ(s.Mid(7, 1), "b");
    EXPECT_EQ(s.Right(2), "bc");
    EXPECT_EQ(s.Mid(100), "");
    // The negative start is moved to 0 before the count applies. The two bytes returned are part
    // of the three-byte "定": slices do not respect character boundaries.
    EXPECT_EQ(s.Mid(-3, 2), "\xE5\xAE");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(100), s);
    EXPECT_EQ(s.Mid(8, 100), "c");
}

TEST(CString, FindAndReplace) {
    CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    // The answer is the first place in the string that holds either character, whatever their
    // order in the set: "b" at 2 comes before "c" at 4.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.Replace(".", "::"), 2);
    EXPECT_EQ(s, "a::b::c");
    EXPECT_EQ(s.Remove(':'), 4);
    EXPECT_EQ(s, "abc");
    s.Insert(1, "中");
    EXPECT_EQ(s, "a中bc");
    s.Delete(1, 3);
    EXPECT_EQ(s, "abc");
    // An empty search text matches nothing, and the string stays as it was.
    EXPECT_EQ(s.Replace("", "x"), 0);
}

TEST(CString, TrimCaseAndCompare) {
    CString s("  \t 人工费 \r\n");
    s.Trim();
    EXPECT_EQ(s, "人工费");
    CString z("00120");
    z.TrimLeft('0');
    EXPECT_EQ(z, "120");
    CString e("xx");
    e.TrimLeft('x');
    EXPECT_EQ(e, "");
    CString m("Good 中 abc");
    m.MakeUpper();
    EXPECT_EQ(m, "GOOD 中 ABC");
    EXPECT_EQ(m.CompareNoCase("good 中 ABC"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    CString r("ab中");
    // Reverses whole characters; reversing bytes would break "中".
    r.MakeReverse();
    EXPECT_EQ(r, "中ba");
}

TEST(CString, FormatUsesTheSystemFormatter) {
    CString s;
    s.Format("%.0f|%.2f|%g|%s", 2.5, 2.675, 1234565.0, "文");
    EXPECT_EQ(s, "3|2.67|1.23457e+06|文");
    s.AppendFormat("-%d", 7);
    EXPECT_EQ(s, "3|2.67|1.23457e+06|文-7");
}

TEST(CString, Concatenation) {
    CString a("设备");
    EXPECT_EQ(a + "费", "设备费");
    EXPECT_EQ("总" + a, "总设备");
    EXPECT_EQ(a + '.' + CString("x"), "设备.x");
    a += "购置";
    EXPECT_EQ(a, "设备购置");
    char* buffer = a.GetBuffer(20);
    buffer[0] = 'X';
    buffer[1] = '\0';
    // Takes the length afresh from the terminator written above, so the rest of the old text is
    // dropped.
    a.ReleaseBuffer();
    EXPECT_EQ(a, "X");
}

} // namespace
