// The hand-over message of a second start, on any bytes: decoding never fails hard, takes only
// absolute one-line paths, and what it takes encodes to the same payload again.
#include "platform/mfc/InstanceChannel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    std::vector<CString> paths;
    if (!CInstanceChannel::DecodeHandOver(payload, paths)) {
        if (!paths.empty())
            std::abort(); // a refused message gives nothing
        return 0;
    }
    for (const CString& path : paths)
        if (path.GetLength() == 0 || path[0] != '/' || path.Find('\n') >= 0)
            std::abort();
    if (CInstanceChannel::EncodeHandOver(paths).substr(4) != payload)
        std::abort();
    return 0;
}
