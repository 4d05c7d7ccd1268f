// The look-ahead memory of a running cost calculation: what was computed ahead, kept to be reused
// where computing it again would take the same course. A computation ahead of one object, and the
// rest of a list a look-ahead computed, is a record (AheadRecord.h); it is reinstated while
// nothing it went by has changed: every read it depends on still gives what it gave
// (ReadWatches.h), nothing it found without a block has one (Lacks.h), and every resolution it
// went by stands as it found it, those of the objects its look-aheads looked at included
// (Resolutions.h). Reinstated, its blocks and those of the computations it adopted are made the
// latest of their objects again, as computing it again would leave them, and the computations
// around it depend on what it went by. CostWalk.h tells why that is sound.
//   The memory holds those three parts and the records, and is the walk's only way to them: the
// walk defines blocks, notes what its formula steps read, what their next moves went by and what
// its look-aheads looked at, begins, ends and reinstates computations, all through the
// operations below, naming records by their ids. Each part keeps its own state by the record's
// id, and the memory asks each about its own. What the memory keeps of a record itself is how to
// make its blocks the latest again: its tail, the objects it defined, and the computations it
// adopted. Internal to the model library.
#pragma once

#include "app/model/AheadRecord.h"
#include "app/model/CalcVariables.h"
#include "app/model/Lacks.h"
#include "app/model/RangeTrees.h"
#include "app/model/ReadWatches.h"
#include "app/model/Resolutions.h"
#include "app/model/WalkOrder.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CObject;

namespace calc {

class CostLists;

// What a formula's next move went by besides its reads, for the computation under way to note
// (AheadMemory::NoteWentBy): the objects it found without a block, and those whose being resolved,
// or not, it decided by: each found so by itself, or as objects of the rest of its list that a
// look-ahead computes unless they are being resolved (NoteLooked).
struct WentBy {
    std::vector<int> lacked; // walk indices
    std::vector<const CObject*> resolving;
    std::vector<int> looked; // walk indices
};

class AheadMemory {
public:
    AheadMemory(CalcVariables& variables, const WalkOrder& walk, const CostLists& lists)
        : m_variables(variables), m_walk(walk), m_lists(lists),
          m_resolutions(walk, lists, m_records), m_lacks(variables, m_records, walk.Size()),
          m_watches(variables, m_records, walk.Size()) {}
    AheadMemory(const AheadMemory&) = delete;
    AheadMemory& operator=(const AheadMemory&) = delete;

    // Whether a computation ahead is under way.
    bool UnderWay() const { return m_records.UnderWay(); }

    // Defines a block, in the computation ahead under way if any; the watched reads and the lacks
    // learn what it changes.
    void Define(Block block) {
        Define(std::move(block), m_records.UnderWay() ? m_records.Innermost().Id() : -1);
    }

    // What the computation ahead under way goes by, noted in the innermost one (a read also in
    // the computation a rest of a list is part of); the computations around it go by it as well,
    // taking it on as it ends or asking over the records begun inside them. Outside a computation
    // ahead nothing is noted.
    //
    // A formula step read what `reads` says: each value its names gave, and the objects it found
    // without a block.
    void NoteStep(const Reads& reads);
    // A formula's next move went by `wentBy`.
    void NoteWentBy(const WentBy& wentBy);

    // A look-ahead computes the object at `walk`, or leaves it, by whether it is being resolved:
    // the computation under way goes by that, whichever the answer. (A resolution of it that ends
    // before the computation is reused changes nothing; one under way then, begun since the
    // computation began, would: Resolutions::AsSeen.)
    void NoteLooked(int walk) { m_resolutions.NoteLooked(walk); }

    // Whether the object is being resolved. Asking notes nothing: where the computation under way
    // goes by the answer, NoteWentBy or NoteLooked says so.
    bool IsResolving(const CObject& object) const { return m_resolutions.IsResolving(object); }
    // Counts an object as being resolved for as long as it lives: within a pass of the run that
    // owns the memory, which outlives every pass.
    class Resolving {
    public:
        Resolving(AheadMemory& memory, const CObject& object)
            : m_scope(memory.m_resolutions, object) {}

    private:
        Resolutions::Scope m_scope;
    };

    // Begins the record of the computation ahead of `object`, or of the rest of a list from its
    // next object on: what is read is noted in it from here on. Gives the record's id, by which
    // the walk names it while it is under way and after.
    int BeginComputation(const CObject& object) { return Begin(&object).Id(); }
    int BeginRest() { return Begin(nullptr).Id(); }
    // Ends the record begun last, `record`: what no longer holds spoils it, and the computations
    // around it depend on what it read from before they began.
    void End(int record);
    // Whether the record would take another course computed again: it is never reused.
    bool IsSpoiled(int record) const { return m_records[record].IsSpoiled(); }

    // Where the object was computed ahead already and nothing that computation went by has
    // changed since, makes its blocks the latest of their objects again, as computing it again
    // would leave them (defining a block where a later one hid one of them), and gives true.
    bool Reinstate(const CObject& object);
    // Keeps the ended computation ahead of the object, `record`, to be reinstated, unless it is
    // spoiled.
    void KeepForReuse(const CObject& object, int record);
    // Forgets the computation ahead of the object: it is computed again when next needed.
    void Forget(const CObject& object);

    // Where the rest of the list from `from` on was computed ahead before, stands as it would be
    // computed now, and retrying the formula that last read `lastTry` could change nothing over
    // it (none of its blocks is of an object the formula reads or lacks), makes its blocks the
    // latest again, as Reinstate does, and gives true.
    bool ReinstateRest(ObjectPlace from, const Reads& lastTry);
    // The rest of the list from the object `from` on, `rest`, has ended; `toTheEnd`: the
    // look-ahead computed it to the end of the list (no retry succeeded, nor did the look-ahead
    // stop at the last object its formula read), and a later look-ahead may reinstate it.
    void EndRest(const CObject& from, int rest, bool toTheEnd);

    // A look-ahead's temporary hold on what the computation ahead of its own formula's object
    // goes by of the next object of the list, which the look-ahead computes first and which
    // decides what that computation depends on: where the formula's first step lacked only that
    // object (LacksOnlyNext), or read it alone and failed on its arithmetic (ReadsOnlyNext).
    // Told each step of the look-ahead in turn, and finished before the look-ahead ends its
    // rests; it names the computation by its id.
    class NextObjectHold {
    public:
        NextObjectHold(AheadMemory& memory, ObjectPlace place, const Reads& firstTry);
        NextObjectHold(const NextObjectHold&) = delete;
        NextObjectHold& operator=(const NextObjectHold&) = delete;

        // Whether the first step lacked only the next object: such a look-ahead keeps the rest of
        // its list as well, for the look-ahead of a formula before it in a chain to reuse after
        // its own retry.
        bool LacksOnlyNext() const { return m_lacking >= 0; }
        // The look-ahead has computed the object at `walk` ahead.
        void Computed(int walk);
        // The retry is not tried: nothing the formula read has changed.
        void RetrySkipped() { Let(false); }
        // The retry failed, having read `retried`.
        void RetryFailed(const Reads& retried);
        // The look-ahead ends.
        void Finish();

    private:
        void Let(bool dropped);

        AheadMemory& m_memory;
        int m_lacking = -1;   // the computation, while its lack of the next object is set aside
        int m_lacked = -1;    // the next object's walk index
        int m_readsNext = -1; // the computation, until the next object has been computed
        int m_next = -1;      // the next object's walk index
    };

private:
    // No record: past every record's id.
    static constexpr int kNone = std::numeric_limits<int>::max();

    // What the memory keeps of a record to make its blocks the latest of their objects again.
    struct Kept {
        // The blocks it left as the latest of their objects (its tail), made when first needed (a
        // chain of computations each inside or reusing the last would otherwise list the same
        // blocks over and over) and shared with the records that adopt it; and the number of
        // blocks when they were last known to stand.
        std::shared_ptr<std::vector<int>> tail;
        int standsAt = 0;
        // The objects of every block it defined or took as its own (its tail's, and a few more):
        // none of them has a block defined since `standsAt` while its tail stands.
        WalkSpans walks;
        // The first record begun before it that a computation of one object inside it reused (and
        // whose blocks it may have made the latest again); kNone for none. A rest that holds one
        // is not kept (EndRest).
        int reusedFromBefore = kNone;
        // The computations from before it began that it reinstated, each with its tail as it
        // stood then (null: as first made), whose blocks from before it began it made the latest
        // again (Adopt); the records ended inside it that reinstated such a computation or hold
        // one that did, as far as that computation began before it; and the earliest computation
        // reinstated so by it or inside it (kNone for none). Made when first needed: most
        // records adopt none.
        struct Adoption {
            int record;
            std::shared_ptr<const std::vector<int>> tail;
        };
        struct Adoptions {
            std::vector<Adoption> adopted;
            std::vector<int> inside;
        };
        std::unique_ptr<Adoptions> adoptions;
        int earliestAdopted = kNone;
        Adoptions& Adopting() {
            if (!adoptions)
                adoptions = std::make_unique<Adoptions>();
            return *adoptions;
        }
        // A rest: when it ended, among the events of the calculation.
        uint64_t restEndedAt = 0;
    };

    AheadRecord& Begin(const CObject* computing);
    void Define(Block block, int record) {
        const int index = m_variables.Size();
        const int walk = block.walk;
        const DefinedWhile when = m_records.UnderWay()     ? DefinedWhile::kAhead
                                  : m_records.Count() == 0 ? DefinedWhile::kWalkAlone
                                                           : DefinedWhile::kWalk;
        if (m_variables.Define(std::move(block), when) < 0)
            m_lacks.Fill(walk);
        else
            m_watches.FailReadsChangedBy(walk, index);
        if (!m_records.UnderWay())
            return;
        const AheadRecord& innermost = m_records.Innermost();
        Kept& kept = m_kept[size_t(innermost.Id())];
        kept.walks.Add(walk);
        // Blocks of a record begun before it, made the latest again inside a computation of one
        // object, are reused from before it (and adopted: Adopt); in a rest, only adopted.
        if (record < innermost.Id() && !innermost.IsRest())
            kept.reusedFromBefore = std::min(kept.reusedFromBefore, record);
    }

    const AheadRecord* LacksOnlyNext(ObjectPlace place, const Reads& lastTry) const;
    const AheadRecord* ReadsOnlyNext(ObjectPlace place, const Reads& lastTry) const;
    // The object after the one at `place` in its list.
    const CObject& NextOf(ObjectPlace place) const;
    bool DependOnRetryOfNext(const AheadRecord& own, int walk, const Reads& retried);
    bool StillValid(const AheadRecord& record) const;
    void AroundTakesOnReused(AheadRecord& record);
    void AroundTakesOn(AheadRecord& record);
    void TakeOn(AheadRecord& around, AheadRecord& record);
    std::vector<int>& OwnTail(const AheadRecord& record);
    std::vector<int> FirstTail(const AheadRecord& record) const;
    bool TailStands(const AheadRecord& record) const;
    void Reassert(AheadRecord& record);
    void Adopt(AheadRecord& record);
    bool DefinesAny(const AheadRecord& record, const Reads& lastTry) const;
    void NoteForgotten(const CObject& object, bool spoiled);
    bool ForgottenSince(ObjectPlace from, const AheadRecord& rest) const;

    CalcVariables& m_variables;
    const WalkOrder& m_walk;
    const CostLists& m_lists;
    AheadRecords m_records;
    Resolutions m_resolutions;
    Lacks m_lacks;
    ReadWatches m_watches;
    Chunked<Kept> m_kept; // by record
    // The computation ahead of each object to be reused.
    std::unordered_map<const CObject*, AheadRecord*> m_ahead;
    // The rest of a list computed ahead to its end, each object in turn from the one it is keyed
    // by, as the look-ahead of a formula that is never retried, or that lacked only the next
    // object, does.
    std::unordered_map<const CObject*, AheadRecord*> m_restAhead;
    // For each list, when the computation ahead of each of its objects was last forgotten: as
    // spoiled, or as replaced by another. A rest holding a spoiled one, or one replaced after it
    // ended, is not what the rest computed again would give.
    struct Forgotten {
        RisingMaxima spoiled;
        RisingMaxima replaced;
    };
    std::unordered_map<const xms*, Forgotten> m_forgotten;
};

} // namespace calc
