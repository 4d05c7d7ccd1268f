// What one cost calculation reads once for all its leaf project items: each fee table's items
// with their formulas read into tokens (and what keeps them from giving figures: formulas that do
// not read, codes several items hold), each material table's totals, and one fee evaluator whose
// figures have their slots; and the watch for its faults. It refers to the
// document's tables, which must not change while it lives; each calculation makes its own, so
// every edit made before a calculation is seen by it.
#pragma once

#include "app/model/CostFaults.h"
#include "app/model/FormulaEvaluator.h"

#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class clb;
class dxxsb;
class qfb;
class xm;
class zxm;

// The figures a leaf item publishes to its fee formulas, under these names.
enum class FeeFigure {
    DERG,
    DECL,
    DEJX,
    DEAZ,
    ZC,
    CC,
    JG,
    DXRG,
    DXCL,
    DXJX,
    DXAZ,
    SBF,
    SB,
    SBYZF,
    TSF,
    ZSB,
    QTSB,
    JKSB,
    XXSB,
    ZSBYZF,
    QTSBYZF,
    JKSBYZF,
    XXSBYZF,
    ZSBF,
    QTSBF,
    JKSBF,
    XXSBF,
    GR,
    TSGR,
    QTRG,
    QTCL,
    QTJX,
    QTAZ,
    DQTRG,
    RG,
    CL,
    JX,
    AZ,
    AZF,
    kCount
};

// The fee items of one fee table under one rate scheme, read for evaluation.
struct FeePlan {
    struct Item {
        float rate = 0;    // in percent, the one the rate scheme selects
        int codeSlot = -1; // the slot of its code (blanks trimmed); -1 for no code
        bool hasFormula = false;
        // The formula parses and names only figures and the codes of the table's other items:
        // one that does not read never gives a figure, whatever the item.
        bool readable = true;
        CString whyUnreadable;            // in words, for one that does not read
        CFormulaEvaluator::Formula rated; // "(" formula ")*" rate as a fraction, five decimals
        CFormulaEvaluator::Formula base;  // the formula alone
    };
    std::vector<Item> items;
    // The codes that several items hold: a formula reading one takes only one of the amounts.
    std::vector<DuplicateFeeCode> sharedCodes;
};

// What one item's fee calculation remembers of a fee item, so that its look-ahead does not repeat
// work whose outcome it knows: the outcome of the rated formula at a version of the published
// values, and the version at which the item's own look-ahead ended without publishing.
struct FeeMemory {
    struct Outcome {
        uint64_t version;
        bool ok;
        double value;
    };
    std::optional<Outcome> evaluated;
    std::optional<uint64_t> fruitlessPass;
};

class FeeCalculation {
public:
    FeeCalculation(const dxxsb& terrain, const CTypedPtrArray<CObArray, clb*>& materialTables,
                   const CTypedPtrArray<CObArray, qfb*>& feeTables);
    FeeCalculation(const FeeCalculation&) = delete;
    FeeCalculation& operator=(const FeeCalculation&) = delete;

    const dxxsb& Terrain() const { return m_terrain; }
    // The first material table of that id, its totals computed the first time it is asked for;
    // null for none. A total of the table that is not held is noted while the watch listens.
    const clb* MaterialTable(int id);
    // The first fee table of that id; null for none.
    const qfb* FeeTable(int id);
    // The items of a fee table read for a rate scheme (0 the installation rate, else the
    // earthwork rate), read the first time they are asked for.
    const FeePlan& Plan(const qfb& table, int rateScheme);

    // The evaluator of every item's fee formulas. StartItem takes every value away.
    CFormulaEvaluator& Evaluator() { return m_evaluator; }
    void StartItem() { m_evaluator.ClearValues(); }
    void Publish(FeeFigure figure, double value) {
        m_evaluator.SetSlot(m_figureSlots[size_t(figure)], value);
    }
    // A memory of `count` fee items, all forgotten; one item's calculation uses it at a time.
    std::vector<FeeMemory>& Memory(size_t count) {
        m_memory.assign(count, FeeMemory{});
        return m_memory;
    }
    // The first fault of the calculation.
    CostFaultWatch& FaultWatch() { return m_faultWatch; }
    // Notes every link of a leaf project item of the sub-projects that names nothing of the
    // estimate: its fee table or material table by an id no table has, its quota rows a terrain
    // row the terrain table does not reach (only rows the terrain adjusts count).
    void NoteMissingLinks(const CTypedPtrArray<CObArray, zxm*>& subProjects);

private:
    const dxxsb& m_terrain;
    const CTypedPtrArray<CObArray, clb*>& m_materialTables;
    const CTypedPtrArray<CObArray, qfb*>& m_feeTables;
    CFormulaEvaluator m_evaluator;
    std::vector<int> m_figureSlots;
    bool m_indexed = false;
    struct MaterialEntry {
        clb* table = nullptr;
        bool totalled = false;
        const char* beyondRange = nullptr; // the caption of a total not held
    };
    std::unordered_map<int, MaterialEntry> m_materialById;
    std::unordered_map<int, const qfb*> m_feeById;
    std::map<std::pair<const qfb*, bool>, FeePlan> m_plans;
    std::vector<FeeMemory> m_memory;
    CostFaultWatch m_faultWatch;

    void Index();
    // NoteMissingLinks for the item and the items below it; `place` the names above it.
    void NoteMissingLinksOf(const xm& item, std::vector<CString>& place);
    // Whether the evaluator's slot is one of the figures an item publishes.
    bool IsFigureSlot(int slot) const;
};
