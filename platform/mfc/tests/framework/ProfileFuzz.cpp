// The profile's reader on any bytes: it never fails, and what it writes reads back the same.
#include "platform/mfc/Profile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string once = CProfile::Format(CProfile::Parse(text));
    const std::string twice = CProfile::Format(CProfile::Parse(once));
    if (once != twice)
        std::abort();
    return 0;
}
