// What the formula steps of computations ahead found without a block. A step that names objects
// without a block fails again while any of them stays without, whatever the others hold; an
// object never loses its block, so once every one has one, the computation that found them so,
// and every computation it was begun inside, would take another course and is not reused. Each
// lack stays with the record that found it, and whether one found in a record, or in a record
// begun inside it, has been filled since is one look. Internal to the model library.
#pragma once

#include "app/model/AheadRecord.h"
#include "app/model/RangeTrees.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace calc {

class CalcVariables;

class Lacks {
public:
    Lacks(const CalcVariables& variables, AheadRecords& records, int objects)
        : m_variables(variables), m_records(records), m_objects(objects) {}

    // Notes that the computation under way found the objects at `walks` without a block; nothing
    // where one of them is no object (-1: the step fails whatever else is defined).
    void Note(const std::vector<int>& walks);

    // The object at `walk` has its first block: what lacked only it, or it last, is filled.
    void Fill(int walk) {
        if (size_t(walk) < m_of.size())
            FillLacksOf(walk);
    }

    // One more record of a computation ahead.
    void AddRecord() {
        m_filled.Add();
        m_found.emplace_back();
    }

    // Whether the record itself (not a record begun inside it) found any object without a block.
    bool FoundAny(const AheadRecord& record) const {
        return !m_found[size_t(record.Id())].lacks.empty();
    }
    // Whether all the record itself found without a block is the object at `walk`, once.
    bool FoundOnly(const AheadRecord& record, int walk) const;

    // Whether, since the record or one begun inside it found so, an object found without a block
    // has one: computed again, it would take another course.
    bool LackFilled(const AheadRecord& record) const;

    // While its look-ahead computes the next object, `own`, which found that object alone without
    // a block (FoundOnly), does not count as having found it so: the object's first block would
    // otherwise mark it at once.
    void SetAsideOnlyLack(const AheadRecord& own);
    // Ends setting the lack aside: `dropped`, `own` depends on what the retry read instead; else
    // it found the object without a block after all.
    void TakeBackLack(const AheadRecord& own, bool dropped);

    // The computation under way reuses one begun before it that `finder` is, or was begun
    // inside: it found what `finder` found without a block.
    void Renote(const AheadRecord& finder);

private:
    // Objects a failed step found without a block, and the records that found them so.
    struct Lack {
        std::vector<int> walks;
        std::set<int> records;
        bool filled = false;
    };
    // What a record found itself, not in a record begun inside it, and the lack it set aside.
    struct Found {
        std::vector<Lack*> lacks;
        Lack* setAside = nullptr;
    };

    void FillLacksOf(int walk);

    const CalcVariables& m_variables;
    AheadRecords& m_records;
    int m_objects;
    // By the walk indices joined, and by each walk index; per record, whether a lack found in it
    // has been filled since, and what it found itself, not in a record begun inside it (a step
    // that names what no other object publishes fails whatever else is defined: it is not kept).
    std::unordered_map<std::string, Lack> m_lacks;
    std::vector<std::vector<Lack*>> m_of;
    RisingMaxima m_filled;
    Chunked<Found> m_found;
};

} // namespace calc
