// The records of a calculation's computations ahead: for each object computed ahead, and each
// rest of a list a look-ahead computed, its place among the records and the blocks defined inside
// it. Records are kept in the order they began and never move; those under way nest, the
// innermost last. What a computation read, found and left is kept by the part of the look-ahead
// memory that it concerns, by the record's id: the watched reads (ReadWatches.h), the lacks
// (Lacks.h), the resolutions (Resolutions.h) and the memory itself, which decides from what they
// say whether a computation can be reused (AheadMemory.h). Internal to the model library.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <utility>
#include <vector>

class CObject;

namespace calc {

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
    auto begin() const { return m_map ? m_map->cbegin() : Empty().cbegin(); }
    auto end() const { return m_map ? m_map->cend() : Empty().cend(); }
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
// whether any of them has had a block since a given time. Kept in place: every record has two.
class WalkSpans {
public:
    void Add(int walk) { Insert({walk, walk}); }
    void Merge(const WalkSpans& other) {
        for (const auto& span : other.Spans())
            Insert(span);
    }
    std::span<const std::pair<int, int>> Spans() const { return {m_spans.data(), m_size}; }

private:
    static constexpr size_t kMost = 8;

    void Insert(std::pair<int, int> span) {
        const auto begin = m_spans.begin();
        const auto end = begin + std::ptrdiff_t(m_size);
        auto at = std::lower_bound(begin, end, span);
        // Joins the runs it meets or touches.
        if (at != begin && std::prev(at)->second + 1 >= span.first)
            --at;
        auto last = at;
        while (last != end && last->first <= span.second + 1) {
            span.first = std::min(span.first, last->first);
            span.second = std::max(span.second, last->second);
            ++last;
        }
        if (at == last) {
            std::move_backward(at, end, end + 1);
            ++m_size;
        } else {
            std::move(last, end, at + 1);
            m_size -= size_t(last - at) - 1;
        }
        *at = span;
        if (m_size <= kMost)
            return;
        // Too many runs: the two nearest become one.
        size_t nearest = 0;
        for (size_t i = 1; i + 1 < m_size; ++i) {
            if (m_spans[i + 1].first - m_spans[i].second <
                m_spans[nearest + 1].first - m_spans[nearest].second)
                nearest = i;
        }
        m_spans[nearest].second = m_spans[nearest + 1].second;
        std::move(begin + std::ptrdiff_t(nearest) + 2, begin + std::ptrdiff_t(m_size),
                  begin + std::ptrdiff_t(nearest) + 1);
        --m_size;
    }

    std::array<std::pair<int, int>, kMost + 1> m_spans; // ascending, apart; one more while joining
    size_t m_size = 0;
};

// A computation ahead: of one object, or of the rest of a list a look-ahead computed. The record
// is its place among the records and the span of blocks defined inside it; what it read, found
// and left, and whether it can be reused, each part of the look-ahead memory keeps by the
// record's id (ReadWatches.h, Lacks.h, Resolutions.h, AheadMemory.h). Only the records (below)
// change it: they begin and end it and, for the memory, mark it spoiled.
class AheadRecord {
public:
    // Its place among the records, and that of the last record begun inside it: the blocks
    // defined inside it belong to these records, or to no record inside it.
    int Id() const { return m_id; }
    int LastInside() const { return m_lastInside; }
    // The blocks defined inside it: from FirstBlock up to EndBlock (not included), once ended.
    int FirstBlock() const { return m_firstBlock; }
    int EndBlock() const { return m_endBlock; }
    // When it began among the events of the calculation (AheadRecords::Tick).
    uint64_t BeganAt() const { return m_beganAt; }
    // The object whose computation ahead this is; null for the rest of a list (IsRest), which
    // notes what the computation around it notes as well, as it would without it.
    const CObject* Computing() const { return m_computing; }
    bool IsRest() const { return m_computing == nullptr; }
    bool HasEnded() const { return m_ended; }
    // Computed again, it would take another course (what it read or found has changed, or a
    // computation inside it would): it is never reused. Marked by the memory as it ends, and as
    // the computations inside it end; never unmarked.
    bool IsSpoiled() const { return m_spoiled; }

private:
    friend class AheadRecords;

    int m_id = 0;
    int m_lastInside = 0;
    int m_firstBlock = 0;
    int m_endBlock = 0;
    uint64_t m_beganAt = 0;
    const CObject* m_computing = nullptr;
    bool m_ended = false;
    bool m_spoiled = false;
};

// The records of one calculation, and the computations ahead under way. A count of events, which
// records and resolutions begin and end with, tells which came first.
class AheadRecords {
public:
    // Begins a record at block `firstBlock`, of the object `computing` (null: the rest of a
    // list): what is computed from here on is noted in it.
    AheadRecord& Begin(int firstBlock, const CObject* computing) {
        AheadRecord& record = m_records.emplace_back();
        record.m_id = Count() - 1;
        record.m_beganAt = Tick();
        record.m_firstBlock = firstBlock;
        record.m_computing = computing;
        m_active.push_back(&record);
        return record;
    }
    // Ends the record begun last at block `endBlock`.
    void End(AheadRecord& record, int endBlock) {
        m_active.pop_back();
        record.m_endBlock = endBlock;
        record.m_lastInside = Count() - 1;
        record.m_ended = true;
    }
    // Computed again, the record would take another course: it is never reused.
    void Spoil(AheadRecord& record) { record.m_spoiled = true; }

    int Count() const { return static_cast<int>(m_records.size()); }
    AheadRecord& operator[](int id) { return m_records[size_t(id)]; }
    const AheadRecord& operator[](int id) const { return m_records[size_t(id)]; }

    // Whether a computation ahead is under way, and the innermost.
    bool UnderWay() const { return !m_active.empty(); }
    AheadRecord& Innermost() { return *m_active.back(); }
    const AheadRecord& Innermost() const { return *m_active.back(); }

    // Calls `note` with each computation under way that notes what is read now: the innermost,
    // and around the rest of a list the computation it is part of.
    template <class Note> void ForNoting(Note note) {
        if (m_active.empty())
            return;
        note(*m_active.back());
        if (!m_active.back()->IsRest())
            return;
        // A rest inside a rest hands what it noted on when it ends (AheadMemory::AroundTakesOn).
        for (auto at = m_active.rbegin() + 1; at != m_active.rend(); ++at) {
            if (!(*at)->IsRest()) {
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
