// The money of quota rows and project items: each figure is formed on the typed decimals
// (MoneyMath.h) and rounded to whole units halves away from zero, and a project item's sums are
// plain sums of its figures. The fee calculation of a leaf item is LeafItemFees.cpp.
#include "app/model/ProjectStructure.h"

#include "app/model/MoneyMath.h"

#include <cstdint>

using model::ClampToInt;
using model::Decimal;

namespace {


// Prices quota rows and adds up project items. A row's getters recompute from its own fields at
// every call, while an item's cost getters only add figures already held in m_totals, so those
// must be filled first. Sums are widened to 64 bits and clamped to the int range at the end. The
// move functions reorder an item's rows by exchanging their contents.
Decimal Typed(float value) {
    return Decimal::Typed(value);
}

} // namespace

// de

int de::GetLabourCost() const {
    // The formula is a template over the number type N, so RoundFigure decides which arithmetic
    // runs it and rounds only the finished product.
    return model::RoundFigure([&]<class N>() {
        return N::Typed(m_fLabourCoef) * N::Typed(m_fLabourPrice) * N::Typed(m_fQuantity);
    });
}

int de::GetMaterialCost() const {
    return model::RoundFigure([&]<class N>() {
        return N::Typed(m_fMaterialCoef) * N::Typed(m_fMaterialPrice) * N::Typed(m_fQuantity);
    });
}

int de::GetMachineCost() const {
    return model::RoundFigure([&]<class N>() {
        return N::Typed(m_fMachineCoef) * N::Typed(m_fMachinePrice) * N::Typed(m_fQuantity);
    });
}

int de::GetDirectCost() const {
    // Adds the three rounded parts, so it can differ from rounding the whole: parts of 10.4 each
    // give 30, although 31.2 would round to 31.
    return ClampToInt(int64_t{GetMachineCost()} + GetLabourCost() + GetMaterialCost());
}

double de::GetUnitPrice() const {
    // Per unit and unrounded: the quantity is left out, so this price times the quantity need not
    // equal GetDirectCost.
    const Decimal price = Typed(m_fLabourPrice) * Typed(m_fLabourCoef) +
                          Typed(m_fMaterialPrice) * Typed(m_fMaterialCoef) +
                          Typed(m_fMachinePrice) * Typed(m_fMachineCoef);
    return price.ToDouble();
}

int de::GetEquipmentCost() const {
    return model::RoundFigure(
        [&]<class N>() { return N::Typed(m_fEquipmentPrice) * N::Typed(m_fQuantity); });
}

int de::GetEquipmentFreight() const {
    return model::RoundFigure([&]<class N>() {
        // The freight rate is a percentage: rate 2, price 1000 and quantity 3 give 60.
        return N::Typed(m_fFreightRate) * N::Typed(m_fEquipmentPrice) * N::Typed(m_fQuantity) *
               N::Hundredth();
    });
}

int de::GetEquipmentCostOfKind(int kind) const {
    return m_nEquipmentKind == kind ? GetEquipmentCost() : 0;
}

int de::GetEquipmentFreightOfKind(int kind) const {
    return m_nEquipmentKind == kind ? GetEquipmentFreight() : 0;
}

float de::GetLabourDays() const {
    // Plain double arithmetic narrowed to float; unlike the money figures, the days keep their
    // fraction.
    return static_cast<float>(double{m_fLabourDays} * m_fQuantity);
}

int de::GetInstallMaterialCost() const {
    return model::RoundFigure([&]<class N>() {
        // A loss of 5 becomes the factor 1.05. With coefficient 1, price 10.5 and quantity 100 the
        // product is 1102.5, which rounds to 1103.
        const N withLoss = N::Typed(m_fInstallMaterialLoss) * N::Hundredth() + N(1);
        return withLoss * N::Typed(m_fInstallMaterialCoef) * N::Typed(m_fInstallMaterialPrice) *
               N::Typed(m_fQuantity);
    });
}

int de::GetInstallMaterialWeight() const {
    return model::RoundFigure([&]<class N>() {
        const N withLoss = N::Typed(m_fInstallMaterialLoss) * N::Hundredth() + N(1);
        // The material coefficient is left out here; it scales the cost but not the weight.
        return withLoss * N::Typed(m_fUnitWeight) * N::Typed(m_fQuantity);
    });
}

// xm

int xm::GetQuotaCost() const {
    const CostTotals& t = m_totals;
    return ClampToInt(int64_t{t.m_nQuotaLabour} + t.m_nQuotaMaterial + t.m_nQuotaMachine);
}

int xm::GetTerrainAdjustCost() const {
    const CostTotals& t = m_totals;
    return ClampToInt(int64_t{t.m_nTerrainLabour} + t.m_nTerrainMaterial + t.m_nTerrainMachine);
}

int xm::GetOtherAdjustCost() const {
    const CostTotals& t = m_totals;
    return ClampToInt(int64_t{t.m_nPreFeeLabour} + t.m_nPreFeeMaterial + t.m_nPreFeeMachine);
}

int xm::GetInstallFee() const {
    // Regional labour is added by itself because none of the three subtotals contains it. Short of
    // clamping, the result equals GetInstallCost plus the installation material.
    return ClampToInt(int64_t{GetTerrainAdjustCost()} + GetQuotaCost() + GetOtherAdjustCost() +
                      m_totals.m_nRegionalLabour + m_totals.m_nInstallMaterial);
}

int xm::GetLabourCost() const {
    const CostTotals& t = m_totals;
    return ClampToInt(int64_t{t.m_nRegionalLabour} + t.m_nPreFeeLabour + t.m_nTerrainLabour +
                      t.m_nQuotaLabour);
}

int xm::GetMaterialCost() const {
    const CostTotals& t = m_totals;
    return ClampToInt(int64_t{t.m_nPreFeeMaterial} + t.m_nTerrainMaterial + t.m_nQuotaMaterial);
}

int xm::GetMachineCost() const {
    const CostTotals& t = m_totals;
    return ClampToInt(int64_t{t.m_nPreFeeMachine} + t.m_nTerrainMachine + t.m_nQuotaMachine);
}

int xm::GetInstallCost() const {
    return ClampToInt(int64_t{GetMaterialCost()} + GetMachineCost() + GetLabourCost());
}

void xm::ResetTotals() {
    m_totals = CostTotals();
    m_fLabourAdjustRate = 0;
    m_fMaterialAdjustRate = 0;
    m_fMachineAdjustRate = 0;
    m_fRegionalLabourRate = 0;
}

int xm::MoveDeUp(int i) {
    // Returns 0 and changes nothing for the first row or an index outside the list.
    if (i < 1 || i >= m_arrDe.GetSize())
        return 0;
    de saved;
    saved.CopyFrom(m_arrDe[i]); // the id included
    // The row objects keep their places and only their contents change, so a pointer to row i
    // afterwards shows the row that was above it.
    m_arrDe[i]->CopyFrom(m_arrDe[i - 1]);
    m_arrDe[i - 1]->CopyFrom(&saved);
    return 1;
}

int xm::MoveDeDown(int i) {
    // On an empty list the upper bound is -1, so every index is refused.
    if (i < 0 || i >= m_arrDe.GetSize() - 1)
        return 0;
    de saved;
    saved.CopyFrom(m_arrDe[i]);
    m_arrDe[i]->CopyFrom(m_arrDe[i + 1]);
    m_arrDe[i + 1]->CopyFrom(&saved);
    return 1;
}
