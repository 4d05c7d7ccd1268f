// The records of a calculation's computations ahead: for each object computed ahead, and each
// rest of a list a look-ahead computed, the blocks it defined, what it read and found, and the
// blocks it left the latest of their objects. Records are kept in the order they began and never
// move; those under way nest, the innermost last. The look-ahead memory (AheadMemory.h) decides
// from them whether a computation can be reused; the resolutions (Resolutions.h), the lacks
// (Lacks.h) and the watched reads (ReadWatches.h) each keep their part of a record. Internal to
// the model library.
#pragma once

#include "app/model/CalcVariables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class CObject;

namespace calc {

struct Lack;

// Elements appended in runs of 1,024 that never move, so that a long calculation does not
// allocate each apart. A run's room is taken as it is used: a short calculation pays for the
// elements it makes, not for the run.
template <class T> class Chunked {
public:
    Chunked() = default;
    Chunked(const Chunked&) = delete;
    Chunked& operator=(const Chunked&) = delete;
    ~Chunked() {
        for (size_t at = 0; at < m_size; ++at)
            (*this)[at].~T();
    }

    size_t size() const { return m_size; }
    T& operator[](size_t at) { return m_chunks[at / kChunk].get()[at % kChunk]; }
    const T& operator[](size_t at) const { return m_chunks[at / kChunk].get()[at % kChunk]; }
    T& back() { return (*this)[m_size - 1]; }
    // Appends a default element.
    T& emplace_back() {
        if (m_size == m_chunks.size() * kChunk) {
            m_chunks.emplace_back(
                static_cast<T*>(::operator new(sizeof(T) * kChunk, std::align_val_t(alignof(T)))));
        }
        T* at = &m_chunks.back().get()[m_size % kChunk];
        ::new (static_cast<void*>(at)) T();
        ++m_size;
        return *at;
    }

private:
    static constexpr size_t kChunk = 1024;
    struct Release {
        void operator()(T* room) const { ::operator delete(room, std::align_val_t(alignof(T))); }
    };
    std::vector<std::unique_ptr<T, Release>> m_chunks;
    size_t m_size = 0;
};

// A map made when first written: most records of a long calculation never write theirs, and an
// empty map takes as much room as a record's other bookkeeping.
template <class Map> class MapWhenWritten {
public:
    bool empty() const { return !m_map || m_map->empty(); }
    auto begin() { return m_map ? m_map->begin() : Empty().begin(); }
    auto end() { return m_map ? m_map->end() : Empty().end(); }
    template <class... Args> auto try_emplace(Args&&... args) {
        return Written().try_emplace(std::forward<Args>(args)...);
    }
    typename Map::mapped_type& operator[](const typename Map::key_type& key) {
        return Written()[key];
    }

private:
    Map& Written() {
        if (!m_map)
            m_map = std::make_unique<Map>();
        return *m_map;
    }
    static Map& Empty() {
        static Map none;
        return none;
    }

    std::unique_ptr<Map> m_map;
};

// Walk indices, as a few runs that cover them and perhaps a few more: enough to tell in a few looks
// whether any of them has had a block since a given time.
class WalkSpans {
public:
    void Add(int walk) { Insert({walk, walk}); }
    void Merge(const WalkSpans& other) {
        for (const auto& span : other.m_spans)
            Insert(span);
    }
    const std::vector<std::pair<int, int>>& Spans() const { return m_spans; }

private:
    static constexpr size_t kMost = 8;

    void Insert(std::pair<int, int> span) {
        auto at = std::lower_bound(m_spans.begin(), m_spans.end(), span);
        // Joins the runs it meets or touches.
        if (at != m_spans.begin() && std::prev(at)->second + 1 >= span.first)
            --at;
        auto last = at;
        while (last != m_spans.end() && last->first <= span.second + 1) {
            span.first = std::min(span.first, last->first);
            span.second = std::max(span.second, last->second);
            ++last;
        }
        at = m_spans.erase(at, last);
        m_spans.insert(at, span);
        if (m_spans.size() <= kMost)
            return;
        // Too many runs: the two nearest become one.
        size_t nearest = 0;
        for (size_t i = 1; i + 1 < m_spans.size(); ++i) {
            if (m_spans[i + 1].first - m_spans[i].second <
                m_spans[nearest + 1].first - m_spans[nearest].second)
                nearest = i;
        }
        m_spans[nearest].second = m_spans[nearest + 1].second;
        m_spans.erase(m_spans.begin() + std::ptrdiff_t(nearest) + 1);
    }

    std::vector<std::pair<int, int>> m_spans; // ascending, apart
};

// An object computed ahead: the blocks its computation defined, what it read from before them,
// and the blocks it left as the latest of their objects (its "tail"), which decide whether later
// blocks of those objects have since hidden its values.
//
// What a computation read is noted in the innermost computation under way. The one around it, and
// one that reuses it, depend on those reads too, as far as they were read from before they began:
// they are linked to it rather than given a copy, so that a chain of computations each inside or
// reusing the last costs no more than the computations themselves. A read that a later block no
// longer gives marks its record and, through the links, every record that depends on it. What a
// computation found being resolved, not being resolved, or without a block, which every
// computation around it goes by too, stays with the record that found it and is looked up by the
// records' places.
struct AheadRecord {
    int begin = 0;
    int end = 0;
    // What its own formula steps read from before it began (ReadWatches).
    MapWhenWritten<std::unordered_map<ReadKey, Lookup, ReadKeyHash>> reads;
    // The earliest block read, by it or by a record it depends on, that a later block no longer
    // gives (as far as it depends on that read); kHolds while every such read holds. Computed
    // again, it would take another course.
    static constexpr int kHolds = std::numeric_limits<int>::max();
    int failedAt = kHolds;
    // The records that depend on its reads, each with a bound: the dependent depends on the reads
    // of blocks before it; and whether it depends on the reads of others.
    std::vector<std::pair<int, int>> dependents;
    bool dependsOnOthers = false;
    // Ended and failed below the bound of its one dependent, which it cannot gain any more: what
    // fails later counts for that dependent alone (ReadWatches::Fail); -1 while it is not so.
    int forward = -1;
    bool ended = false;
    // Ended and failed, as has every record that depends on it: what fails later changes nothing.
    bool dead = false;
    // The object whose reads the record's look-ahead reads anew (AheadMemory::OwnRecord): a block
    // of it defined meanwhile does not end what the record read of it.
    int rereads = -1;
    int rereadFailedAt = kHolds; // the earliest read of it that failed meanwhile
    // What its failed steps found without a block, itself and not in a record begun inside it
    // (Lacks). A step that names what no other object publishes fails whatever else is
    // defined: it is not kept.
    std::vector<Lack*> lacked;
    // Objects it found being resolved since before it began, each with when that resolution
    // began; not in a record begun inside it. A record went by every resolution that a record
    // begun inside it found so, as far as it began before the record did: computed again once one
    // has ended, it would take another course (Resolutions).
    MapWhenWritten<std::unordered_map<const CObject*, uint64_t>> resolvingSeen;
    uint64_t beginEvent = 0;
    // Objects it found itself not being resolved, not in a record begun inside it. A record went
    // by what every record begun inside it found (Resolutions), which is not copied into
    // each, so a chain of records each inside the last costs no more than its records: computed
    // again while one of those objects is being resolved, it would take another course.
    std::vector<const CObject*> foundIdle;
    // Its own blocks changed what it read (an object it found without a block, or a value it
    // read from before it began): computed again it would take another course, so it is never
    // reused.
    bool spoiled = false;
    // Its place among the records, and that of the last record begun inside it: the blocks
    // defined inside it belong to these records, or to no record inside it.
    int id = 0;
    int lastInside = 0;
    // The blocks it left as the latest of their objects, made when first needed (a chain of
    // computations each inside or reusing the last would otherwise list the same blocks over and
    // over) and shared with the rests that reuse it; and the number of blocks when they were last
    // known to stand.
    std::shared_ptr<std::vector<int>> tail;
    int standsAt = 0;
    // The objects of every block it defined or took as its own (its tail's, and a few more): none
    // of them has a block defined since `standsAt` while its tail stands.
    WalkSpans walks;
    // The first record begun before it that a computation of one object inside it reused (and
    // whose blocks it may have made the latest again); its id when none. A rest that holds one is
    // not kept (AheadMemory::EndRest).
    int foreign = 0;
    // The rest of a list a look-ahead computed ahead, not one object: what it notes, the
    // computation around it notes as well, as it would without it.
    bool rest = false;
    // The object whose computation ahead this is (null for the rest of a list).
    const CObject* computing = nullptr;
    uint64_t endEvent = 0;
    // A rest: the rest begun inside it from the next object on, and the computations from before
    // it began that it reused, each with its tail as it stood then (null: as first made), whose
    // blocks from before it began it made the latest again (Adopt).
    AheadRecord* innerRest = nullptr;
    struct Adoption {
        const AheadRecord* record;
        std::shared_ptr<const std::vector<int>> tail;
    };
    std::vector<Adoption> adopted;
};

// The records of one calculation, and the computations ahead under way. A count of events, which
// records and resolutions begin and end with, tells which came first.
class AheadRecords {
public:
    // Begins a record at block `begin`: what is computed from here on is noted in it.
    AheadRecord& Begin(int begin) {
        AheadRecord& record = m_records.emplace_back();
        record.id = Count() - 1;
        record.foreign = record.id;
        record.beginEvent = Tick();
        record.begin = begin;
        m_active.push_back(&record);
        return record;
    }
    // Ends the record begun last at block `end`; the one around it covers its objects too.
    void End(AheadRecord& record, int end) {
        m_active.pop_back();
        if (!m_active.empty())
            m_active.back()->walks.Merge(record.walks);
        record.end = end;
        record.lastInside = Count() - 1;
        record.standsAt = record.end;
    }

    int Count() const { return static_cast<int>(m_records.size()); }
    AheadRecord& operator[](int id) { return m_records[size_t(id)]; }

    // Whether a computation ahead is under way, and the innermost.
    bool UnderWay() const { return !m_active.empty(); }
    AheadRecord& Innermost() { return *m_active.back(); }

    // Calls `note` with each computation under way that notes what is read now: the innermost,
    // and around the rest of a list the computation it is part of.
    template <class Note> void ForNoting(Note note) {
        if (m_active.empty())
            return;
        note(*m_active.back());
        if (!m_active.back()->rest)
            return;
        // A rest inside a rest hands what it noted on when it ends (AheadMemory::HandOver).
        for (auto at = m_active.rbegin() + 1; at != m_active.rend(); ++at) {
            if (!(*at)->rest) {
                note(**at);
                return;
            }
        }
    }

    // The records that found anything: an object being resolved, not being resolved, or without
    // a block.
    void NoteFinder(int id) { m_finders.insert(id); }
    // Whether a record from `first` on found anything.
    bool FoundAny(int first) const { return m_finders.lower_bound(first) != m_finders.end(); }
    // Calls `visit` with each record from `first` to `last` that found anything.
    template <class Visit> void ForFinders(int first, int last, Visit visit) {
        for (auto at = m_finders.lower_bound(first); at != m_finders.end() && *at <= last; ++at)
            visit(m_records[size_t(*at)]);
    }

    // The next event.
    uint64_t Tick() { return ++m_events; }

private:
    Chunked<AheadRecord> m_records;
    std::vector<AheadRecord*> m_active; // the computations ahead under way
    std::set<int> m_finders;
    uint64_t m_events = 0;
};

} // namespace calc
