// The walk of the cost calculation and its passes: the main walk over the sub-projects and their
// item trees, the formula step, the look-ahead over the rest of a list, the computations ahead and
// in full, and the reasons a formula is left without a figure. CostWalk.h tells the design.
#include "app/model/CostWalk.h"

#include "app/model/MoneyMath.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SummaryNames.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

using namespace calc;

namespace {

using model::ClampToInt;

// Adds a counted child into its parent: the parent's total by `totalIncrement`, every other
// total by the child's.
void AddInto(CostTotals& to, const CostTotals& from, int64_t totalIncrement) {
    auto add = [](int& sum, int value) { sum = ClampToInt(int64_t{sum} + value); };
    add(to.m_nTotal, ClampToInt(totalIncrement));
    add(to.m_nBuilding, from.m_nBuilding);
    add(to.m_nEquipmentColumn, from.m_nEquipmentColumn);
    add(to.m_nInstall, from.m_nInstall);
    add(to.m_nOther, from.m_nOther);
    add(to.m_nElectrical, from.m_nElectrical);
    add(to.m_nLine, from.m_nLine);
    add(to.m_nCommissioning, from.m_nCommissioning);
    add(to.m_nQuotaLabour, from.m_nQuotaLabour);
    add(to.m_nQuotaMaterial, from.m_nQuotaMaterial);
    add(to.m_nQuotaMachine, from.m_nQuotaMachine);
    add(to.m_nTerrainLabour, from.m_nTerrainLabour);
    add(to.m_nTerrainMaterial, from.m_nTerrainMaterial);
    add(to.m_nTerrainMachine, from.m_nTerrainMachine);
    add(to.m_nPreFeeLabour, from.m_nPreFeeLabour);
    add(to.m_nPreFeeMaterial, from.m_nPreFeeMaterial);
    add(to.m_nPreFeeMachine, from.m_nPreFeeMachine);
    add(to.m_nRegionalLabour, from.m_nRegionalLabour);
    add(to.m_nEquipment, from.m_nEquipment);
    add(to.m_nEquipmentFreight, from.m_nEquipmentFreight);
    add(to.m_nMainEquipment, from.m_nMainEquipment);
    add(to.m_nOtherEquipment, from.m_nOtherEquipment);
    add(to.m_nImportedEquipment, from.m_nImportedEquipment);
    add(to.m_nNewEquipment, from.m_nNewEquipment);
    add(to.m_nMainEquipmentFreight, from.m_nMainEquipmentFreight);
    add(to.m_nOtherEquipmentFreight, from.m_nOtherEquipmentFreight);
    add(to.m_nImportedEquipmentFreight, from.m_nImportedEquipmentFreight);
    add(to.m_nNewEquipmentFreight, from.m_nNewEquipmentFreight);
    add(to.m_nOwnerSupplied, from.m_nOwnerSupplied);
    add(to.m_nInstallMaterial, from.m_nInstallMaterial);
    add(to.m_nPriceDifference, from.m_nPriceDifference);
    add(to.m_nAnnualPriceDifference, from.m_nAnnualPriceDifference);
    to.m_fLabourDays += from.m_fLabourDays;
    to.m_fCommissioningDays += from.m_fCommissioningDays;
}

// The columns that make up a sub-project's total.
int64_t ColumnSum(const CostTotals& t) {
    return int64_t{t.m_nBuilding} + t.m_nEquipmentColumn + t.m_nInstall + t.m_nOther;
}

// Every item below an object, depth first.
template <class Visit> void EachItem(xms& items, Visit visit) {
    std::vector<xms*> lists{&items};
    while (!lists.empty()) {
        xms* list = lists.back();
        lists.pop_back();
        for (int i = 0; i < list->GetSize(); ++i) {
            visit(*list->GetAt(i));
            lists.push_back(&list->GetAt(i)->m_xms);
        }
    }
}

// Every total of an object's tree: the object's own, then its items' depth first.
template <class Visit> void EachTotals(CostTotals& own, xms& items, Visit visit) {
    visit(own);
    EachItem(items, [&](xm& item) { visit(item.m_totals); });
}

} // namespace

CLombDoc::CostRun::CostRun(CLombDoc& doc)
    : document(doc), lists(doc), walkOrder(doc), fees(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb),
      reasons(variables, walkOrder, lists), memory(variables, walkOrder, lists) {}

CostFaults CLombDoc::CalculateCosts() {
    return CostRun(*this).Run();
}

CostFaults CLombDoc::CostRun::Run() {
    // Every object defines one block in the main walk.
    variables.Reserve(size_t(walkOrder.Size()));
    fees.NoteMissingLinks(document.m_arrZxm);
    Calculate().Run();
    return fees.FaultWatch().Faults();
}

// The main walk.

CalcTask<void> CLombDoc::CostRun::Calculate() {
    CostFaultWatch& watch = fees.FaultWatch();
    for (int k = 0; k < document.m_arrZxm.GetSize(); ++k) {
        zxm& subProject = *document.m_arrZxm[k];
        CostTotals& t = subProject.m_totals;
        Counted busyWithIt(busy, subProject);
        subProject.ResetTotals();
        co_await List(subProject.m_xms, t, subProject, true);
        if (subProject.m_bExcluded) {
            subProject.ResetTotals();
        } else if (!subProject.m_strFormula.IsEmpty()) {
            subProject.ResetTotals();
            const FormulaOutcome outcome =
                co_await Formula(subProject, subProject.m_strFormula, {nullptr, k});
            if (outcome.number)
                t.m_nTotal = *outcome.number;
            Conclude(outcome, subProject, CostRecordKind::kSubProject, subProject.m_strName,
                     subProject.m_strFormula);
            t.m_nOther = t.m_nTotal;
        }
        t.m_nEquipmentColumn = ClampToInt(int64_t{t.m_nEquipment} + t.m_nEquipmentFreight);
        t.m_nTotal = ClampToInt(ColumnSum(t));
        watch.NoteTotals(CostRecordKind::kSubProject, subProject.m_strName, t);
        DefineBlock(subProject, t, BlockKind::kMain, -1);
        document.m_dTotalCost = t.m_nTotal;
        document.m_docinfo.m_fTotalCost = static_cast<float>(document.m_dTotalCost);
    }
}

CostTotals SubProjectTotals(const zxm& subProject) {
    CostTotals totals = subProject.m_totals;
    if (subProject.m_bExcluded || !subProject.m_strFormula.IsEmpty())
        return totals;
    CostTotals sums;
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i) {
        const xm& item = *subProject.m_xms.GetAt(i);
        if (!item.m_bNoRollUp)
            AddInto(sums, item.m_totals, 0);
    }
    totals.m_nInstallMaterial = sums.m_nInstallMaterial;
    totals.m_nQuotaLabour = sums.m_nQuotaLabour;
    totals.m_nQuotaMaterial = sums.m_nQuotaMaterial;
    totals.m_nQuotaMachine = sums.m_nQuotaMachine;
    totals.m_nTerrainLabour = sums.m_nTerrainLabour;
    totals.m_nTerrainMaterial = sums.m_nTerrainMaterial;
    totals.m_nTerrainMachine = sums.m_nTerrainMachine;
    totals.m_nPreFeeLabour = sums.m_nPreFeeLabour;
    totals.m_nPreFeeMaterial = sums.m_nPreFeeMaterial;
    totals.m_nPreFeeMachine = sums.m_nPreFeeMachine;
    return totals;
}

// The items of a sub-project (`subProjectLevel`: their columns add up to its total) or the
// children of an item (their totals do), each computed depth first and summed into `sums`
// unless it is not summed upward. Gives why the sums are no figure of their own (-1 when they
// are): the first summed item without one.
CalcTask<int> CLombDoc::CostRun::List(xms& items, CostTotals& sums, const CObject& owner,
                                      bool subProjectLevel) {
    int noFigure = -1;
    for (int i = 0; i < items.GetSize(); ++i) {
        xm& item = *items.GetAt(i);
        CostTotals& t = item.m_totals;
        std::optional<Counted> busyWithIt;
        if (!item.IsLeaf() || !item.m_strFormula.IsEmpty())
            busyWithIt.emplace(busy, item);
        item.ResetTotals();
        int itemNoFigure = -1;
        if (item.IsLeaf())
            item.ComputeFeeVariables(fees);
        else
            itemNoFigure = co_await List(item.m_xms, t, item, false);
        if (!item.m_strFormula.IsEmpty()) {
            item.ResetTotals();
            const FormulaOutcome outcome = co_await Formula(item, item.m_strFormula, {&items, i});
            if (outcome.number)
                t.m_nTotal = *outcome.number;
            Conclude(outcome, item, CostRecordKind::kItem, item.m_strName, item.m_strFormula);
            t.m_nOther = t.m_nTotal;
            itemNoFigure = outcome.noFigure;
        }
        fees.FaultWatch().NoteTotals(CostRecordKind::kItem, item.m_strName, t);
        DefineBlock(item, t, BlockKind::kMain, itemNoFigure);
        if (item.m_bNoRollUp)
            continue;
        AddInto(sums, t, subProjectLevel ? ColumnSum(t) : t.m_nTotal);
        const int block = variables.Size() - 1;
        if (noFigure < 0 && variables.At(block).noFigure >= 0)
            noFigure = reasons.Reading(owner, block);
    }
    co_return noFigure;
}

void CLombDoc::CostRun::DefineBlock(const CObject& object, const CostTotals& t, BlockKind kind,
                                    int noFigure) {
    Block block;
    const bool ahead = kind != BlockKind::kMain;
    // The main walk's block is the object's figure: a fault in it is told where the walk meets
    // it, and a formula read from it says nothing more.
    const bool main = !ahead && !memory.UnderWay();
    // The main walk completes the objects in walk order.
    block.walk = main ? mainCompleted : walkOrder.IndexOf(object);
    block.object = &object;
    block.noFigure = main ? -1 : noFigure;
    if (block.noFigure >= 0)
        block.cause = reasons.CauseOf(block.noFigure);
    if (main) {
        ++mainCompleted;
    }
    block.values = BlockValues(t, kind);
    memory.Define(std::move(block));
}

// A summary formula.

// The formula of `object` (at `place`): the step, then the look-ahead over the rest of its
// list; where it still lacks a figure that can be computed, the objects behind it are computed
// in full and the step is tried again.
CalcTask<FormulaOutcome> CLombDoc::CostRun::Formula(const CObject& object, const CString& formula,
                                                    ObjectPlace place) {
    FormulaOutcome outcome;
    outcome.number = Step(object, formula);
    outcome.fromEarlierObjects = outcome.number.has_value();
    if (outcome.fromEarlierObjects && !ReadsWithoutFigure())
        co_return outcome;
    AheadMemory::Resolving resolvingThis(memory, object);
    // Computed out of turn, it first gets what the walk would have completed before it.
    if (!outcome.number) {
        WentBy wentBy;
        const std::vector<Needed> before = NeededInFull(object, true, wentBy);
        memory.NoteWentBy(wentBy);
        for (const Needed& each : before)
            co_await ComputeInFull(each);
        if (!before.empty()) {
            outcome.number = Step(object, formula);
            outcome.fromEarlierObjects = outcome.number.has_value();
        }
    }
    if (!outcome.number) {
        WentBy wentBy;
        const bool nothingAhead = NothingAheadCanResolve(place, wentBy);
        memory.NoteWentBy(wentBy);
        if (!nothingAhead) {
            outcome.number = co_await LookAhead(place);
            // Where the look-ahead did not resolve it: what it reads as things stand now.
            if (!outcome.number)
                outcome.number = Step(object, formula);
        }
    }
    WentBy wentBy;
    const std::vector<Needed> needed = NeededInFull(object, false, wentBy);
    memory.NoteWentBy(wentBy);
    if (!needed.empty()) {
        for (const Needed& each : needed)
            co_await ComputeInFull(each);
        outcome.number = Step(object, formula);
        outcome.fromEarlierObjects = false;
    }
    outcome.noFigure = Classify(object, outcome.number.has_value());
    co_return outcome;
}

// The formula step: the formula over the latest block of the object each of its names means,
// rounded to a whole number (halves away from zero). It fails when the formula does not compile,
// names an object without a block, or meets an arithmetic error, on a number or on a variable's
// value.
std::optional<int> CLombDoc::CostRun::Step(const CObject& reader, const CString& formula) {
    evaluator.SetExpression(formula);
    lastReads = Reads();
    lastFailure = StepFailure::kSyntax;
    if (evaluator.IsFailed())
        return std::nullopt;
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        const std::optional<ReadKey> key = ReadKeyOf(walkOrder, reader, name.view());
        if (!key) {
            lastReads.undefined.emplace_back(name.str(), -1);
            continue;
        }
        const Lookup found = variables.Find(*key);
        if (found.block < 0)
            lastReads.undefined.emplace_back(name.str(), key->walk);
        else
            lastReads.values.push_back({name.str(), *key, found});
    }
    // Noted even where a name lacks a block: what the formula does next (NeededInFull, Classify)
    // goes by what the others gave.
    memory.NoteStep(lastReads);
    if (!lastReads.undefined.empty()) {
        lastFailure = StepFailure::kUndefined;
        return std::nullopt;
    }
    for (const Read& read : lastReads.values)
        evaluator.SetVariable(read.found.value, CString(read.name));
    const double value = evaluator.Evaluate();
    if (evaluator.IsFailed() || evaluator.GetErrorCode() != 0 || !std::isfinite(value)) {
        lastFailure = StepFailure::kArithmetic;
        return std::nullopt;
    }
    lastFailure = StepFailure::kNone;
    return crt::RoundToInt(value);
}

bool CLombDoc::CostRun::ReadsWithoutFigure() const {
    return std::any_of(lastReads.values.begin(), lastReads.values.end(),
                       [](const Read& read) { return !read.found.figure; });
}

// What the last step of the formula of `reader` lacks that can be computed in full now: the
// objects behind the names that have no block yet, unless they are being resolved, and the
// objects whose block waited for a figure that is there now. `onlyBefore`: only the objects the
// walk completes before the reader. `wentBy`: what the answer went by.
std::vector<Needed> CLombDoc::CostRun::NeededInFull(const CObject& reader, bool onlyBefore,
                                                    WentBy& wentBy) const {
    std::vector<Needed> needed;
    auto add = [&](ObjectPlace place, const CObject* object, bool stale) {
        const bool known = std::any_of(needed.begin(), needed.end(),
                                       [&](const Needed& each) { return each.object == object; });
        if (!known)
            needed.push_back({place, object, stale});
    };
    for (const auto& [name, walk] : lastReads.undefined) {
        if (walk < 0)
            continue;
        const WalkOrder::Entry& meant = walkOrder.At(walk);
        if (onlyBefore && !walkOrder.Before(*meant.object, reader))
            continue;
        wentBy.lacked.push_back(walk);
        wentBy.resolving.push_back(meant.object);
        if (!memory.IsResolving(*meant.object))
            add(meant.place, meant.object, false);
    }
    if (onlyBefore)
        return needed;
    for (const Read& each : lastReads.values) {
        const Lookup& found = each.found;
        if (found.figure)
            continue;
        const NoFigure& cause = reasons.RootCauseOfBlock(found.block);
        const CObject* read = variables.At(found.block).object;
        if (cause.kind != NoFigure::Kind::kWaitsFor || cause.object == &reader)
            continue;
        // What it waits for, and what it read, unless the first is being resolved, are what the
        // computation under way goes by.
        wentBy.resolving.push_back(cause.object);
        if (memory.IsResolving(*cause.object))
            continue;
        wentBy.resolving.push_back(read);
        if (memory.IsResolving(*read))
            continue;
        add(walkOrder.Of(*read).place, read, true);
    }
    return needed;
}

// Why the figure of `reader` is no figure of its own after its formula's last step (-1 when it
// is): the step succeeded over figures, or it failed, or it read a block without a figure.
int CLombDoc::CostRun::Classify(const CObject& reader, bool computed) {
    if (!computed && lastFailure == StepFailure::kSyntax)
        return reasons.Add({NoFigure::Kind::kFails, -1, &reader, {}, -1});
    if (!computed && lastFailure == StepFailure::kUndefined) {
        WentBy wentBy;
        const CObject* waitsFor = WaitedFor(wentBy);
        memory.NoteWentBy(wentBy);
        if (waitsFor)
            return reasons.Add({NoFigure::Kind::kWaitsFor, -1, waitsFor, {}, -1});
        return reasons.Add({NoFigure::Kind::kFails, -1, &reader, {}, -1});
    }
    for (const Read& read : lastReads.values) {
        if (!read.found.figure)
            return reasons.Reading(reader, read.found.block);
    }
    if (computed)
        return -1;
    return reasons.Add({NoFigure::Kind::kFails, -1, &reader, {}, -1});
}

// Of the objects the last step found without a block, the first one being resolved, which the
// formula waits for; null where it waits for none, or where a name means no object (the formula
// fails whatever is defined). `wentBy`: what the answer went by.
const CObject* CLombDoc::CostRun::WaitedFor(WentBy& wentBy) const {
    const CObject* waitsFor = nullptr;
    for (const auto& [name, walk] : lastReads.undefined) {
        if (walk < 0)
            return nullptr;
        wentBy.lacked.push_back(walk);
        if (waitsFor)
            continue;
        const CObject& lacked = *walkOrder.At(walk).object;
        wentBy.resolving.push_back(&lacked);
        if (memory.IsResolving(lacked))
            waitsFor = &lacked;
    }
    return waitsFor;
}

void CLombDoc::CostRun::Conclude(const FormulaOutcome& outcome, const CObject& object,
                                 CostRecordKind kind, const CString& record,
                                 const CString& formula) {
    CostFaultWatch& watch = fees.FaultWatch();
    if (!watch.Listening() || outcome.noFigure < 0)
        return;
    // Past the faults named in full one is only counted: its reason is not looked for.
    const CString reason =
        watch.Wants() ? reasons.Describe(object, formula, outcome.noFigure, evaluator) : CString();
    watch.NoteFailing(FailingSummaryFormula{kind, record, formula, reason});
}

// The look-ahead.

// Whether computing the rest of the list after the formula's object at `place` could not
// resolve its last step: the step lacks an object being resolved, which only that object's own
// computation gives a block, or its arithmetic failed on objects none of which stands in the
// rest of the list. The formula then goes without a look-ahead. `wentBy`: what the answer went by.
bool CLombDoc::CostRun::NothingAheadCanResolve(ObjectPlace place, WentBy& wentBy) const {
    if (lastFailure == StepFailure::kUndefined) {
        for (const auto& [name, walk] : lastReads.undefined) {
            if (walk < 0)
                continue;
            // The computation under way goes by whether each is being resolved, either way. One
            // of the rest of the list found not being resolved is one the look-ahead computes, as
            // its loop notes (NoteLooked).
            const WalkOrder::Entry& lacked = walkOrder.At(walk);
            const bool inRest = lacked.place.list == place.list && lacked.place.index > place.index;
            const bool resolving = memory.IsResolving(*lacked.object);
            if (inRest && !resolving) {
                wentBy.looked.push_back(walk);
                continue;
            }
            wentBy.resolving.push_back(lacked.object);
            if (resolving)
                return true;
        }
        return false;
    }
    if (lastFailure != StepFailure::kArithmetic)
        return false;
    return LastRead(place, lastReads) == place.index;
}

// For a formula whose step read every name it uses: the index of the last object of its list
// after `place` that is, or holds, an object it read (`place.index` for none), past which a
// look-ahead could not change what it reads. Any other step: past the end of the list.
int CLombDoc::CostRun::LastRead(ObjectPlace place, const Reads& reads) const {
    if (reads.FailsWhateverIsDefined() || !reads.undefined.empty())
        return std::numeric_limits<int>::max();
    const int size = lists.Size(place);
    // An object of the list comes in the walk right after what it holds, so the objects after
    // `place` and what they hold take the walk indices past its own up to the last one's.
    const int first = walkOrder.IndexOf(lists.At(place));
    int last = place.index;
    for (const Read& read : reads.values) {
        if (read.key.walk <= first)
            continue;
        int lo = place.index + 1;
        int hi = size;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (walkOrder.IndexOf(lists.At({place.list, mid})) < read.key.walk)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < size)
            last = std::max(last, lo);
    }
    return last;
}

// The look-ahead for the formula of the object at `place`, which has just failed: computes the
// objects after it in its list, retrying the formula after each, and gives the first result
// that succeeds. Objects being resolved are left as they stand.
//
// A formula that names what no object publishes, or reads nothing, is never retried: its
// look-ahead is the rest of the list computed ahead, which the look-ahead of the next formula
// did too. That rest is remembered as a record (AheadMemory::EndRest), and so is the rest of a
// formula that lacked only the next object (AheadMemory::NextObjectHold), where the look-ahead
// computed the list to its end; a look-ahead reuses one where retrying its formula could change
// nothing over it, so a list of such formulas costs what a chain does, not each the whole rest
// again. The rest is remembered from every object it computed on, each rest inside the one
// before: listed against their order, such formulas each begin the rest one object further on,
// which the look-ahead of the formula before them computed.
CalcTask<std::optional<int>> CLombDoc::CostRun::LookAhead(ObjectPlace place) {
    Reads lastTry = lastReads;
    const int size = lists.Size(place);
    const CString& formula = lists.FormulaAt(place);
    const CObject& reader = lists.At(place);
    const bool neverRetried = lastTry.FailsWhateverIsDefined();
    std::optional<int> result;
    // What the computation ahead of the formula's object goes by of the next object, while the
    // look-ahead computes that object.
    AheadMemory::NextObjectHold hold(memory, place, lastTry);
    const bool keepsRest = neverRetried || hold.LacksOnlyNext();
    // The rest from each object computed on, each inside the one before, by the object it begins
    // at and its record's id: a later look-ahead reuses the rest from whichever object it begins
    // at.
    std::vector<std::pair<const CObject*, int>> rests;
    // Whether the rest of the list from the last object computed on stands as a rest computed to
    // its end: a rest reinstated at the end of the look-ahead was one.
    bool reinstatedTheRest = false;
    int last = std::min(size - 1, LastRead(place, lastTry));
    for (ObjectPlace next{place.list, place.index + 1}; next.index <= last; ++next.index) {
        const CObject& object = lists.At(next);
        const int walk = walkOrder.IndexOf(object);
        // The computation under way goes by whether the object is being resolved, either way.
        memory.NoteLooked(walk);
        if (memory.IsResolving(object)) {
            memory.NoteWentBy({{}, {&object}, {}});
            continue;
        }
        if (memory.ReinstateRest(next, lastTry)) {
            reinstatedTheRest = true;
            break;
        }
        if (keepsRest)
            rests.emplace_back(&object, BeginRecord(nullptr));
        co_await ComputeOrReuseAhead(next);
        hold.Computed(walk);
        if (variables.Unchanged(lastTry)) {
            hold.RetrySkipped();
            continue;
        }
        const std::optional<int> number = Step(reader, formula);
        lastTry = lastReads;
        last = std::min(size - 1, LastRead(place, lastTry));
        if (number) {
            result = number;
            break;
        }
        hold.RetryFailed(lastTry);
    }
    hold.Finish();
    // A rest is reused as the rest of its list to the end: not where a retry succeeded, nor where
    // the look-ahead stopped at the last object its arithmetic read.
    const bool toTheEnd = !result && (reinstatedTheRest || last == size - 1);
    for (auto at = rests.rbegin(); at != rests.rend(); ++at) {
        EndRecord(at->second);
        memory.EndRest(*at->first, at->second, toTheEnd);
    }
    co_return result;
}

// Computations ahead.

// Gives the object at `place` its blocks ahead of the walk: reinstates what an earlier computation
// of it left where that still stands, else computes it ahead. An object whose own computation is
// under way, or which the main walk has completed, keeps the totals it has, and those below it:
// the computation ahead only publishes their blocks. So does an item under way below an object
// computed ahead by its items: computed again inside that computation, it keeps what it has
// summed so far for its own computation, which goes on once this one has ended.
CalcTask<void> CLombDoc::CostRun::ComputeOrReuseAhead(ObjectPlace place) {
    const CObject& object = lists.At(place);
    if (memory.Reinstate(object))
        co_return;
    xm* item = place.list ? place.list->GetAt(place.index) : nullptr;
    zxm* subProject = item ? nullptr : document.m_arrZxm[place.index];
    xms& items = item ? item->m_xms : subProject->m_xms;
    std::vector<CostTotals> kept;
    std::vector<std::pair<xm*, CostTotals>> keptUnderWay;
    if (busy.contains(&object) || walkOrder.Completed(object, mainCompleted)) {
        EachTotals(item ? item->m_totals : subProject->m_totals, items,
                   [&](CostTotals& totals) { kept.push_back(totals); });
    } else if (lists.FormulaAt(place).IsEmpty()) {
        EachItem(items, [&](xm& each) {
            if (busy.contains(&each))
                keptUnderWay.emplace_back(&each, each.m_totals);
        });
    }
    const int record = BeginRecord(&object);
    {
        Counted busyWithIt(busy, object);
        if (item)
            co_await ItemAhead(*place.list, place.index);
        else
            co_await SubProjectAhead(place.index);
    }
    if (!kept.empty()) {
        auto next = kept.begin();
        EachTotals(item ? item->m_totals : subProject->m_totals, items,
                   [&](CostTotals& totals) { totals = *next++; });
    }
    for (const auto& [underWay, totals] : keptUnderWay)
        underWay->m_totals = totals;
    EndRecord(record);
    memory.KeepForReuse(object, record);
}

// A sub-project computed ahead: by its formula, or by its items even when it is left out of
// the calculation.
CalcTask<void> CLombDoc::CostRun::SubProjectAhead(int j) {
    zxm& subProject = *document.m_arrZxm[j];
    CostTotals& t = subProject.m_totals;
    subProject.ResetTotals();
    int noFigure = -1;
    if (subProject.m_strFormula.IsEmpty()) {
        noFigure = co_await List(subProject.m_xms, t, subProject, true);
    } else {
        const FormulaOutcome outcome =
            co_await Formula(subProject, subProject.m_strFormula, {nullptr, j});
        // A figure from the objects before it alone (its first step, or the step after computing
        // those in full) counts as 0 while it is left out of the calculation.
        if (outcome.number)
            t.m_nTotal = outcome.fromEarlierObjects && subProject.m_bExcluded ? 0 : *outcome.number;
        t.m_nOther = t.m_nTotal;
        noFigure = outcome.noFigure;
    }
    DefineBlock(subProject, t, BlockKind::kAhead, noFigure);
}

// An item computed ahead: by its formula (its subtree is not computed), or by its children.
CalcTask<void> CLombDoc::CostRun::ItemAhead(xms& list, int j) {
    xm& item = *list.GetAt(j);
    CostTotals& t = item.m_totals;
    item.ResetTotals();
    if (item.m_strFormula.IsEmpty()) {
        int noFigure = -1;
        if (item.IsLeaf())
            item.ComputeFeeVariables(fees);
        else
            noFigure = co_await List(item.m_xms, t, item, false);
        DefineBlock(item, t, BlockKind::kAhead, noFigure);
        co_return;
    }
    const FormulaOutcome outcome = co_await Formula(item, item.m_strFormula, {&list, j});
    // A figure from the objects before it alone counts as 0 while it is not summed upward.
    if (outcome.number)
        t.m_nTotal = outcome.fromEarlierObjects && item.m_bNoRollUp ? 0 : *outcome.number;
    t.m_nOther = t.m_nTotal;
    DefineBlock(item, t, BlockKind::kAheadResult, outcome.noFigure);
}

CalcTask<void> CLombDoc::CostRun::ComputeInFull(const Needed& needed) {
    if (needed.stale)
        memory.Forget(*needed.object);
    AheadMemory::Resolving resolvingIt(memory, *needed.object);
    co_await ComputeOrReuseAhead(needed.place);
}

// Begins the record of the computation ahead of `computing`, or of the rest of a list (null):
// what is read is noted in it from here on. Gives its id.
int CLombDoc::CostRun::BeginRecord(const CObject* computing) {
    const int record = computing ? memory.BeginComputation(*computing) : memory.BeginRest();
    // What is computed ahead is computed again by the main walk, which notes what it keeps.
    fees.FaultWatch().SetListening(false);
    return record;
}

// Ends the record begun last.
void CLombDoc::CostRun::EndRecord(int record) {
    memory.End(record);
    fees.FaultWatch().SetListening(!memory.UnderWay());
}
