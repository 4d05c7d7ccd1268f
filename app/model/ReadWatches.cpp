// Each read is kept once, in the record that read it, and watched in a list per object read;
// a new block of that object goes through the object's list. A failure goes depth first through
// the links to dependents, past records that forward it, marking each record with the earliest
// block whose read failed.
#include "app/model/ReadWatches.h"

#include <algorithm>
#include <utility>

namespace calc {

void ReadWatches::Note(ReadKey key, const Lookup& found) {
    m_records.ForNoting([&](AheadRecord& record) {
        // Defined inside it and every computation around it.
        if (found.block >= record.FirstBlock())
            return;
        if (m_of[size_t(record.Id())].reads.try_emplace(key, found).second)
            Watch(record.Id(), key, found);
    });
}

void ReadWatches::DependOnRead(const AheadRecord& record, ReadKey key, const Lookup& found) {
    if (m_of[size_t(record.Id())].reads.try_emplace(key, found).second)
        Watch(record.Id(), key, found);
}

bool ReadWatches::ReadOnly(const AheadRecord& record, int walk) const {
    const Watched& watched = m_of[size_t(record.Id())];
    if (watched.dependsOnOthers)
        return false;
    for (const auto& read : watched.reads) {
        if (read.first.walk != walk)
            return false;
    }
    return true;
}

void ReadWatches::Watch(int record, ReadKey key, const Lookup& found) {
    if (m_watchers.size() <= size_t(key.walk))
        m_watchers.resize(size_t(m_objects));
    m_watchers[size_t(key.walk)].push_back({record, key, found});
}

void ReadWatches::FailChangedReadsOf(int walk, int block) {
    std::vector<ReadWatch>& watches = m_watchers[size_t(walk)];
    const Block& given = m_variables.At(block);
    size_t kept = 0;
    for (size_t i = 0; i < watches.size(); ++i) {
        const ReadWatch watch = watches[i];
        if (m_of[size_t(watch.record)].rereads == walk ||
            Lookup::Of(block, given, given.values[size_t(watch.key.slot)]) == watch.found) {
            watches[kept++] = watch;
            continue;
        }
        Fail(watch.record, watch.found.block);
    }
    watches.resize(kept);
}

void ReadWatches::Fail(int record, int block) {
    // Depth first; each record is met again (negated, less one) once its dependents have been
    // gone through, to drop those that are dead by then.
    std::vector<int> failing{record};
    while (!failing.empty()) {
        const int next = failing.back();
        failing.pop_back();
        if (next < 0) {
            DropDeadDependents(-next - 1);
            Bury(-next - 1);
            continue;
        }
        const int id = ShortenForwards(next);
        Watched& each = m_of[size_t(id)];
        if (each.dead || block >= each.failedAt)
            continue;
        if (each.rereads >= 0 && each.rereads == m_variables.At(block).walk) {
            each.rereadFailedAt = std::min(each.rereadFailedAt, block);
            continue;
        }
        each.failedAt = block;
        failing.push_back(-id - 1);
        for (const auto& [dependent, bound] : each.dependents) {
            if (block < bound)
                failing.push_back(dependent);
        }
    }
}

void ReadWatches::Ended(AheadRecord& record) {
    // A record that has failed forwards what fails later, or is dead, once it can; a spoiled one
    // is dead once no live record depends on it.
    if (m_of[size_t(record.Id())].failedAt != kHolds)
        DropDeadDependents(record.Id());
    Bury(record.Id());
}

void ReadWatches::DropDeadDependents(int record) {
    Watched& watched = m_of[size_t(record)];
    size_t kept = 0;
    for (const auto& [dependent, bound] : watched.dependents) {
        if (!m_of[size_t(ShortenForwards(dependent))].dead)
            watched.dependents[kept++] = {dependent, bound};
    }
    watched.dependents.resize(kept);
    ForwardToOnlyDependent(record);
}

// A record that has ended and will never be reused, once no live record depends on it, is dead;
// so, in turn, is each record it depends on that has no other live dependent and will never be
// reused either.
void ReadWatches::Bury(int record) {
    std::vector<int> dying{record};
    while (!dying.empty()) {
        const int id = dying.back();
        dying.pop_back();
        Watched& watched = m_of[size_t(id)];
        const AheadRecord& each = m_records[id];
        const bool reusable = watched.failedAt == kHolds && !each.IsSpoiled();
        if (watched.dead || watched.liveDependents > 0 || !each.HasEnded() || reusable)
            continue;
        watched.dead = true;
        for (int source : watched.sources) {
            if (--m_of[size_t(source)].liveDependents == 0)
                dying.push_back(source);
        }
        watched.sources = {};
    }
}

// A record that has ended gains no dependent once it has failed (one that fails is not reused),
// and what it read counts for nothing but its dependents: failed below the bound of its only one,
// whatever fails later is that dependent's alone. Nests of records each inside the last would
// otherwise carry every later failure through each of them.
void ReadWatches::ForwardToOnlyDependent(int record) {
    Watched& watched = m_of[size_t(record)];
    if (!m_records[record].HasEnded() || watched.failedAt == kHolds ||
        watched.dependents.size() != 1 || watched.failedAt >= watched.dependents[0].second)
        return;
    watched.forward = watched.dependents[0].first;
}

// The record that a failure of `record` comes to, past those that forward it; each of those
// forwards straight to it from now on.
int ReadWatches::ShortenForwards(int record) {
    int to = record;
    while (m_of[size_t(to)].forward >= 0)
        to = m_of[size_t(to)].forward;
    while (record != to)
        record = std::exchange(m_of[size_t(record)].forward, to);
    return to;
}

void ReadWatches::Depend(AheadRecord& dependent, AheadRecord& source, int bound) {
    Watched& watched = m_of[size_t(source.Id())];
    watched.dependents.emplace_back(dependent.Id(), bound);
    ++watched.liveDependents;
    m_of[size_t(dependent.Id())].sources.push_back(source.Id());
    m_of[size_t(dependent.Id())].dependsOnOthers = true;
    if (watched.failedAt < bound)
        Fail(dependent.Id(), watched.failedAt);
}

void ReadWatches::ReadAnew(const AheadRecord& own) {
    Watched& watched = m_of[size_t(own.Id())];
    const int next = watched.rereads;
    if (own.IsSpoiled() || m_variables.Latest(next) < own.FirstBlock()) {
        KeepFirstRead(own);
        return;
    }
    watched.rereads = -1;
    watched.rereadFailedAt = kHolds;
    for (auto& [key, found] : watched.reads) {
        if (key.walk == next)
            found = m_variables.Find(key);
    }
    for (ReadWatch& watch : m_watchers[size_t(next)]) {
        if (watch.record == own.Id())
            watch.found = watched.reads[watch.key];
    }
}

void ReadWatches::KeepFirstRead(const AheadRecord& own) {
    Watched& watched = m_of[size_t(own.Id())];
    const int next = std::exchange(watched.rereads, -1);
    const int passed = std::exchange(watched.rereadFailedAt, kHolds);
    std::vector<ReadWatch>& watches = m_watchers[size_t(next)];
    if (passed != kHolds)
        Fail(own.Id(), passed);
    const int latest = m_variables.Latest(next);
    const Block& given = m_variables.At(latest);
    for (size_t i = 0; i < watches.size(); ++i) {
        const ReadWatch watch = watches[i];
        if (watch.record != own.Id() ||
            Lookup::Of(latest, given, given.values[size_t(watch.key.slot)]) == watch.found)
            continue;
        Fail(own.Id(), watch.found.block);
        watches.erase(watches.begin() + std::ptrdiff_t(i--));
    }
}

} // namespace calc
