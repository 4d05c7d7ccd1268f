// The cost calculation: how it computes every figure of an estimate, and why it takes time and
// memory in proportion to the estimate whatever its formulas name. Read this before the code. What
// it computes, without any of the memory below, is stated as plain recursion in
// app/model/tests/calc/ReferenceCalculation.h, which the tests compare with this walk figure by
// figure and fault by fault.
//
// Words.
//   object       a sub-project or a project item. Its walk index is its place in the walk order
//                (WalkOrder.h): an item's children before the item, a sub-project's items before
//                the sub-project, the sub-projects in their order.
//   list         the sub-projects of the document, the items of a sub-project, or the children
//                of an item; an object's place is its list and its index there (ObjectPlace).
//   block        the 34 values an object publishes once computed (CalcVariables.h): its total
//                under its name, the others under "name.kind". An object may get several blocks;
//                a formula reads the latest. A block without a figure of its own carries why
//                (NoFigure.h), and its cause: all of that a formula reading it could tell.
//   step         one evaluation of a summary formula over the latest blocks its names mean.
//   computed ahead  computed before the walk reaches it, for a formula that needs its block;
//                its block is a look-ahead block, which follows rules of its own (below).
//   look-ahead   computing the objects after a formula's object in its list, one by one, and
//                retrying the formula after each.
//   in full      computing ahead the very objects a formula's names mean, wherever they stand,
//                while they count as being resolved.
//   resolved     an object is being resolved while its formula's look-ahead and needs run, and
//                while it is computed in full (Resolutions.h). A formula that needs it waits.
//   circle       a formula that needs its own figure, through what it and the objects it reads
//                read and sum.
//   record       one computation ahead as the memory keeps it (AheadRecord.h): of one object, or
//                a rest. The records under way nest; the innermost notes what is read and found.
//   rest         the rest of a list that one look-ahead computed from some object on, kept as a
//                record of its own so that a later look-ahead can reuse it where it reached the
//                end of the list.
//   lack         objects a failed step found without a block (Lacks.h); filled once each has one.
//   finder       a record that found something: an object being resolved, one not being
//                resolved, or objects without a block.
//   looked at    the objects a record's look-aheads computed, or left, by whether they were
//                being resolved: kept as a few runs of walk indices, not as a finder's finds.
//   adopted      the computations from before a record began that it, or a record inside it,
//                reinstated: computed again, it would reinstate them again.
//   tail         the blocks a record left as the latest of their objects, its own and those of
//                the computations it adopted: what reusing it must make the latest again.
//   reused from before  the first record begun before a record that a computation inside it
//                reused; a rest that holds one is not kept, since its blocks were not all its own.
//   spoiled      a record that, computed again, would take another course (its own blocks
//                changed what it read, or what it went by no longer stands): never reused.
//   dependent    a record that depends on another's reads, as far as they are from before it
//                began, by a link with that bound (ReadWatches.h).
//
// The walk. CLombDoc::CalculateCosts runs one CostRun. It walks the sub-projects in order and the
// item tree of each depth first: a leaf item prices itself from its quota rows and its fee table
// (LeafItemFees.cpp), a parent item sums its children's totals, a sub-project its items' columns,
// and an object with a summary formula takes the formula's result instead. A completed object
// publishes its main block. A formula step fails when the formula does not compile, names an
// object without a block, or meets an arithmetic error, on a number or on a value it read.
//
// The look-ahead. At first a formula can read only what the walk completed before it. When its
// step fails, the look-ahead computes the following objects of the same list ahead, each
// publishing a look-ahead block, and retries the formula after each; the first retry that
// succeeds gives the figure. A look-ahead block of an object publishes "人工" without the regional
// labour adjustment and "设备费" as its equipment column; one of a formula item publishes its total
// alone, 0 for every kind, and its subtree is not computed; a formula object whose figure comes
// from the objects before it alone counts 0 while it is excluded or not summed upward (its step
// succeeds at once, or once those are computed in full), and a sub-project without formula is
// summed even while it is excluded. Only what the walk itself computes stands: it computes every
// object computed ahead again when it reaches it, and a computation ahead leaves the totals of an
// object whose own computation is under way as they were, so that computation goes on with what
// it has summed (and reinstating a computation ahead, which touches no totals, leaves the same).
// A look-ahead goes only where the rest of its list could resolve the formula: one that lacks an
// object being resolved waits for it, since only that object's own computation gives it a block,
// and one whose arithmetic fails on what it read looks no further than the last object of its
// list it read.
//
// Computing in full. Where a formula still lacks a figure that could be computed (a name of an
// object in another list, a name of an object the walk completes before a formula computed out of
// turn, or a block computed ahead while what it waited for was not there yet), the objects behind
// those names are computed ahead in full and the step is tried again. In full differs from a
// look-ahead's computation in two things only: it computes the named objects themselves, not the
// rest of a list, and they count as being resolved while it runs, so that a formula reaching back
// to them waits instead of going round; a block that waited is computed again, not reused. So the
// order of the lists changes no figure but those a look-ahead block publishes by its own rules.
//
// Circles. A formula that lacks an object being resolved leaves its object a block that waits
// for that object. When the formula being resolved then reads, or its object sums, a block whose
// root cause waits for itself, it needs its own figure: NoFigureReasons::Reading follows the reads
// from that block back to it and keeps the members in order, once round: the reads pass an object
// once for each block it was given, and an object met again drops the lap since, so each member
// is named once ("甲 → 乙 → 甲", from the formula's own object, or, told of a formula that reads a
// member, from the first member with a formula of its own); members that share a name are named
// by their places, as the warnings of shared names name them. The member the walk meets first is
// computed with the others counted as 0, and the walk computes the others from it.
//
// What is said. A block without a figure carries why; following the reads leads to the cause,
// and the walk reports each formula of its own left without a figure in those words
// (CostFaults.h): the formula fails, it waits for a figure being resolved, it reads one that has
// none, or it is in a circle. It counts as 0, and the walk goes on. The faults the main walk keeps
// (not a look-ahead's, which the walk computes again) are returned in the order met; a total or
// formula result past the 32-bit range is held at the range's limit and said.
//
// The calculation's own rules, beyond a plain walk in list order, each pinned by a test:
//   - A name several objects hold means the one the walk completes last before the formula, else
//     the first after it, on every path: by the walk, ahead or in full (CalculationTest.cpp:
//     LookAhead.ANameGivenByTwoObjectsMeansOneOfThem, ANameOfTwoItemsMeansTheFirstOnEveryPath,
//     AnObjectComputedAgainReadsTheSameObjects; SharedNamesTest.cpp warns of each such read).
//   - A formula naming an object of another list, a later sub-project read by an item among
//     them, takes that object's figure, computed in full (CalculationTest.cpp:
//     LookAhead.AFormulaNamingAnObjectOfAnotherListTakesItsFigure).
//   - A circle is said with its members in order, those that share a name by their places, and
//     so is every formula left without a figure (FormulaFaultTest.cpp:
//     SummaryFormulaFault.FormulasThatNameEachOtherInACircleAreNamed,
//     ACircleIsNamedWithItsMembersInOrder, MembersOfACircleThatShareANameAreNamedByTheirPlaces;
//     FormulaFault.EveryFormulaWithoutAFigureIsNamed).
//   - An arithmetic error on a value read fails the step as one on a number does, and totals
//     reach the formulas unit for unit (CalculationTest.cpp:
//     Calculation.FormulaResultsRoundHalvesAwayFromZeroAndFailuresGiveZero,
//     LargeTotalsKeepEveryUnit); figures past the range are held and said
//     (CalculationRangeTest.cpp).
//
// What is remembered. Computed afresh, each look-ahead would compute the rest of its list again,
// and so would every look-ahead inside it: k formulas that stay unresolved would take about 2^k
// steps. So every computation ahead is kept as a record, and the look-ahead memory (AheadMemory.h)
// reinstates it, making its tail the latest again, wherever computing it again would take the
// same course. A look-ahead that computes its list to the end also keeps the rest of the list,
// from each object it computed on, for a later look-ahead whose formula can gain nothing from it
// (none of the rest's blocks is of an object the formula reads or lacks).
//
// Why a reuse is sound. Computing ahead is deterministic: the document, the walk order and the
// blocks defined inside the computation are the same each time, and a computation reinstated
// inside it leaves what computing that one again would (the same argument, one level in): so
// its tail holds the blocks of the computations it adopted as well, which computing it again
// would make the latest again, wherever inside it they were reinstated, in a rest of a list or
// not. What else its course goes by is three things from outside it, each kept by the part that
// watches it:
//   - the values its formula steps read of blocks defined before it began, every name a step
//     read, whether the step went on to compute or failed on a name without a block, since what
//     the formula does next (what it computes in full, what it waits for) goes by the others as
//     well (ReadWatches.h: a later block of the object that gives another value, or a value that
//     is no figure for another cause, no longer holds; NoFigure.h: a cause is a failing formula
//     by that formula, a circle by its members, a wait by the object waited for and the reads
//     that lead to the wait);
//   - the objects its steps found without a block (Lacks.h: an object never loses its block, so
//     once one has one, the step would go another way);
//   - whether each object it asked about was being resolved, and the objects its look-aheads
//     computed or left by that answer (Resolutions.h: a resolution it found under way has ended,
//     one it found idle has begun, or one of an object looked at is under way that began since
//     it began).
// What a computation goes by is noted in the innermost computation under way (the walk tells the
// memory through NoteStep, NoteWentBy and NoteLooked), and a computation goes by all that the
// computations inside it, and those it reinstated, went by, as far as that is from before it
// began: the reads through links with that bound, the lacks and resolutions by asking over the
// records begun inside it, the objects looked at as a few runs of walk indices that each
// computation hands to the one around it and to the one that reinstates it. While none of the
// three has changed, computing it again would read the same, find the same and ask the same, so
// it would define the same blocks and reinstate the same computations: reinstating its tail gives
// the figures of computing afresh (calc_figures --reference and calc_meaning_fuzz compare the two
// on generated estimates). A computation that already no longer stands as it ends is spoiled and
// never reinstated; spoiled or not, it hands on what it went by, so that each computation around
// it learns of every read made through it. A rest is kept only where its look-ahead computed the
// list to its end (no retry succeeded, nor did the look-ahead stop at the last object its
// formula's arithmetic read) and no computation inside it reinstated one begun before it, and
// reinstated only while, besides, no object of the list from its first on is being resolved by a
// resolution begun since it began and no kept computation of one of those objects has been
// spoiled since it began or replaced since it ended (AheadMemory::ReinstateRest).
//   Two shapes of chain get a rule of their own, which the look-ahead holds to while it computes
// the next object of its list (AheadMemory::NextObjectHold). Where a formula computed ahead
// lacked only that object (LacksOnlyNext), its look-ahead computes it first; the lack would be
// filled at once and spoil the record, so it is set aside, and where the retry fails the record
// depends on what the retry read of that object instead. Where it read only that object and
// failed on its arithmetic (ReadsOnlyNext), the record depends on the block its look-ahead gave
// that object, not the one its first step read. Both are sound for the same reason: computed
// again, the formula's first step would meet the very block its retry met, fail as the retry
// did, and the look-ahead would reinstate that object's computation. Without these, each formula
// of such a chain, computed again, would hand the reads of every computation inside it to each
// one around it.
//
// Why the work stays linear: argued and measured, not proven. Everything a computation notes is
// kept once, with the record that noted it (the objects looked at excepted: a few runs of walk
// indices at most, handed on whole); the computations around it and those that reuse it depend
// on it by a link with a bound, not a copy, and a record that adopted a computation is linked
// from the record around it as it ends; a read that no longer holds marks the records along the
// links once, and records that can gain nothing more are cut out (a record failed below its only
// dependent's bound forwards later failures to it; one that will never be reinstated, failed or
// spoiled, is dead, and let go of, once every record that depends on it is); a reused record's
// tail is listed only when a later block calls for it; and whether a record, or any record begun
// inside it, went by something that has changed since is a few looks in trees over the records
// and the objects (RangeTrees.h). So a nest of computations each inside or reusing the last costs
// what its computations cost. No bound is proven for every estimate: the claim is
// measured on chains and circles of 1,000 and 10,000 formulas, listed in either order, through
// sub-projects, items or both, failing in each way or not, against as many formulas that name
// nothing (bench/calc: BM_CalculateShape, BM_CalculateWithUnresolvedFormulas, and calc_figures
// for the figures), and the tests LookAhead.ChainsOfAnyLengthResolve,
// ReversedCirclesOfAnyLengthAreNamed, ChainsOfFailingFormulasAreNamed,
// ChainsAndCirclesOfMixedFaultsAreNamed and ManyUnresolvedFormulas would take minutes or
// gigabytes otherwise. An estimate whose formulas the walk resolves begins no record, and keeps of
// all this only its blocks and which block hid which: it costs what the walk alone does.
//
// The fee formulas' own look-ahead. A leaf item's fee table is evaluated item by item with its own
// evaluator (LeafItemFees.cpp); a fee formula that fails hands over to xm::EvaluateFees, which
// evaluates the fee items after it, each failing one starting a pass of its own, and retries the
// pending formula after each one that publishes a new amount. Passes nest at most
// kMaxLookAheadDepth (256, LookAheadLimits.h) deep, so a chain of fee formulas cannot exhaust the
// stack: at that depth a failing item starts no pass of its own and the pass goes on with the next
// item, and the main loop evaluates every item in turn after it. What a pass evaluated is
// remembered by a version of the published amounts, so one repeated over the same amounts is not
// done again (MoneyTest.cpp: FeeCalculation.ManyUnresolvedFormulasAreCheap,
// LookAheadGivesTheResultsOfComputingAfresh).
//
// The passes recurse as deep as chains of formulas go; they are coroutines (CalcTask.h) whose
// frames are on the heap, so no estimate exhausts the thread's stack.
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
#include "app/model/LombDoc.h"
#include "app/model/NoFigure.h"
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
    // The number came from what the walk completes before the formula's object alone: its first
    // step, or the step after computing those objects in full; not from a look-ahead, nor from
    // computing in full an object after it.
    bool fromEarlierObjects = false;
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
    CalcTask<void> ComputeOrReuseAhead(ObjectPlace place);
    CalcTask<void> SubProjectAhead(int j);
    CalcTask<void> ItemAhead(xms& list, int j);
    CalcTask<void> ComputeInFull(const calc::Needed& needed);

    // The formula step, which the memory notes as read by the computation under way.
    std::optional<int> Step(const CObject& reader, const CString& formula);
    // What the walk asks of the last step. The questions change nothing: each that goes by
    // whether objects have a block or are being resolved says what its answer went by, which the
    // walk then has the memory note (NoteWentBy).
    bool ReadsWithoutFigure() const;
    bool NothingAheadCanResolve(ObjectPlace place, calc::WentBy& wentBy) const;
    int LastRead(ObjectPlace place, const calc::Reads& reads) const;
    std::vector<calc::Needed> NeededInFull(const CObject& reader, bool onlyBefore,
                                           calc::WentBy& wentBy) const;
    const CObject* WaitedFor(calc::WentBy& wentBy) const;
    // Keeps why the figure of `reader` is no figure of its own after the last step, and has the
    // memory note what that went by; gives the reason's index (-1 for a figure of its own).
    int Classify(const CObject& reader, bool computed);
    // Ends the main walk's formula of an object: notes it when it stays without a figure of its
    // own.
    void Conclude(const calc::FormulaOutcome& outcome, const CObject& object, CostRecordKind kind,
                  const CString& record, const CString& formula);
    void DefineBlock(const CObject& object, const CostTotals& t, calc::BlockKind kind,
                     int noFigure);
    int BeginRecord(const CObject* computing);
    void EndRecord(int record);

    CLombDoc& document;
    calc::CostLists lists;
    const WalkOrder walkOrder;

    FeeCalculation fees; // the fee tables and material tables, read once
    CExprEvaluator evaluator;
    calc::CalcVariables variables;
    calc::NoFigureReasons reasons;
    calc::AheadMemory memory;
    calc::Reads lastReads; // of the last formula step
    calc::StepFailure lastFailure = calc::StepFailure::kNone;
    // Objects whose computation is under way. One computed ahead meanwhile gets back the totals
    // that computation has summed so far.
    std::unordered_map<const CObject*, int> busy;
    int mainCompleted = 0; // the objects the main walk has completed
};
