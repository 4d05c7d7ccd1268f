/*
 * Supplies the quota editor with its layout and with the fields to show again after a field is
 * shown or edited. The layout is built in two passes: the items become lines, then each category
 * collects the positions of the lines bearing its id. The field tables are built on first use and
 * looked up by exact name.
 */
#include "app/views/DeEditorRules.h"

#include "app/model/SystemData.h"

#include <map>
#include <string>

namespace {

using FieldList = std::vector<const char*>;

// An unlisted field gets one shared empty list; being static, it can be returned by reference.
const FieldList& Lookup(const std::map<std::string, FieldList>& table, const CString& field) {
    static const FieldList none;
    const auto found = table.find(field.str());
    return found == table.end() ? none : found->second;
}

} // namespace

DeEditorLayout LoadDeEditorLayout() {
    const SysSection& categories = GetSysSection(SysFile::grid, "DePropertyGrid");
    const SysSection& items = GetSysSection(SysFile::grid, "DePropertyGridItem");
    DeEditorLayout layout;
    for (int i = 0; i < items.keys.GetSize(); ++i) {
        DeEditorLine line;
        line.categoryId = items.keys[i];
        line.caption = items.Field(1)[i];
        line.field = items.Field(2)[i];
        line.kind = items.Field(3)[i];
        // Anything other than "0" counts as editable.
        line.editable = items.Field(5)[i] != "0";
        layout.lines.push_back(line);
    }
    for (int c = 0; c < categories.keys.GetSize(); ++c) {
        DeEditorCategory category;
        category.caption = categories.keys[c];
        // A caption without a value gets an empty id instead of a read past the end.
        const CString id = c < categories.values.GetSize() ? categories.values[c] : CString();
        for (int i = 0; i < int(layout.lines.size()); ++i)
            if (layout.lines[size_t(i)].categoryId == id)
                category.lines.push_back(i);
        layout.categories.push_back(category);
    }
    return layout;
}

// No field named in a list is itself a key here. The pane shows listed fields through this same
// table, so an entry that led back to its own key would make it recurse without end.
const std::vector<const char*>& DeFieldsShownWith(const CString& field) {
    static const std::map<std::string, FieldList> table = {
        {"公式",
         {"数量", "合计", "人工合计", "材料合计", "机械合计", "装材合计", "装材重量", "设备合计",
          "设备原价", "设备运杂费"}},
        {"人工", {"基价", "合计", "人工合计"}},
        {"材料", {"基价", "合计", "材料合计"}},
        {"机械", {"基价", "合计", "机械合计"}},
        {"装材", {"装材合计"}},
        {"装材损耗", {"装材合计", "装材重量"}},
        {"设备单价", {"设备合计", "设备原价"}},
        {"人工系数", {"合计", "人工合计", "标记"}},
        {"材料系数", {"合计", "材料合计", "标记"}},
        {"机械系数", {"合计", "机械合计", "标记"}},
        {"装材系数", {"装材合计"}},
        {"运杂费率", {"设备合计", "设备运杂费"}},
        {"装材单重", {"装材重量"}},
    };
    return Lookup(table, field);
}

// 类别 lists itself because the prices can overrule the choice: with 设备单价 at 500 and 装材 at 0,
// choosing code 1 stores 3.
const std::vector<const char*>& DeFieldsShownAfterEdit(const CString& field) {
    static const std::map<std::string, FieldList> table = {
        {"类别", {"类别"}},
        {"公式",
         {"数量", "基价", "合计", "人工合计", "材料合计", "机械合计", "装材合计", "装材重量",
          "设备合计", "设备原价", "设备运杂费"}},
        {"人工", {"基价", "合计", "人工合计"}},
        {"材料", {"基价", "合计", "材料合计"}},
        {"机械", {"基价", "合计", "机械合计"}},
        {"装材", {"类别", "装材合计"}},
        {"装材单重", {"装材重量"}},
        {"装材损耗", {"装材合计", "装材重量"}},
        {"设备单价", {"类别", "设备合计", "设备原价", "设备运杂费"}},
        {"人工系数", {"标记", "基价", "合计", "人工合计"}},
        {"材料系数", {"标记", "基价", "合计", "材料合计"}},
        {"机械系数", {"标记", "基价", "合计", "机械合计"}},
        {"装材系数", {"装材合计"}},
        {"运杂费率", {"设备合计", "设备运杂费"}},
    };
    return Lookup(table, field);
}

// These are rounded when stored, so 1.23456 typed into 人工 shows 1.235; a material name typed into
// 装材损耗 gives way to its rate.
bool DeEditShowsStoredValue(const CString& field) {
    static const char* const kNumbers[] = {"人工",     "材料",     "机械",     "综合工日",
                                           "装材",     "装材单重", "装材损耗", "设备单价",
                                           "人工系数", "材料系数", "机械系数", "装材系数",
                                           "运杂费率"};
    for (const char* number : kNumbers)
        if (field == number)
            return true;
    return false;
}
