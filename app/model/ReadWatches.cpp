// The reads of the computations ahead, watched by their objects and failing through the links.
#include "app/model/ReadWatches.h"

#include "app/model/AheadRecord.h"

#include <algorithm>
#include <utility>

namespace calc {

void ReadWatches::Note(ReadKey key, const Lookup& found) {
    m_records.ForNoting([&](AheadRecord& record) {
        // Not to be reused, or defined inside it and every computation around it.
        if (record.spoiled || found.block >= record.begin)
            return;
        if (record.reads.try_emplace(key, found).second)
            Watch(record, key, found);
    });
}

void ReadWatches::Watch(AheadRecord& record, ReadKey key, const Lookup& found) {
    if (m_watchers.size() <= size_t(key.walk))
        m_watchers.resize(size_t(m_objects));
    m_watchers[size_t(key.walk)].push_back({record.id, key, found});
}

void ReadWatches::CheckWatchers(int walk, int block) {
    std::vector<ReadWatch>& watches = m_watchers[size_t(walk)];
    const Block& given = m_variables.At(block);
    size_t kept = 0;
    for (size_t i = 0; i < watches.size(); ++i) {
        const ReadWatch watch = watches[i];
        if (m_records[watch.record].rereads == walk ||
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
            DropDead(m_records[-next - 1]);
            continue;
        }
        AheadRecord& each = m_records[Forwarded(next)];
        if (block >= each.failedAt)
            continue;
        if (each.rereads >= 0 && each.rereads == m_variables.At(block).walk) {
            each.rereadFailedAt = std::min(each.rereadFailedAt, block);
            continue;
        }
        each.failedAt = block;
        failing.push_back(-each.id - 1);
        for (const auto& [dependent, bound] : each.dependents) {
            if (block < bound)
                failing.push_back(dependent);
        }
    }
}

void ReadWatches::DropDead(AheadRecord& record) {
    size_t kept = 0;
    for (const auto& [dependent, bound] : record.dependents) {
        if (!m_records[Forwarded(dependent)].dead)
            record.dependents[kept++] = {dependent, bound};
    }
    record.dependents.resize(kept);
    record.dead = record.ended && kept == 0;
    Saturate(record);
}

// A record that has ended gains no dependent once it has failed (one that fails is not reused),
// and what it read counts for nothing but its dependents: failed below the bound of its only one,
// whatever fails later is that dependent's alone. Nests of records each inside the last would
// otherwise carry every later failure through each of them.
void ReadWatches::Saturate(AheadRecord& record) {
    if (!record.ended || record.failedAt == AheadRecord::kHolds || record.dependents.size() != 1 ||
        record.failedAt >= record.dependents[0].second)
        return;
    record.forward = record.dependents[0].first;
}

// The record that a failure of `record` comes to, past those that pass it on.
int ReadWatches::Forwarded(int record) {
    int to = record;
    while (m_records[to].forward >= 0)
        to = m_records[to].forward;
    while (record != to)
        record = std::exchange(m_records[record].forward, to);
    return to;
}

void ReadWatches::Depend(AheadRecord& dependent, AheadRecord& source, int bound) {
    source.dependents.emplace_back(dependent.id, bound);
    dependent.dependsOnOthers = true;
    if (source.failedAt < bound)
        Fail(dependent.id, source.failedAt);
}

void ReadWatches::ReadNextAnew(AheadRecord& own, int walk) {
    const int next = std::exchange(own.rereads, -1);
    const int passed = std::exchange(own.rereadFailedAt, AheadRecord::kHolds);
    std::vector<ReadWatch>& watches = m_watchers[size_t(next)];
    if (walk == next && !own.spoiled && m_variables.Latest(walk) >= own.begin) {
        for (auto& [key, found] : own.reads) {
            if (key.walk == walk)
                found = m_variables.Find(key);
        }
        for (ReadWatch& watch : watches) {
            if (watch.record == own.id)
                watch.found = own.reads[watch.key];
        }
        return;
    }
    // What it read of the next object stands: as far as blocks defined meanwhile no longer give
    // it, the read fails now.
    if (passed != AheadRecord::kHolds)
        Fail(own.id, passed);
    const int latest = m_variables.Latest(next);
    const Block& given = m_variables.At(latest);
    for (size_t i = 0; i < watches.size(); ++i) {
        const ReadWatch watch = watches[i];
        if (watch.record != own.id ||
            Lookup::Of(latest, given, given.values[size_t(watch.key.slot)]) == watch.found)
            continue;
        Fail(own.id, watch.found.block);
        watches.erase(watches.begin() + std::ptrdiff_t(i--));
    }
}

} // namespace calc
