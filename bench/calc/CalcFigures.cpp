// calc_figures: every figure and fault text the calculation gives for many generated estimates,
// written as text, for comparing two builds of the calculation line by line (a change that must
// keep every figure: build this before and after it and diff the two outputs).
//
//   calc_figures [--reference] [random estimates] [largest shape] [first seed]   (20000, 12 and 1
//   by default: the shapes are left out when a first seed is given)
//   calc_figures --picks <seed>
//
// The estimates: the shapes of FormulaShapes.h in every holder, link, order and fault, of 1 up to
// the largest size; then the random estimates of RandomEstimates.h. With --reference each
// estimate is calculated again by the plain recursion of app/model/tests/calc/
// ReferenceCalculation.h, and only the estimates whose figures or faults differ are written, both
// ways, with a count at the end; it ends with status 1 when any differ. With --picks it writes
// the choices that make the random estimate of the seed, one byte each: the input of
// calc_meaning_fuzz that makes the same estimate (a seed for its corpus, or a case to replay).
#include "bench/calc/FormulaShapes.h"
#include "bench/calc/RandomEstimates.h"

#include "app/model/CostFaults.h"
#include "app/model/LombDoc.h"
#include "app/model/tests/calc/FiguresText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

// With --reference, each estimate is calculated by the walk and by the plain recursion of the
// calculation's tests, and only the estimates whose figures or faults differ are written.
bool g_reference = false;
int g_estimates = 0;
int g_differ = 0;

void PrintFigures(const std::string& title, const std::function<std::unique_ptr<CLombDoc>()>& make) {
    if (!g_reference) {
        const std::unique_ptr<CLombDoc> doc = make();
        const CostFaults faults = doc->CalculateCosts();
        const std::string walked = reference::FiguresText(title, *doc, faults);
        std::fwrite(walked.data(), 1, walked.size(), stdout);
        return;
    }
    ++g_estimates;
    const reference::FiguresBothWays both = reference::CalculateBothWays(title, make);
    if (both.walked == both.computed)
        return;
    ++g_differ;
    std::printf("-- the walk\n%s-- the reference\n%s", both.walked.c_str(), both.computed.c_str());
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

// Writes the choices the random estimate of `seed` is made of.
void WritePicks(unsigned seed) {
    std::mt19937 random(seed);
    std::string picks;
    bench::GeneratedEstimate([&](int n) {
        const int value = int(random() % unsigned(n));
        picks.push_back(char(value));
        return value;
    });
    std::fwrite(picks.data(), 1, picks.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--picks") == 0) {
        WritePicks(unsigned(std::atoi(argv[2])));
        return 0;
    }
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
