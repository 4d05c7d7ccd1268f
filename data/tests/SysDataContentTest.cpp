// Checks the shipped system data in the program folder against the codes and names that the
// program's views and calculations rely on: a lint of our own content, read the way start-up
// reads it.
#include "app/model/SystemData.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;

// Loads the system data once, as start-up does, and checks that its sections agree with one
// another, with the files on disk and with the codes and field names written out in the tests.
// ParseCode and ParseNumber turn a text value into a number, and CodesOf and KeySet turn a whole
// section into a container that can be compared in one step. Messages raised while loading are
// kept in s_messages for the first test to judge. The layout tests and the encoding test also go
// back to the files themselves, because the loaded tables do not show surplus fields or raw bytes.
class ShippedSysData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The list is static and outlives the suite's set-up, so a repeated run in the same
        // process would otherwise still see the messages of the run before.
        s_messages.clear();
        // The handler can do without a capture because s_messages is a static member.
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(),
                       [](const CString& message) { s_messages.push_back(message); });
    }
    static void TearDownTestSuite() { ClearSystemData(); }

    static const SysSection& Lomb(const char* name) {
        return GetSysSection(SysFile::lombdata, name);
    }

    static std::vector<CString> s_messages;
};

std::vector<CString> ShippedSysData::s_messages;

// A whole decimal integer, nothing around it.
bool ParseCode(const CString& text, int& code) {
    // strtol leaves end at the terminator for an empty text, so without this check a missing value
    // would pass as code 0.
    if (text.IsEmpty())
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    code = static_cast<int>(value);
    // The text is accepted only if the conversion used it up: "31" leaves end at the terminator,
    // "31x" leaves it at the x. In the second case code has already been set to 31, so callers
    // have to go by the result.
    return *end == '\0';
}

// The counterpart of ParseCode for decimals: "1.15" is accepted, "1.15t" is not. For an empty text
// the caller's number stays as it was.
bool ParseNumber(const CString& text, double& number) {
    if (text.IsEmpty())
        return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// Gives the values in file order, one for each entry. A value that is no integer is reported as a
// test failure but still adds an element, so the positions of the later codes do not shift.
Codes CodesOf(const SysSection& section) {
    Codes codes;
    for (int i = 0; i < section.values.GetSize(); ++i) {
        int code = 0;
        EXPECT_TRUE(ParseCode(section.values[i], code))
            << section.keys[i].c_str() << "=" << section.values[i].c_str();
        codes.push_back(code);
    }
    return codes;
}

// Equal keys fall together in the set, so a result smaller than the number of keys reveals a
// repeated name.
std::set<std::string> KeySet(const SysSection& section) {
    std::set<std::string> keys;
    for (int i = 0; i < section.keys.GetSize(); ++i)
        keys.insert(section.keys[i].str());
    return keys;
}

TEST_F(ShippedSysData, EveryFileOpensAndEverySectionHasEntries) {
    // The streamed text is evaluated only when the expectation fails. That is why front() can
    // stand here although the list is normally empty.
    EXPECT_TRUE(s_messages.empty()) << s_messages.front().c_str();
    const char* const lombSections[] = {
        "杆塔类型",  "土质",         "操作裕度", "放坡系数1",    "放坡系数2",
        "放坡系数3", "方量计算公式", "方量类型", "材料损耗",     "运输类别",
        "包装系数",  "构件类型",     "计量单位", "序号",         "调整选项",
        "项目属性",  "设备类型",     "定额类别", "定额类别列表", "费率方案",
        "归类标记",  "地形调整",     "文档类型", "杆塔性质",     "地形",
    };
    for (const char* name : lombSections)
        EXPECT_GT(Lomb(name).keys.GetSize(), 0) << name;
    struct FileSection {
        SysFile file;
        const char* name;
    };
    const FileSection others[] = {
        {SysFile::jcpb, "现浇混凝土配合比"},
        {SysFile::jcpb, "砂浆配合比"},
        {SysFile::report, "页码"},
        {SysFile::templet, "Templet"},
        {SysFile::bl, "工程项目"},
        {SysFile::bl, "单位工程"},
        {SysFile::dek, "dek"},
        {SysFile::dek, "zck"},
    };
    // The section name alone is not enough to find an entry: each is looked up in its own file.
    for (const FileSection& s : others)
        EXPECT_GT(GetSysSection(s.file, s.name).keys.GetSize(), 0) << s.name;
}

// Keys must be unique: the lookups take the first equal key, so a repeated name would hide an
// entry. Codes are unique too, except where several names share a class.
TEST_F(ShippedSysData, NamesAndCodesAreUnique) {
    // Sections in which the value is an integer code that is translated in both directions, so
    // neither column may hold a repeat.
    const char* const coded[] = {"杆塔类型", "方量计算公式", "方量类型", "运输类别", "构件类型",
                                 "调整选项", "项目属性",     "设备类型", "定额类别", "费率方案",
                                 "归类标记", "地形调整",     "文档类型"};
    for (const char* name : coded) {
        const SysSection& s = Lomb(name);
        Codes codes = CodesOf(s);
        // The set drops repeats: codes 1, 2, 2 leave two elements against three in the list, and
        // the test fails.
        EXPECT_EQ(std::set<int>(codes.begin(), codes.end()).size(), codes.size()) << name;
        EXPECT_EQ(KeySet(s).size(), static_cast<size_t>(s.keys.GetSize())) << name;
    }
    // For these sections only the names are held to be unique. Their values may repeat, as when
    // several soils belong to one class.
    const char* const keyed[] = {"土质", "材料损耗",     "包装系数", "计量单位",
                                 "序号", "定额类别列表", "杆塔性质", "地形"};
    for (const char* name : keyed)
        EXPECT_EQ(KeySet(Lomb(name)).size(), static_cast<size_t>(Lomb(name).keys.GetSize()))
            << name;
}

// Pins the codes that are compared by number elsewhere, so that an edit of the data file cannot
// renumber them unnoticed.
TEST_F(ShippedSysData, CodeTablesHoldTheCodesTheProgramReliesOn) {
    struct Expected {
        const char* section;
        Codes codes; // in file order
    };
    const Expected tables[] = {
        // Item kinds; a project item with an unknown kind is shown as the last entry, 3.
        {"项目属性", {0, 1, 2, 3}},
        {"费率方案", {0, 1}},
        {"定额类别", {0, 1, 2, 3}},
        {"设备类型", {0, 1, 2, 3}},
        // The seven weight columns of the transport table, in column order.
        {"构件类型", {1, 2, 3, 4, 5, 6, 7}},
        {"文档类型", {0, 1}},
        {"调整选项", {0, 1}},
        {"方量类型", {1, 2, 3, 4, 5, 6, 7}},
        {"方量计算公式", {1, 2, 3, 4, 5, 6}},
        // One name per built-in terrain row of a new document.
        {"地形调整", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    // Comparing vectors checks order as well as content: a section holding 1, 0 fails where 0, 1
    // is expected, and so does one with an additional code.
    for (const Expected& t : tables)
        EXPECT_EQ(CodesOf(Lomb(t.section)), t.codes) << t.section;

    Codes marks = CodesOf(Lomb("归类标记"));
    // front() below needs at least one element, so an empty section ends the test here.
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front(), 1); // the default mark of every fee item, and the total's
    EXPECT_EQ(GetAdjustOptionName(0), "不调整");
    EXPECT_EQ(GetAdjustOptionCode("调整"), 1);

    // Tower types that give the pits per foundation, and one that leaves them alone.
    std::set<int> towerTypes;
    for (int code : CodesOf(Lomb("杆塔类型")))
        towerTypes.insert(code);
    // Codes 1 to 7 and 8 must be present; further tower types are allowed, which is why this
    // section is not in the table of exact lists above.
    for (int code = 1; code <= 7; ++code)
        EXPECT_TRUE(towerTypes.count(code)) << code;
    EXPECT_TRUE(towerTypes.count(8));
}

// Follows names from the place where they are offered to the section in which they are looked up,
// and then checks the loss rates together with their names.
TEST_F(ShippedSysData, OfferedNamesExistWhereTheyAreLookedUp) {
    const std::set<std::string> categories = KeySet(Lomb("定额类别"));
    const SysSection& offered = Lomb("定额类别列表");
    for (int i = 0; i < offered.keys.GetSize(); ++i)
        EXPECT_TRUE(categories.count(offered.keys[i].str())) << offered.keys[i].c_str();

    const SysSection& losses = Lomb("材料损耗");
    for (int i = 0; i < losses.keys.GetSize(); ++i) {
        // Starts outside the accepted range, so an empty value, which ParseNumber leaves
        // untouched, fails the range check as well.
        double rate = -1;
        EXPECT_TRUE(ParseNumber(losses.values[i], rate)) << losses.keys[i].c_str();
        EXPECT_TRUE(rate >= 0 && rate <= 20) << losses.keys[i].c_str();
        // A loss column takes a typed name through its number: a name must not read as one.
        EXPECT_EQ(crt::atof(losses.keys[i]), 0.0) << losses.keys[i].c_str();
    }
    // Reads three known rates through the function the program uses, which tests the lookup by
    // name in addition to the data.
    EXPECT_FLOAT_EQ(GetMaterialLossRate("水泥"), 5.0f);
    EXPECT_FLOAT_EQ(GetMaterialLossRate("中砂"), 15.0f);
    EXPECT_FLOAT_EQ(GetMaterialLossRate("碎石"), 10.0f);
}

// Follows each soil to its class, which is the value of its entry, and requires that class as a
// key in the margin table and in all three slope tables.
TEST_F(ShippedSysData, SoilClassesHaveMarginsAndSlopes) {
    const SysSection& soils = Lomb("土质");
    for (int i = 0; i < soils.keys.GetSize(); ++i) {
        const CString& cls = soils.values[i];
        for (const char* table : {"操作裕度", "放坡系数1", "放坡系数2", "放坡系数3"}) {
            const SysSection& s = Lomb(table);
            // A class missing from one table is reported with the table's name, so a new class has
            // to be added in four places.
            EXPECT_TRUE(StringArrayContains(s.keys, cls)) << table << " " << cls.c_str();
        }
        const char* soil = soils.keys[i].c_str();
        // From here on the lookup goes by the soil's name, not its class, through the functions
        // that the calculations call.
        float margin = GetOperatingMargin(soil);
        EXPECT_TRUE(margin >= 0.1f && margin <= 0.5f) << soil;
        // Deeper pits never slope less.
        float shallow = GetSlopeCoefficient(soil, 1.5f);
        float middle = GetSlopeCoefficient(soil, 3.0f);
        float deep = GetSlopeCoefficient(soil, 4.0f);
        // One chain covers the order and both limits. Equal neighbours pass, so a soil with 0 at
        // all three depths is accepted, while 0.5, 0.3, 0.75 fails at the second step.
        EXPECT_TRUE(shallow >= 0 && shallow <= middle && middle <= deep && deep <= 1.5f) << soil;
    }
    // Fixed samples with different soils and depths; they catch tables that are consistent in
    // themselves but hold the wrong figures.
    EXPECT_FLOAT_EQ(GetSlopeCoefficient("岩石", 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetSlopeCoefficient("坚土", 2.0f), 0.3f);
    EXPECT_FLOAT_EQ(GetSlopeCoefficient("流砂", 1.0f), 0.75f);
}

// Checks the transport categories and their packing coefficients against each other in both
// directions.
TEST_F(ShippedSysData, TransportCategoriesCoverTheGroupsAndHavePackingCoefficients) {
    const SysSection& categories = Lomb("运输类别");
    std::set<int> codes;
    for (int code : CodesOf(categories))
        codes.insert(code);
    // Every group caption of the transport table, and the codes that the concrete conversion and
    // the distance setting use.
    const int required[] = {31, 32, 33, 34, 35, 36, 37, 62, 63, 65, 66, 70};
    for (int code : required)
        EXPECT_TRUE(codes.count(code)) << code;
    // The tens digit of a code is its group, so group 4 is satisfied by any code from 40 to 49.
    // Groups 1, 2 and 4 have no fixed code in the list above and are therefore tested by range.
    for (int group : {1, 2, 4, 6}) {
        bool found = false;
        for (int code : codes)
            found = found || (code >= group * 10 && code < group * 10 + 10);
        EXPECT_TRUE(found) << group;
    }
    // A std::set is ordered, so its first element is the smallest code; if that is not negative,
    // none is.
    EXPECT_TRUE(*codes.begin() < 0); // an equipment category

    const SysSection& packing = Lomb("包装系数");
    for (int code : codes) {
        // The packing table is keyed by the code written as text: category 31 is looked up as
        // "31", and a negative code with its sign.
        CString key = crt::Format("%d", code).c_str();
        CString value = LookupValueByKey(packing.keys, packing.values, key);
        double coefficient = 0;
        EXPECT_TRUE(ParseNumber(value, coefficient)) << code;
        // A coefficient of 1.0 adds nothing and 1.15 adds 15 percent. Values below 1 are refused
        // because packing does not make a load lighter.
        EXPECT_TRUE(coefficient >= 1.0 && coefficient <= 1.5) << code;
    }
    for (int i = 0; i < packing.keys.GetSize(); ++i) {
        int code = 0;
        // The way back: each key of the packing table must be a category in use. Together with the
        // loop above, the two sets of codes have to match, so removing a category means removing
        // its coefficient too.
        EXPECT_TRUE(ParseCode(packing.keys[i], code) && codes.count(code))
            << packing.keys[i].c_str();
    }
    // From code to name and back: 65 returns as 65 only if its name leads to no other code first.
    EXPECT_EQ(GetTransportCategoryCode(GetTransportCategoryName(65)), 65);
    EXPECT_FLOAT_EQ(GetPackingCoefficient(31), 1.15f);
}

// The data fields each view recognises; a column whose field is not among them stays empty.
const std::map<std::string, std::set<std::string>>& KnownFields() {
    // Built on the first call and shared afterwards. The outer key is the name of the layout's
    // section in Grid.dat, and the inner set holds the fields that this layout may use; a field
    // known to one grid can be unknown to another.
    static const std::map<std::string, std::set<std::string>> fields = {
        {"DeGrid",
         {"序号",     "定额号",       "定额名称", "单位",     "数量",     "基价",     "人工",
          "材料",     "机械",         "设备单价", "运杂费率", "设备名称", "人工系数", "材料系数",
          "机械系数", "地形调整类型", "合计",     "人工合计", "材料合计", "机械合计", "设备合计",
          "设备原价", "设备运杂费",   "公式",     "设备类型", "类别",     "装材损耗", "装材",
          "装材系数", "装材合计",     "装材单重", "综合工日", "调整说明", "备注",     "标记",
          "人工地形", "材料地形",     "机械地形", "不计算"}},
        {"ZbGrid",
         {"#", "序号", "名称", "公式", "合计", "建筑", "设备", "安装", "其它", "说明", "不计算"}},
        {"ZxmGrid",
         {"#", "类别", "序号", "名称", "公式", "费用", "说明", "取费方案", "费率方案", "装材表",
          "不计算"}},
        {"QfbGrid",
         {"#", "编码", "序号", "取费名称", "公式", "说明", "备注", "安装费率", "土石费率",
          "归类标记", "合计项", "年价差项"}},
        {"JsbGrid", {"#", "名称", "备注"}},
        {"GtJsbGrid", {"#", "名称", "数量", "备注"}},
        {"ZcJsbGrid", {"#", "名称", "类型", "备注"}},
        {"ZchzGrid",
         {"#", "编码", "名称", "单位", "数量", "损耗", "预算单价", "单重", "运输类别", "原价",
          "市场价", "加损数量", "总价", "总重", "材差", "甲供", "计材差"}},
        {"FyGrid",
         {"#", "编码", "序号", "取费名称", "公式", "说明", "备注", "基数", "费率", "金额",
          "归类标记", "合计项", "年价差项"}},
    };
    return fields;
}

// Flags are shown and toggled only as check boxes; pick lists are given only to list columns.
const std::set<std::string>& CheckFields() {
    // One set serves the grids and the quota editor alike, so a new flag is added here once and is
    // then expected as a check box in both.
    static const std::set<std::string> fields = {"人工地形", "材料地形", "机械地形", "不计算",
                                                 "合计项",   "年价差项", "甲供",     "计材差"};
    return fields;
}

const std::map<std::string, std::set<std::string>>& PickFields() {
    // Layouts that have no such field are left out, so a lookup here may find nothing.
    static const std::map<std::string, std::set<std::string>> fields = {
        {"DeGrid", {"地形调整类型", "设备类型", "类别", "装材损耗"}},
        {"ZbGrid", {"序号"}},
        {"ZxmGrid", {"类别", "序号", "取费方案", "费率方案", "装材表"}},
        {"QfbGrid", {"序号", "归类标记"}},
        {"ZcJsbGrid", {"类型"}},
        {"ZchzGrid", {"运输类别", "损耗"}},
    };
    return fields;
}

// Goes through each known layout column by column. The loaded section supplies the six fields of a
// column, in the order width, cell alignment, header alignment, hidden, field and editor, and the
// raw line shows whether anything follows them.
TEST_F(ShippedSysData, GridLayoutsMapKnownFieldsWithKnownEditors) {
    // Compared letter by letter, so the grids need exactly these spellings. An empty editor is
    // allowed here, whereas the quota editor's items must name one and write "button".
    const std::set<std::string> editors = {"",         "textbox", "listbox", "list",
                                           "checkbox", "check",   "buttom"};
    // The tables keep six fields; the file itself shows whether a line has more.
    CSysDataFile file;
    // The file is needed by every pass of the loop below, so the test ends if it cannot be opened.
    ASSERT_TRUE(file.Open(JoinPath(GetProgramSubFolder("sysdata"), "Grid.dat")));
    for (const auto& [layout, known] : KnownFields()) {
        SCOPED_TRACE(layout);
        const SysSection& grid = GetSysSection(SysFile::grid, layout.c_str());
        ASSERT_GT(grid.keys.GetSize(), 1);
        CStringArray lines;
        file.GetValues(layout.c_str(), lines);
        // The raw lines and the loaded entries are read with the same index below. Were the counts
        // different, a line would be matched with the wrong column or read past the end.
        ASSERT_EQ(lines.GetSize(), grid.keys.GetSize());
        // Starts empty for each layout, because the same field may well occur in several grids but
        // only once in one.
        std::set<std::string> seen;
        const auto pick = PickFields().find(layout);
        for (int i = 0; i < grid.keys.GetSize(); ++i) {
            SCOPED_TRACE(grid.keys[i].c_str());
            int width = 0, cellAlign = 0, headerAlign = 0, hidden = 0;
            // The range is looked at only if the text is a whole number. A width of 0 fails: a
            // column is hidden through its own flag, not by its width.
            EXPECT_TRUE(ParseCode(grid.Field(1)[i], width) && width > 0 && width <= 400);
            EXPECT_TRUE(ParseCode(grid.Field(2)[i], cellAlign) && cellAlign >= 0 && cellAlign <= 2);
            EXPECT_TRUE(ParseCode(grid.Field(3)[i], headerAlign) && headerAlign >= 0 &&
                        headerAlign <= 2);
            EXPECT_TRUE(ParseCode(grid.Field(4)[i], hidden) && (hidden == 0 || hidden == 1));
            const std::string field = grid.Field(5)[i].str();
            const std::string editor = grid.Field(6)[i].str();
            // A seventh field means that the line has a comma too many or a value in the wrong
            // place, which the loaded table alone would not show.
            EXPECT_TRUE(GetField(lines, i, 7).IsEmpty()) << lines[i].c_str();
            EXPECT_TRUE(known.count(field)) << field;
            EXPECT_TRUE(seen.insert(field).second) << "repeated " << field;
            EXPECT_TRUE(editors.count(editor)) << editor;
            const bool isCheck = editor == "checkbox" || editor == "check";
            // Works in both directions: a flag without a check box fails, and so does a check box
            // on a field that holds no flag.
            EXPECT_EQ(isCheck, CheckFields().count(field) > 0) << field;
            // Works in one direction only: the fields listed must have a list editor, but a list
            // on another field is not objected to. The first condition covers layouts without an
            // entry in PickFields.
            if (pick != PickFields().end() && pick->second.count(field)) {
                EXPECT_TRUE(editor == "listbox" || editor == "list") << field;
            }
            // Formula columns are edited through a button, except in FyGrid, where the editor is
            // left open.
            if (field == "公式" && layout != "FyGrid") {
                EXPECT_EQ(editor, "buttom");
            }
        }
    }
}

// Checks two linked sections: the values of the first are category ids, and the key of each item
// in the second names the category it is shown under.
TEST_F(ShippedSysData, QuotaEditorLayoutNamesCategoriesAndKnownFields) {
    const SysSection& categories = GetSysSection(SysFile::grid, "DePropertyGrid");
    const SysSection& items = GetSysSection(SysFile::grid, "DePropertyGridItem");
    ASSERT_GT(categories.keys.GetSize(), 0);
    ASSERT_GT(items.keys.GetSize(), 0);
    std::set<std::string> ids;
    // An id used twice would leave it open which category an item belongs to.
    for (int i = 0; i < categories.values.GetSize(); ++i)
        EXPECT_TRUE(ids.insert(categories.values[i].str()).second) << categories.values[i].c_str();

    const std::set<std::string> known = {
        "标记",     "类别",         "定额号",   "定额名称", "单位",     "公式",       "数量",
        "基价",     "人工",         "材料",     "机械",     "综合工日", "装材",       "装材损耗",
        "设备单价", "人工系数",     "材料系数", "机械系数", "装材系数", "设备名称",   "运杂费率",
        "设备类型", "地形调整类型", "人工地形", "材料地形", "机械地形", "不计算",     "合计",
        "人工合计", "材料合计",     "机械合计", "设备合计", "设备原价", "设备运杂费", "装材合计",
        "装材单重", "装材重量",     "备注",     "调整说明"};
    CSysDataFile file;
    ASSERT_TRUE(file.Open(JoinPath(GetProgramSubFolder("sysdata"), "Grid.dat")));
    CStringArray lines;
    file.GetValues("DePropertyGridItem", lines);
    // As in the grid test, one index serves both the loaded items and the raw lines, so their
    // counts have to agree first.
    ASSERT_EQ(lines.GetSize(), items.keys.GetSize());
    std::set<std::string> captions, fields;
    for (int i = 0; i < items.keys.GetSize(); ++i) {
        // The items have five fields after the key, one fewer than the grid columns, so here the
        // sixth must be empty.
        EXPECT_TRUE(GetField(lines, i, 6).IsEmpty()) << lines[i].c_str();
        const std::string caption = items.Field(1)[i].str();
        const std::string field = items.Field(2)[i].str();
        const std::string editor = items.Field(3)[i].str();
        SCOPED_TRACE(caption);
        EXPECT_TRUE(ids.count(items.keys[i].str())); // an item of no category is never shown
        // The pane finds an item again by its caption only.
        EXPECT_TRUE(captions.insert(caption).second);
        // Two items for one field would be two places to edit the same value.
        EXPECT_TRUE(fields.insert(field).second);
        EXPECT_TRUE(known.count(field)) << field;
        // A narrower choice than for the grids: no empty editor, and "check" is the only spelling
        // for a check box. The comparison with CheckFields below relies on that.
        EXPECT_TRUE(editor == "check" || editor == "list" || editor == "listbox" ||
                    editor == "button" || editor == "textbox")
            << editor;
        EXPECT_EQ(editor == "check", CheckFields().count(field) > 0) << field;
        const CString editable = items.Field(5)[i];
        // Compared as text, so "01" or an empty field fails although it might be read as a number.
        EXPECT_TRUE(editable == "0" || editable == "1");
    }
    // The terrain choice follows the terrain table only under this caption.
    EXPECT_TRUE(captions.count("地形调整类型"));
}

// Compares the names offered for formulas with two complete lists. A name too many in the data
// fails just like a missing one, so adding a variable means changing the data and the list here
// together.
TEST_F(ShippedSysData, FormulaVariablesListTheCostKindsAndFeeVariables) {
    // The 33 cost kinds that every item and sub-project publishes as "name.kind".
    const std::set<std::string> costKinds = {
        "设备费",         "建筑",           "安装",     "其它",         "电气",
        "线路",           "调试费",         "材差",     "装材",         "定额人工",
        "定额材料",       "定额机械",       "人工",     "材料",         "机械",
        "设备",           "设备运杂费",     "甲供",     "年价差",       "主设备",
        "其它设备",       "进口设备",       "新型设备", "主设备运杂费", "其它设备运杂费",
        "进口设备运杂费", "新型设备运杂费", "主设备费", "其它设备费",   "进口设备费",
        "新型设备费",     "综合工日",       "调试工日"};
    // Guards the list itself: a name typed twice would silently fall together in the set and leave
    // 32.
    ASSERT_EQ(costKinds.size(), 33u);
    EXPECT_EQ(KeySet(GetSysSection(SysFile::bl, "工程项目")), costKinds);

    // The variables a leaf item's fee calculation publishes to its fee formulas.
    const std::set<std::string> feeVariables = {
        "DERG",  "DECL",  "DEJX",  "DEAZ",   "ZC",      "CC",      "JG",      "DXRG",
        "DXCL",  "DXJX",  "DXAZ",  "SBF",    "SB",      "SBYZF",   "TSF",     "ZSB",
        "QTSB",  "JKSB",  "XXSB",  "ZSBYZF", "QTSBYZF", "JKSBYZF", "XXSBYZF", "ZSBF",
        "QTSBF", "JKSBF", "XXSBF", "GR",     "TSGR",    "QTRG",    "QTCL",    "QTJX",
        "QTAZ",  "DQTRG", "RG",    "CL",     "JX",      "AZ",      "AZF"};
    const SysSection& unit = GetSysSection(SysFile::bl, "单位工程");
    EXPECT_EQ(KeySet(unit), feeVariables);
    // The key is the variable and the value its description; the set comparison above looks only
    // at the keys.
    for (int i = 0; i < unit.values.GetSize(); ++i)
        EXPECT_FALSE(unit.values[i].IsEmpty()) << unit.keys[i].c_str();
}

// Follows the folder and file names that the system data contains to the disk, so that a renamed
// or forgotten file is noticed here.
TEST_F(ShippedSysData, FoldersAndLibraryFilesExistInTheProgramFolder) {
    const CString program = GetProgramFolder();
    const CString* const folders[] = {&g_strTowerLibDir,  &g_strFeeLibDir,    &g_strMaterialLibDir,
                                      &g_strEarthworkDir, &g_strTransportDir, &g_strBudgetDir,
                                      &g_strNotesDir};
    for (const CString* folder : folders) {
        // Find gives the position of the match, so 0 means that the path begins with the program
        // folder. A folder elsewhere gives -1, and one that merely contains the path further on
        // gives a larger number.
        EXPECT_EQ(folder->Find(program.c_str()), 0) << folder->c_str();
        EXPECT_TRUE(FolderExists(*folder)) << folder->c_str();
    }
    EXPECT_TRUE(FolderExists(GetProgramSubFolder("report")));

    struct Library {
        const char* section;
        const char* folder;
    };
    // In both cases the folder has the same name as the section, but they are kept apart because
    // one is looked up in dek.dat and the other on disk.
    for (const Library& lib : {Library{"dek", "dek"}, Library{"zck", "zck"}}) {
        const SysSection& s = GetSysSection(SysFile::dek, lib.section);
        // Library codes have to be unique within their own section only, so the set is made anew
        // for each.
        std::set<std::string> codes;
        for (int i = 0; i < s.keys.GetSize(); ++i) {
            EXPECT_TRUE(codes.insert(s.Field(1)[i].str()).second) << s.Field(1)[i].c_str();
            EXPECT_TRUE(FileExists(JoinPath(GetProgramSubFolder(lib.folder), s.Field(2)[i])))
                << s.Field(2)[i].c_str();
        }
    }

    const SysSection& templates = GetSysSection(SysFile::templet, "Templet");
    // Two entries stand for a choice and not for a file: an empty value and "?". They are noted
    // here and kept away from the file check, which would fail on them.
    bool none = false, choose = false;
    for (int i = 0; i < templates.values.GetSize(); ++i) {
        const CString& file = templates.values[i];
        if (file.IsEmpty())
            none = true;
        else if (file == "?")
            choose = true;
        else
            EXPECT_TRUE(FileExists(JoinPath(GetProgramSubFolder("Templet"), file))) << file.c_str();
    }
    // Both special entries are required, in any position but the first, which the next check
    // reserves for a file.
    EXPECT_TRUE(none && choose);
    // The first entry is preselected in the new-document dialog: a real template.
    EXPECT_TRUE(!templates.values[0].IsEmpty() && templates.values[0] != "?");

    // Nothing asks for a minimum number of reports: an empty section passes, while each entry
    // present needs an integer kind and an existing file.
    const SysSection& reports = GetSysSection(SysFile::report, "Report");
    for (int i = 0; i < reports.keys.GetSize(); ++i) {
        int kind = 0;
        EXPECT_TRUE(ParseCode(reports.Field(1)[i], kind)) << reports.keys[i].c_str();
        EXPECT_TRUE(FileExists(JoinPath(GetProgramSubFolder("report"), reports.Field(2)[i])))
            << reports.Field(2)[i].c_str();
    }
}

// Scans each text for parts of the form [#...#] and requires every opening mark to have its
// closing one.
TEST_F(ShippedSysData, PageNumberTextsHaveClosedParts) {
    const SysSection& pages = GetSysSection(SysFile::report, "页码");
    for (int i = 0; i < pages.values.GetSize(); ++i) {
        const std::string& text = pages.values[i].str();
        // open is both the position of the mark found and the place where the next search starts.
        size_t open = 0, parts = 0;
        while ((open = text.find("[#", open)) != std::string::npos) {
            // Searching starts behind the two opening characters, so that the # of "[#" is not
            // taken for the start of "#]": the text "[#]" counts as unclosed.
            size_t close = text.find("#]", open + 2);
            ASSERT_NE(close, std::string::npos) << text;
            // Continues behind the closing mark. In "[#a#]/[#b#]" the first part closes at 3 and
            // the search goes on at 5; the second opens at 6 and closes at 9, which makes two
            // parts.
            open = close + 2;
            ++parts;
        }
        // A text that is not empty needs at least one part, and an empty text is accepted with
        // none.
        EXPECT_EQ(parts > 0, !text.empty()) << pages.keys[i].c_str();
    }
}

// Reads the amounts of each mix by position: cement, sand, stone and water for concrete, and the
// same without stone for mortar.
TEST_F(ShippedSysData, ConcreteAndMortarMixesArePerCubicMetre) {
    struct Mix {
        const char* section;
        int fields;
    };
    for (const Mix& mix : {Mix{"现浇混凝土配合比", 4}, Mix{"砂浆配合比", 3}}) {
        const SysSection& s = GetSysSection(SysFile::jcpb, mix.section);
        for (int i = 0; i < s.values.GetSize(); ++i) {
            SCOPED_TRACE(s.keys[i].c_str());
            std::vector<double> numbers;
            for (int n = 0; n < mix.fields; ++n) {
                // GetField works on a list and a row, so the single value is wrapped in a list of
                // one and read as row 0. Its fields count from 1, hence n + 1.
                CStringArray one;
                one.Add(s.values[i]);
                CString field = GetField(one, 0, n + 1);
                // The last field is left out of this check, but a comma in it would still make
                // ParseNumber fail.
                if (n + 1 < mix.fields) {
                    EXPECT_EQ(field.Find(','), -1);
                }
                double value = 0;
                EXPECT_TRUE(ParseNumber(field, value)) << field.c_str();
                // Added even if the text was no number, as 0. The list thus always has the full
                // number of fields, and the fixed positions below exist.
                numbers.push_back(value);
            }
            EXPECT_TRUE(numbers[0] > 0.15 && numbers[0] < 0.7);         // cement, t
            EXPECT_TRUE(numbers[1] > 0.3 && numbers[1] < 1.3);          // sand, m3
            // back() finds the water in both kinds of mix: position 3 for concrete and position 2
            // for mortar.
            EXPECT_TRUE(numbers.back() > 0.1 && numbers.back() < 0.35); // water, t
            // In a mortar mix position 2 is the water, so the limits for stone apply only to the
            // four-field mixes.
            if (mix.fields == 4) {
                EXPECT_TRUE(numbers[2] > 0.7 && numbers[2] < 1.0); // stone, m3
            }
        }
    }
}

// Looks at the bytes on disk and not at the loaded sections, in which line ends and encoding can
// no longer be seen.
TEST_F(ShippedSysData, FilesAreGb18030WithCrLf) {
    const char* const files[] = {"lombdata.dat", "Grid.dat",   "bl.dat",      "dek.dat",
                                 "jcpb.dat",     "sysset.dat", "Templet.dat", "report.dat"};
    for (const char* name : files) {
        // Binary mode matters: a text stream may turn CR LF into a single LF on some platforms,
        // and the check below would then fail for a correct file.
        std::ifstream in(JoinPath(GetProgramSubFolder("sysdata"), name).c_str(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Also catches a file that could not be opened, since reading from it yields no bytes.
        ASSERT_FALSE(bytes.empty()) << name;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Each LF needs a CR directly before it. The test of i comes first because an LF at
            // byte 0 has nothing before it to look at.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " byte " << i;
            }
        }
        // The three bytes are the UTF-8 form of U+FFFD, the character that marks input which could
        // not be decoded.
        EXPECT_EQ(gb::ToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos) << name;
        // Converting there and back must give the same bytes, which also finds sequences that
        // decode to a character but would be written differently when saved.
        EXPECT_EQ(gb::FromUtf8(gb::ToUtf8(bytes)), bytes) << name;
    }
}

} // namespace
