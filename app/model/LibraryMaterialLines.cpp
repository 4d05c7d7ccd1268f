// A material line is made from a library material's fields and appended to its table or component.
#include "app/model/LibraryMaterialLines.h"

#include "app/model/MaterialTables.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/Towers.h"

// The line is a plain new object that belongs to the caller until it is added to an array. Fields
// not copied here, the quantity among them, keep what zzcl's construction gives them.
zzcl* MakeLibraryMaterialLine(const zcjg& material) {
    auto* line = new zzcl;
    line->m_strCode = material.m_strCode;
    line->m_strName = material.m_strName;
    line->m_strUnit = material.m_strUnit;
    line->m_fLoss = material.m_fLoss;
    line->m_nTransportCategory = material.m_nTransportCategory;
    line->m_fBudgetPrice = material.m_fBudgetPrice;
    // The library's base price goes into the line's plan price; the names differ between the two
    // classes.
    line->m_fPlanPrice = material.m_fBasePrice;
    line->m_fMarketPrice = material.m_fMarketPrice;
    line->m_fUnitWeight = material.m_fUnitWeight;
    return line;
}

zzcl* AppendLibraryMaterial(clb& table, const zcjg& material) {
    zzcl* line = MakeLibraryMaterialLine(material);
    // The index must come from Add, and the row must exist before the extra quantity is calculated
    // for that index.
    const int index = table.m_arrZzcl.Add(line);
    table.AddEmptyRow();
    table.CalcExtraQuantity(index);
    return line;
}

zzcl* AppendLibraryMaterial(gj& component, const zcjg& material) {
    zzcl* line = MakeLibraryMaterialLine(material);
    component.m_arrZzcl.Add(line);
    return line;
}
