// Fuzz target of the RTF reader: any bytes read without a crash or a leak, and what was read
// writes back to RTF that reads to the same document, also for a part of it.
#include "platform/rich/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const rich::RtfReadResult read = rich::ReadRtf(bytes);
    const rich::Document& document = read.document;
    if (!(rich::ReadRtf(rich::WriteRtf(document)).document == document))
        std::abort();
    const int length = document.Length();
    const int start = length / 3;
    const int end = length - length / 4;
    const std::string piece = rich::WriteRtfPiece(document, start, end);
    if (!(rich::ReadRtf(piece, rich::CharFormat(), rich::RtfScope::Piece).document ==
          document.Extract(start, end)))
        std::abort();
    return 0;
}
