// The walk is listed once, children before their parent; objects and names are found through
// open-addressed tables made once the walk is known.
#include "app/model/WalkOrder.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SummaryNames.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// Spreads a hash over the high bits, which pick the slot.
constexpr uint64_t kSlotSpread = 0x9E3779B97F4A7C15u;

} // namespace

// Lists every object after all its descendants, without recursion. A sub-project with items A and
// C, where A holds B, gives B, A, C and then the sub-project; the position in this list is the
// walk index used everywhere else.
WalkOrder::WalkOrder(CLombDoc& doc) {
    // The items of the path down to the one in hand, each with the next child to visit.
    std::vector<ObjectPlace> path;
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        zxm& subProject = *doc.m_arrZxm[k];
        path.assign(1, {&subProject.m_xms, 0});
        while (!path.empty()) {
            // A copy, because push_back may move the path's elements.
            const ObjectPlace at = path.back();
            if (at.index < at.list->GetSize()) {
                path.push_back({&at.list->GetAt(at.index)->m_xms, 0});
                continue;
            }
            path.pop_back();
            if (path.empty())
                break;
            // The parent's index was not advanced on the way down, so it still points at the item
            // whose children are now done. It moves on after the item is added.
            const ObjectPlace item = path.back();
            const xm& completed = *item.list->GetAt(item.index);
            Add(completed, completed.m_strName.view(), item);
            ++path.back().index;
        }
        // A null list marks a sub-project, with k its index in m_arrZxm.
        Add(subProject, subProject.m_strName.view(), {nullptr, k});
    }
    Index();
}

void WalkOrder::Index() {
    // A power of two above one and a half times the number of objects, so free slots remain and
    // probing ends. 20 objects ask for 31 and get 32 slots; the shift is then 59, leaving the top
    // 5 bits as slot number.
    const size_t slots = std::bit_ceil(std::max<size_t>(16, m_objects.size() * 3 / 2 + 1));
    m_shift = 64 - std::countr_zero(slots);
    m_walkIndex.assign(slots, {});
    m_names.assign(slots, {});
    std::vector<size_t> nameSlot(m_objects.size());
    for (size_t walk = 0; walk < m_objects.size(); ++walk) {
        const Entry& entry = m_objects[walk];
        if (ObjectSlot& slot = m_walkIndex[SlotOf(*entry.object)]; !slot.object)
            slot = {entry.object, int(walk)};
        // The slot is remembered for the filling pass below. By then the counts have been reset to
        // 0, and SlotOf, which takes a count of 0 for a free slot, could stop too early.
        nameSlot[walk] = SlotOf(entry.name);
        NameSlot& slot = m_names[nameSlot[walk]];
        slot.name = entry.name;
        ++slot.count;
    }
    // Each name's run follows the one before it; filled in walk order, it is ascending.
    int first = 0;
    // Turns counts into starting places: counts 2, 0, 1 give starts 0, 2, 2. Each count restarts
    // at 0 to serve as the filling position and ends at its former value.
    for (NameSlot& slot : m_names) {
        slot.first = first;
        first += slot.count;
        slot.count = 0;
    }
    m_publishers.resize(m_objects.size());
    for (size_t walk = 0; walk < m_objects.size(); ++walk) {
        NameSlot& slot = m_names[nameSlot[walk]];
        m_publishers[size_t(slot.first + slot.count++)] = int(walk);
    }
}

size_t WalkOrder::SlotOf(const CObject& object) const {
    const size_t mask = m_walkIndex.size() - 1;
    size_t slot = size_t((uint64_t(reinterpret_cast<uintptr_t>(&object)) * kSlotSpread) >> m_shift);
    while (m_walkIndex[slot].object && m_walkIndex[slot].object != &object)
        slot = (slot + 1) & mask;
    return slot;
}

// Returns the name's slot or the free one where its probing ends. A slot is in use by its count,
// not its name, since a name may be empty.
size_t WalkOrder::SlotOf(std::string_view name) const {
    const size_t mask = m_names.size() - 1;
    size_t slot = size_t((uint64_t(std::hash<std::string_view>()(name)) * kSlotSpread) >> m_shift);
    while (m_names[slot].count > 0 && m_names[slot].name != name)
        slot = (slot + 1) & mask;
    return slot;
}

// Asking for an object that was not walked is a caller's error and throws.
int WalkOrder::IndexOf(const CObject& object) const {
    const ObjectSlot& slot = m_walkIndex[SlotOf(object)];
    if (!slot.object)
        throw std::out_of_range("WalkOrder: an object outside the walk");
    return slot.walk;
}

// An unknown name lands on a slot with count 0 and gives an empty span. The span looks into
// m_publishers, so it must not outlive this object.
std::span<const int> WalkOrder::NamedBy(std::string_view name) const {
    const NameSlot& slot = m_names[SlotOf(name)];
    return {m_publishers.data() + slot.first, size_t(slot.count)};
}

// Picks the nearest namesake before the reader, or failing that the nearest after it. With
// namesakes at 2, 5 and 9, a reader at 7 gets 5, one at 1 gets 2, and one at 5 gets 2, as a reader
// is not matched with itself.
const WalkOrder::Entry* WalkOrder::Meant(std::string_view name, const CObject& reader) const {
    const int at = IndexOf(reader);
    int before = -1;
    int after = INT_MAX;
    auto consider = [&](std::string_view objectName) {
        const std::span<const int> walk = NamedBy(objectName);
        if (walk.empty())
            return;
        const auto first = std::lower_bound(walk.begin(), walk.end(), at);
        if (first != walk.begin())
            before = std::max(before, *std::prev(first));
        const auto next = std::upper_bound(walk.begin(), walk.end(), at);
        if (next != walk.end())
            after = std::min(after, *next);
    };
    consider(name);
    // A name ending in a summary kind may also mean the object named before the point; both
    // compete by position.
    if (const std::string_view owner = OwnerOfKind(name); !owner.empty())
        consider(owner);
    if (before >= 0)
        return &m_objects[size_t(before)];
    return after == INT_MAX ? nullptr : &m_objects[size_t(after)];
}

bool WalkOrder::Publishes(std::string_view name) const {
    const std::string_view owner = OwnerOfKind(name);
    return !NamedBy(name).empty() || (!owner.empty() && !NamedBy(owner).empty());
}

std::vector<int> WalkOrder::PublishersOf(std::string_view name) const {
    const std::span<const int> named = NamedBy(name);
    std::vector<int> publishers(named.begin(), named.end());
    if (const std::string_view owner = OwnerOfKind(name); !owner.empty()) {
        if (const std::span<const int> owners = NamedBy(owner); !owners.empty()) {
            std::vector<int> both;
            // Both runs are ascending and merging keeps them so. No index appears twice, as an
            // object is filed under one name.
            std::merge(publishers.begin(), publishers.end(), owners.begin(), owners.end(),
                       std::back_inserter(both));
            publishers = std::move(both);
        }
    }
    return publishers;
}

std::string_view WalkOrder::OwnerOfKind(std::string_view name) {
    // Splits at the last point, so earlier points stay in the owner's name. The result looks into
    // the argument's text.
    const size_t point = name.rfind('.');
    if (point == std::string_view::npos || SummaryKindSlot(name.substr(point + 1)) < 0)
        return {};
    return name.substr(0, point);
}

// Must be called in walk order, as the place in m_objects becomes the walk index.
void WalkOrder::Add(const CObject& object, std::string_view name, ObjectPlace place) {
    m_objects.push_back({&object, place, SummaryObjectName(name)});
}
