// calc_figures: every figure and fault text the calculation gives for many generated estimates,
// written as text, for comparing two builds of the calculation line by line (a change that must
// keep every figure: build this before and after it and diff the two outputs).
//
//   calc_figures [random estimates] [largest shape] [first seed]   (20000, 12 and 1 by default:
//   the shapes are left out when a first seed is given)
//
// The estimates: the shapes of FormulaShapes.h in every holder, link, order and fault, of 1 up to
// the largest size; then random estimates whose formulas name sub-projects and items before and
// after them, names several objects hold, names no object holds, kinds, numbers, divisions by
// zero and formulas that do not read, over items that price themselves, parents, excluded
// sub-projects and items not summed upward.
#include "bench/calc/FormulaShapes.h"

#include "app/model/CostFaults.h"
#include "app/model/FeeTable.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <variant>

namespace {

void PrintTotals(const char* what, const CString& name, const CString& formula,
                 const CostTotals& totals) {
    std::printf("%s %s [%s]:", what, name.c_str(), formula.c_str());
    if (std::getenv("CALC_FIGURES_SHORT")) {
        std::printf(" %d\n", totals.m_nTotal);
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&totals);
    for (size_t i = 0; i < sizeof totals; ++i)
        std::printf("%02x", bytes[i]);
    std::printf("\n");
}

void PrintItems(const xms& items, int depth) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        const std::string what = std::string(size_t(depth) + 1, ' ') + "item";
        PrintTotals(what.c_str(), item.m_strName, item.m_strFormula, item.m_totals);
        PrintItems(item.m_xms, depth + 1);
    }
}

void PrintFigures(const std::string& title, CLombDoc& doc) {
    const CostFaults faults = doc.CalculateCosts();
    std::printf("== %s\ntotal %.17g\n", title.c_str(), doc.m_dTotalCost);
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const zxm& subProject = *doc.m_arrZxm[k];
        PrintTotals("sub-project", subProject.m_strName, subProject.m_strFormula,
                    subProject.m_totals);
        PrintItems(subProject.m_xms, 0);
    }
    std::printf("faults %zu\n", faults.Count());
    if (faults)
        std::printf("%s\n", CostFaultMessage(faults).c_str());
    for (const CostFault& fault : faults.Kept()) {
        std::printf("fault %s\n", CostFaultMessage(fault).c_str());
        if (const auto* formula = std::get_if<FailingSummaryFormula>(&fault)) {
            std::printf("formula %s [%s]: %s\n", formula->record.c_str(),
                        formula->formula.c_str(), formula->reason.c_str());
        }
    }
}

void Shapes(int largest) {
    using namespace bench;
    for (int n = 1; n <= largest; ++n) {
        for (int holder = 0; holder < 3; ++holder) {
            for (int links = 0; links < 3; ++links) {
                for (int order = 0; order < 2; ++order) {
                    for (int fault = 0; fault < 5; ++fault) {
                        auto doc = MakeShape(n, ShapeHolder(holder), ShapeLinks(links),
                                             ShapeOrder(order), ShapeFault(fault));
                        PrintFigures("shape " + std::to_string(n) + " " +
                                         std::to_string(holder) + std::to_string(links) +
                                         std::to_string(order) + std::to_string(fault),
                                     *doc);
                    }
                }
            }
        }
    }
}

void RandomEstimate(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    CLombDoc doc;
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
    doc.m_arrQfb.Add(fees);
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
            if (what == 0)
                text += "无";
            else if (what == 1)
                text += std::to_string(pick(10));
            else if (what == 2)
                text += "(" + std::string(names[pick(8)]) + "-" + names[pick(8)] + ")";
            else
                text += std::string(names[pick(8)]) + kinds[pick(6)];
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
    PrintFigures("random " + std::to_string(seed), doc);
}

} // namespace

int main(int argc, char** argv) {
    const int randoms = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int largest = argc > 2 ? std::atoi(argv[2]) : 12;
    const int first = argc > 3 ? std::atoi(argv[3]) : 1;
    if (argc <= 3)
        Shapes(largest);
    for (int seed = first; seed < first + randoms; ++seed)
        RandomEstimate(unsigned(seed));
    return 0;
}
