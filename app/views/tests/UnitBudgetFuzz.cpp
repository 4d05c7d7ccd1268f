// Reads arbitrary bytes as a unit budget exchange file, as an import does: what reads must store
// and read again to the same image, and the copy a document takes in must store too.
#include "app/common/tests/PayloadSupport.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/views/UnitBudgetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

using payloadtest::ImageOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<xm> item;
    try {
        item = ReadUnitBudgetImage(data, size);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const std::string image = ImageOf(*item);
    std::unique_ptr<xm> again =
        ReadUnitBudgetImage(reinterpret_cast<const BYTE*>(image.data()), image.size());
    if (ImageOf(*again) != image)
        std::abort();
    CLombDoc doc;
    ArrivingWork arriving = ArrivingWork::FromFile(doc);
    std::unique_ptr<xm> imported = MakeImportedItem(doc, *item, arriving);
    ImageOf(*imported);
    arriving.ClearedText();
    return 0;
}
