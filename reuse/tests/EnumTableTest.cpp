/*
 * Pins down the tables that link an enumeration's keywords, captions and integer values. Each
 * expected table is written as one string, which ParseItems splits into items; these are compared
 * in order with a freshly built table and with the shared one that GetEnumTable returns for the
 * same kind. Lookups are then tried in both directions, along with those that find nothing,
 * repeated values and keywords that differ only in case. At the end come the two helpers that turn
 * a control or section type into its keyword.
 */
#include "reuse/EnumTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace FVReuse;

namespace {

// One item as the test expects it, kept in standard strings so that the expectation does not
// depend on the item type under test.
struct ExpectedItem {
    std::string name;
    std::string text;
    int32_t value;
};

// "keyword:caption:value keyword:caption:value ..."
std::vector<ExpectedItem> ParseItems(const char* text) {
    // Blanks separate the items, so a keyword or caption must not contain one. The value has to be
    // a number, since std::stoi throws on anything else.
    std::vector<ExpectedItem> items;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // The keyword ends at the first colon and the value starts after the last. In "Top:上:2"
        // the colons are at 3 and 7 when 上 takes three bytes of UTF-8, so the caption is the 7 - 3
        // - 1 = 3 bytes from position 4.
        const size_t first = word.find(':');
        const size_t second = word.rfind(':');
        items.push_back({word.substr(0, first), word.substr(first + 1, second - first - 1),
                         std::stoi(word.substr(second + 1))});
    }
    return items;
}

// Ties a builder to the kind under which its table is shared and to the items both must hold. When
// the items run over several string literals, each literal but the last has to end with a blank,
// or the last item of one line would merge with the first of the next. The order is the table's
// own and need not follow the values: the control types start 1, 8, 2, 10.
struct TableCase {
    void (*build)(CFVEnumTable&);
    FVEnumKind kind;
    const char* items;
};

// Every table, item by item in order, as report templates and the inspector know them.
const TableCase kTables[] = {
    {&CFVEnumTable::BuildUnits, FVEnumKind::Unit, "cm:厘米:1 inch:英寸:2"},
    {&CFVEnumTable::BuildBorderStyles, FVEnumKind::BorderStyles,
     "DrawLeft:画左:1 DrawTop:画上:2 DrawRight:画右:4 DrawBottom:画下:8"},
    {&CFVEnumTable::BuildPageColumnDirections, FVEnumKind::PageColumnDirection,
     "DownAcross:先从上到下:1 AcrossDown:先从左到右:2"},
    {&CFVEnumTable::BuildPaperOrientations, FVEnumKind::PaperOrientation,
     "Portriat:纵向:1 Landscape:横向:2"},
    {&CFVEnumTable::BuildPenStyles, FVEnumKind::PenStyle,
     "Solid:实线:0 Dash:段线:1 Dot:虚线:2 DashDot:点划线:3 DashDotDot:双点划线:4 "
     "Clear:不应用画笔:5 InsideFrame:凹框线:6"},
    {&CFVEnumTable::BuildControlTypes, FVEnumKind::ControlType,
     "StaticBox:静态框:1 MemoBox:文字框:8 ShapeBox:图形框:2 Line:线段:10 PictureBox:图像框:7 "
     "RichTextBox:RTF文本框:6 SystemVarBox:系统变量框:3 FieldBox:字段框:4 SummaryBox:统计框:5 "
     "SubReport:子报表:9"},
    {&CFVEnumTable::BuildBackStyles, FVEnumKind::BackStyle, "Normal:填充:1 Transparent:透明:2"},
    {&CFVEnumTable::BuildAnchorStyles, FVEnumKind::AnchorStyles,
     "Left:左:1 Top:上:2 Right:右:4 Bottom:下:8"},
    {&CFVEnumTable::BuildAlignColumnStyles, FVEnumKind::AlignColumnStyle,
     "Left:左端:1 Right:右端:4 Both:左右两端:5"},
    {&CFVEnumTable::BuildCenterStyles, FVEnumKind::CenterStyle,
     "None:不应用:0 Horizontal:水平:1 Vertical:垂直:2 Both:水平垂直:3"},
    {&CFVEnumTable::BuildDockStyles, FVEnumKind::DockStyle,
     "None:不应用:0 Left:左端:1 Top:上端:2 Right:右端:3 Bottom:下端:4 Fill:充满:5"},
    {&CFVEnumTable::BuildPrintTypes, FVEnumKind::PrintType, "Content:内容:2 Form:表单:1"},
    {&CFVEnumTable::BuildTextAligns, FVEnumKind::TextAlign,
     "TopLeft:左上:17 TopCenter:中上:18 TopRight:右上:20 BottomLeft:左下:65 BottomCenter:中下:66 "
     "BottomRight:右下:68 MiddleLeft:左中:33 MiddleCenter:中中:34 MiddleRight:右中:36"},
    {&CFVEnumTable::BuildSummaryFunctions, FVEnumKind::SummaryFun,
     "Sum:合计:1 Avg:平均:2 Count:个数:3 Min:最小值:4 Max:最大值:5"},
    {&CFVEnumTable::BuildSystemVariables, FVEnumKind::SystemVarType,
     "CurrentDateTime:当前日期时间:1 PageCount:页数:2 PageNumber:页号:3 RowNo:行号:4 "
     "Group1RowNo:一级分组行号:5 Group2RowNo:二级分组行号:6 Group3RowNo:三级分组行号:7"},
    {&CFVEnumTable::BuildShapeTypes, FVEnumKind::ShapeType,
     "Circle:圆:1 Ellipse:椭圆:2 Rectangle:矩形:3 RoundRect:圆角矩形:4 RoundSquare:圆角正方形:5 "
     "Square:正方形:6 Line:线:7"},
    {&CFVEnumTable::BuildPictureAlignments, FVEnumKind::PictureAlignment,
     "TopLeft:左上:1 TopRight:右上:2 Center:居中:3 BottomLeft:左下:4 BottomRight:右下:5"},
    {&CFVEnumTable::BuildPictureSizeModes, FVEnumKind::PictureSizeMode,
     "Clip:修剪:1 Stretch:铺满:2 Zoom:缩放:3 EnsureFullView:完整显示:4"},
    {&CFVEnumTable::BuildLineTypes, FVEnumKind::LineType,
     "TopLeftToBottomRight:下斜线:0 BottomLeftToTopRight:上斜线:1 TopLeftToTopRight:上端水平线:2 "
     "MiddleLeftToMiddleRight:居中水平线:3 BottomLeftToBottomRight:下端水平线:4 "
     "TopLeftToBottomLeft:左端垂直线:5 TopCenterToBottomCenter:居中垂直线:6 "
     "TopRightToBottomRight:右端垂直线:7"},
    {&CFVEnumTable::BuildSectionTypes, FVEnumKind::SectionType,
     "PageHeader:页眉:1 ReportHeader:报表头:2 ReportFooter:报表尾:4 PageFooter:页脚:5"},
    {&CFVEnumTable::BuildNewPageStyles, FVEnumKind::NewPageStyle,
     "None:不应用:1 Before:节前:2 After:节后:3 BeforeAfter:节前与节后:4"},
    {&CFVEnumTable::BuildNewPageColumnStyles, FVEnumKind::NewPageColumnStyle,
     "None:不应用:1 Before:页栏前:2 After:页栏后:3 BeforeAfter:页栏前与页栏后:4"},
    {&CFVEnumTable::BuildGroupKeepTogetherStyles, FVEnumKind::GrpKpTogetherStyle,
     "None:不应用:1 FirstDetail:第一个记录行:2 All:整个:3"},
    {&CFVEnumTable::BuildRepeatStyles, FVEnumKind::RepeatStyle,
     "None:不应用:1 OnPage:新页:2 OnPageColumn:新页栏:3 OnGroupHeader:新分组头:4"},
    {&CFVEnumTable::BuildFieldTypes, FVEnumKind::FieldType,
     "String:字符串:1 Integer:整数:3 Currency:货币金额:6 Float:浮点数:5 Boolean:布尔:7 "
     "DateTime:日期时间:8 Binary:二进制:9"},
    {&CFVEnumTable::BuildGroupHeaderVAligns, FVEnumKind::OCGroupHeaderVAlign,
     "Top:上端:1 Bottom:下端:2 Middle:居中:3"},
    {&CFVEnumTable::BuildColumnPrintAdaptMethods, FVEnumKind::ColumnPrintAdaptMethod,
     "Discard:丢弃:1 Wrap:绕行:2 ToNewPage:另起新页:3 ToNewPageRFC:另起新页并重复固定列:5 "
     "ResizeToFit:缩放适应:4 ShrinkToFit:按需缩小适应:6"},
    {&CFVEnumTable::BuildPrintGenerateStyles, FVEnumKind::PrintGenerateStyle,
     "OnlyForm:仅表单:1 OnlyContent:仅内容:2 All:全部:3"},
    {&CFVEnumTable::BuildParameterDataTypes, FVEnumKind::ParameterDataType,
     "String:字符串:1 Integer:整数:3 Float:浮点数:5 Boolean:布尔:7 DateTime:日期时间:8"},
    {&CFVEnumTable::BuildSharePrintSetupOptions, FVEnumKind::SharePrintSetupOption,
     "PaperMargin:纸张边距:1 PaperKind:纸张类型:2 PaperOrientation:纸张方向:4 "
     "PaperSource:纸张来源:8 SelectedPrinter:打印机:16"},
    {&CFVEnumTable::BuildPropertyCategories, FVEnumKind::PropertyCategory,
     "Design:设计:0 Layout:布局:1 Appearance:外观:2 Action:行为:3 Misc:其它:4"},
};

// Works on its own copy of the text. The cast to unsigned char is needed because std::tolower is
// undefined for negative values other than EOF, which bytes above 127 become where char is signed.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(EnumTable, EveryTableHoldsItsItemsInOrderAndLooksThemUpBothWays) {
    // A new enumeration kind fails here until it gets a row of its own above.
    ASSERT_EQ(std::size(kTables), static_cast<size_t>(kEnumKindCount));
    for (const TableCase& c : kTables) {
        const std::vector<ExpectedItem> expected = ParseItems(c.items);
        CFVEnumTable table;
        table.Add(CFVEnumItem("Stale", "旧", 99)); // a builder empties the table first
        c.build(table);
        // Adds the item string to the messages of failures below, which would otherwise not say
        // which table they belong to.
        SCOPED_TRACE(c.items);
        // Stops the test instead of going on, because the loop below uses the table's index on the
        // expected items and would run past their end if the table were longer. The stale item
        // would show up here as one too many.
        ASSERT_EQ(table.GetCount(), static_cast<int>(expected.size()));
        const CFVEnumTable& shared = GetEnumTable(c.kind);
        ASSERT_EQ(shared.GetCount(), table.GetCount());

        for (int i = 0; i < table.GetCount(); ++i) {
            const ExpectedItem& want = expected[static_cast<size_t>(i)];
            EXPECT_EQ(table.GetAt(i).name, want.name.c_str());
            EXPECT_EQ(table.GetAt(i).text, want.text.c_str());
            EXPECT_EQ(table.GetAt(i).value, want.value);
            EXPECT_EQ(shared.GetAt(i).name, want.name.c_str());

            // No table contains -1, so a lookup that reports success without storing a value is
            // noticed.
            int32_t value = -1;
            // The keyword is passed in lower case while the table holds mixed case, so each of
            // these lookups also shows that case does not matter.
            EXPECT_TRUE(shared.ValueFromName(Lower(want.name).c_str(), value)) << want.name;
            EXPECT_EQ(value, want.value);
            CString name;
            CString text;
            // Finding each item again by its value works because no value occurs twice within one
            // of these tables. A second item with the same value would make this fail, as the
            // first one would be returned for both.
            EXPECT_TRUE(shared.NameFromValue(want.value, name));
            EXPECT_EQ(name, want.name.c_str());
            EXPECT_TRUE(shared.TextFromValue(want.value, text));
            EXPECT_EQ(text, want.text.c_str());
        }
    }
}

TEST(EnumTable, LookupsThatFindNothingLeaveTheOutputAlone) {
    const CFVEnumTable& orientations = GetEnumTable(FVEnumKind::PaperOrientation);
    // 77 is no value of this enumeration, so it shows whether the output was written. It is set
    // again after the successful lookup, which replaces it by 2.
    int32_t value = 77;
    EXPECT_TRUE(orientations.ValueFromName("landscape", value));
    EXPECT_EQ(value, 2);
    value = 77;
    EXPECT_FALSE(orientations.ValueFromName("Portrait", value)); // the keyword is "Portriat"
    // A null keyword counts as not found, so callers need no check of their own.
    EXPECT_FALSE(orientations.ValueFromName(nullptr, value));
    EXPECT_EQ(value, 77);

    // The same rule for strings: a caller can put a default into the output and ignore the result
    // of the lookup.
    CString name = "kept";
    CString text = "kept";
    EXPECT_FALSE(GetEnumTable(FVEnumKind::ControlType).NameFromValue(99, name));
    EXPECT_FALSE(GetEnumTable(FVEnumKind::ControlType).TextFromValue(99, text));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(text, "kept");

    // Keywords repeat across enumerations with other values.
    EXPECT_TRUE(GetEnumTable(FVEnumKind::NewPageStyle).ValueFromName("None", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(GetEnumTable(FVEnumKind::DockStyle).ValueFromName("NONE", value));
    EXPECT_EQ(value, 0);
}

TEST(EnumTable, TheFirstItemOfAValueWins) {
    CFVEnumTable table;
    // Add accepts repeated values and keywords, so the order of adding decides what the lookups
    // return. Value 3 leads to "First" and never to "Second". "FIRST" matches the first item as
    // well as the third when case is ignored, and the earlier one gives 3, not 4.
    table.Add(CFVEnumItem("First", "第一", 3));
    table.Add(CFVEnumItem("Second", "第二", 3));
    table.Add(CFVEnumItem("first", "重名", 4));
    CString name;
    CString text;
    int32_t value = 0;
    EXPECT_TRUE(table.NameFromValue(3, name));
    EXPECT_TRUE(table.TextFromValue(3, text));
    EXPECT_TRUE(table.ValueFromName("FIRST", value));
    EXPECT_EQ(name, "First");
    EXPECT_EQ(text, "第一");
    EXPECT_EQ(value, 3);
}

TEST(EnumTable, TypeNamesForNewObjectNames) {
    // The helpers return the keyword, not the caption. An unknown type gives an empty string here,
    // unlike the table lookups, which report failure.
    EXPECT_EQ(ControlTypeName(8), "MemoBox");
    EXPECT_EQ(ControlTypeName(10), "Line");
    EXPECT_EQ(ControlTypeName(99), "");
    EXPECT_EQ(SectionTypeName(4), "ReportFooter");
    // The section types run 1, 2, 4, 5: 3 lies inside the range but belongs to no item.
    EXPECT_EQ(SectionTypeName(3), "");
}
