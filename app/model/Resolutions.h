// The objects whose figure a running calculation is resolving: a formula's object while its
// look-ahead and the computations its names need run, and each object computed in full for one.
// A formula that needs one of them waits for it, since only that object's own computation gives
// it a figure. A computation ahead goes by whether each object it met was being resolved; it
// would take another course once a resolution it found under way has ended, or one it found not
// under way has begun, so what each computation found is kept here, with the record that found
// it, and such questions of a record and every record begun inside it are one look. Internal to
// the model library.
#pragma once

#include "app/model/RangeTrees.h"
#include "app/model/WalkOrder.h"

#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

class CObject;

namespace calc {

class AheadRecords;
class CostLists;
struct AheadRecord;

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

    // Whether the object is being resolved, without noting it anywhere.
    bool Contains(const CObject& object) const { return m_resolving.contains(&object); }

    // Whether the object is being resolved; the computation under way goes by it, as far as the
    // object was (or was not) being resolved before that computation began.
    bool IsResolving(const CObject& object);

    // One more record of a computation ahead.
    void AddRecord() {
        m_ended.Add();
        m_idleNowResolving.Add();
    }

    // Whether every resolution the record went by is still under way, and none it found not under
    // way is now.
    bool AsSeen(const AheadRecord& record) const;

    // Whether an object of the list at or after `from` has been resolved since `event`.
    bool Since(ObjectPlace from, uint64_t event);

    // A record reuses `finder`, a record begun inside the computation `reused`: the computation
    // under way goes by what `finder` found, as far as it was found before `reused` began.
    void Renote(AheadRecord& finder, const AheadRecord& reused);

private:
    struct Resolution {
        int times = 0;
        uint64_t since = 0;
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
    // of the object at each place began (0 for none).
    std::unordered_map<const xms*, MaxTree<uint64_t, 0>> m_places;
    // The records that found each object not being resolved (their foundIdle): what a record went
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
