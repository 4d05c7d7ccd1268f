// The forms of project items under a selected sub-project or project item: the budget table
// (kind 4) and the fee form (kind 5), and the walk over the selected object that they share with
// the installation-material form (kind 6).
#include "app/printing/FormFields.h"
#include "app/printing/ReportEventSink.h"

#include "app/model/LombDoc.h"

#include "platform/base/CrtFormat.h"

using namespace forms;

namespace {

// Both fee forms leave the rate blank at exactly this value. 100 has an exact float
// representation, so comparing with != is reliable for a stored 100.
constexpr float kFullRate = 100.0f;

} // namespace

// Searches depth first, testing each child before going below it. The item passed in is not tested
// itself, so the caller must compare it beforehand. m_bSelectedItemIsLeaf is written only on a
// hit; a failed search returns null and leaves it alone.
const xm* CReportEventSink::FindItemInSubtree(const xm& item) {
    for (int i = 0; i < item.m_xms.GetSize(); ++i) {
        const xm& child = *item.m_xms.GetAt(i);
        if (child.m_nId == m_selection.m_nObjectId) {
            m_bSelectedItemIsLeaf = child.IsLeaf();
            return &child;
        }
        if (child.IsLeaf())
            continue;
        if (const xm* found = FindItemInSubtree(child))
            return found;
    }
    return nullptr;
}

// Resolves the selection to one of two outcomes. A selected leaf goes straight to fillItem; a
// sub-project or an item with children becomes a list whose direct children are printed one by
// one, leaves among them through fillListedLeaf. A selection that is not found appends no record.
void CReportEventSink::FillItemForm(ItemFiller fillItem, ItemFiller fillListedLeaf) {
    // Reset for each run: for a selected sub-project nothing below sets the flag, and a leftover
    // true would make FillItemRecords drop the headings.
    m_bSelectedItemIsLeaf = false;
    const CLombDoc& doc = *m_document;
    const xms* list = nullptr;
    if (m_selection.m_bTopLevel) {
        const zxm* subProject = FindSelectedSubProject();
        if (!subProject)
            return;
        list = &subProject->m_xms;
    } else {
        const xm* selected = nullptr;
        // The id is looked for in all sub-projects in turn, and both loops stop at the first
        // match, so the flag set with that match is not overwritten by a later item.
        for (int k = 0; k < doc.m_arrZxm.GetSize() && !selected; ++k) {
            const xms& items = doc.m_arrZxm[k]->m_xms;
            for (int i = 0; i < items.GetSize() && !selected; ++i) {
                const xm& item = *items.GetAt(i);
                if (item.m_nId == m_selection.m_nObjectId) {
                    m_bSelectedItemIsLeaf = item.IsLeaf();
                    selected = &item;
                } else if (!item.IsLeaf()) {
                    selected = FindItemInSubtree(item);
                }
            }
        }
        if (!selected)
            return;
        // The selected leaf gets no separator and no heading: m_bSelectedItemIsLeaf is true by
        // now, which FillItemRecords reads.
        if (selected->IsLeaf()) {
            (this->*fillItem)(*selected);
            return;
        }
        list = &selected->m_xms;
    }
    if (AppendEmptyIfNone(list->GetSize()))
        return;
    for (int i = 0; i < list->GetSize(); ++i) {
        if (i > 0)
            AppendEmptyRecord(); // between the blocks of two items
        const xm& item = *list->GetAt(i);
        (this->*(item.IsLeaf() ? fillListedLeaf : fillItem))(item);
    }
}

void CReportEventSink::AppendItemHeading(const xm& item, int seqSlot, int nameSlot) {
    AppendRecord();
    PutString(seqSlot, item.m_strSeq);
    PutString(nameSlot, item.m_strName);
    PostRecord();
}

// Walks the item's subtree in document order and calls leafRecords on its leaves only. A group
// with leaves A and B gives the group's heading, A's heading and records, then B's heading and
// records. The recursion adds no blank records between them; those come from FillItemForm, between
// the items of its list.
void CReportEventSink::FillItemRecords(const xm& item, int seqSlot, int nameSlot,
                                       ItemFiller leafRecords) {
    if (!m_bSelectedItemIsLeaf)
        AppendItemHeading(item, seqSlot, nameSlot);
    // A selected leaf without quota rows starts with an empty record in place of the heading it
    // does not get. Whatever leafRecords appends still follows it.
    if (item.m_arrDe.GetSize() == 0 && m_bSelectedItemIsLeaf)
        AppendEmptyRecord();
    if (item.IsLeaf()) {
        (this->*leafRecords)(item);
        return;
    }
    for (int i = 0; i < item.m_xms.GetSize(); ++i)
        FillItemRecords(*item.m_xms.GetAt(i), seqSlot, nameSlot, leafRecords);
}

// Kind 4.

void CReportEventSink::FillItemBudgetForm() {
    // Listed leaves need no treatment of their own here, so both fillers are the same and
    // FillItemRecords writes their headings.
    FillItemForm(&CReportEventSink::FillItemBudget, &CReportEventSink::FillItemBudget);
}

void CReportEventSink::FillItemBudget(const xm& item) {
    FillItemRecords(item, budgetForm::deh, budgetForm::dename, &CReportEventSink::AppendBudgetTable);
}

// Appends one leaf's block in a fixed order: quota rows, equipment freight, subtotal, adjustments,
// material table, total, fees. The later parts depend on the earlier ones, since the total is
// printed only when an adjustment or a material line has followed the subtotal.
void CReportEventSink::AppendBudgetTable(const xm& item) {
    using namespace budgetForm;
    const CostTotals& t = item.m_totals;
    // Summed in 64 bits, as many int costs together can pass the int range.
    long long quotaMaterial = 0;
    for (int r = 0; r < item.m_arrDe.GetSize(); ++r) {
        const de& row = *item.m_arrDe[r];
        const int installMaterial = row.GetInstallMaterialCost();
        quotaMaterial += installMaterial;
        AppendRecord();
        PutString(deh, row.m_strMark + row.m_strQuotaNo);
        PutString(dename, row.m_strName);
        PutString(dw, row.m_strUnit);
        // A zero quantity leaves the cell unset instead of printing 0; the prices and costs below
        // are written even when they are 0.
        if (row.m_fQuantity != 0.0f)
            PutFloat(sl, row.m_fQuantity);
        PutFloat(az, row.GetUnitPrice());
        PutFloat(rg, TypedProduct(row.m_fLabourPrice, row.m_fLabourCoef));
        PutFloat(cl, TypedProduct(row.m_fMaterialPrice, row.m_fMaterialCoef));
        PutFloat(jx, TypedProduct(row.m_fMachinePrice, row.m_fMachineCoef));
        PutFloat(zc, TypedProduct(row.m_fInstallMaterialPrice, row.m_fInstallMaterialCoef));
        PutInteger(sb, TruncateToInt(row.m_fEquipmentPrice));
        PutInteger(azh, row.GetDirectCost());
        PutInteger(rgh, row.GetLabourCost());
        PutInteger(clh, row.GetMaterialCost());
        PutInteger(jxh, row.GetMachineCost());
        PutInteger(zch, installMaterial);
        PutInteger(sbh, row.GetEquipmentCost());
        PostRecord();
    }

    // Opens a record and fills only the name and unit. The caller adds its figures and must then
    // call PostRecord, as each use below does.
    const auto caption = [&](const char* text, const char* unit) {
        AppendRecord();
        PutString(dename, text);
        PutString(dw, unit);
    };
    if (t.m_nEquipmentFreight != 0) {
        caption("  设备运杂费", "元");
        PutInteger(sbh, t.m_nEquipmentFreight);
        PostRecord();
    }
    caption("  小  计", "元");
    PutInteger(azh, item.GetQuotaCost());
    PutInteger(rgh, t.m_nQuotaLabour);
    PutInteger(clh, t.m_nQuotaMaterial);
    PutInteger(jxh, t.m_nQuotaMachine);
    // This is the sum of the rows printed above. The total further down takes m_nInstallMaterial
    // instead, which also covers the item's material table.
    PutInteger(zch, quotaMaterial);
    PutInteger(sbh, EquipmentTotal(t));
    PostRecord();

    // Tells whether something was added after the subtotal. The freight line does not set it,
    // because it stands before the subtotal.
    bool adjusted = false;
    if (item.GetTerrainAdjustCost() != 0) {
        caption("  地形系数调整", "");
        PutInteger(azh, item.GetTerrainAdjustCost());
        PutInteger(rgh, t.m_nTerrainLabour);
        PutInteger(clh, t.m_nTerrainMaterial);
        PutInteger(jxh, t.m_nTerrainMachine);
        PostRecord();
        adjusted = true;
    }
    // The coefficient adjustments before the fees and the regional labour adjustment, each with
    // its rate and the column it adds to. The rates are those of the item's fee table, which the
    // calculation applies: the item's copies of them are not stored, so a document opened and
    // not calculated since would show 0 % beside its adjustments.
    const qfb* feeTable = FindById(m_document->m_arrQfb, item.m_nQfbId);
    // Falls back on the item's own rate only when no fee table has the item's id.
    const auto rate = [&](float qfb::*tableRate, float itemRate) {
        return feeTable ? feeTable->*tableRate : itemRate;
    };
    const struct {
        const char* caption;
        int amount;
        float rate;
        int column;
    } adjustments[] = {
        {"  人工系数调整", t.m_nPreFeeLabour,
         rate(&qfb::m_fLabourAdjustRate, item.m_fLabourAdjustRate), rgh},
        {"  材料系数调整", t.m_nPreFeeMaterial,
         rate(&qfb::m_fMaterialAdjustRate, item.m_fMaterialAdjustRate), clh},
        {"  机械系数调整", t.m_nPreFeeMachine,
         rate(&qfb::m_fMachineAdjustRate, item.m_fMachineAdjustRate), jxh},
        {"  人工费地区调整", t.m_nRegionalLabour,
         rate(&qfb::m_fRegionalLabourRate, item.m_fRegionalLabourRate), rgh},
    };
    // Each amount goes in twice, into the direct cost column and into the column of its kind: a
    // labour adjustment of 120 puts 120 in both azh and rgh. The rate stands in the quantity
    // column with "%" as its unit. Zero amounts get no line.
    for (const auto& adjustment : adjustments) {
        if (adjustment.amount == 0)
            continue;
        caption(adjustment.caption, "%");
        PutFloat(sl, adjustment.rate);
        PutInteger(azh, adjustment.amount);
        PutInteger(adjustment.column, adjustment.amount);
        PostRecord();
        adjusted = true;
    }

    bool materialLines = false;
    // Material lines appear only when the user's selection asks for them and the item's material
    // table is found; otherwise materialLines stays false and cannot call for a total.
    if (m_selection.m_bAppendClb) {
        if (clb* table = FindById(m_document->m_arrClb, item.m_nClbId)) {
            long long amountSum = 0, weightSum = 0;
            for (int k = 0; k < table->m_arrZzcl.GetSize(); ++k) {
                zzcl& line = *table->m_arrZzcl[k];
                const int amount = line.GetAmount();
                const int weight = line.GetWeight();
                AppendRecord();
                PutString(deh, crt::Format("%d", k + 1));
                PutString(dename, line.m_strName);
                PutString(dw, line.m_strUnit);
                if (const double quantity = line.GetLossQuantity(); quantity != 0.0)
                    PutFloat(sl, quantity);
                PutFloat(zc, TypedProduct(line.m_fCoef, line.m_fBudgetPrice));
                PutInteger(zch, amount);
                PutFloat(dz, line.m_fUnitWeight);
                PutInteger(zz, weight);
                PostRecord();
                amountSum += amount;
                weightSum += weight;
                materialLines = true;
            }
            // The subtotal goes by the amounts alone: lines whose amounts sum to 0 get none, yet
            // they still bring the total below.
            if (materialLines && amountSum != 0) {
                caption("  装置性材料小计", "");
                PutInteger(zch, amountSum);
                PutInteger(zz, weightSum);
                PostRecord();
            }
        }
    }

    // Without adjustments or material lines the subtotal is the closing line of the costs, and no
    // total follows it.
    if (adjusted || materialLines) {
        caption("  合  计", "元");
        PutInteger(azh, item.GetInstallCost());
        PutInteger(rgh, item.GetLabourCost());
        PutInteger(clh, item.GetMaterialCost());
        PutInteger(jxh, item.GetMachineCost());
        PutInteger(zch, t.m_nInstallMaterial);
        PutInteger(sbh, EquipmentTotal(t));
        PostRecord();
    }

    if (!m_selection.m_bAppendQfb)
        return;
    // Fees with class mark 0 are passed over, here and on the fee form alike.
    for (int i = 0; i < item.m_arrQf.GetSize(); ++i) {
        const qf& fee = *item.m_arrQf[i];
        if (fee.m_nClassMark != 0)
            AppendFeeRecord(item, fee);
    }
}

void CReportEventSink::AppendFeeRecord(const xm& item, const qf& fee) {
    using namespace budgetForm;
    AppendRecord();
    PutString(deh, fee.m_strSeq);
    PutString(dename, fee.m_strName);
    // The fee result keeps the rate its item's rate scheme chose.
    if (fee.m_fInstallRate != kFullRate) {
        // Unit and rate are set together: a rate of 35 prints as 35 with "%", while a full rate
        // leaves both cells unset.
        PutString(dw, "%");
        PutFloat(sl, fee.m_fInstallRate);
    }
    if (fee.HasBase())
        PutInteger(az, fee.m_nBase);
    PutInteger(azh, fee.m_nAmount);
    // The columns go in the order labour, material, machine, equipment, installation material, so
    // sbh stands before zch. Swapping them would put equipment costs under materials.
    PutFeeCostColumns(item, fee, {rgh, clh, jxh, sbh, zch});
    PostRecord();
}

// Spreads a fee over the cost columns of the record the caller has open; it neither appends nor
// posts one. Both fee layouts use it, each passing its own column numbers.
void CReportEventSink::PutFeeCostColumns(const xm& item, const qf& fee,
                                         const CostColumns& columns) {
    const int byCostKind[] = {columns.labour, columns.material, columns.machine, columns.equipment,
                              columns.installMaterial};
    // Marks 2 to 6 select the column: mark 4 gives index 2, the machine column. The range check
    // keeps the index within the five entries, so other marks set no column here.
    if (fee.m_nClassMark >= 2 && fee.m_nClassMark <= 6)
        PutInteger(byCostKind[fee.m_nClassMark - 2], fee.m_nAmount);
    if (!fee.m_bTotal)
        return;
    // A total line shows the item's whole costs in all five columns. They are written after the
    // single column above, so they come last for a fee that has both.
    PutInteger(columns.labour, item.GetLabourCost());
    PutInteger(columns.material, item.GetMaterialCost());
    PutInteger(columns.machine, item.GetMachineCost());
    PutInteger(columns.installMaterial, item.m_totals.m_nInstallMaterial);
    PutInteger(columns.equipment, EquipmentTotal(item.m_totals));
}

// Kind 5.

void CReportEventSink::FillItemFeeForm() {
    FillItemForm(&CReportEventSink::FillItemFees, &CReportEventSink::FillItemFees);
}

void CReportEventSink::FillItemFees(const xm& item) {
    FillItemRecords(item, feeForm::seq, feeForm::name, &CReportEventSink::AppendFeeItemRecords);
}

// Prints the leaf's fees in their stored order, one record each. A leaf whose fees all have class
// mark 0 adds nothing beyond the heading FillItemRecords may have written.
void CReportEventSink::AppendFeeItemRecords(const xm& item) {
    using namespace feeForm;
    for (int i = 0; i < item.m_arrQf.GetSize(); ++i) {
        const qf& fee = *item.m_arrQf[i];
        if (fee.m_nClassMark == 0)
            continue;
        AppendRecord();
        PutString(seq, fee.m_strSeq);
        PutString(code, fee.m_strCode);
        PutString(name, fee.m_strName);
        PutString(formula, fee.m_strFormula);
        if (fee.m_fInstallRate != kFullRate)
            PutFloat(rate, fee.m_fInstallRate);
        if (fee.HasBase())
            PutInteger(base, fee.m_nBase);
        PutInteger(amount, fee.m_nAmount);
        PutString(explanation, fee.m_strExplanation);
        PutString(remark, fee.m_strRemark);
        PutFeeCostColumns(item, fee, {labour, material, machine, equipment, installMaterial});
        PostRecord();
    }
}
