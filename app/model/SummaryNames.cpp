// The kinds are one table of names; a document's published names are gathered once into a set.
#include "app/model/SummaryNames.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"

#include "platform/base/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <unordered_map>

// Decides whether a name stands for an object of the estimate or for one of an object's cost
// kinds. The constructor gathers the trimmed names of all sub-projects and items once, so a later
// edit needs a new SummaryNames. Publishes looks there for the whole name, then for an object, a
// point and a kind that SummaryKindSlot knows.
int SummaryKindSlot(std::string_view kind) {
    static const std::unordered_map<std::string_view, int> slots = [] {
        std::unordered_map<std::string_view, int> map;
        for (int k = 0; k < kSummaryBlockSize - 1; ++k)
            map.emplace(kSummaryKinds[k], k + 1);
        return map;
    }();
    auto found = slots.find(kind);
    return found == slots.end() ? -1 : found->second;
}

// The result is a view into the caller's text and must not outlive it. "  A b " gives first 2 and
// last 4, so three characters, "A b"; a name of blanks alone gives an empty view.
std::string_view SummaryObjectName(std::string_view name) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = name.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return name.substr(first, name.find_last_not_of(blanks) + 1 - first);
}

CString NotPublishedText(std::string_view name) {
    return "“" + CString(AbridgedUtf8(name, 30)) + "”不是子项目或项目的名称，也不是它们的费用";
}

SummaryNames::SummaryNames(const CLombDoc& doc) {
    struct Walk {
        std::unordered_set<std::string>& names;
        // Calls itself for the items below each item, so every level lands in the same set.
        void Items(const xms& items) {
            for (int i = 0; i < items.GetSize(); ++i) {
                const xm& item = *items.GetAt(i);
                names.emplace(SummaryObjectName(item.m_strName.view()));
                Items(item.m_xms);
            }
        }
    } walk{m_objects};
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const zxm& subProject = *doc.m_arrZxm[k];
        m_objects.emplace(SummaryObjectName(subProject.m_strName.view()));
        walk.Items(subProject.m_xms);
    }
}

bool SummaryNames::Publishes(std::string_view name) const {
    if (m_objects.contains(std::string(name)))
        return true;
    // The last point splits the name, so an object whose own name has a point still works:
    // "A.B.kind" asks for object "A.B".
    const size_t point = name.rfind('.');
    return point != std::string_view::npos && SummaryKindSlot(name.substr(point + 1)) >= 0 &&
           m_objects.contains(std::string(name.substr(0, point)));
}
