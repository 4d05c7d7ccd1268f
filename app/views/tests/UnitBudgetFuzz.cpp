// Reads arbitrary bytes as a unit budget exchange file, as an import does: what reads must store
// and read again to the same image, and the copy a document takes in must store too.
#include "app/model/LombDoc.h"
#include "app/views/UnitBudgetFile.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::vector<BYTE> Store(CObject& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<xm> item;
    try {
        item = ReadUnitBudgetImage(data, size);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const std::vector<BYTE> image = Store(*item);
    std::unique_ptr<xm> again = ReadUnitBudgetImage(image.data(), image.size());
    if (Store(*again) != image)
        std::abort();
    CLombDoc doc;
    std::unique_ptr<xm> imported = MakeImportedItem(doc, *item);
    Store(*imported);
    return 0;
}
