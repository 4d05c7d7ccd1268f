// Pictures are outside input: any bytes either load or fail cleanly.
#include "platform/gdi/PictureObject.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IPicture* picture = nullptr;
    if (SUCCEEDED(gdi::LoadPicture(data, size, IID_IPicture, reinterpret_cast<void**>(&picture)))) {
        OLE_XSIZE_HIMETRIC width = 0;
        picture->get_Width(&width);
        picture->Release();
    }
    return 0;
}
