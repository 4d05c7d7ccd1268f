// Reads arbitrary bytes as each kind of side file ("*.qfb", "*.gtk", "*.zcb", "*.tfb", "*.zyb"),
// as an import does: what reads must store and read again to the same image.
#include "app/model/LombDoc.h"
#include "app/model/SideFiles.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

std::string SideImageOf(CObject& record) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    const auto bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

template <class T> void FuzzSideFileAs(const uint8_t* data, size_t size) {
    T record;
    try {
        ReadSideImage(data, size, record);
    } catch (const CException&) {
        return;
    } catch (const std::bad_alloc&) {
        return;
    }
    const std::string image = SideImageOf(record);
    T again;
    ReadSideImage(reinterpret_cast<const BYTE*>(image.data()), image.size(), again);
    if (SideImageOf(again) != image)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSideFileAs<qfb>(data, size);
    FuzzSideFileAs<gt>(data, size);
    FuzzSideFileAs<clb>(data, size);
    FuzzSideFileAs<tsfb>(data, size);
    FuzzSideFileAs<zlyslb>(data, size);
    return 0;
}
