// What the computations ahead read from before they began, and whether it still holds. A read is
// noted in the innermost computation under way (and, around the rest of a list, in the
// computation it is part of); the computations around it, and those that reuse it, depend on it
// by a link, not a copy, as far as they read from before they began. Each read is watched by its
// object: a later block that no longer gives what it gave marks the record that read it and,
// through the links, every record that depends on reads that early. So a nest of computations each
// inside or reusing the last holds each read once. Records that can gain nothing any more are cut
// out of the links: one that has ended and failed below the bound of its only dependent passes
// later failures straight on, and one whose dependents have all ended and failed is dropped.
// Internal to the model library.
#pragma once

#include "app/model/CalcVariables.h"

#include <cstddef>
#include <vector>

namespace calc {

class AheadRecords;
struct AheadRecord;

class ReadWatches {
public:
    ReadWatches(const CalcVariables& variables, AheadRecords& records, int objects)
        : m_variables(variables), m_records(records), m_objects(objects) {}

    // A read from before a computation ahead began is one its reuse depends on.
    void Note(ReadKey key, const Lookup& found);

    // Watches what `record` read by `key` for as long as the blocks of its object give the same.
    void Watch(AheadRecord& record, ReadKey key, const Lookup& found);

    // The object at `walk` has a new block, `block`: a read of it that the block does not give
    // again no longer holds.
    void Check(int walk, int block) {
        if (size_t(walk) < m_watchers.size())
            CheckWatchers(walk, block);
    }

    // A read of `block` that the record depends on no longer holds: nor does it for the records
    // that depend on the record, as far as they depend on reads of blocks that early.
    void Fail(int record, int block);

    // `dependent` depends on what `source` read of blocks before `bound`.
    void Depend(AheadRecord& dependent, AheadRecord& source, int bound);

    // Drops the dependents of a failed record that are dead: it is dead itself once it has ended
    // and none is left.
    void DropDead(AheadRecord& record);

    // After computing the object at `walk` (-1 for none), for a record whose look-ahead reads the
    // next object anew: where that is the next object and it has a new block inside `own`, `own`
    // depends on that block, which its retry reads, rather than on the one its first step read.
    // Read inside it, the block is no read from before the computations around it.
    void ReadNextAnew(AheadRecord& own, int walk);

private:
    // What a record read by a key and what that gave, for as long as every block of its object
    // defined since gives the same.
    struct ReadWatch {
        int record;
        ReadKey key;
        Lookup found;
    };

    void CheckWatchers(int walk, int block);
    void Saturate(AheadRecord& record);
    int Forwarded(int record);

    const CalcVariables& m_variables;
    AheadRecords& m_records;
    int m_objects;
    std::vector<std::vector<ReadWatch>> m_watchers; // by the object read (walk index)
};

} // namespace calc
