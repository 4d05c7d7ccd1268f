// The walk of the cost calculation against its meaning, the plain recursion of
// ReferenceCalculation.h, on the estimate the input chooses: each byte is one choice of the maker
// of calc_figures' random estimates (RandomEstimates.h), a byte b choosing b mod n of n, and every
// choice past the input's end is the first. Where the walk gives another figure or fault text
// than its meaning, both are written to standard error and the target stops. `calc_figures
// --picks <seed>` writes the input that makes its random estimate of that seed; the seeds are
// those of the estimates on which the walk once differed from its meaning.
#include "FiguresText.h"

#include "bench/calc/RandomEstimates.h"

#include "app/model/LombDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto make = [&] {
        size_t next = 0;
        return bench::GeneratedEstimate(
            [&](int n) { return next < size ? int(data[next++] % unsigned(n)) : 0; });
    };
    const reference::FiguresBothWays both = reference::CalculateBothWays("the input", make);
    if (both.walked == both.computed)
        return 0;
    std::fprintf(stderr, "-- the walk\n%s-- its meaning\n%s", both.walked.c_str(),
                 both.computed.c_str());
    __builtin_trap();
}
