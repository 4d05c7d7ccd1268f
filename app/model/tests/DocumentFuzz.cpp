// Reads a budget document from arbitrary bytes. Whatever loads must store, and load again to the
// same image.
#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<BYTE> Store(CLombDoc& doc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

void Load(const BYTE* data, size_t size, CLombDoc& doc) {
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> image;
    try {
        CLombDoc doc;
        Load(data, size, doc);
        image = Store(doc);
    } catch (const CException&) {
        return 0;
    }

    CLombDoc again;
    Load(image.data(), image.size(), again);
    if (Store(again) != image)
        std::abort();
    return 0;
}
