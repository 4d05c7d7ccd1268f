// Resolutions are counted per object and, for the look-ups by place, kept in a tree per list. What
// a record found is kept in the record's own entry; a resolution's end marks every record that
// found it under way, and a resolution's beginning counts in every record that found it idle.
#include "app/model/Resolutions.h"

#include "app/model/CostLists.h"

#include <algorithm>

namespace calc {

Resolutions::Scope::Scope(Resolutions& resolutions, const CObject& object)
    : m_resolutions(resolutions), m_object(&object) {
    m_resolutions.Begin(object);
}

Resolutions::Scope::~Scope() {
    m_resolutions.End(*m_object);
}

void Resolutions::Begin(const CObject& object) {
    Resolution& resolution = m_resolving[&object];
    if (resolution.times++ != 0)
        return;
    resolution.since = m_records.Tick();
    const int walk = m_walk.IndexOf(object);
    const ObjectPlace place = m_walk.At(walk).place;
    In(place).Set(place.index, resolution.since);
    while (m_walks.Size() < m_walk.Size())
        m_walks.Add();
    m_walks.Set(walk, resolution.since);
    CountResolving(object, 1);
}

void Resolutions::End(const CObject& object) {
    Resolution& resolution = m_resolving[&object];
    if (--resolution.times != 0)
        return;
    EndResolution(resolution.since);
    CountResolving(object, -1);
    m_resolving.erase(&object);
    const int walk = m_walk.IndexOf(object);
    const ObjectPlace place = m_walk.At(walk).place;
    In(place).Set(place.index, 0);
    m_walks.Set(walk, 0);
}

void Resolutions::NoteFound(const CObject& object) {
    const auto found = m_resolving.find(&object);
    if (found == m_resolving.end()) {
        NoteIdle(object);
        return;
    }
    if (!m_records.UnderWay())
        return;
    // Noted where found: the records around it go by it as far as it was being resolved before
    // they began, which AsSeen tells from when it began.
    const AheadRecord& record = m_records.Innermost();
    const uint64_t since = found->second.since;
    if (since < record.BeganAt() &&
        m_found[size_t(record.Id())].resolving.try_emplace(&object, since).second) {
        m_foundBy[since].push_back(record.Id());
        m_records.NoteFinder(record.Id());
    }
}

// A resolution has ended: every record that went by it would take another course now.
void Resolutions::EndResolution(uint64_t since) {
    const auto foundBy = m_foundBy.find(since);
    if (foundBy == m_foundBy.end())
        return;
    for (int record : foundBy->second)
        m_ended.Raise(record, kEnded - int(since));
    m_foundBy.erase(foundBy);
}

// Notes that the innermost computation under way found the object not being resolved; the
// computations around it went by that as well.
void Resolutions::NoteIdle(const CObject& object) {
    if (!m_records.UnderWay())
        return;
    const AheadRecord& record = m_records.Innermost();
    if (!m_idleFoundBy[&object].insert(record.Id()).second)
        return;
    m_found[size_t(record.Id())].idle.push_back(&object);
    m_records.NoteFinder(record.Id());
}

// The object's resolution begins (1) or ends (-1): the records that found it not being resolved
// count it. (None finds it so while it is being resolved.)
void Resolutions::CountResolving(const CObject& object, int by) {
    const auto foundBy = m_idleFoundBy.find(&object);
    if (foundBy == m_idleFoundBy.end())
        return;
    for (int record : foundBy->second)
        m_idleNowResolving.Change(record, by);
}

void Resolutions::NoteLooked(int walk) {
    if (m_records.UnderWay())
        m_found[size_t(m_records.Innermost().Id())].looked.Add(walk);
}

void Resolutions::Ended(const AheadRecord& record) {
    if (m_records.UnderWay()) {
        m_found[size_t(m_records.Innermost().Id())].looked.Merge(
            m_found[size_t(record.Id())].looked);
    }
}

// The resolutions under way when the record began nest, so none found in it has ended while the
// earliest found that has ended began after it did. One begun inside it has ended as it did: an
// object it looked at that is being resolved by a resolution begun since it began was not then.
bool Resolutions::AsSeen(const AheadRecord& record) const {
    if (m_ended.Max(record.Id(), record.LastInside()) > kEnded - int(record.BeganAt()))
        return false;
    if (m_idleNowResolving.Sum(record.Id(), record.LastInside()) > 0)
        return false;
    return !BeingResolvedSince(m_found[size_t(record.Id())].looked, record.BeganAt());
}

bool Resolutions::BeingResolvedSince(ObjectPlace from, uint64_t event) const {
    // A list's places are counted once one of its objects is resolved.
    const auto places = m_places.find(from.list);
    if (places == m_places.end() || from.index >= places->second.Size())
        return false;
    return places->second.Max(from.index, places->second.Size() - 1) > event;
}

bool Resolutions::BeingResolvedSince(const WalkSpans& looked, uint64_t event) const {
    // Mostly no resolution under way began since: one look. The walk indices are counted once an
    // object is resolved.
    if (looked.Spans().empty() || m_walks.Largest() <= event)
        return false;
    return std::any_of(looked.Spans().begin(), looked.Spans().end(), [&](const auto& span) {
        return span.first < m_walks.Size() &&
               m_walks.Max(span.first, std::min(span.second, m_walks.Size() - 1)) > event;
    });
}

void Resolutions::Renote(const AheadRecord& reused) {
    if (m_records.UnderWay()) {
        m_found[size_t(m_records.Innermost().Id())].looked.Merge(
            m_found[size_t(reused.Id())].looked);
    }
}

void Resolutions::Renote(const AheadRecord& finder, const AheadRecord& reused) {
    // The finder ended before the computation under way, whose entry noting adds to.
    const Found& found = m_found[size_t(finder.Id())];
    for (const auto& [object, since] : found.resolving) {
        if (since < reused.BeganAt())
            NoteFound(*object);
    }
    for (const CObject* object : found.idle)
        NoteFound(*object);
}

MaxTree<uint64_t, 0>& Resolutions::In(ObjectPlace place) {
    MaxTree<uint64_t, 0>& places = m_places[place.list];
    for (int added = places.Size(); added < m_lists.Size(place); ++added)
        places.Add();
    return places;
}

} // namespace calc
