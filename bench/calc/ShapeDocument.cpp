// calc_shape_document: writes an estimate of FormulaShapes.h as a budget document, for timing
// lombprint on it (lombprint_shapes.sh).
//
//   calc_shape_document <sub-projects|items|mixed> <none|chain|circle> <listed|reversed>
//                       <none|missing|division|shared|each> <n> <out.tnd>
#include "bench/calc/FormulaShapes.h"

#include "platform/base/Exception.h"
#include "platform/mfc/Archive.h"
#include "platform/base/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns six command-line words into the holder, links, order, fault and count that MakeShape
// builds an estimate from, then stores that estimate through a CArchive. The exit code is 2 for a
// wrong number of arguments or a count below 1, 1 when writing throws a CException, and 0 once the
// file is closed. A shape word that matches none of those compared selects a default:
// sub-projects, circle, listed or no fault.
int main(int argc, char** argv) {
    using namespace bench;
    if (argc != 7) {
        std::fprintf(stderr, "usage: calc_shape_document <sub-projects|items|mixed> "
                             "<none|chain|circle> <listed|reversed> "
                             "<none|missing|division|shared|each> <n> <out.tnd>\n");
        return 2;
    }
    ShapeHolder holder = ShapeHolder::kSubProjects;
    if (std::strcmp(argv[1], "items") == 0)
        holder = ShapeHolder::kItems;
    else if (std::strcmp(argv[1], "mixed") == 0)
        holder = ShapeHolder::kMixed;
    const ShapeLinks links = std::strcmp(argv[2], "none") == 0    ? ShapeLinks::kNone
                             : std::strcmp(argv[2], "chain") == 0 ? ShapeLinks::kChain
                                                                  : ShapeLinks::kCircle;
    const ShapeOrder order =
        std::strcmp(argv[3], "reversed") == 0 ? ShapeOrder::kReversed : ShapeOrder::kListed;
    ShapeFault fault = ShapeFault::kNone;
    // The spellings come from ShapeName, and "none" matches no entry here, so fault keeps kNone.
    for (const ShapeFault each : {ShapeFault::kMissingName, ShapeFault::kDivisionByZero,
                                  ShapeFault::kSharedName, ShapeFault::kEachInTurn}) {
        if (std::strcmp(argv[4], ShapeName(each)) == 0)
            fault = each;
    }
    // atoi gives 0 for text that starts with no number, so "abc" is refused below just as "0" and
    // "-3" are.
    const int count = std::atoi(argv[5]);
    if (count < 1) {
        std::fprintf(stderr, "calc_shape_document: %s is no count\n", argv[5]);
        return 2;
    }
    auto doc = MakeShape(count, holder, links, order, fault);
    try {
        CFile file(argv[6], CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        // Closed inside the try, while the file is still open, so that an exception from the last
        // write is reported too.
        ar.Close();
    } catch (const CException& e) {
        std::fprintf(stderr, "calc_shape_document: %s: %s\n", argv[6],
                     e.GetErrorMessage().c_str());
        return 1;
    }
    return 0;
}
