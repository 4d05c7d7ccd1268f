// Reads arbitrary bytes as the payload of each clipboard and drag-and-drop format. Whatever reads
// must store, and read again to the same image.
#include "app/common/ClipboardHelper.h"
#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<BYTE> Store(CObject& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

template <class T> void ReadStoreRead(const uint8_t* data, size_t size) {
    T object;
    if (!CClipboardHelper::ReadImage(&object, data, size))
        return;
    const std::vector<BYTE> image = Store(object);
    T again;
    if (!CClipboardHelper::ReadImage(&again, image.data(), image.size()) || Store(again) != image)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadStoreRead<zxm>(data, size);
    ReadStoreRead<xm>(data, size);
    ReadStoreRead<qfb>(data, size);
    ReadStoreRead<clb>(data, size);
    ReadStoreRead<gt>(data, size);
    ReadStoreRead<tsfb>(data, size);
    ReadStoreRead<zlyslb>(data, size);
    ReadStoreRead<zxmArray>(data, size);
    return 0;
}
