// The names a summary formula (of a sub-project or a project item) reads: every sub-project and
// project item publishes its total under its name, blanks trimmed at both ends, and its other
// figures under its name, a point and a kind ("线路工程.安装"). The calculation publishes exactly
// these, and the formula cells refuse a name that is none of them.
#pragma once

#include "platform/base/CString.h"

#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>

class CLombDoc;

// The kinds of figure after an object's name and a point, in the order they follow its total.
inline constexpr const char* kSummaryKinds[] = {
    "设备费",         "建筑",           "安装",           "其它",     "电气",       "线路",
    "调试费",         "材差",           "装材",           "定额人工", "定额材料",   "定额机械",
    "人工",           "材料",           "机械",           "设备",     "设备运杂费", "甲供",
    "年价差",         "主设备",         "其它设备",       "进口设备", "新型设备",   "主设备运杂费",
    "其它设备运杂费", "进口设备运杂费", "新型设备运杂费", "主设备费", "其它设备费", "进口设备费",
    "新型设备费",     "综合工日",       "调试工日"};
// An object's total and its kinds.
inline constexpr int kSummaryBlockSize = 1 + int(std::size(kSummaryKinds));

// 1 + the index of a kind's name, or -1 for a name that is no kind.
int SummaryKindSlot(std::string_view kind);

// An object's name as its figures are published: without the blanks at either end.
std::string_view SummaryObjectName(std::string_view name);

// What the user is told of a name that no object publishes, quoting at most its first 30
// characters.
CString NotPublishedText(std::string_view name);

// The names one document's formulas may read.
class SummaryNames {
public:
    explicit SummaryNames(const CLombDoc& doc);
    // Whether some object publishes `name`: an object's name alone, or followed by a point and
    // a kind.
    bool Publishes(std::string_view name) const;

private:
    std::unordered_set<std::string> m_objects;
};
