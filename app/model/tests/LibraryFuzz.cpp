// Reads arbitrary bytes as a quota library and as a materials library, as the pickers do, and
// builds the catalogue tree of what reads and walks it: every node is reached once at most.
#include "app/model/LibraryFiles.h"
#include "app/model/LibraryTree.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"

#include "platform/base/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

void WalkLibraryTree(const LibraryTree& tree, int nodes) {
    int visits = 0;
    std::vector<int> pending{-1};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (int child : tree.ChildrenOf(at)) {
            if (++visits > nodes)
                std::abort(); // a node reached twice: the tree is no tree
            pending.push_back(child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        std::unique_ptr<CDeglDoc> quotas = ReadQuotaLibraryImage(data, size);
        WalkLibraryTree(LibraryTree(*quotas), quotas->m_arrDeml.GetSize());
    } catch (const CException&) {
    } catch (const std::bad_alloc&) {
    }
    try {
        std::unique_ptr<CZcglDoc> materials = ReadMaterialsLibraryImage(data, size);
        WalkLibraryTree(LibraryTree(*materials), materials->m_arrZcml.GetSize());
    } catch (const CException&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
