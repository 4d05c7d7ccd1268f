// The X resources come from other programs: any bytes give a scale in the accepted range.
#include "platform/ui/XResources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int dpi =
        ui::ScreenDpiFromResources(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dpi < 48 || dpi > 480)
        std::abort();
    return 0;
}
