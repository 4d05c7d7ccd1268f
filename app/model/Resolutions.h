// The objects whose figure a running calculation is resolving: a formula's object while its
// look-ahead and the computations its names need run, and each object computed in full for one.
// A formula that needs one of them waits for it, since only that object's own computation gives
// it a figure. A computation ahead goes by whether each object it met was being resolved; it
// would take another course once a resolution it found under way has ended, or one it found not
// under way has begun. So asking whether an object is being resolved changes nothing, and where
// the computation under way goes by the answer, NoteFound (through the memory's NoteWentBy)
// keeps what it found, here by the record's id; such questions of a record and every record
// begun inside it are one look. The objects a look-ahead computes or leaves by the answer are
// kept apart, as runs of walk indices (NoteLooked): a look-ahead asks of every object it passes,
// and a record is asked of them only while a resolution begun since it began is under way.
// Internal to the model library.
#pragma once

#include "app/model/AheadRecord.h"
#include "app/model/RangeTrees.h"
#include "app/model/WalkOrder.h"

#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

class CObject;

namespace calc {

class CostLists;

class Resolutions {
public:
    Resolutions(const WalkOrder& walk, const CostLists& lists, AheadRecords& records)
        : m_walk(walk), m_lists(lists), m_records(records) {}

    // Counts an object as being resolved for as long as it lives; resolutions of one object nest.
    class Scope {
    public:
        Scope(Resolutions& resolutions, const CObject& object);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Resolutions& m_resolutions;
        const CObject* m_object;
    };

    // Whether the object is being resolved.
    bool IsResolving(const CObject& object) const { return m_resolving.contains(&object); }

    // The computation under way goes by whether the object is being resolved, as far as the
    // object was (or was not) being resolved before that computation began.
    void NoteFound(const CObject& object);

    // One more record of a computation ahead.
    void AddRecord() {
        m_ended.Add();
        m_idleNowResolving.Add();
        m_found.emplace_back();
    }

    // Whether the record itself (not a record begun inside it) found any object being resolved
    // since before it began, or not being resolved.
    bool FoundAny(const AheadRecord& record) const {
        const Found& found = m_found[size_t(record.Id())];
        return !found.resolving.empty() || !found.idle.empty();
    }

    // The look-ahead under way computes an object, or leaves it, by whether it is being resolved
    // (at `walk`): the computation under way goes by that, which a resolution of it begun later
    // would change. Kept as runs of walk indices, which the computation around it takes on as
    // the computation ends (Ended) and as it reinstates one (Renote).
    void NoteLooked(int walk);
    // The record begun last has ended: the computation around it goes by what it looked at.
    void Ended(const AheadRecord& record);

    // Whether every resolution the record went by is still under way, and none it found not under
    // way, or looked at, is now.
    bool AsSeen(const AheadRecord& record) const;

    // Whether an object of the list at or after `from` is being resolved now by a resolution
    // begun after `event`.
    bool BeingResolvedSince(ObjectPlace from, uint64_t event) const;
    // Whether an object at the walk indices `looked` is being resolved now by a resolution begun
    // after `event`.
    bool BeingResolvedSince(const WalkSpans& looked, uint64_t event) const;

    // A record reuses `finder`, a record begun inside the computation `reused`: the computation
    // under way goes by what `finder` found, as far as it was found before `reused` began.
    void Renote(const AheadRecord& finder, const AheadRecord& reused);
    // A record reuses the computation `reused`: the computation under way goes by what it looked
    // at.
    void Renote(const AheadRecord& reused);

private:
    struct Resolution {
        int times = 0;
        uint64_t since = 0;
    };
    // What a record found itself, not in a record begun inside it (the objects looked at
    // excepted). A record went by what every record begun inside it found, which is not copied
    // into each, so a chain of records each inside the last costs no more than its records; the
    // objects looked at, a few runs, are handed on whole.
    struct Found {
        // Objects it found being resolved since before it began, each with when that resolution
        // began: computed again once one has ended, it would take another course.
        MapWhenWritten<std::unordered_map<const CObject*, uint64_t>> resolving;
        // Objects it found not being resolved: computed again while one of them is, it would take
        // another course.
        std::vector<const CObject*> idle;
        // The objects its look-aheads, and those of the records inside it and reinstated by it,
        // computed or left by whether they were being resolved: computed again while one of
        // them is being resolved by a resolution begun since it began, it would take another
        // course.
        WalkSpans looked;
    };

    void Begin(const CObject& object);
    void End(const CObject& object);
    void EndResolution(uint64_t since);
    void CountResolving(const CObject& object, int by);
    void NoteIdle(const CObject& object);
    MaxTree<uint64_t, 0>& In(ObjectPlace place);

    const WalkOrder& m_walk;
    const CostLists& m_lists;
    AheadRecords& m_records;
    // Each object being resolved: how many times, and since when.
    std::unordered_map<const CObject*, Resolution> m_resolving;
    // The same objects by their place: per list (null for the sub-projects), when the resolution
    // of the object at each place began (0 for none); and likewise by their walk index.
    std::unordered_map<const xms*, MaxTree<uint64_t, 0>> m_places;
    MaxTree<uint64_t, 0> m_walks;
    Chunked<Found> m_found; // by record
    // The records that found each object not being resolved (their idle): what a record went
    // by is what the records from it to the last begun inside it found. Per record, how many
    // objects it found not being resolved are being resolved now.
    std::unordered_map<const CObject*, std::set<int>> m_idleFoundBy;
    RecordCounts m_idleNowResolving;
    // The records that found each resolution under way (by when it began), and per record the
    // earliest found in it that has ended, as kEnded less when it began (so that the largest is
    // the earliest): resolutions nest, so a record whose resolutions found before it began have
    // all gone on is one look.
    std::unordered_map<uint64_t, std::vector<int>> m_foundBy;
    RisingMaxima m_ended;
    static constexpr int kEnded = std::numeric_limits<int>::max();
};

} // namespace calc
