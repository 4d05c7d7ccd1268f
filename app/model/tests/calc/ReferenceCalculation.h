// What the cost calculation computes, stated as plain recursion: every look-ahead and every
// computation a formula's names need is computed afresh, nothing is remembered, and every name is
// looked up in the list of variables as it stands. It takes time exponential in the formulas that
// stay unresolved and recurses as deep as chains of formulas go, so it is for small estimates: the
// tests, and calc_figures --reference, compare the walk of CostWalk.h with it on every figure of
// every object, the document's total, and every fault with its text.
//
// The rules, in the order the walk applies them:
// - The sub-projects are walked in order, each item tree depth first. A leaf item prices itself
//   (its fee calculation, the same as the walk's); a parent item adds up its counted children, a
//   sub-project its counted items (their totals by their columns); an excluded sub-project counts
//   0; a formula object takes its formula's result, in its total and its 其它, and nothing else.
//   A sub-project's total is then its four columns, its 设备 column 设备 + 设备运杂费.
// - A completed object publishes a block of 34 variables: its trimmed name for its total, and
//   "name.kind" for each kind below. A formula reads, by each name, the latest variable of that
//   name of the object the name means: of the objects that publish it (by their name, or for
//   "P.kind" by the name P), the last before the reader in the walk, else the first after it.
// - A formula step fails when the formula does not compile, names what has no variable yet, or
//   meets an arithmetic error; its result is rounded to a whole number, halves away from zero.
// - A formula whose first step fails, or read a value that is no figure of its object's own, is
//   being resolved until it ends. It first computes in full the objects it lacks that the walk
//   completes before it (only a formula computed out of turn lacks them) and tries again; then,
//   unless it lacks an object being resolved, or its arithmetic failed on objects none of which
//   stands in the rest of its list, it looks ahead: the objects after it in its list, those
//   being resolved left out, each computed ahead, the formula tried after each, up to the last
//   object of the list it read where its arithmetic failed. Then the objects behind names it
//   still lacks, and those whose value waited for an object no longer being resolved, are
//   computed in full (counting as being resolved meanwhile) and it is tried once more.
// - An object computed ahead publishes a look-ahead block: "人工" without the regional labour
//   adjustment, "设备费" as its 设备 column; a formula item its total alone, 0 under every kind,
//   without computing its subtree; a formula object whose figure comes from the objects before
//   it alone (its first step, or the step after computing those in full) counts 0 while it is
//   excluded or not summed upward; a sub-project without formula is summed even when excluded.
//   An object under way, or completed by the walk, keeps its totals and those below it, and an
//   item under way below an object computed by its items keeps its own: what it has summed so
//   far is its own computation's, which goes on afterwards.
// - A value that is no figure of its object's own carries why: its formula fails, it waits for
//   an object being resolved, it read such a value, or its formula needs its own figure, a circle
//   of the objects whose reads lead back to it, named once round (an object met again drops the
//   lap since), members that share a name by their places. The walk's own values are figures.
// - The walk says each formula of its own left without a figure, with the reason in words, and
//   the other faults of the calculation in the order met.
#pragma once

#include "app/model/ArithmeticFault.h"
#include "app/model/CostFaults.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/FeeCalculation.h"
#include "app/model/LombDoc.h"
#include "app/model/MoneyMath.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SharedNames.h"
#include "app/model/SummaryNames.h"

#include "platform/base/CString.h"
#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace reference {

class ReferenceCalculation {
public:
    explicit ReferenceCalculation(CLombDoc& doc)
        : m_doc(doc), m_fees(doc.m_dxxsb, doc.m_arrClb, doc.m_arrQfb) {
        for (int k = 0; k < m_doc.m_arrZxm.GetSize(); ++k) {
            IndexItems(m_doc.m_arrZxm[k]->m_xms);
            Index(m_doc.m_arrZxm[k], m_doc.m_arrZxm[k]->m_strName, {nullptr, k});
        }
    }

    // Computes every total of the document; gives the faults of the walk.
    CostFaults Run() {
        m_fees.NoteMissingLinks(m_doc.m_arrZxm);
        for (int k = 0; k < m_doc.m_arrZxm.GetSize(); ++k) {
            zxm& s = *m_doc.m_arrZxm[k];
            CostTotals& t = s.m_totals;
            Counted busy(m_busy, &s);
            s.ResetTotals();
            List(s.m_xms, t, &s, true);
            if (s.m_bExcluded) {
                s.ResetTotals();
            } else if (!s.m_strFormula.IsEmpty()) {
                s.ResetTotals();
                const Outcome o = Formula(&s, s.m_strFormula, {nullptr, k});
                if (o.number)
                    t.m_nTotal = *o.number;
                Say(o, &s, CostRecordKind::kSubProject, s.m_strName, s.m_strFormula);
                t.m_nOther = t.m_nTotal;
            }
            t.m_nEquipmentColumn = model::AddClamped(t.m_nEquipment, t.m_nEquipmentFreight);
            t.m_nTotal = ColumnSum(t);
            Watch().NoteTotals(CostRecordKind::kSubProject, s.m_strName, t);
            Publish(&s, s.m_strName, t, kMain, nullptr);
            m_doc.m_dTotalCost = t.m_nTotal;
            m_doc.m_docinfo.m_fTotalCost = static_cast<float>(m_doc.m_dTotalCost);
        }
        return Watch().Faults();
    }

private:
    enum BlockKind { kMain, kAhead, kAheadResult };

    // Why a value is no figure of its object's own; null where it is one.
    struct Why {
        enum Kind { kReads, kWaits, kFails, kCircle } kind;
        const CObject* object = nullptr;    // kWaits: waited for; kFails: whose formula fails;
                                            // kReads: the object whose value it read
        std::shared_ptr<const Why> read;    // kReads: why that value was none
        std::vector<const CObject*> circle; // kCircle: its members, the formula's object first
    };
    using WhyPtr = std::shared_ptr<const Why>;

    struct Variable {
        CString name;
        double value;
        const CObject* object;
        WhyPtr why;
    };
    struct Place {
        xms* list;
        int index;
    };
    struct Outcome {
        std::optional<int> number;
        bool fromEarlierObjects = false;
        WhyPtr why;
    };
    enum Failure { kNone, kSyntax, kUndefined, kArithmetic };
    using Set = std::map<const CObject*, int>;

    class Counted {
    public:
        Counted(Set& set, const CObject* object) : m_set(set), m_object(object) { ++m_set[object]; }
        ~Counted() {
            if (--m_set[m_object] == 0)
                m_set.erase(m_object);
        }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;

    private:
        Set& m_set;
        const CObject* m_object;
    };

    static WhyPtr Make(Why::Kind kind, const CObject* object, WhyPtr read = nullptr,
                       std::vector<const CObject*> circle = {}) {
        return std::make_shared<const Why>(Why{kind, object, std::move(read), std::move(circle)});
    }

    // What a chain of reads comes down to.
    static const Why& Root(const Why& why) {
        const Why* at = &why;
        while (at->kind == Why::kReads)
            at = at->read.get();
        return *at;
    }

    CostFaultWatch& Watch() { return m_fees.FaultWatch(); }

    void IndexItems(xms& list) {
        for (int i = 0; i < list.GetSize(); ++i) {
            IndexItems(list.GetAt(i)->m_xms);
            Index(list.GetAt(i), list.GetAt(i)->m_strName, {&list, i});
        }
    }
    void Index(const CObject* object, CString name, Place place) {
        name.Trim();
        m_walk[object] = int(m_places.size());
        m_places.push_back(place);
        m_names.push_back(name);
        m_publishers[name.str()].push_back(int(m_places.size()) - 1);
    }
    const CObject* ObjectAt(Place place) const {
        if (place.list)
            return place.list->GetAt(place.index);
        return m_doc.m_arrZxm[place.index];
    }
    const CString& NameOf(const CObject* object) const {
        return m_names[size_t(m_walk.at(object))];
    }
    const CString& FormulaOf(const CObject* object) const {
        const Place place = m_places[size_t(m_walk.at(object))];
        return place.list ? place.list->GetAt(place.index)->m_strFormula
                          : m_doc.m_arrZxm[place.index]->m_strFormula;
    }
    static bool IsKind(const std::string& kind) {
        return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
    }
    // Whether any object publishes `name`.
    bool Published(const std::string& name) const {
        if (m_publishers.count(name))
            return true;
        const size_t point = name.rfind('.');
        return point != std::string::npos && IsKind(name.substr(point + 1)) &&
               m_publishers.count(name.substr(0, point));
    }
    // Of the objects that publish `name`, the last before `reader` in walk order, else the first
    // after it.
    const CObject* Meant(const std::string& name, const CObject* reader) const {
        std::vector<int> candidates;
        auto take = [&](const std::string& owner) {
            if (auto found = m_publishers.find(owner); found != m_publishers.end())
                candidates.insert(candidates.end(), found->second.begin(), found->second.end());
        };
        take(name);
        if (const size_t point = name.rfind('.');
            point != std::string::npos && IsKind(name.substr(point + 1)))
            take(name.substr(0, point));
        const int at = m_walk.at(reader);
        int before = -1;
        int after = -1;
        for (int c : candidates) {
            if (c < at)
                before = std::max(before, c);
            else if (c > at && (after < 0 || c < after))
                after = c;
        }
        const int meant = before >= 0 ? before : after;
        return meant < 0 ? nullptr : ObjectAt(m_places[size_t(meant)]);
    }
    // The latest variable of `name` published by `object`.
    std::optional<size_t> Latest(const CObject* object, const std::string& name) const {
        for (size_t v = m_variables.size(); v-- > 0;) {
            if (m_variables[v].object == object && m_variables[v].name.str() == name)
                return v;
        }
        return std::nullopt;
    }

    std::optional<int> Step(const CObject* reader, const CString& formula) {
        m_reads.clear();
        m_undefined.clear();
        m_failure = kSyntax;
        m_evaluator.SetExpression(formula);
        if (m_evaluator.IsFailed())
            return std::nullopt;
        for (int i = 0; i < m_evaluator.GetVariableCount(); ++i) {
            const std::string name = m_evaluator.GetVariableName(i).str();
            const CObject* meant = Meant(name, reader);
            const std::optional<size_t> found = meant ? Latest(meant, name) : std::nullopt;
            if (found)
                m_reads.push_back(*found);
            else
                m_undefined.push_back(name);
        }
        if (!m_undefined.empty()) {
            m_failure = kUndefined;
            return std::nullopt;
        }
        for (size_t v : m_reads)
            m_evaluator.SetVariable(m_variables[v].value, m_variables[v].name);
        const double value = m_evaluator.Evaluate();
        if (m_evaluator.IsFailed() || m_evaluator.GetErrorCode() != 0 || !std::isfinite(value)) {
            m_failure = kArithmetic;
            return std::nullopt;
        }
        m_failure = kNone;
        return crt::RoundToInt(value);
    }

    bool ReadWithoutFigure() const {
        return std::any_of(m_reads.begin(), m_reads.end(),
                           [&](size_t v) { return m_variables[v].why != nullptr; });
    }

    bool NothingAheadCanResolve(const CObject* reader, Place place) {
        if (m_failure == kUndefined) {
            return std::any_of(m_undefined.begin(), m_undefined.end(),
                               [&](const std::string& name) {
                                   const CObject* meant = Meant(name, reader);
                                   return meant && m_resolving.count(meant);
                               });
        }
        return m_failure == kArithmetic && LastRead(place) == place.index;
    }

    // After a step whose arithmetic failed on what it read: the last object of the list after
    // `place` that is, or holds, an object it read (`place.index` for none). Else past the list.
    int LastRead(Place place) const {
        if (m_failure != kArithmetic || m_reads.empty())
            return std::numeric_limits<int>::max();
        const int size = place.list ? place.list->GetSize() : m_doc.m_arrZxm.GetSize();
        int last = place.index;
        for (size_t v : m_reads) {
            const int walk = m_walk.at(m_variables[v].object);
            if (walk <= m_walk.at(ObjectAt(place)))
                continue;
            for (int q = place.index + 1; q < size; ++q) {
                if (m_walk.at(ObjectAt({place.list, q})) >= walk) {
                    last = std::max(last, q);
                    break;
                }
            }
        }
        return last;
    }

    Outcome Formula(const CObject* object, const CString& formula, Place place) {
        Outcome o;
        o.number = Step(object, formula);
        o.fromEarlierObjects = o.number.has_value();
        if (o.fromEarlierObjects && !ReadWithoutFigure())
            return o;
        Counted resolving(m_resolving, object);
        if (!o.number) {
            const std::vector<Place> before = NeededInFull(object, true);
            for (const Place& needed : before)
                InFull(needed);
            if (!before.empty()) {
                o.number = Step(object, formula);
                o.fromEarlierObjects = o.number.has_value();
            }
        }
        if (!o.number && !NothingAheadCanResolve(object, place)) {
            o.number = LookAhead(place, formula);
            if (!o.number)
                o.number = Step(object, formula);
        }
        if (const std::vector<Place> needed = NeededInFull(object, false); !needed.empty()) {
            for (const Place& each : needed)
                InFull(each);
            o.number = Step(object, formula);
            o.fromEarlierObjects = false;
        }
        o.why = Classify(object, o.number.has_value());
        return o;
    }

    std::optional<int> LookAhead(Place place, const CString& formula) {
        const CObject* object = ObjectAt(place);
        const int size = place.list ? place.list->GetSize() : m_doc.m_arrZxm.GetSize();
        int last = LastRead(place);
        for (Place next{place.list, place.index + 1}; next.index < size && next.index <= last;
             ++next.index) {
            if (m_resolving.count(ObjectAt(next)))
                continue;
            Ahead(next);
            if (const std::optional<int> n = Step(object, formula))
                return n;
            last = LastRead(place);
        }
        return std::nullopt;
    }

    // What the last step of the formula of `reader` lacks that can be computed now.
    std::vector<Place> NeededInFull(const CObject* reader, bool onlyBefore) {
        std::vector<Place> needed;
        std::set<const CObject*> known;
        for (const std::string& name : m_undefined) {
            const CObject* meant = Meant(name, reader);
            if (!meant || m_resolving.count(meant) ||
                (onlyBefore && m_walk.at(meant) > m_walk.at(reader)))
                continue;
            if (known.insert(meant).second)
                needed.push_back(m_places[size_t(m_walk.at(meant))]);
        }
        if (onlyBefore)
            return needed;
        for (size_t v : m_reads) {
            const Variable& read = m_variables[v];
            if (!read.why)
                continue;
            const Why& root = Root(*read.why);
            if (root.kind != Why::kWaits || root.object == reader ||
                m_resolving.count(root.object) || m_resolving.count(read.object))
                continue;
            if (known.insert(read.object).second)
                needed.push_back(m_places[size_t(m_walk.at(read.object))]);
        }
        return needed;
    }

    // Why the figure of `reader` is none of its own after its formula's last step; null when it
    // is one.
    WhyPtr Classify(const CObject* reader, bool computed) {
        if (!computed && m_failure == kSyntax)
            return Make(Why::kFails, reader);
        if (!computed && m_failure == kUndefined) {
            const CObject* waitsFor = nullptr;
            for (const std::string& name : m_undefined) {
                const CObject* meant = Meant(name, reader);
                if (!meant)
                    return Make(Why::kFails, reader);
                if (!waitsFor && m_resolving.count(meant))
                    waitsFor = meant;
            }
            return waitsFor ? Make(Why::kWaits, waitsFor) : Make(Why::kFails, reader);
        }
        for (size_t v : m_reads) {
            if (m_variables[v].why)
                return Reading(reader, m_variables[v]);
        }
        return computed ? nullptr : Make(Why::kFails, reader);
    }

    // Why `reader` has no figure, having read (or summed) `read`, which has none: a circle when
    // what it comes down to waits for the reader itself.
    static WhyPtr Reading(const CObject* reader, const Variable& read) {
        const Why& root = Root(*read.why);
        if (root.kind != Why::kWaits || root.object != reader)
            return Make(Why::kReads, read.object, read.why);
        // Named once round: an object met again drops the lap since.
        std::vector<const CObject*> circle{reader};
        auto meet = [&](const CObject* object) {
            const auto named = std::find(circle.begin(), circle.end(), object);
            if (named == circle.end())
                circle.push_back(object);
            else
                circle.erase(named + 1, circle.end());
        };
        meet(read.object);
        for (const Why* at = read.why.get(); at->kind == Why::kReads; at = at->read.get())
            meet(at->object);
        return Make(Why::kCircle, nullptr, nullptr, std::move(circle));
    }

    void InFull(Place place) {
        Counted resolving(m_resolving, ObjectAt(place));
        Ahead(place);
    }

    // Every total of an object's tree, its own first.
    static void EachTotals(CostTotals& own, xms& items, const std::function<void(CostTotals&)>& f) {
        f(own);
        for (int i = 0; i < items.GetSize(); ++i)
            EachTotals(items.GetAt(i)->m_totals, items.GetAt(i)->m_xms, f);
    }

    // Every item below an object.
    static void EachItem(xms& items, const std::function<void(xm&)>& f) {
        for (int i = 0; i < items.GetSize(); ++i) {
            f(*items.GetAt(i));
            EachItem(items.GetAt(i)->m_xms, f);
        }
    }

    // An object computed ahead; one under way, or completed by the walk, keeps its totals and
    // those below it, and an item under way below one computed by its items keeps its own. Its
    // faults are not the walk's: the walk computes it again.
    void Ahead(Place place) {
        const CObject* object = ObjectAt(place);
        xm* item = place.list ? place.list->GetAt(place.index) : nullptr;
        zxm* s = item ? nullptr : m_doc.m_arrZxm[place.index];
        CostTotals& own = item ? item->m_totals : s->m_totals;
        xms& items = item ? item->m_xms : s->m_xms;
        std::vector<CostTotals> kept;
        std::vector<std::pair<xm*, CostTotals>> keptUnderWay;
        if (m_busy.count(object) || m_completed.count(object)) {
            EachTotals(own, items, [&](CostTotals& t) { kept.push_back(t); });
        } else if (FormulaOf(object).IsEmpty()) {
            EachItem(items, [&](xm& each) {
                if (m_busy.count(&each))
                    keptUnderWay.emplace_back(&each, each.m_totals);
            });
        }
        if (m_ahead++ == 0)
            Watch().SetListening(false);
        {
            Counted busy(m_busy, object);
            if (item)
                ItemAhead(*place.list, place.index);
            else
                SubProjectAhead(place.index);
        }
        if (--m_ahead == 0)
            Watch().SetListening(true);
        if (!kept.empty()) {
            size_t next = 0;
            EachTotals(own, items, [&](CostTotals& t) { t = kept[next++]; });
        }
        for (const auto& [underWay, totals] : keptUnderWay)
            underWay->m_totals = totals;
    }

    void SubProjectAhead(int j) {
        zxm& s = *m_doc.m_arrZxm[j];
        s.ResetTotals();
        WhyPtr why;
        if (s.m_strFormula.IsEmpty()) {
            why = List(s.m_xms, s.m_totals, &s, true);
        } else {
            const Outcome o = Formula(&s, s.m_strFormula, {nullptr, j});
            if (o.number)
                s.m_totals.m_nTotal = o.fromEarlierObjects && s.m_bExcluded ? 0 : *o.number;
            s.m_totals.m_nOther = s.m_totals.m_nTotal;
            why = o.why;
        }
        Publish(&s, s.m_strName, s.m_totals, kAhead, why);
    }

    void ItemAhead(xms& list, int j) {
        xm& item = *list.GetAt(j);
        item.ResetTotals();
        if (item.m_strFormula.IsEmpty()) {
            const WhyPtr why = Children(item);
            Publish(&item, item.m_strName, item.m_totals, kAhead, why);
            return;
        }
        const Outcome o = Formula(&item, item.m_strFormula, {&list, j});
        if (o.number)
            item.m_totals.m_nTotal = o.fromEarlierObjects && item.m_bNoRollUp ? 0 : *o.number;
        item.m_totals.m_nOther = item.m_totals.m_nTotal;
        Publish(&item, item.m_strName, item.m_totals, kAheadResult, o.why);
    }

    // The kinds an object publishes beside its total.
    static constexpr const char* kKinds[] = {
        "设备费",         "建筑",           "安装",     "其它",         "电气",
        "线路",           "调试费",         "材差",     "装材",         "定额人工",
        "定额材料",       "定额机械",       "人工",     "材料",         "机械",
        "设备",           "设备运杂费",     "甲供",     "年价差",       "主设备",
        "其它设备",       "进口设备",       "新型设备", "主设备运杂费", "其它设备运杂费",
        "进口设备运杂费", "新型设备运杂费", "主设备费", "其它设备费",   "进口设备费",
        "新型设备费",     "综合工日",       "调试工日",
    };

    // The values an object publishes under the kinds, in the order of kKinds.
    static std::vector<double> KindValues(const CostTotals& t, BlockKind kind) {
        const bool ahead = kind != kMain;
        auto sum = [](std::initializer_list<int> parts) {
            int64_t total = 0;
            for (int part : parts)
                total += part;
            return double(total);
        };
        std::vector<double> values = {
            ahead ? double(t.m_nEquipmentColumn) : sum({t.m_nEquipment, t.m_nEquipmentFreight}),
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
            sum({t.m_nQuotaLabour, t.m_nTerrainLabour, t.m_nPreFeeLabour,
                 ahead ? 0 : t.m_nRegionalLabour}),
            sum({t.m_nQuotaMaterial, t.m_nTerrainMaterial, t.m_nPreFeeMaterial}),
            sum({t.m_nQuotaMachine, t.m_nTerrainMachine, t.m_nPreFeeMachine}),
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
            sum({t.m_nMainEquipment, t.m_nMainEquipmentFreight}),
            sum({t.m_nOtherEquipment, t.m_nOtherEquipmentFreight}),
            sum({t.m_nImportedEquipment, t.m_nImportedEquipmentFreight}),
            sum({t.m_nNewEquipment, t.m_nNewEquipmentFreight}),
            double(t.m_fLabourDays),
            double(t.m_fCommissioningDays),
        };
        if (kind == kAheadResult)
            std::fill(values.begin(), values.end(), 0.0);
        return values;
    }

    void Publish(const CObject* object, CString name, const CostTotals& t, BlockKind kind,
                 WhyPtr why) {
        name.Trim();
        if (kind == kMain && m_ahead == 0) {
            why = nullptr;
            m_completed.insert(object);
        }
        m_variables.push_back({name, double(t.m_nTotal), object, why});
        const std::vector<double> values = KindValues(t, kind);
        for (size_t k = 0; k < values.size(); ++k)
            m_variables.push_back({name + "." + kKinds[k], values[k], object, why});
    }

    // Adds a counted child into its parent: the parent's total by `total`, every other total by
    // the child's; sums are held at the int limits.
    static void Add(CostTotals& to, const CostTotals& from, int total) {
        auto add = [](int& sum, int value) { sum = model::AddClamped(sum, value); };
        add(to.m_nTotal, total);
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

    static int ColumnSum(const CostTotals& t) {
        return model::ClampToInt(int64_t{t.m_nBuilding} + t.m_nEquipmentColumn + t.m_nInstall +
                                 t.m_nOther);
    }

    // The items of a sub-project (atSubProject: their columns add up to its total) or the
    // children of an item; why their sum is no figure when a summed one has none.
    WhyPtr List(xms& list, CostTotals& owner, const CObject* ownerObject, bool atSubProject) {
        WhyPtr sums;
        for (int i = 0; i < list.GetSize(); ++i) {
            xm& item = *list.GetAt(i);
            CostTotals& t = item.m_totals;
            Counted busy(m_busy, &item);
            item.ResetTotals();
            WhyPtr why = Children(item);
            if (!item.m_strFormula.IsEmpty()) {
                item.ResetTotals();
                const Outcome o = Formula(&item, item.m_strFormula, {&list, i});
                if (o.number)
                    t.m_nTotal = *o.number;
                Say(o, &item, CostRecordKind::kItem, item.m_strName, item.m_strFormula);
                t.m_nOther = t.m_nTotal;
                why = o.why;
            }
            Watch().NoteTotals(CostRecordKind::kItem, item.m_strName, t);
            Publish(&item, item.m_strName, t, kMain, why);
            if (item.m_bNoRollUp)
                continue;
            Add(owner, t, atSubProject ? ColumnSum(t) : t.m_nTotal);
            if (!sums && m_variables.back().why)
                sums = Reading(ownerObject, m_variables.back());
        }
        return sums;
    }

    WhyPtr Children(xm& parent) {
        if (parent.IsLeaf()) {
            parent.ComputeFeeVariables(m_fees);
            return nullptr;
        }
        return List(parent.m_xms, parent.m_totals, &parent, false);
    }

    // The walk says a formula of its own left without a figure.
    void Say(const Outcome& o, const CObject* object, CostRecordKind kind, const CString& name,
             const CString& formula) {
        if (!Watch().Listening() || !o.why)
            return;
        const CString reason = Watch().Wants() ? Describe(object, formula, *o.why) : CString();
        Watch().NoteFailing(FailingSummaryFormula{kind, name, formula, reason});
    }

    CString Quoted(const CObject* object) const { return "“" + NameOf(object) + "”"; }

    // The members of a circle from `first` on; without a member to begin with, from the first
    // that has a formula of its own. Members that share a name are named by their places.
    CString CircleText(const std::vector<const CObject*>& circle, const CObject* first) {
        auto start = std::find(circle.begin(), circle.end(), first);
        if (start == circle.end()) {
            start = std::find_if(circle.begin(), circle.end(), [&](const CObject* object) {
                return !FormulaOf(object).IsEmpty();
            });
        }
        if (start == circle.end())
            start = circle.begin();
        std::vector<const CObject*> inOrder(start, circle.end());
        inOrder.insert(inOrder.end(), circle.begin(), start);
        if (!m_namedPlaces)
            m_namedPlaces = std::make_unique<NamedPlaces>(m_doc.m_arrZxm);
        return ::CircleText(inOrder, *m_namedPlaces);
    }

    CString Describe(const CObject* reader, const CString& formula, const Why& why) {
        switch (why.kind) {
        case Why::kFails:
            return ReasonOfFailure(reader, formula);
        case Why::kCircle:
            return "计算公式循环引用：" + CircleText(why.circle, reader);
        case Why::kWaits:
            return "它用到的" + Quoted(why.object) + "这时还算不出，只能按 0 计算";
        case Why::kReads:
            break;
        }
        const CObject* read = why.object;
        const Why& root = Root(why);
        if (root.kind == Why::kCircle) {
            if (std::find(root.circle.begin(), root.circle.end(), reader) != root.circle.end())
                return "计算公式循环引用：" + CircleText(root.circle, reader);
            return "它用到的" + Quoted(read) + "处在计算公式的循环引用中：" +
                   CircleText(root.circle, nullptr);
        }
        if (root.kind == Why::kFails) {
            if (root.object == read)
                return "它用到的" + Quoted(read) + "的计算公式无法计算，只能按 0 计算";
            return "它用到的" + Quoted(read) + "要用到" + Quoted(root.object) + "，而" +
                   Quoted(root.object) + "的计算公式无法计算，只能按 0 计算";
        }
        return "它用到的" + Quoted(read) + "这时还算不出，只能按 0 计算";
    }

    // Why the formula of `reader` fails over the variables as they stand.
    CString ReasonOfFailure(const CObject* reader, const CString& formula) {
        m_evaluator.SetExpression(formula);
        if (m_evaluator.IsFailed())
            return m_evaluator.DescribeError();
        for (int i = 0; i < m_evaluator.GetVariableCount(); ++i) {
            const CString name = m_evaluator.GetVariableName(i);
            const CObject* meant = Meant(name.str(), reader);
            if (!meant) {
                if (!Published(name.str()))
                    return NotPublishedText(name.view());
                return "它用到的“" + name + "”就是它自己，没有别的子项目或项目叫这个名称";
            }
            if (const std::optional<size_t> found = Latest(meant, name.str())) {
                m_evaluator.SetVariable(m_variables[*found].value, name);
                continue;
            }
            return "它用到的“" + name + "”这时还算不出，只能按 0 计算";
        }
        const double value = m_evaluator.Evaluate();
        if (m_evaluator.IsFailed() || m_evaluator.GetErrorCode() != 0)
            return m_evaluator.DescribeError();
        if (!std::isfinite(value))
            return ArithmeticFaultText(ArithmeticFault::kOutOfRange);
        return "它的计算结果无法得出";
    }

    CLombDoc& m_doc;
    FeeCalculation m_fees;
    CExprEvaluator m_evaluator;
    std::vector<Variable> m_variables;
    std::vector<size_t> m_reads; // of the last step: the variables its defined names gave
    std::vector<std::string> m_undefined;
    Failure m_failure = kNone;
    Set m_busy;
    Set m_resolving;
    std::set<const CObject*> m_completed;
    int m_ahead = 0;
    std::map<const CObject*, int> m_walk;
    std::vector<Place> m_places;
    std::vector<CString> m_names; // trimmed, by walk index
    std::map<std::string, std::vector<int>> m_publishers;
    std::unique_ptr<NamedPlaces> m_namedPlaces; // made when a circle is first told
};

} // namespace reference
