// What the computations ahead read from before they began, and whether it still holds: a record
// whose reads all hold would read the same computed again. A read is noted in the innermost
// computation under way (and, around the rest of a list, in the computation it is part of),
// spoiled or not; the computations around it, and those that reuse it, depend on it by a link,
// not a copy, as far as they read from before they began. Each read is watched by its object: a
// later block that no longer gives what it gave marks the record that read it and, through the
// links, every record that depends on reads that early. So a nest of computations each inside or
// reusing the last holds each read once. Records that can gain nothing any more are cut out of
// the links: one that has ended and failed below the bound of its only dependent passes later
// failures straight on ("forwards" them), and one that will never be reused (failed or spoiled)
// is dead once every record that depends on it is, and is let go of at once. What each record
// read, and what it depends on, is kept here by its id. Internal to the model library.
#pragma once

#include "app/model/AheadRecord.h"
#include "app/model/CalcVariables.h"

#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calc {

class ReadWatches {
public:
    ReadWatches(const CalcVariables& variables, AheadRecords& records, int objects)
        : m_variables(variables), m_records(records), m_objects(objects) {}

    // One more record of a computation ahead.
    void AddRecord() { m_of.emplace_back(); }

    // A read from before a computation ahead began is one its reuse depends on.
    void Note(ReadKey key, const Lookup& found);

    // The object at `walk` has a new block, `block`: a read of it that the block does not give
    // again no longer holds.
    void FailReadsChangedBy(int walk, int block) {
        if (size_t(walk) < m_watchers.size())
            FailChangedReadsOf(walk, block);
    }

    // `dependent` depends on what `source` read of blocks before `bound`.
    void Depend(AheadRecord& dependent, AheadRecord& source, int bound);

    // The record has ended: once it has failed, its dependents that are dead are dropped.
    void Ended(AheadRecord& record);

    // Whether every read the record depends on still holds.
    bool Holds(const AheadRecord& record) const {
        return m_of[size_t(record.Id())].failedAt == kHolds;
    }
    // Whether a read the record depends on of a block before `block` no longer holds.
    bool FailedBefore(const AheadRecord& record, int block) const {
        return m_of[size_t(record.Id())].failedAt < block;
    }

    // Whether the record read nothing itself and depends on no other record's reads.
    bool ReadNothing(const AheadRecord& record) const {
        const Watched& watched = m_of[size_t(record.Id())];
        return watched.reads.empty() && !watched.dependsOnOthers;
    }
    // Whether what the record read itself is all of the object at `walk`, and it depends on no
    // other record's reads.
    bool ReadOnly(const AheadRecord& record, int walk) const;

    // The record depends on what `key` gives now, `found`, unless it depends on that key already.
    void DependOnRead(const AheadRecord& record, ReadKey key, const Lookup& found);

    // The record's look-ahead reads the object at `walk` anew: until ReadAnew or KeepFirstRead,
    // a block of it defined meanwhile does not end what the record read of it, but is held
    // against it.
    void WillReadAnew(const AheadRecord& record, int walk) {
        m_of[size_t(record.Id())].rereads = walk;
    }

    // The look-ahead of `own` has computed the object it reads anew: where that has a new block
    // inside `own`, `own` depends on that block, which its retry reads, rather than on the one its
    // first step read (read inside it, the block is no read from before the computations around
    // it); else as KeepFirstRead.
    void ReadAnew(const AheadRecord& own);
    // What `own` first read of the object it was to read anew stands: as far as blocks defined
    // meanwhile no longer give it, the read fails now.
    void KeepFirstRead(const AheadRecord& own);

private:
    static constexpr int kHolds = std::numeric_limits<int>::max();

    // What a record read by a key and what that gave, for as long as every block of its object
    // defined since gives the same.
    struct ReadWatch {
        int record;
        ReadKey key;
        Lookup found;
    };

    // What is kept of each record.
    struct Watched {
        // What its own formula steps read from before it began.
        MapWhenWritten<std::unordered_map<ReadKey, Lookup, ReadKeyHash>> reads;
        // The earliest block read, by it or by a record it depends on, that a later block no
        // longer gives (as far as it depends on that read); kHolds while every such read holds.
        // Computed again, it would take another course.
        int failedAt = kHolds;
        // The records that depend on its reads, each with a bound: the dependent depends on the
        // reads of blocks before it; and whether it depends on the reads of others.
        std::vector<std::pair<int, int>> dependents;
        bool dependsOnOthers = false;
        // Ended and failed below the bound of its one dependent, which it cannot gain any more:
        // what fails later counts for that dependent alone (Fail); -1 while it is not so.
        int forward = -1;
        // Ended and never to be reused (failed or spoiled), as is every record that depends on
        // it: what fails later changes nothing. The records it depends on count the dependents
        // that are not dead, so that the last one to die buries them at once (Bury).
        bool dead = false;
        int liveDependents = 0;
        std::vector<int> sources; // one for each link to it
        // The object whose reads the record's look-ahead reads anew (WillReadAnew), -1 for none:
        // a block of it defined meanwhile does not end what the record read of it; the earliest
        // read of it that failed meanwhile.
        int rereads = -1;
        int rereadFailedAt = kHolds;
    };

    void Watch(int record, ReadKey key, const Lookup& found);
    void FailChangedReadsOf(int walk, int block);
    // A read of `block` that the record depends on no longer holds: nor does it for the records
    // that depend on the record, as far as they depend on reads of blocks that early.
    void Fail(int record, int block);
    void DropDeadDependents(int record);
    void Bury(int record);
    void ForwardToOnlyDependent(int record);
    int ShortenForwards(int record);

    const CalcVariables& m_variables;
    AheadRecords& m_records;
    int m_objects;
    Chunked<Watched> m_of;                          // by record
    std::vector<std::vector<ReadWatch>> m_watchers; // by the object read (walk index)
};

} // namespace calc
