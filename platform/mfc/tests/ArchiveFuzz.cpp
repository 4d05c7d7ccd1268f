// Reads a tree of test nodes (numbers, strings, float lists, string lists, owned children and
// links) from arbitrary bytes. Whatever loads must store again and load to the same image;
// whatever is refused is refused in Chinese.
#include "ChineseMessage.h"
#include "TestClasses.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes input(data, data + size);
    Bytes image;
    try {
        TNode root;
        Loaded(input, [&](CArchive& ar) { root.Serialize(ar); });
        image = Stored([&](CArchive& ar) { root.Serialize(ar); });
    } catch (const CException& e) {
        // A refusal the user is shown reads in Chinese.
        if (!chinese_message::ReadsInChinese(e.GetErrorMessage().view()))
            std::abort();
        return 0;
    }

    TNode again;
    Loaded(image, [&](CArchive& ar) { again.Serialize(ar); });
    if (Stored([&](CArchive& ar) { again.Serialize(ar); }) != image)
        std::abort();
    return 0;
}
