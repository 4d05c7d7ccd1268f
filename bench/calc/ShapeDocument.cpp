// calc_shape_document: writes an estimate of FormulaShapes.h as a budget document, for timing
// lombprint on it (lombprint_shapes.sh).
//
//   calc_shape_document <sub-projects|items|mixed> <none|chain|circle> <listed|reversed> <n> <out.tnd>
#include "bench/calc/FormulaShapes.h"

#include "platform/base/Exception.h"
#include "platform/mfc/Archive.h"
#include "platform/base/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    using namespace bench;
    if (argc != 6) {
        std::fprintf(stderr, "usage: calc_shape_document <sub-projects|items|mixed> "
                             "<none|chain|circle> <listed|reversed> <n> <out.tnd>\n");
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
    const int count = std::atoi(argv[4]);
    if (count < 1) {
        std::fprintf(stderr, "calc_shape_document: %s is no count\n", argv[4]);
        return 2;
    }
    auto doc = MakeShape(count, holder, links, order);
    try {
        CFile file(argv[5], CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
    } catch (const CException& e) {
        std::fprintf(stderr, "calc_shape_document: %s: %s\n", argv[5],
                     e.GetErrorMessage().c_str());
        return 1;
    }
    return 0;
}
