// Reads arbitrary bytes as the end of an automatic copy, as the offer and the take-in of a killed
// write read it: a note that reads must write and read again with the same file and as many
// typed texts.
#include "app/model/AutoSaveCopies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<AutoSaveCopyNote> note =
        AutoSaveCopyNoteAtEndOf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!note)
        return 0;
    const std::vector<BYTE> bytes = AutoSaveCopyNoteBytes(*note);
    const std::optional<AutoSaveCopyNote> again = AutoSaveCopyNoteAtEndOf(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!again || again->origin != note->origin ||
        again->typingLeftOut.size() != note->typingLeftOut.size())
        std::abort();
    return 0;
}
