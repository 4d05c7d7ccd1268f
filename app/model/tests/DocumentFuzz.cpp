// Reads arbitrary bytes as each outside file of the model: a budget document, a quota library
// and a materials library. Whatever loads must store, and load again to the same image.
#include "app/model/LombDoc.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class T> std::vector<BYTE> Store(T& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

template <class T> void Load(const BYTE* data, size_t size, T& object) {
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

template <class T> void ReadStoreRead(const uint8_t* data, size_t size) {
    std::vector<BYTE> image;
    try {
        T object;
        Load(data, size, object);
        image = Store(object);
    } catch (const CException&) {
        return;
    }

    T again;
    Load(image.data(), image.size(), again);
    if (Store(again) != image)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadStoreRead<CLombDoc>(data, size);
    ReadStoreRead<CDeglDoc>(data, size);
    ReadStoreRead<CZcglDoc>(data, size);
    return 0;
}
