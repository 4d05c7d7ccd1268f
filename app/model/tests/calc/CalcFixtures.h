// Builders for the calculation tests: quota rows, fee tables and items, written the way a user
// fills them in.
#pragma once

#include "app/model/LombDoc.h"

#include <initializer_list>

// A quota row with its quantity and its labour, material and machine prices.
inline de* QuotaRow(float quantity, float labour, float material = 0, float machine = 0) {
    de* row = new de(0, "YX1-1", "quota");
    row->m_fQuantity = quantity;
    row->m_fLabourPrice = labour;
    row->m_fMaterialPrice = material;
    row->m_fMachinePrice = machine;
    return row;
}

inline qf* FeeItem(qfb& table, const char* code, const char* formula, float rate = 100,
                   int total = 0) {
    qf* item = new qf;
    item->m_strCode = code;
    item->m_strName = code;
    item->m_strFormula = formula;
    item->m_fInstallRate = rate;
    item->m_fEarthworkRate = rate;
    item->m_bTotal = total;
    table.m_arrQf.Add(item);
    return item;
}

// A leaf item of the given kind (0 building, 1 line, 2 electrical, 3 other) with quota rows.
inline xm* LeafItem(const char* name, int kind, std::initializer_list<de*> rows, int qfbId = 0) {
    xm* item = new xm(0, name);
    item->m_nKind = kind;
    item->m_nQfbId = qfbId;
    for (de* row : rows)
        item->m_arrDe.Add(row);
    return item;
}

inline xm* FormulaItem(const char* name, const char* formula) {
    xm* item = new xm(0, name);
    item->m_strFormula = formula;
    item->m_bFormula = 1;
    return item;
}

// "送电线路取费" (id 1): 直接费 ZJF, 人工费 RGF, 施工工具用具使用费 GJ at 2.8 % of `formula`, 利润 LR
// at 6.5 % of ZJF and GJ, 合计 HJ, and 临时设施费 LS at 5.6 % of `later` after them.
inline qfb* AddTransmissionFees(CLombDoc& doc, const char* formula, const char* later = "RGF") {
    auto* table = new qfb;
    table->m_nId = 1;
    table->m_strName = "送电线路取费";
    FeeItem(*table, "ZJF", "AZF");
    FeeItem(*table, "RGF", "RG");
    FeeItem(*table, "GJ", formula, 2.8f)->m_strName = "施工工具用具使用费";
    FeeItem(*table, "LR", "ZJF+GJ", 6.5f)->m_strName = "利润";
    FeeItem(*table, "HJ", "ZJF+GJ+LR", 100, 1);
    FeeItem(*table, "LS", later, 5.6f)->m_strName = "临时设施费";
    doc.m_arrQfb.Add(table);
    return table;
}

inline zxm* SubProject(CLombDoc& doc, const char* name, const char* formula = "") {
    zxm* subProject = new zxm(doc.m_nNextZxmId++, "", name, 0, formula);
    doc.m_arrZxm.Add(subProject);
    return subProject;
}
