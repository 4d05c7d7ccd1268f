// calc_figures: every figure and fault text the calculation gives for many generated estimates,
// written as text, for comparing two builds of the calculation line by line (a change that must
// keep every figure: build this before and after it and diff the two outputs).
//
//   calc_figures [--reference] [random estimates] [largest shape] [first seed]   (20000, 12 and 1
//   by default: the shapes are left out when a first seed is given)
//
// The estimates: the shapes of FormulaShapes.h in every holder, link, order and fault, of 1 up to
// the largest size; then the random estimates of RandomEstimates.h. With --reference each
// estimate is calculated again by the plain recursion of app/model/tests/calc/
// ReferenceCalculation.h, and only the estimates whose figures or faults differ are written, both
// ways, with a count at the end; it ends with status 1 when any differ.
#include "bench/calc/FormulaShapes.h"
#include "bench/calc/RandomEstimates.h"

#include "app/model/CostFaults.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/tests/calc/ReferenceCalculation.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace {

// Appends printf-formatted text.
__attribute__((format(printf, 2, 3))) void Append(std::string& text, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    const size_t at = text.size();
    text.resize(at + size_t(size) + 1);
    std::vsnprintf(&text[at], size_t(size) + 1, format, again);
    va_end(again);
    text.resize(at + size_t(size));
}

void PrintTotals(std::string& text, const char* what, const CString& name, const CString& formula,
                 const CostTotals& totals) {
    Append(text, "%s %s [%s]:", what, name.c_str(), formula.c_str());
    if (std::getenv("CALC_FIGURES_SHORT")) {
        Append(text, " %d\n", totals.m_nTotal);
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&totals);
    for (size_t i = 0; i < sizeof totals; ++i)
        Append(text, "%02x", bytes[i]);
    Append(text, "\n");
}

void PrintItems(std::string& text, const xms& items, int depth) {
    for (int i = 0; i < items.GetSize(); ++i) {
        const xm& item = *items.GetAt(i);
        const std::string what = std::string(size_t(depth) + 1, ' ') + "item";
        PrintTotals(text, what.c_str(), item.m_strName, item.m_strFormula, item.m_totals);
        PrintItems(text, item.m_xms, depth + 1);
    }
}

// Every figure and fault text the calculation gave the document.
std::string Figures(const std::string& title, CLombDoc& doc, const CostFaults& faults) {
    std::string text;
    Append(text, "== %s\ntotal %.17g\n", title.c_str(), doc.m_dTotalCost);
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const zxm& subProject = *doc.m_arrZxm[k];
        PrintTotals(text, "sub-project", subProject.m_strName, subProject.m_strFormula,
                    subProject.m_totals);
        PrintItems(text, subProject.m_xms, 0);
    }
    Append(text, "faults %zu\n", faults.Count());
    if (faults)
        Append(text, "%s\n", CostFaultMessage(faults).c_str());
    for (const CostFault& fault : faults.Kept()) {
        Append(text, "fault %s\n", CostFaultMessage(fault).c_str());
        if (const auto* formula = std::get_if<FailingSummaryFormula>(&fault)) {
            Append(text, "formula %s [%s]: %s\n", formula->record.c_str(),
                   formula->formula.c_str(), formula->reason.c_str());
        }
    }
    return text;
}

// With --reference, each estimate is calculated by the walk and by the plain recursion of the
// calculation's tests, and only the estimates whose figures or faults differ are written.
bool g_reference = false;
int g_estimates = 0;
int g_differ = 0;

void PrintFigures(const std::string& title, const std::function<std::unique_ptr<CLombDoc>()>& make) {
    const std::unique_ptr<CLombDoc> doc = make();
    const CostFaults faults = doc->CalculateCosts();
    const std::string walked = Figures(title, *doc, faults);
    if (!g_reference) {
        std::fwrite(walked.data(), 1, walked.size(), stdout);
        return;
    }
    ++g_estimates;
    const std::unique_ptr<CLombDoc> again = make();
    const CostFaults referenceFaults = reference::ReferenceCalculation(*again).Run();
    const std::string computed = Figures(title, *again, referenceFaults);
    if (walked == computed)
        return;
    ++g_differ;
    std::printf("-- the walk\n%s-- the reference\n%s", walked.c_str(), computed.c_str());
}

void Shapes(int largest) {
    using namespace bench;
    for (int n = 1; n <= largest; ++n) {
        for (int holder = 0; holder < 3; ++holder) {
            for (int links = 0; links < 3; ++links) {
                for (int order = 0; order < 2; ++order) {
                    for (int fault = 0; fault < 5; ++fault) {
                        PrintFigures("shape " + std::to_string(n) + " " +
                                         std::to_string(holder) + std::to_string(links) +
                                         std::to_string(order) + std::to_string(fault),
                                     [&] {
                                         return MakeShape(n, ShapeHolder(holder),
                                                          ShapeLinks(links), ShapeOrder(order),
                                                          ShapeFault(fault));
                                     });
                    }
                }
            }
        }
    }
}

void RandomEstimate(unsigned seed) {
    PrintFigures("random " + std::to_string(seed), [&] { return bench::RandomEstimate(seed); });
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--reference") == 0) {
        g_reference = true;
        --argc;
        ++argv;
    }
    const int randoms = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int largest = argc > 2 ? std::atoi(argv[2]) : 12;
    const int first = argc > 3 ? std::atoi(argv[3]) : 1;
    if (argc <= 3)
        Shapes(largest);
    for (int seed = first; seed < first + randoms; ++seed)
        RandomEstimate(unsigned(seed));
    if (g_reference) {
        std::printf("%d estimates, %d differ from the reference\n", g_estimates, g_differ);
        return g_differ == 0 ? 0 : 1;
    }
    return 0;
}
