// The installation-material forms: the materials of project items under a selected sub-project or
// project item (kind 6) and the lines of one material table (kind 7).
#include "app/printing/FormFields.h"
#include "app/printing/ReportEventSink.h"

#include "app/model/LombDoc.h"

#include "platform/base/CrtFormat.h"

using namespace forms;

namespace {

// The summary captions of a leaf item's block. An item of the printed list has its own spellings;
// a deeper item (or a selected leaf) has the others.
struct BlockCaptions {
    const char* quotaSubtotal;
    const char* tableSubtotal;
    // Taken in place of tableSubtotal when the quota rows above the table had a cost.
    const char* tableSubtotalAfterQuota;
    const char* total;
};
constexpr BlockCaptions kListedCaptions{" 定额装材 小 计", "  装置性材料 小 计",
                                        "  装置性材料 小 计", "  装置性材料 合  计"};
constexpr BlockCaptions kNestedCaptions{"  定额装材   小 计", "  装置性材料 小 计",
                                        "  装料表     小 计", "  装置性材料 合 计"};

} // namespace

// Unlike the budget and fee forms, this one passes a separate filler for listed leaves, because
// their summary lines use other captions. A selected leaf goes through FillItemMaterials and so
// gets the nested ones.
void CReportEventSink::FillItemMaterialForm() {
    FillItemForm(&CReportEventSink::FillItemMaterials, &CReportEventSink::FillListedLeafMaterials);
}

// The heading needs no check of m_bSelectedItemIsLeaf: FillItemForm calls this only for children
// of the selection, so the selected object is not itself a leaf.
void CReportEventSink::FillListedLeafMaterials(const xm& item) {
    AppendItemHeading(item, materialForm::seq, materialForm::name);
    AppendItemMaterialBlock(item, true);
}

void CReportEventSink::FillItemMaterials(const xm& item) {
    FillItemRecords(item, materialForm::seq, materialForm::name,
                    &CReportEventSink::AppendNestedLeafMaterials);
}

void CReportEventSink::AppendNestedLeafMaterials(const xm& item) {
    AppendItemMaterialBlock(item, false);
}

// Appends the quota rows' materials, then the item's material table, each with a subtotal, then
// the total. With quota rows of 300 and a table of 500 the item's total is 800, which differs from
// 300 and is printed; without a table it is 300 and the line is left out.
void CReportEventSink::AppendItemMaterialBlock(const xm& item, bool listed) {
    using namespace materialForm;
    const BlockCaptions& captions = listed ? kListedCaptions : kNestedCaptions;
    // Quota rows that carry installation materials keep their position numbers.
    long long quotaCost = 0, quotaWeight = 0;
    for (int j = 0; j < item.m_arrDe.GetSize(); ++j) {
        const de& row = *item.m_arrDe[j];
        const int cost = row.GetInstallMaterialCost();
        // A row without a material cost is skipped together with its weight. If only the first and
        // third rows have costs, they print as 1 and 3.
        if (cost == 0)
            continue;
        quotaCost += cost;
        const int rowWeight = row.GetInstallMaterialWeight();
        quotaWeight += rowWeight;
        AppendMaterialRecord(j + 1, row.m_strName, row.m_strUnit, row.m_fUnitWeight,
                             TypedProduct(row.m_fInstallMaterialCoef, row.m_fInstallMaterialPrice),
                             row.m_fQuantity, row.m_fInstallMaterialLoss, rowWeight, cost);
    }
    if (quotaCost != 0)
        AppendMaterialSummary(captions.quotaSubtotal, "元", quotaWeight, quotaCost);

    // Stays 0 when the item has no material table, so the total's weight is then that of the quota
    // rows alone.
    long long tableWeight = 0;
    if (clb* table = FindById(m_document->m_arrClb, item.m_nClbId)) {
        AppendMaterialLines(*table, &tableWeight);
        // The subtotal shows the totals stored in the table, while tableWeight, summed from the
        // lines, goes into the final total. Either stored total being non-zero is enough for the
        // line.
        if (table->m_nInstallMaterialTotal != 0 || table->m_nWeightTotal != 0)
            AppendMaterialSummary(quotaCost != 0 ? captions.tableSubtotalAfterQuota
                                                 : captions.tableSubtotal,
                                  "", table->m_nWeightTotal, table->m_nInstallMaterialTotal);
    }

    // The calculation makes the item's total the table's amount plus the quota rows': a total
    // equal to the quota rows' alone adds nothing.
    if (item.m_totals.m_nInstallMaterial != quotaCost)
        AppendMaterialSummary(captions.total, "元", quotaWeight + tableWeight, item.m_totals.m_nInstallMaterial);
}

// Numbers the lines from 1 and adds their weights to *weightSum without clearing it, so the caller
// must pass a valid pointer to a sum it has started.
void CReportEventSink::AppendMaterialLines(clb& table, long long* weightSum) {
    using namespace materialForm;
    for (int k = 0; k < table.m_arrZzcl.GetSize(); ++k) {
        zzcl& line = *table.m_arrZzcl[k];
        const int lineWeight = line.GetWeight();
        AppendMaterialRecord(k + 1, line.m_strName, line.m_strUnit, line.m_fUnitWeight,
                             TypedProduct(line.m_fBudgetPrice, line.m_fCoef), line.m_fQuantity,
                             line.m_fLoss, lineWeight, line.GetAmount());
        *weightSum += lineWeight;
    }
}

// Prints the selected table by itself, without a heading. The selection's id is a material table's
// id here, not an item's; an unknown id leaves the form without records.
void CReportEventSink::FillMaterialTableForm() {
    clb* table = FindById(m_document->m_arrClb, m_selection.m_nObjectId);
    if (!table)
        return;
    if (AppendEmptyIfNone(table->m_arrZzcl.GetSize()))
        return;
    long long weightSum = 0;
    AppendMaterialLines(*table, &weightSum);
    // The lines stay without a summary only when both stored totals are 0.
    if (table->m_nInstallMaterialTotal == 0 && table->m_nWeightTotal == 0)
        return;
    AppendMaterialSummary(kListedCaptions.tableSubtotal, "", table->m_nWeightTotal,
                          table->m_nInstallMaterialTotal);
}

// Shared by quota rows and table lines, so that both fill the same columns. Only a zero quantity
// is left blank; a zero price, loss, weight or amount is written as 0.
void CReportEventSink::AppendMaterialRecord(int number, const CString& materialName,
                                            const CString& unitText, float unitWeightValue,
                                            double priceValue, float quantityValue,
                                            float lossValue, int weightValue, int amountValue) {
    using namespace materialForm;
    AppendRecord();
    PutString(seq, crt::Format("%d", number));
    PutString(name, materialName);
    PutString(unit, unitText);
    PutFloat(unitWeight, unitWeightValue);
    PutFloat(price, priceValue);
    if (quantityValue != 0.0f)
        PutFloat(quantity, quantityValue);
    PutFloat(loss, lossValue);
    PutInteger(weight, weightValue);
    PutInteger(amount, amountValue);
    PostRecord();
}

// Takes 64-bit figures because callers pass sums. The number, price, quantity and loss cells stay
// unset.
void CReportEventSink::AppendMaterialSummary(const char* caption, const char* unit,
                                             long long weight, long long amount) {
    AppendRecord();
    PutString(materialForm::name, caption);
    PutString(materialForm::unit, unit);
    PutInteger(materialForm::weight, weight);
    PutInteger(materialForm::amount, amount);
    PostRecord();
}
