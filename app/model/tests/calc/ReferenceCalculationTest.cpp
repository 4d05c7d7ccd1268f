// The walk against the plain recursion of ReferenceCalculation.h on the estimates calc_figures
// writes: the shapes of chains and circles with their faults, and its random estimates. calc_figures
// --reference compares all of them in a Release build; here the shapes up to five objects and the
// first random estimates, which a sanitized build takes in seconds.
#include "SameAsReference.h"

#include "bench/calc/FormulaShapes.h"
#include "bench/calc/RandomEstimates.h"

#include <gtest/gtest.h>

namespace reference_calculation_test {

using namespace bench;

TEST(ReferenceCalculation, TheWalkGivesItsFiguresAndFaultsOnTheShapes) {
    for (int n = 1; n <= 5; ++n) {
        for (int holder = 0; holder < 3; ++holder) {
            for (int links = 0; links < 3; ++links) {
                for (int order = 0; order < 2; ++order) {
                    for (int fault = 0; fault < 5; ++fault) {
                        SCOPED_TRACE(testing::Message() << "shape " << n << " " << holder << links
                                                        << order << fault);
                        reference::ExpectSameAsReference([&] {
                            return MakeShape(n, ShapeHolder(holder), ShapeLinks(links),
                                             ShapeOrder(order), ShapeFault(fault));
                        });
                        if (::testing::Test::HasFailure())
                            return;
                    }
                }
            }
        }
    }
}

TEST(ReferenceCalculation, TheWalkGivesItsFiguresAndFaultsOnRandomEstimates) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE(testing::Message() << "random " << seed);
        reference::ExpectSameAsReference([&] { return RandomEstimate(seed); });
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace reference_calculation_test
