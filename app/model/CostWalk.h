// The cost calculation: how it computes every figure of an estimate, and why it takes time and
// memory in proportion to the estimate whatever its formulas name. Read this before the code.
//
// The walk. CLombDoc::CalculateCosts runs one CostRun. It walks the sub-projects in order and the
// item tree of each depth first, children before their parent (WalkOrder.h numbers the objects in
// that order): a leaf item prices itself from its quota rows and its fee table, a parent item sums
// its children's totals, a sub-project its items' columns, and an object with a summary formula
// takes the formula's result instead. A completed object publishes its figures as one block of 34
// values (CalcVariables.h): its total under its name, the others under "name.kind". A formula step
// reads, by each name, the latest block of the object the name means; a name several objects hold
// means the one the walk completes last before the formula, else the first after it, whether the
// formula is computed by the walk, ahead or in full.
//
// The look-ahead. At first a formula can read only what the walk completed before it. When its
// step fails, the look-ahead computes the following objects of the same list ahead, each
// publishing a look-ahead block by its own rules, and retries the formula after each; the first
// retry that succeeds gives the figure. Only what the walk itself computes stands: it computes the
// objects computed ahead again when it reaches them.
// A look-ahead goes only where the rest of its list could resolve the formula: one that lacks an
// object whose figure is being resolved waits for it, since only that object's own computation
// gives it a block, and one whose arithmetic fails on what it read looks no further than the last
// object of its list it read.
//
// Computing in full. Where a formula still lacks a figure that could be computed (a name in another
// list, or a block computed ahead while what it needed was not there yet), the objects behind those
// names are computed ahead in full, their own formulas resolved the same way, and the step is tried
// again. So the order of the lists changes no figure but those a look-ahead block publishes by its
// own rules. A formula's object, and each object computed in full for it, is being resolved until
// that ends (Resolutions.h); a formula that needs its own figure, through what it reads and what
// the objects it reads sum, is a circle.
//
// Why a figure is missing. A block without a figure of its own carries why (NoFigure.h): it waits
// for an object being resolved, its formula fails, or it read or summed a block without one.
// Following the reads leads to the cause, and the walk reports each formula left without a figure
// in those words, a circle with its members in order. It counts as 0, and the walk goes on.
//
// What is remembered, and why that makes it linear. Computed afresh, each look-ahead would compute
// the rest of its list again, and so would every look-ahead inside it: k formulas that stay
// unresolved would take about 2^k steps. So every computation ahead is kept as a record
// (AheadRecord.h), and the look-ahead memory (AheadMemory.h) reuses it, making its blocks the
// latest again, wherever computing it again would take the same course: while every value it read
// from before it began still reads the same (ReadWatches.h), nothing it found without a block has
// got one (Lacks.h), and every resolution it went by stands as it found it (Resolutions.h). The
// figures are therefore those of computing afresh. A look-ahead also keeps the rest of its list,
// from each object it computed on, for a later look-ahead whose formula can gain nothing from it.
// Everything a computation notes is kept once, with the record that noted it: the computations
// around it and those that reuse it depend on it by a link with a bound, not a copy; a read that
// no longer holds marks the records along the links once, cutting out those that can gain nothing
// more; a reused record's tail, the blocks it left the latest, is listed only when a later block
// calls for it; and whether a record, or any record begun inside it, went by something that has
// changed since is one look in a tree over the records (RangeTrees.h). So a nest of computations
// each inside or reusing the last costs what its computations cost, and chains and circles of
// formulas, listed in either order and failing or not, cost about what as many formulas that name
// nothing do (bench/calc). An estimate whose formulas the walk resolves begins no record, and keeps
// of all this only its blocks and which block hid which: it costs what the walk alone does.
//
// The passes recurse as deep as chains of formulas go; they are coroutines (CalcTask.h) whose
// frames are on the heap, so no estimate exhausts the thread's stack. The faults the main walk
// keeps (not a look-ahead's, which the walk computes again) are returned in the order met; a total
// or formula result past the 32-bit range is held at the range's limit.
//
// This header declares the run and its walk. Internal to the model library.
#pragma once

#include "app/model/AheadMemory.h"
#include "app/model/AheadRecord.h"
#include "app/model/CalcTask.h"
#include "app/model/CalcVariables.h"
#include "app/model/CostFaults.h"
#include "app/model/CostLists.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/FeeCalculation.h"
#include "app/model/Lacks.h"
#include "app/model/LombDoc.h"
#include "app/model/NoFigure.h"
#include "app/model/ReadWatches.h"
#include "app/model/Resolutions.h"
#include "app/model/WalkOrder.h"

#include "platform/base/CString.h"

#include <optional>
#include <unordered_map>
#include <vector>

class CObject;
class xms;
struct CostTotals;

namespace calc {

// Why a formula step failed.
enum class StepFailure {
    kNone,
    kSyntax,     // the formula does not compile
    kUndefined,  // it names what no block defines yet
    kArithmetic, // its arithmetic fails on the values it reads
};

// The outcome of a summary formula: its number, or none, and why its object's figure is no
// figure of its own (-1 when it is).
struct FormulaOutcome {
    std::optional<int> number;
    bool direct = false; // its first step gave the number
    int noFigure = -1;
};

// An object to compute ahead in full before a formula is tried again.
struct Needed {
    ObjectPlace place;
    const CObject* object;
    bool stale; // its block waited for a figure that is there now: computed again, not reused
};

// Counts an object into a set for as long as it lives.
class Counted {
public:
    Counted(std::unordered_map<const CObject*, int>& set, const CObject& object)
        : m_set(set), m_object(&object) {
        ++m_set[m_object];
    }
    ~Counted() {
        if (--m_set[m_object] == 0)
            m_set.erase(m_object);
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    std::unordered_map<const CObject*, int>& m_set;
    const CObject* m_object;
};

} // namespace calc

// One calculation of a document: its variables, its look-ahead memory and its walk.
struct CLombDoc::CostRun {
public:
    explicit CostRun(CLombDoc& doc);
    CostRun(const CostRun&) = delete;
    CostRun& operator=(const CostRun&) = delete;

    // Computes every total of the document; gives the faults the main walk kept.
    CostFaults Run();

private:
    // The passes.
    CalcTask<void> Calculate();
    CalcTask<int> List(xms& items, CostTotals& sums, const CObject& owner, bool subProjectLevel);
    CalcTask<calc::FormulaOutcome> Formula(const CObject& object, const CString& formula,
                                           ObjectPlace place);
    CalcTask<std::optional<int>> LookAhead(ObjectPlace place);
    CalcTask<void> ComputeAhead(ObjectPlace place);
    CalcTask<void> SubProjectAhead(int j);
    CalcTask<void> ItemAhead(xms& list, int j);
    CalcTask<void> ComputeInFull(const calc::Needed& needed);

    std::optional<int> Step(const CObject& reader, const CString& formula);
    bool ReadsWithoutFigure() const;
    bool NothingAheadCanResolve(ObjectPlace place);
    int LastRead(ObjectPlace place, const calc::Reads& reads);
    void NoteLacking(int walk);
    std::vector<calc::Needed> Lacking(const CObject& reader, bool onlyBefore);
    int Classify(const CObject& reader, bool computed);
    // Ends the main walk's formula of an object: notes it when it stays without a figure of its
    // own.
    void Conclude(const calc::FormulaOutcome& outcome, const CObject& object, CostRecordKind kind,
                  const CString& record, const CString& formula);
    void DefineBlock(const CObject& object, const CostTotals& t, calc::BlockKind kind,
                     int noFigure);
    calc::AheadRecord& BeginRecord(const CObject* computing, calc::AheadRecord* aroundRest);
    void EndRecord(calc::AheadRecord& record);

    CLombDoc& document;
    calc::CostLists lists;
    const WalkOrder walkOrder;

    FeeCalculation fees; // the fee tables and material tables, read once
    CExprEvaluator evaluator;
    calc::CalcVariables variables;
    calc::NoFigureReasons reasons;
    calc::AheadMemory memory;
    // The memory's parts that the walk tells what its formula steps read and find.
    calc::Resolutions& resolutions;
    calc::Lacks& lacks;
    calc::ReadWatches& watches;
    calc::Reads lastReads; // of the last formula step
    calc::StepFailure lastFailure = calc::StepFailure::kNone;
    // Objects whose computation is under way. One computed ahead meanwhile gets back the totals
    // that computation has summed so far.
    std::unordered_map<const CObject*, int> busy;
    int mainCompleted = 0; // the objects the main walk has completed
};
