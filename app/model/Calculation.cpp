// The cost calculation of a budget document: the sub-projects in order, the item tree of each
// depth first; leaf items price themselves, parents and sub-projects add up their children, and
// an object with a summary formula takes the formula's result over the variables that every
// object computed before it publishes (its name alone for its total, "name.kind" for 33 kinds).
//
// A formula that names an object computed later is resolved by a look-ahead that computes the
// following objects of the same list and retries the formula after each. Computed afresh each
// time, the look-ahead would take about 2^k formula steps for k formulas that stay unresolved;
// so the calculation remembers what it computed ahead and which variables that computation
// read, and reuses it while those variables keep their values: the results are those of
// computing afresh, and the work is linear.
//
// The variables of an object are kept as one block of 34 values, not as 34 named entries: a
// formula sees, for every name it uses, the value of the block defined last that holds it.
//
// A total or formula result past the 32-bit range is held at the range's limit, a formula that
// stays unresolved after its look-ahead counts as 0, and the walk goes on; the faults that the
// main walk keeps (not what a look-ahead computes, which the walk computes again) are returned
// to the caller, in the order met, the formulas' with the reason they failed.
#include "app/model/LombDoc.h"

#include "app/model/ArithmeticFault.h"
#include "app/model/CostRange.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/FeeCalculation.h"
#include "app/model/LookAheadLimits.h"
#include "app/model/MoneyMath.h"
#include "app/model/SummaryNames.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using model::ClampToInt;

constexpr int kBlockSize = kSummaryBlockSize;

// The variables one object publishes: its name alone for its total, and its name, a point and
// each kind for the other figures.
struct Block {
    // Blanks trimmed; a view of the object's name, which stays as it is while the calculation
    // runs.
    std::string_view name;
    std::array<double, kBlockSize> values;
};

// What a variable's name gives: the block that defines it last (-1 for none) and the value.
struct Lookup {
    int block = -1;
    double value = 0;
    bool operator==(const Lookup& other) const {
        return (block < 0) == (other.block < 0) && (block < 0 || value == other.value);
    }
};

// The block that defines each object name last: an open-addressed table of the names, which are
// views of the objects' names.
class LatestBlocks {
public:
    void Reserve(size_t names) {
        if (2 * names > m_entries.size())
            Rehash(std::bit_ceil(std::max<size_t>(16, 2 * names)));
    }

    // -1 for a name no block defines.
    int Find(std::string_view name) const {
        if (m_entries.empty())
            return -1;
        return m_entries[SlotOf(name)].block;
    }

    // Makes `block` the latest of `name`; returns the block it replaces, -1 for none.
    int Set(std::string_view name, int block) {
        Reserve(m_used + 1);
        Entry& entry = m_entries[SlotOf(name)];
        const int previous = entry.block;
        if (previous < 0) {
            entry.name = name;
            ++m_used;
        }
        entry.block = block;
        return previous;
    }

private:
    struct Entry {
        std::string_view name;
        int block = -1; // -1: a free entry
    };

    // The entry of `name`, or the free entry where it belongs.
    size_t SlotOf(std::string_view name) const {
        const size_t mask = m_entries.size() - 1;
        size_t slot = std::hash<std::string_view>()(name) & mask;
        while (m_entries[slot].block >= 0 && m_entries[slot].name != name)
            slot = (slot + 1) & mask;
        return slot;
    }

    void Rehash(size_t capacity) {
        std::vector<Entry> old = std::exchange(m_entries, std::vector<Entry>(capacity));
        for (const Entry& entry : old) {
            if (entry.block >= 0)
                m_entries[SlotOf(entry.name)] = entry;
        }
    }

    std::vector<Entry> m_entries; // a power of two, at most half used
    size_t m_used = 0;
};

// The variables of a running calculation, block by block in the order of definition. A block
// stands for its 34 names; of several definitions of a name the last is the one formulas see.
class CalcVariables {
public:
    int Size() const { return static_cast<int>(m_blocks.size()); }
    void Reserve(size_t blocks) {
        m_blocks.reserve(blocks);
        m_latest.Reserve(blocks);
    }
    const Block& At(int block) const { return m_blocks[size_t(block)]; }

    Lookup Find(std::string_view name) const {
        Lookup found;
        if (const int block = Latest(name); block >= 0)
            found = {block, m_blocks[size_t(block)].values[0]};
        const size_t point = name.rfind('.');
        if (point == std::string_view::npos)
            return found;
        const int slot = SummaryKindSlot(name.substr(point + 1));
        if (slot < 0)
            return found;
        if (const int block = Latest(name.substr(0, point)); block > found.block)
            found = {block, m_blocks[size_t(block)].values[size_t(slot)]};
        return found;
    }

    // The block that defines `objectName` alone last, -1 for none.
    int Latest(std::string_view objectName) const { return m_latest.Find(objectName); }

    // Appends a block. `hidden` is called with every earlier block some of whose names it
    // hides: the last block of the same name, and the last block of "name" when the new block's
    // name is "name.kind".
    template <class Hidden> void Define(Block block, Hidden hidden) {
        const int index = Size();
        const std::string_view name = block.name;
        if (const size_t point = name.rfind('.');
            point != std::string_view::npos && SummaryKindSlot(name.substr(point + 1)) >= 0) {
            m_kindNamedObjects = true;
            if (const int owner = Latest(name.substr(0, point)); owner >= 0)
                hidden(owner);
        }
        if (const int previous = m_latest.Set(name, index); previous >= 0)
            hidden(previous);
        m_blocks.push_back(std::move(block));
    }

    // Whether some object's name is another's name, a point and a kind ("线路.安装"), so that
    // its block hides one name of the other's.
    bool HasKindNamedObjects() const { return m_kindNamedObjects; }

private:
    bool m_kindNamedObjects = false;
    std::vector<Block> m_blocks;
    LatestBlocks m_latest;
};

// What decides the outcome of a formula step: the names it reads and what they gave, or, for a
// step that failed on names nothing defined, those names: it fails again while any of them stays
// undefined, whatever the others hold.
struct Reads {
    std::vector<std::pair<std::string, Lookup>> values;
    std::vector<std::string> undefined;
};

// An object computed ahead: the blocks its computation defined, the names it read from before
// them, and the blocks it left as the latest of their names (its "tail"), which decide whether
// other objects' blocks have since hidden its values.
struct AheadRecord {
    int begin = 0;
    int end = 0;
    std::unordered_map<std::string, Lookup> reads;
    // The undefined names of its failed steps (as in Reads), each set once, keyed by the names
    // joined.
    std::unordered_map<std::string, std::vector<std::string>> undefined;
    std::vector<int> tail;
    int hiddenTail = 0; // tail blocks hidden since
    // The names of the objects whose blocks could change what it read, and the number of blocks
    // when it was last found valid: only blocks defined after that need a look.
    std::unordered_set<std::string_view> affectedBy;
    int validAt = 0;
};

enum class BlockKind {
    kMain,        // an object the main pass completed
    kAhead,       // an object computed ahead
    kAheadResult, // a formula item computed ahead: its total, and 0 for every kind
};

} // namespace

struct CLombDoc::CostRun {
    explicit CostRun(CLombDoc& doc)
        : document(doc), fees(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb) {}

    const CLombDoc& document;

    FeeCalculation fees; // the fee tables and material tables, read once
    CExprEvaluator evaluator;
    CalcVariables variables;
    Reads lastReads; // of the last formula step
    std::unordered_map<const CObject*, AheadRecord*> ahead;
    std::vector<std::unique_ptr<AheadRecord>> records;
    std::vector<AheadRecord*> active;                              // computations ahead under way
    std::unordered_map<int, std::vector<AheadRecord*>> tailOwners; // block -> records
    // Objects whose latest block holds no figure of their own: a look-ahead met their formula and
    // could not compute it, so the block stands at 0, or computed it from such a block. A formula
    // that reads one has a result that is no figure either, and says so.
    std::unordered_set<std::string> countedAsZero;
    std::string lastCountedAsZero; // the object of the last step's reads that was, or empty
    int depth = 0;

    std::optional<int> Step(const CString& formula);
    // Ends the main walk's formula of an object: notes it when it stays without a figure, or when
    // its figure was computed from an object counted as 0.
    void Conclude(bool resolved, CostRecordKind kind, const CString& record,
                  const CString& formula);
    // After an object was computed ahead: whether its block now holds a figure of its own.
    void NoteComputedAhead(const CString& object, bool hasFigure);
    CString ReasonOfFailure(const CString& formula);
    bool Unchanged(const Reads& reads) const;
    bool AnyUndefined(const std::vector<std::string>& names) const;
    void NoteRead(const std::string& name, const Lookup& found, int after = -1);
    void NoteUndefined(const std::vector<std::string>& names, int after = -1);
    void Define(Block block);
    void DefineBlock(const CString& objectName, const CostTotals& t, BlockKind kind);
    void ComputeAhead(const CObject* object, const std::function<void()>& compute);
    bool StillValid(AheadRecord& record) const;
    bool ReadsHold(const AheadRecord& record) const;
    void Reassert(AheadRecord& record);
    void ReassertSharedNames(AheadRecord& record);
};

// The formula step: the formula over the latest value of each variable it names, rounded to a
// whole number (halves away from zero). It fails when the formula does not compile, names a
// variable nothing defines, or meets an arithmetic error, on a number or on a variable's value.
std::optional<int> CLombDoc::CostRun::Step(const CString& formula) {
    evaluator.SetExpression(formula);
    lastReads = Reads();
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        const Lookup found = variables.Find(name.view());
        if (found.block < 0)
            lastReads.undefined.push_back(name.str());
        else
            lastReads.values.emplace_back(name.str(), found);
    }
    if (!lastReads.undefined.empty()) {
        NoteUndefined(lastReads.undefined);
        return std::nullopt;
    }
    lastCountedAsZero.clear();
    for (const auto& [name, found] : lastReads.values) {
        NoteRead(name, found);
        evaluator.SetVariable(found.value, CString(name));
        if (lastCountedAsZero.empty() && !countedAsZero.empty()) {
            std::string object(variables.At(found.block).name);
            if (countedAsZero.contains(object))
                lastCountedAsZero = std::move(object);
        }
    }
    const double value = evaluator.Evaluate();
    if (evaluator.IsFailed() || evaluator.GetErrorCode() != 0 || !std::isfinite(value))
        return std::nullopt;
    return crt::RoundToInt(value);
}

void CLombDoc::CostRun::Conclude(bool resolved, CostRecordKind kind, const CString& record,
                                 const CString& formula) {
    CostFaultWatch& watch = fees.FaultWatch();
    if (!watch.Listening())
        return;
    if (!resolved) {
        // Past the faults named in full one is only counted: its reason is not looked for.
        const CString reason = watch.Wants() ? ReasonOfFailure(formula) : CString();
        watch.NoteFailing(FailingSummaryFormula{kind, record, formula, reason});
        return;
    }
    if (lastCountedAsZero.empty())
        return;
    const std::string reason =
        crt::Format("它用到的“%s”这时还算不出，只能按 0 计算："
                    "两者的计算公式互相引用，或“%s”的计算公式本身无法计算",
                    lastCountedAsZero.c_str(), lastCountedAsZero.c_str());
    watch.NoteFailing(FailingSummaryFormula{kind, record, formula, CString(reason)});
}

void CLombDoc::CostRun::NoteComputedAhead(const CString& object, bool hasFigure) {
    std::string name(SummaryObjectName(object.view()));
    if (hasFigure)
        countedAsZero.erase(name);
    else
        countedAsZero.insert(std::move(name));
}

// Why the formula fails with the variables defined now: it does not compile, names a variable
// that no block defines, or its arithmetic fails.
CString CLombDoc::CostRun::ReasonOfFailure(const CString& formula) {
    evaluator.SetExpression(formula);
    if (evaluator.IsFailed())
        return evaluator.DescribeError();
    for (int i = 0; i < evaluator.GetVariableCount(); ++i) {
        const CString name = evaluator.GetVariableName(i);
        const Lookup found = variables.Find(name.view());
        if (found.block >= 0) {
            evaluator.SetVariable(found.value, name);
            continue;
        }
        if (!SummaryNames(document).Publishes(name.view()))
            return NotPublishedText(name.view());
        return "“" + name + "”在计算顺序上位于它之后，这时还没有算出";
    }
    const double value = evaluator.Evaluate();
    if (evaluator.IsFailed() || evaluator.GetErrorCode() != 0)
        return evaluator.DescribeError();
    if (!std::isfinite(value))
        return ArithmeticFaultText(ArithmeticFault::kOutOfRange);
    // Resolved only deeper than the look-ahead goes.
    return "它引用的子项目或项目层层嵌套，超出了可以推算的层数";
}

// Whether every variable read still gives what it gave: a formula that failed then fails again.
bool CLombDoc::CostRun::Unchanged(const Reads& reads) const {
    if (!reads.undefined.empty())
        return AnyUndefined(reads.undefined);
    for (const auto& [name, found] : reads.values) {
        if (!(variables.Find(name) == found))
            return false;
    }
    return true;
}

bool CLombDoc::CostRun::AnyUndefined(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
        if (variables.Find(name).block < 0)
            return true;
    }
    return false;
}

// A read from before a computation ahead began is one its reuse depends on. Only computations
// begun after block `after` take it.
void CLombDoc::CostRun::NoteRead(const std::string& name, const Lookup& found, int after) {
    for (auto record = active.rbegin(); record != active.rend(); ++record) {
        if (found.block >= (*record)->begin || (*record)->begin <= after)
            break; // defined inside it, and inside every computation around it
        (*record)->reads.try_emplace(name, found);
    }
}

void CLombDoc::CostRun::NoteUndefined(const std::vector<std::string>& names, int after) {
    if (active.empty() || active.back()->begin <= after)
        return;
    std::string key;
    for (const std::string& name : names)
        key.append(name).push_back('\0');
    for (auto record = active.rbegin(); record != active.rend(); ++record) {
        if ((*record)->begin <= after)
            break;
        (*record)->undefined.try_emplace(key, names);
    }
}

void CLombDoc::CostRun::Define(Block block) {
    variables.Define(std::move(block), [&](int hidden) {
        auto owners = tailOwners.find(hidden);
        if (owners == tailOwners.end())
            return;
        for (AheadRecord* record : owners->second)
            ++record->hiddenTail;
        tailOwners.erase(owners);
    });
}

void CLombDoc::CostRun::DefineBlock(const CString& objectName, const CostTotals& t,
                                    BlockKind kind) {
    Block block;
    block.name = SummaryObjectName(objectName.view());
    const bool ahead = kind != BlockKind::kMain;
    // The main walk's block is the object's figure; a formula read from it says nothing more.
    if (!ahead && !countedAsZero.empty())
        countedAsZero.erase(std::string(block.name));
    const int64_t labour = int64_t{t.m_nQuotaLabour} + t.m_nTerrainLabour + t.m_nPreFeeLabour +
                           (ahead ? 0 : t.m_nRegionalLabour);
    const int64_t equipmentPurchase =
        ahead ? t.m_nEquipmentColumn : int64_t{t.m_nEquipment} + t.m_nEquipmentFreight;
    block.values = {
        double(t.m_nTotal),
        double(equipmentPurchase),
        double(t.m_nBuilding),
        double(t.m_nInstall),
        double(t.m_nOther),
        double(t.m_nElectrical),
        double(t.m_nLine),
        double(t.m_nCommissioning),
        double(t.m_nPriceDifference),
        double(t.m_nInstallMaterial),
        double(t.m_nQuotaLabour),
        double(t.m_nQuotaMaterial),
        double(t.m_nQuotaMachine),
        double(labour),
        double(int64_t{t.m_nQuotaMaterial} + t.m_nTerrainMaterial + t.m_nPreFeeMaterial),
        double(int64_t{t.m_nQuotaMachine} + t.m_nTerrainMachine + t.m_nPreFeeMachine),
        double(t.m_nEquipment),
        double(t.m_nEquipmentFreight),
        double(t.m_nOwnerSupplied),
        double(t.m_nAnnualPriceDifference),
        double(t.m_nMainEquipment),
        double(t.m_nOtherEquipment),
        double(t.m_nImportedEquipment),
        double(t.m_nNewEquipment),
        double(t.m_nMainEquipmentFreight),
        double(t.m_nOtherEquipmentFreight),
        double(t.m_nImportedEquipmentFreight),
        double(t.m_nNewEquipmentFreight),
        double(int64_t{t.m_nMainEquipment} + t.m_nMainEquipmentFreight),
        double(int64_t{t.m_nOtherEquipment} + t.m_nOtherEquipmentFreight),
        double(int64_t{t.m_nImportedEquipment} + t.m_nImportedEquipmentFreight),
        double(int64_t{t.m_nNewEquipment} + t.m_nNewEquipmentFreight),
        double(t.m_fLabourDays),
        double(t.m_fCommissioningDays),
    };
    if (kind == BlockKind::kAheadResult)
        std::fill(block.values.begin() + 1, block.values.end(), 0.0);
    Define(std::move(block));
}

bool CLombDoc::CostRun::StillValid(AheadRecord& record) const {
    const int blocks = variables.Size();
    // Looking at the new blocks costs no more than checking every read.
    bool affected = size_t(blocks - record.validAt) > record.affectedBy.size();
    for (int block = record.validAt; block < blocks && !affected; ++block)
        affected = record.affectedBy.count(variables.At(block).name) != 0;
    if (affected && !ReadsHold(record))
        return false;
    record.validAt = blocks;
    return true;
}

bool CLombDoc::CostRun::ReadsHold(const AheadRecord& record) const {
    for (const auto& [name, found] : record.reads) {
        if (!(variables.Find(name) == found))
            return false;
    }
    for (const auto& [key, names] : record.undefined) {
        if (!AnyUndefined(names))
            return false;
    }
    return true;
}

// Makes the values a reused object defined the latest of their names again, where other blocks
// have since hidden them, as computing the object again would.
void CLombDoc::CostRun::Reassert(AheadRecord& record) {
    if (variables.HasKindNamedObjects()) {
        ReassertSharedNames(record);
        return;
    }
    if (record.hiddenTail == 0)
        return;
    // Each name belongs to one object: a tail block is hidden by a later block of its name alone.
    for (int& index : record.tail) {
        const Block& own = variables.At(index);
        const int latest = variables.Latest(own.name);
        if (latest != index && variables.At(latest).values != own.values)
            Define(Block(own));
        index = variables.Latest(variables.At(index).name);
        tailOwners[index].push_back(&record);
    }
    record.hiddenTail = 0;
}

// Where an object is named like another's figure ("甲.安装"), one name has two sources, and of
// the tail blocks the later gives it. A block defined since may hide either (a block of 甲 hides
// the object 甲.安装 too), so every name is checked; from the first tail block whose values no
// longer show, the tail is defined again in its order, so the later source still wins.
void CLombDoc::CostRun::ReassertSharedNames(AheadRecord& record) {
    auto eachName = [](const Block& block, const auto& visit) {
        visit(std::string(block.name), 0);
        for (int k = 1; k < kBlockSize; ++k)
            visit(std::string(block.name) + "." + kSummaryKinds[k - 1], k);
    };
    std::unordered_map<std::string, size_t> giver; // name -> the tail block that gives it
    for (size_t p = 0; p < record.tail.size(); ++p)
        eachName(variables.At(record.tail[p]),
                 [&](const std::string& name, int) { giver[name] = p; });
    size_t first = record.tail.size();
    for (size_t p = 0; p < record.tail.size() && first == record.tail.size(); ++p) {
        const Block& own = variables.At(record.tail[p]);
        eachName(own, [&](const std::string& name, int k) {
            if (first == record.tail.size() && giver[name] == p &&
                !(variables.Find(name) == Lookup{0, own.values[size_t(k)]}))
                first = p;
        });
    }
    for (size_t p = first; p < record.tail.size(); ++p) {
        Define(Block(variables.At(record.tail[p])));
        record.tail[p] = variables.Size() - 1;
    }
    record.hiddenTail = 0;
}

void CLombDoc::CostRun::ComputeAhead(const CObject* object, const std::function<void()>& compute) {
    auto found = ahead.find(object);
    if (found != ahead.end() && StillValid(*found->second)) {
        AheadRecord& record = *found->second;
        // The computations around this one depend on what it read. Those that were under way
        // when it was computed took its reads then.
        if (!active.empty() && active.back()->begin > record.begin) {
            for (const auto& [name, lookup] : record.reads)
                NoteRead(name, lookup, record.begin);
            for (const auto& [key, names] : record.undefined)
                NoteUndefined(names, record.begin);
        }
        Reassert(record);
        return;
    }
    records.push_back(std::make_unique<AheadRecord>());
    AheadRecord* record = records.back().get();
    ahead[object] = record;
    record->begin = variables.Size();
    active.push_back(record);
    // What is computed ahead is computed again by the main walk, which notes what it keeps.
    fees.FaultWatch().SetListening(false);
    compute();
    active.pop_back();
    fees.FaultWatch().SetListening(active.empty());
    record->end = variables.Size();
    // Its own blocks count as well: computed again, it would see them, and they may hide what it
    // read from before it began.
    record->validAt = record->begin;
    // A name "P.kind" is given by the blocks of P and of "P.kind".
    auto affects = [&](std::string_view name) {
        record->affectedBy.insert(name);
        if (const size_t point = name.rfind('.');
            point != std::string_view::npos && SummaryKindSlot(name.substr(point + 1)) >= 0)
            record->affectedBy.insert(name.substr(0, point));
    };
    for (const auto& [name, found] : record->reads)
        affects(name);
    for (const auto& [key, names] : record->undefined) {
        for (const std::string& name : names)
            affects(name);
    }
    for (int index = record->begin; index < record->end; ++index) {
        if (variables.Latest(variables.At(index).name) != index)
            continue;
        record->tail.push_back(index);
        tailOwners[index].push_back(record);
    }
}

namespace {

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

// Counts one more look-ahead under way for as long as it lives.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

CostFaults CLombDoc::CalculateCosts() {
    CostRun run(*this);
    CostFaultWatch& watch = run.fees.FaultWatch();
    // Every object defines one block in the main pass.
    size_t objects = size_t(m_arrZxm.GetSize());
    std::function<void(const xms&)> count = [&](const xms& items) {
        objects += size_t(items.GetSize());
        for (int i = 0; i < items.GetSize(); ++i)
            count(items.GetAt(i)->m_xms);
    };
    for (int k = 0; k < m_arrZxm.GetSize(); ++k)
        count(m_arrZxm[k]->m_xms);
    run.variables.Reserve(objects);
    run.fees.NoteMissingLinks(m_arrZxm);
    for (int k = 0; k < m_arrZxm.GetSize(); ++k) {
        zxm& subProject = *m_arrZxm[k];
        CostTotals& t = subProject.m_totals;
        subProject.ResetTotals();
        CalcZxmItems(subProject, run);
        if (subProject.m_bExcluded) {
            subProject.ResetTotals();
        } else if (!subProject.m_strFormula.IsEmpty()) {
            subProject.ResetTotals();
            const std::optional<int> number = run.Step(subProject.m_strFormula);
            if (number)
                t.m_nTotal = *number;
            run.Conclude(number || LookAheadZxm(k, run), CostRecordKind::kSubProject,
                         subProject.m_strName, subProject.m_strFormula);
            t.m_nOther = t.m_nTotal;
        }
        t.m_nEquipmentColumn = ClampToInt(int64_t{t.m_nEquipment} + t.m_nEquipmentFreight);
        t.m_nTotal = ClampToInt(ColumnSum(t));
        watch.NoteTotals(CostRecordKind::kSubProject, subProject.m_strName, t);
        run.DefineBlock(subProject.m_strName, t, BlockKind::kMain);
        m_dTotalCost = t.m_nTotal;
        m_docinfo.m_fTotalCost = static_cast<float>(m_dTotalCost);
    }
    return watch.Faults();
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

void CLombDoc::CalcZxmItems(zxm& subProject, CostRun& run) {
    xms& items = subProject.m_xms;
    for (int i = 0; i < items.GetSize(); ++i) {
        xm& item = *items.GetAt(i);
        CostTotals& t = item.m_totals;
        item.ResetTotals();
        CalcXmChildren(item, run);
        if (!item.m_strFormula.IsEmpty()) {
            item.ResetTotals();
            const std::optional<int> number = run.Step(item.m_strFormula);
            if (number)
                t.m_nTotal = *number;
            run.Conclude(number || LookAheadZxmItems(subProject, i, run), CostRecordKind::kItem,
                         item.m_strName, item.m_strFormula);
            t.m_nOther = t.m_nTotal;
        }
        run.fees.FaultWatch().NoteTotals(CostRecordKind::kItem, item.m_strName, t);
        if (!item.m_bNoRollUp)
            AddInto(subProject.m_totals, t, ColumnSum(t));
        run.DefineBlock(item.m_strName, t, BlockKind::kMain);
    }
}

void CLombDoc::CalcXmChildren(xm& parent, CostRun& run) {
    if (parent.IsLeaf()) {
        parent.ComputeFeeVariables(run.fees);
        return;
    }
    xms& children = parent.m_xms;
    for (int i = 0; i < children.GetSize(); ++i) {
        xm& child = *children.GetAt(i);
        CostTotals& t = child.m_totals;
        child.ResetTotals();
        CalcXmChildren(child, run);
        if (!child.m_strFormula.IsEmpty()) {
            child.ResetTotals();
            const std::optional<int> number = run.Step(child.m_strFormula);
            if (number)
                t.m_nTotal = *number;
            run.Conclude(number || LookAheadXmChildren(parent, i, run), CostRecordKind::kItem,
                         child.m_strName, child.m_strFormula);
            t.m_nOther = t.m_nTotal;
        }
        run.fees.FaultWatch().NoteTotals(CostRecordKind::kItem, child.m_strName, t);
        if (!child.m_bNoRollUp)
            AddInto(parent.m_totals, t, t.m_nTotal);
        run.DefineBlock(child.m_strName, t, BlockKind::kMain);
    }
}

bool CLombDoc::LookAheadZxm(int k, CostRun& run) {
    if (run.depth >= model::kMaxLookAheadDepth)
        return false;
    DepthGuard guard(run.depth);
    Reads lastTry = run.lastReads; // the formula of sub-project k has just failed
    zxm& pending = *m_arrZxm[k];
    for (int j = k + 1; j < m_arrZxm.GetSize(); ++j) {
        zxm& subProject = *m_arrZxm[j];
        run.ComputeAhead(&subProject, [&] {
            CostTotals& t = subProject.m_totals;
            subProject.ResetTotals();
            if (subProject.m_strFormula.IsEmpty()) {
                CalcZxmItems(subProject, run);
                run.NoteComputedAhead(subProject.m_strName, true);
            } else if (const std::optional<int> number = run.Step(subProject.m_strFormula)) {
                t.m_nTotal = subProject.m_bExcluded ? 0 : *number;
                t.m_nOther = t.m_nTotal;
                run.NoteComputedAhead(subProject.m_strName, run.lastCountedAsZero.empty());
            } else {
                run.NoteComputedAhead(subProject.m_strName,
                                      LookAheadZxm(j, run) && run.lastCountedAsZero.empty());
            }
            run.DefineBlock(subProject.m_strName, t, BlockKind::kAhead);
        });
        if (run.Unchanged(lastTry))
            continue;
        const std::optional<int> number = run.Step(pending.m_strFormula);
        lastTry = run.lastReads;
        if (number) {
            pending.m_totals.m_nTotal = *number;
            pending.m_totals.m_nOther = *number;
            return true;
        }
    }
    return false;
}

bool CLombDoc::LookAheadZxmItems(zxm& subProject, int k, CostRun& run) {
    return LookAheadItems(subProject.m_xms, k, run);
}

bool CLombDoc::LookAheadXmChildren(xm& parent, int k, CostRun& run) {
    return LookAheadItems(parent.m_xms, k, run);
}

bool CLombDoc::LookAheadItems(xms& list, int k, CostRun& run) {
    if (run.depth >= model::kMaxLookAheadDepth)
        return false;
    DepthGuard guard(run.depth);
    Reads lastTry = run.lastReads; // the formula of entry k has just failed
    xm& pending = *list.GetAt(k);
    for (int j = k + 1; j < list.GetSize(); ++j) {
        xm& item = *list.GetAt(j);
        run.ComputeAhead(&item, [&] {
            CostTotals& t = item.m_totals;
            item.ResetTotals();
            if (item.m_strFormula.IsEmpty()) {
                CalcXmChildren(item, run);
                run.NoteComputedAhead(item.m_strName, true);
                run.DefineBlock(item.m_strName, t, BlockKind::kAhead);
                return;
            }
            // The subtree of a formula item is not computed ahead.
            if (const std::optional<int> number = run.Step(item.m_strFormula)) {
                t.m_nTotal = item.m_bNoRollUp ? 0 : *number;
                t.m_nOther = t.m_nTotal;
                run.NoteComputedAhead(item.m_strName, run.lastCountedAsZero.empty());
            } else {
                const bool resolved = LookAheadItems(list, j, run);
                run.NoteComputedAhead(item.m_strName, resolved && run.lastCountedAsZero.empty());
            }
            run.DefineBlock(item.m_strName, t, BlockKind::kAheadResult);
        });
        if (run.Unchanged(lastTry))
            continue;
        const std::optional<int> number = run.Step(pending.m_strFormula);
        lastTry = run.lastReads;
        if (number) {
            pending.m_totals.m_nTotal = *number;
            pending.m_totals.m_nOther = *number;
            return true;
        }
    }
    return false;
}
