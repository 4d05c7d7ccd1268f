/*
 * Maps a report kind to the objects of the document it can print. The kind selects one of the
 * document's arrays, and each element there becomes a selection with its id and caption, in array
 * order. A kind that needs an object but finds its array empty yields an empty list, and the text
 * function then names what is lacking. Both switches group the kinds alike, so a new kind has to
 * be entered in both.
 */
#include "app/printing/PrintObjects.h"

#include "app/model/LombDoc.h"

#include "platform/base/CrtFormat.h"

CString PrintObjectCaption(const CString& seq, bool notCounted, const CString& formula,
                           const CString& name) {
    // The marks stand between the label and the name: label "1", not counted, with a formula and
    // the name "A" gives "1、× [∑]A".
    std::string marker = notCounted ? "× " : "";
    if (!formula.IsEmpty())
        marker += "[∑]";
    if (seq.IsEmpty())
        return CString(marker + name.str());
    return CString(crt::Format("%s、%s%s", seq.c_str(), marker.c_str(), name.c_str()));
}

std::vector<PrintSelection> TopLevelPrintSelections(const CLombDoc& document, int kind) {
    PrintSelection base;
    base.m_nReportKind = kind;
    std::vector<PrintSelection> selections;
    const auto add = [&](int id, const CString& caption) {
        PrintSelection selection = base;
        selection.m_nObjectId = id;
        selection.m_bTopLevel = 1;
        selection.m_strObjectCaption = caption;
        // Set for the budget kind and cleared for every other.
        selection.m_bAppendClb = selection.m_bAppendQfb = kind == kItemBudget;
        selections.push_back(std::move(selection));
    };
    const auto addTables = [&](const auto& tables) {
        for (int i = 0; i < tables.GetSize(); ++i)
            add(tables[i]->m_nId, tables[i]->m_strName);
    };
    switch (kind) {
    case kSubProjectItemList:
    case kSubProjectCostBreakdown:
    case kItemBudget:
    case kItemFees:
    case kItemMaterials:
        for (int i = 0; i < document.m_arrZxm.GetSize(); ++i) {
            const zxm& subProject = *document.m_arrZxm[i];
            add(subProject.m_nId,
                PrintObjectCaption(subProject.m_strSeq, subProject.m_bExcluded,
                                   subProject.m_strFormula, subProject.m_strName));
        }
        break;
    case kMaterialTable:
        addTables(document.m_arrClb);
        break;
    case kEarthworkTable:
        addTables(document.m_arrTsfb);
        break;
    case kWeightTable:
    case kTransportTable:
        addTables(document.m_arrZlyslb);
        break;
    default:
        // The bare selection keeps the list non-empty, so an empty result can only mean a missing
        // object.
        selections.push_back(base);
        break;
    }
    return selections;
}

CString MissingPrintObjectsText(int kind) {
    switch (kind) {
    case kSubProjectItemList:
    case kSubProjectCostBreakdown:
    case kItemBudget:
    case kItemFees:
    case kItemMaterials:
        return "工程概预算列表中没有工程";
    case kMaterialTable:
        return "装材列表中没有装材表";
    case kEarthworkTable:
        return "土石方量列表中没有土石方量表";
    case kWeightTable:
    case kTransportTable:
        return "运输量列表中没有重量运输量表";
    default:
        return CString();
    }
}
