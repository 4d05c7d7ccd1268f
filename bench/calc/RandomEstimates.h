// The random estimates of calc_figures, each made again from its seed: sub-projects and items
// whose formulas name sub-projects and items before and after them, names several objects hold,
// names no object holds, kinds, numbers, divisions by zero and formulas that do not read, over
// items that price themselves, parents, excluded sub-projects and items not summed upward. The
// same estimates are made from the choices of a fuzz input (calc_meaning_fuzz), one choice at a
// time in the order a seed's generator makes them.
#pragma once

#include "app/model/FeeTable.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"

#include <functional>
#include <memory>
#include <random>
#include <string>

namespace bench {

// The fee table (id 1) of the items priced from their quota rows: their labour adjusted by 5 %
// before the fees and by 10 % for the region, the fees their installation and equipment.
inline qfb* RandomEstimateFees() {
    qfb* fees = new qfb(1, "取费");
    fees->m_fRegionalLabourRate = 10;
    fees->m_fLabourAdjustRate = 5;
    qf* total = new qf;
    total->m_strCode = "HJ";
    total->m_strName = "HJ";
    total->m_strFormula = "AZF+SBF";
    total->m_fInstallRate = 100;
    total->m_fEarthworkRate = 100;
    total->m_bTotal = 1;
    fees->m_arrQf.Add(total);
    return fees;
}

// An estimate made from its choices: `pick(n)` gives each in turn, from 0 to n - 1.
template <class Pick> std::unique_ptr<CLombDoc> GeneratedEstimate(Pick&& pick) {
    auto made = std::make_unique<CLombDoc>();
    CLombDoc& doc = *made;
    doc.m_arrQfb.Add(RandomEstimateFees());
    const char* names[] = {"甲", "乙", "丙", "丁", "子一", "子二", "子三", "甲.安装"};
    const char* kinds[] = {"", "", ".安装", ".其它", ".人工", ".设备费"};
    auto formula = [&]() {
        std::string text;
        const int terms = 1 + pick(3);
        for (int t = 0; t < terms; ++t) {
            if (t > 0) {
                const int op = pick(8);
                text += op == 0 ? "*" : op == 1 ? "/" : op == 2 ? "-" : "+";
            }
            const int what = pick(14);
            if (what == 0) {
                text += "无";
            } else if (what == 1) {
                text += std::to_string(pick(10));
            } else if (what == 2) {
                // Each choice in a statement of its own, the right-hand one first: a seed makes
                // the same estimate whichever order a compiler evaluates operands in.
                const char* right = names[pick(8)];
                text += "(" + std::string(names[pick(8)]) + "-" + right + ")";
            } else {
                const char* kind = kinds[pick(6)];
                text += std::string(names[pick(8)]) + kind;
            }
        }
        if (pick(25) == 0)
            text += "/0";
        if (pick(40) == 0)
            text += "+";
        return text;
    };
    std::function<xm*(int)> makeItem = [&](int depth) {
        xm* item = new xm(0, names[pick(8)]);
        item->m_nKind = pick(4);
        item->m_bNoRollUp = pick(7) == 0;
        if (pick(2) == 0) {
            item->m_strFormula = formula().c_str();
            item->m_bFormula = 1;
        }
        const int children = depth < 2 ? pick(3) : 0;
        for (int c = 0; c < children; ++c)
            item->m_xms.Add(makeItem(depth + 1));
        if (children == 0) {
            de* row = new de(0, "YX1-1", "quota");
            row->m_fQuantity = float(1 + pick(5));
            row->m_fLabourPrice = float(10 * pick(30));
            row->m_fMaterialPrice = float(pick(20));
            if (pick(3) == 0)
                row->m_fEquipmentPrice = float(100 * pick(10));
            item->m_arrDe.Add(row);
            item->m_nQfbId = pick(2);
        }
        return item;
    };
    const int subProjects = 1 + pick(6);
    for (int k = 0; k < subProjects; ++k) {
        zxm* s = new zxm(doc.m_nNextZxmId++, "", names[pick(4)], 0, "");
        if (pick(2) == 0)
            s->m_strFormula = formula().c_str();
        s->m_bExcluded = pick(8) == 0;
        const int items = pick(4);
        for (int i = 0; i < items; ++i)
            s->m_xms.Add(makeItem(0));
        doc.m_arrZxm.Add(s);
    }
    return made;
}

inline std::unique_ptr<CLombDoc> RandomEstimate(unsigned seed) {
    std::mt19937 random(seed);
    return GeneratedEstimate([&](int n) { return int(random() % unsigned(n)); });
}

} // namespace bench
