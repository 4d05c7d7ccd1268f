// The forms of sub-projects: the summary of the whole document (kind 1), and the item list
// (kind 2) and cost breakdown (kind 3) of one sub-project.
#include "app/printing/FormFields.h"
#include "app/printing/ReportEventSink.h"

#include "app/model/LombDoc.h"

namespace {

// The caption of the total rows.
constexpr const char* kTotalCaption = "  合  计";

} // namespace

using namespace forms;

void CReportEventSink::FillSubProjectSummary() {
    const CLombDoc& doc = *m_document;
    if (AppendEmptyIfNone(doc.m_arrZxm.GetSize()))
        return;
    const double documentTotal = doc.m_dTotalCost;
    double divisor = 0;
    if (doc.m_nDocType == 0)
        divisor = doc.m_docinfo.m_fLineLength;
    else if (doc.m_nDocType == 1)
        divisor = doc.m_docinfo.m_fCapacity;
    const bool perUnit = (doc.m_nDocType == 0 || doc.m_nDocType == 1) && divisor != 0;

    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const zxm& subProject = *doc.m_arrZxm[k];
        const CostTotals& t = subProject.m_totals;
        AppendRecord();
        PutString(summaryForm::seq, subProject.m_strSeq);
        PutString(summaryForm::name, subProject.m_strName);
        // In ten-thousands of yuan; an amount of 0 leaves its cell empty.
        const struct {
            int slot;
            int amount;
        } amounts[] = {{summaryForm::building, t.m_nBuilding},
                       {summaryForm::equipment, t.m_nEquipmentColumn},
                       {summaryForm::install, t.m_nInstall},
                       {summaryForm::other, t.m_nOther},
                       {summaryForm::total, t.m_nTotal}};
        for (const auto& [slot, amount] : amounts) {
            if (amount != 0)
                PutFloat(slot, amount * 0.0001);
        }
        if (documentTotal != 0 && t.m_nTotal != 0)
            PutFloat(summaryForm::share, t.m_nTotal / documentTotal * 100);
        if (perUnit)
            PutFloat(summaryForm::unitInvestment, t.m_nTotal / divisor);
        PostRecord();
    }
}

zxm* CReportEventSink::FindSelectedSubProject() const {
    return FindById(m_document->m_arrZxm, m_selection.m_nObjectId);
}

void CReportEventSink::AppendItemListRecord(const xm& item) {
    AppendRecord();
    PutString(itemListForm::seq, item.m_strSeq);
    PutString(itemListForm::name, item.m_strName);
    PutString(itemListForm::basis, item.m_strFormula);
    PutString(itemListForm::remark, item.m_strNote);
    PutInteger(itemListForm::total, item.m_totals.m_nTotal);
    PostRecord();
}

// Kinds 2 and 3: one record per item of the selected sub-project, parents before children; the
// sub-project when a total record is to follow.
const zxm* CReportEventSink::AppendSubProjectItems(ItemFiller appendRecord) {
    const zxm* subProject = FindSelectedSubProject();
    if (!subProject || AppendEmptyIfNone(subProject->m_xms.GetSize()))
        return nullptr;
    AppendItemTree(subProject->m_xms, appendRecord);
    return subProject;
}

void CReportEventSink::AppendItemTree(const xms& items, ItemFiller appendRecord) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        (this->*appendRecord)(item);
        AppendItemTree(item.m_xms, appendRecord);
    }
}

void CReportEventSink::FillSubProjectItemList() {
    const zxm* subProject = AppendSubProjectItems(&CReportEventSink::AppendItemListRecord);
    if (!subProject)
        return;
    AppendRecord();
    PutString(itemListForm::name, kTotalCaption);
    PutInteger(itemListForm::total, subProject->m_totals.m_nTotal);
    PostRecord();
}

void CReportEventSink::AppendItemCostRecord(const xm& item) {
    const CostTotals& t = item.m_totals;
    AppendRecord();
    PutString(itemCostForm::seq, item.m_strSeq);
    PutString(itemCostForm::name, item.m_strName);
    PutInteger(itemCostForm::building, t.m_nBuilding);
    PutInteger(itemCostForm::equipment, EquipmentTotal(t));
    PutInteger(itemCostForm::installMaterial, t.m_nInstallMaterial);
    PutInteger(itemCostForm::install, item.GetInstallCost());
    PutInteger(itemCostForm::labour, item.GetLabourCost());
    PutInteger(itemCostForm::material, item.GetMaterialCost());
    PutInteger(itemCostForm::machine, item.GetMachineCost());
    PutInteger(itemCostForm::subtotal, t.m_nInstall);
    PutInteger(itemCostForm::other, t.m_nOther);
    PutInteger(itemCostForm::total, t.m_nTotal);
    PostRecord();
}

void CReportEventSink::FillSubProjectCostSummary() {
    const zxm* subProject = AppendSubProjectItems(&CReportEventSink::AppendItemCostRecord);
    if (!subProject)
        return;
    // The sub-project's own totals, which leave out items not summed upward: not the sum of the
    // rows above. Those it does not store come from its items' stored figures, so a document
    // shown without calculating first prints the same row as after a calculation.
    const CostTotals t = SubProjectTotals(*subProject);
    AppendRecord();
    PutString(itemCostForm::name, kTotalCaption);
    PutInteger(itemCostForm::building, t.m_nBuilding);
    PutInteger(itemCostForm::equipment, t.m_nEquipmentColumn);
    PutInteger(itemCostForm::installMaterial, t.m_nInstallMaterial);
    PutInteger(itemCostForm::install, 0LL + t.m_nInstall - t.m_nInstallMaterial);
    PutInteger(itemCostForm::labour, 0LL + t.m_nQuotaLabour + t.m_nTerrainLabour + t.m_nPreFeeLabour);
    PutInteger(itemCostForm::material,
               0LL + t.m_nQuotaMaterial + t.m_nTerrainMaterial + t.m_nPreFeeMaterial);
    PutInteger(itemCostForm::machine, 0LL + t.m_nQuotaMachine + t.m_nTerrainMachine + t.m_nPreFeeMachine);
    PutInteger(itemCostForm::subtotal, t.m_nInstall);
    PutInteger(itemCostForm::other, t.m_nOther);
    PutInteger(itemCostForm::total, t.m_nTotal);
    PostRecord();
}
