#include "app/model/WalkOrder.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SummaryNames.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string_view>
#include <vector>

WalkOrder::WalkOrder(CLombDoc& doc) {
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        zxm& subProject = *doc.m_arrZxm[k];
        // The items of the path down to the one in hand, each with the next child to visit.
        std::vector<ObjectPlace> path{{&subProject.m_xms, 0}};
        while (!path.empty()) {
            const ObjectPlace at = path.back();
            if (at.index < at.list->GetSize()) {
                path.push_back({&at.list->GetAt(at.index)->m_xms, 0});
                continue;
            }
            path.pop_back();
            if (path.empty())
                break;
            const ObjectPlace item = path.back();
            const xm& completed = *item.list->GetAt(item.index);
            Add(completed, completed.m_strName.view(), item);
            ++path.back().index;
        }
        Add(subProject, subProject.m_strName.view(), {nullptr, k});
    }
}

const WalkOrder::Entry* WalkOrder::Meant(std::string_view name, const CObject& reader) const {
    const int at = IndexOf(reader);
    int before = -1;
    int after = INT_MAX;
    auto consider = [&](std::string_view objectName) {
        const auto found = m_publishers.find(objectName);
        if (found == m_publishers.end())
            return;
        const std::vector<int>& walk = found->second;
        const auto first = std::lower_bound(walk.begin(), walk.end(), at);
        if (first != walk.begin())
            before = std::max(before, *std::prev(first));
        const auto next = std::upper_bound(walk.begin(), walk.end(), at);
        if (next != walk.end())
            after = std::min(after, *next);
    };
    consider(name);
    if (const std::string_view owner = OwnerOfKind(name); !owner.empty())
        consider(owner);
    if (before >= 0)
        return &m_objects[size_t(before)];
    return after == INT_MAX ? nullptr : &m_objects[size_t(after)];
}

bool WalkOrder::Publishes(std::string_view name) const {
    const std::string_view owner = OwnerOfKind(name);
    return m_publishers.contains(name) || (!owner.empty() && m_publishers.contains(owner));
}

std::vector<int> WalkOrder::PublishersOf(std::string_view name) const {
    std::vector<int> publishers;
    if (const auto found = m_publishers.find(name); found != m_publishers.end())
        publishers = found->second;
    if (const std::string_view owner = OwnerOfKind(name); !owner.empty()) {
        if (const auto found = m_publishers.find(owner); found != m_publishers.end()) {
            std::vector<int> both;
            std::merge(publishers.begin(), publishers.end(), found->second.begin(),
                       found->second.end(), std::back_inserter(both));
            publishers = std::move(both);
        }
    }
    return publishers;
}

std::string_view WalkOrder::OwnerOfKind(std::string_view name) {
    const size_t point = name.rfind('.');
    if (point == std::string_view::npos || SummaryKindSlot(name.substr(point + 1)) < 0)
        return {};
    return name.substr(0, point);
}

void WalkOrder::Add(const CObject& object, std::string_view name, ObjectPlace place) {
    const int walk = static_cast<int>(m_objects.size());
    const std::string_view trimmed = SummaryObjectName(name);
    m_objects.push_back({&object, place, trimmed});
    m_walkIndex.emplace(&object, walk);
    m_publishers[trimmed].push_back(walk);
}
