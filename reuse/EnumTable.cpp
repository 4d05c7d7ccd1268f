/*
 * Holds the rows of each enumeration as constant data and turns them into CFVEnumTable objects
 * that translate between keyword, caption and value. Build copies the rows of one kind into a
 * table, and the lookups then scan that table from the front, so the first match wins.
 * GetEnumTable hands out one shared set of tables, while the two type-name functions build a table
 * of their own on each call. The position of a row list in kTables must equal its FVEnumKind
 * value, since that number is the only link between the two.
 */
#include "reuse/EnumTable.h"

#include <array>
#include <span>

namespace FVReuse {

namespace {

// Raw pointers instead of CString keep the rows constexpr. They point to string literals, so they
// stay valid for the whole run, and Build makes the CString items from them.
struct Row {
    const char* name;
    const char* text;
    // Matched as a whole number. It need not follow the row order, and a table may have gaps.
    int32_t value;
};

constexpr Row kUnits[] = {{"cm", "厘米", 1}, {"inch", "英寸", 2}};
// One bit per side, so sides can be combined: left and top make 3. A combination has no row, and
// NameFromValue(3) returns false here.
constexpr Row kBorderStyles[] = {{"DrawLeft", "画左", 1},
                                 {"DrawTop", "画上", 2},
                                 {"DrawRight", "画右", 4},
                                 {"DrawBottom", "画下", 8}};
constexpr Row kPageColumnDirections[] = {{"DownAcross", "先从上到下", 1},
                                         {"AcrossDown", "先从左到右", 2}};
// "Portriat" is the keyword templates have always been written with.
constexpr Row kPaperOrientations[] = {{"Portriat", "纵向", 1}, {"Landscape", "横向", 2}};
// 0 is a real value here (Solid), so a caller must test a lookup's bool result and not compare the
// value with 0.
constexpr Row kPenStyles[] = {
    {"Solid", "实线", 0},        {"Dash", "段线", 1},           {"Dot", "虚线", 2},
    {"DashDot", "点划线", 3},    {"DashDotDot", "双点划线", 4}, {"Clear", "不应用画笔", 5},
    {"InsideFrame", "凹框线", 6}};
// The rows are not in value order: MemoBox, the second row, has value 8. Items() keeps this order,
// so a row's index must not be used as its value.
constexpr Row kControlTypes[] = {{"StaticBox", "静态框", 1},        {"MemoBox", "文字框", 8},
                                 {"ShapeBox", "图形框", 2},         {"Line", "线段", 10},
                                 {"PictureBox", "图像框", 7},       {"RichTextBox", "RTF文本框", 6},
                                 {"SystemVarBox", "系统变量框", 3}, {"FieldBox", "字段框", 4},
                                 {"SummaryBox", "统计框", 5},       {"SubReport", "子报表", 9}};
constexpr Row kBackStyles[] = {{"Normal", "填充", 1}, {"Transparent", "透明", 2}};
// Bits again, with Right as 4 and Bottom as 8. Left with Right makes 5, which has no row in this
// table.
constexpr Row kAnchorStyles[] = {
    {"Left", "左", 1}, {"Top", "上", 2}, {"Right", "右", 4}, {"Bottom", "下", 8}};
// Both is 5, the sum of Left (1) and Right (4). The values 2 and 3 have no row.
constexpr Row kAlignColumnStyles[] = {
    {"Left", "左端", 1}, {"Right", "右端", 4}, {"Both", "左右两端", 5}};
// Both is 3, the sum of Horizontal (1) and Vertical (2).
constexpr Row kCenterStyles[] = {{"None", "不应用", 0},
                                 {"Horizontal", "水平", 1},
                                 {"Vertical", "垂直", 2},
                                 {"Both", "水平垂直", 3}};
// Plain consecutive numbers, not bits: 3 means Right, not Left plus Top. Right is 4 in
// kAnchorStyles, so the two sets of values cannot be exchanged.
constexpr Row kDockStyles[] = {{"None", "不应用", 0}, {"Left", "左端", 1},   {"Top", "上端", 2},
                               {"Right", "右端", 3},  {"Bottom", "下端", 4}, {"Fill", "充满", 5}};
constexpr Row kPrintTypes[] = {{"Content", "内容", 2}, {"Form", "表单", 1}};
// Each value is a vertical part (16 top, 32 middle, 64 bottom) plus a horizontal part (1 left, 2
// center, 4 right). MiddleCenter is 32 + 2 = 34 and BottomRight is 64 + 4 = 68.
constexpr Row kTextAligns[] = {
    {"TopLeft", "左上", 17},    {"TopCenter", "中上", 18},    {"TopRight", "右上", 20},
    {"BottomLeft", "左下", 65}, {"BottomCenter", "中下", 66}, {"BottomRight", "右下", 68},
    {"MiddleLeft", "左中", 33}, {"MiddleCenter", "中中", 34}, {"MiddleRight", "右中", 36}};
constexpr Row kSummaryFunctions[] = {{"Sum", "合计", 1},
                                     {"Avg", "平均", 2},
                                     {"Count", "个数", 3},
                                     {"Min", "最小值", 4},
                                     {"Max", "最大值", 5}};
constexpr Row kSystemVariables[] = {{"CurrentDateTime", "当前日期时间", 1},
                                    {"PageCount", "页数", 2},
                                    {"PageNumber", "页号", 3},
                                    {"RowNo", "行号", 4},
                                    {"Group1RowNo", "一级分组行号", 5},
                                    {"Group2RowNo", "二级分组行号", 6},
                                    {"Group3RowNo", "三级分组行号", 7}};
constexpr Row kShapeTypes[] = {{"Circle", "圆", 1},
                               {"Ellipse", "椭圆", 2},
                               {"Rectangle", "矩形", 3},
                               {"RoundRect", "圆角矩形", 4},
                               {"RoundSquare", "圆角正方形", 5},
                               {"Square", "正方形", 6},
                               {"Line", "线", 7}};
// Numbered 1 to 5, unlike kTextAligns: TopLeft is 1 here and 17 there.
constexpr Row kPictureAlignments[] = {{"TopLeft", "左上", 1},
                                      {"TopRight", "右上", 2},
                                      {"Center", "居中", 3},
                                      {"BottomLeft", "左下", 4},
                                      {"BottomRight", "右下", 5}};
constexpr Row kPictureSizeModes[] = {{"Clip", "修剪", 1},
                                     {"Stretch", "铺满", 2},
                                     {"Zoom", "缩放", 3},
                                     {"EnsureFullView", "完整显示", 4}};
constexpr Row kLineTypes[] = {
    {"TopLeftToBottomRight", "下斜线", 0},        {"BottomLeftToTopRight", "上斜线", 1},
    {"TopLeftToTopRight", "上端水平线", 2},       {"MiddleLeftToMiddleRight", "居中水平线", 3},
    {"BottomLeftToBottomRight", "下端水平线", 4}, {"TopLeftToBottomLeft", "左端垂直线", 5},
    {"TopCenterToBottomCenter", "居中垂直线", 6}, {"TopRightToBottomRight", "右端垂直线", 7}};
// The value 3 has no row, so SectionTypeName(3) is empty.
constexpr Row kSectionTypes[] = {{"PageHeader", "页眉", 1},
                                 {"ReportHeader", "报表头", 2},
                                 {"ReportFooter", "报表尾", 4},
                                 {"PageFooter", "页脚", 5}};
// "None" is 1 here, whereas kCenterStyles and kDockStyles give it 0.
constexpr Row kNewPageStyles[] = {{"None", "不应用", 1},
                                  {"Before", "节前", 2},
                                  {"After", "节后", 3},
                                  {"BeforeAfter", "节前与节后", 4}};
constexpr Row kNewPageColumnStyles[] = {{"None", "不应用", 1},
                                        {"Before", "页栏前", 2},
                                        {"After", "页栏后", 3},
                                        {"BeforeAfter", "页栏前与页栏后", 4}};
constexpr Row kGroupKeepTogetherStyles[] = {
    {"None", "不应用", 1}, {"FirstDetail", "第一个记录行", 2}, {"All", "整个", 3}};
constexpr Row kRepeatStyles[] = {{"None", "不应用", 1},
                                 {"OnPage", "新页", 2},
                                 {"OnPageColumn", "新页栏", 3},
                                 {"OnGroupHeader", "新分组头", 4}};
// The values 2 and 4 have no row, and Currency (6) stands before Float (5).
constexpr Row kFieldTypes[] = {{"String", "字符串", 1},     {"Integer", "整数", 3},
                               {"Currency", "货币金额", 6}, {"Float", "浮点数", 5},
                               {"Boolean", "布尔", 7},      {"DateTime", "日期时间", 8},
                               {"Binary", "二进制", 9}};
constexpr Row kGroupHeaderVAligns[] = {
    {"Top", "上端", 1}, {"Bottom", "下端", 2}, {"Middle", "居中", 3}};
constexpr Row kColumnPrintAdaptMethods[] = {
    {"Discard", "丢弃", 1},         {"Wrap", "绕行", 2},
    {"ToNewPage", "另起新页", 3},   {"ToNewPageRFC", "另起新页并重复固定列", 5},
    {"ResizeToFit", "缩放适应", 4}, {"ShrinkToFit", "按需缩小适应", 6}};
constexpr Row kPrintGenerateStyles[] = {
    {"OnlyForm", "仅表单", 1}, {"OnlyContent", "仅内容", 2}, {"All", "全部", 3}};
// A subset of kFieldTypes with the same values for the shared keywords, for example DateTime as 8
// in both. Keep them equal if either list changes.
constexpr Row kParameterDataTypes[] = {{"String", "字符串", 1},
                                       {"Integer", "整数", 3},
                                       {"Float", "浮点数", 5},
                                       {"Boolean", "布尔", 7},
                                       {"DateTime", "日期时间", 8}};
// One bit per option, so options add up: margin and orientation make 5, which has no row of its
// own.
constexpr Row kSharePrintSetupOptions[] = {{"PaperMargin", "纸张边距", 1},
                                           {"PaperKind", "纸张类型", 2},
                                           {"PaperOrientation", "纸张方向", 4},
                                           {"PaperSource", "纸张来源", 8},
                                           {"SelectedPrinter", "打印机", 16}};
constexpr Row kPropertyCategories[] = {{"Design", "设计", 0},
                                       {"Layout", "布局", 1},
                                       {"Appearance", "外观", 2},
                                       {"Action", "行为", 3},
                                       {"Misc", "其它", 4}};

// In the order of FVEnumKind.
constexpr std::array<std::span<const Row>, kEnumKindCount> kTables = {
    kUnits,
    kBorderStyles,
    kPageColumnDirections,
    kPaperOrientations,
    kPenStyles,
    kControlTypes,
    kBackStyles,
    kAnchorStyles,
    kAlignColumnStyles,
    kCenterStyles,
    kDockStyles,
    kPrintTypes,
    kTextAligns,
    kSummaryFunctions,
    kSystemVariables,
    kShapeTypes,
    kPictureAlignments,
    kPictureSizeModes,
    kLineTypes,
    kSectionTypes,
    kNewPageStyles,
    kNewPageColumnStyles,
    kGroupKeepTogetherStyles,
    kRepeatStyles,
    kFieldTypes,
    kGroupHeaderVAligns,
    kColumnPrintAdaptMethods,
    kPrintGenerateStyles,
    kParameterDataTypes,
    kSharePrintSetupOptions,
    kPropertyCategories,
};

// The result points into the vector, so it is good only until the table is changed. Callers copy
// what they need from it at once.
const CFVEnumItem* FindValue(const std::vector<CFVEnumItem>& items, int32_t value) {
    for (const CFVEnumItem& item : items) {
        if (item.value == value)
            return &item;
    }
    return nullptr;
}

// Builds a whole table for a single lookup and drops it on return. NameFromValue leaves its
// argument alone on a miss, so an unknown value yields the empty name.
CString NameFromFreshTable(FVEnumKind kind, int32_t value) {
    CFVEnumTable table;
    CFVEnumTable::Build(kind, table);
    CString name;
    table.NameFromValue(value, name);
    return name;
}

} // namespace

// A null name counts as not found. The text is compared as it stands, without trimming: in the
// unit table "INCH" gives 2, but " inch" matches nothing.
bool CFVEnumTable::ValueFromName(const char* name, int32_t& value) const {
    if (!name)
        return false;
    for (const CFVEnumItem& item : m_items) {
        if (item.name.CompareNoCase(name) == 0) {
            value = item.value;
            return true;
        }
    }
    return false;
}

bool CFVEnumTable::NameFromValue(int32_t value, CString& name) const {
    const CFVEnumItem* item = FindValue(m_items, value);
    if (!item)
        return false;
    name = item->name;
    return true;
}

// An item added without a caption still counts as found: the result is true and the text is empty.
bool CFVEnumTable::TextFromValue(int32_t value, CString& text) const {
    const CFVEnumItem* item = FindValue(m_items, value);
    if (!item)
        return false;
    text = item->text;
    return true;
}

// Emptying comes first, so a table can be reused without piling up rows, and a kind out of range
// leaves it empty.
void CFVEnumTable::Build(FVEnumKind kind, CFVEnumTable& table) {
    table.RemoveAll();
    // A negative kind turns into a huge size_t, so the one comparison below rejects both ends of
    // the range.
    const auto index = static_cast<size_t>(kind);
    if (index >= kTables.size())
        return;
    for (const Row& row : kTables[index])
        table.Add(CFVEnumItem(row.name, row.text, row.value));
}

// The references stay valid until the statics are destroyed at program exit, so callers may keep
// them. C++ guarantees that the statics are initialised once, even when threads make the first
// call together.
const CFVEnumTable& GetEnumTable(FVEnumKind kind) {
    // The lambda fills a local array, which allows the static itself to be const.
    static const std::array<CFVEnumTable, kEnumKindCount> tables = [] {
        std::array<CFVEnumTable, kEnumKindCount> built;
        // k serves both as the kind and as the array index, which is what lets the return below
        // index by kind.
        for (int k = 0; k < kEnumKindCount; ++k)
            CFVEnumTable::Build(static_cast<FVEnumKind>(k), built[static_cast<size_t>(k)]);
        return built;
    }();
    // Stands in for a kind out of range: it has no items and each lookup in it fails, so callers
    // need no null check.
    static const CFVEnumTable none;
    const auto index = static_cast<size_t>(kind);
    return index < tables.size() ? tables[index] : none;
}

// For example, 8 gives "MemoBox".
CString ControlTypeName(int32_t value) {
    return NameFromFreshTable(FVEnumKind::ControlType, value);
}

CString SectionTypeName(int32_t value) {
    return NameFromFreshTable(FVEnumKind::SectionType, value);
}

} // namespace FVReuse
