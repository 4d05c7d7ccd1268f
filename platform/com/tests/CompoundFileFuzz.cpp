// Fuzz target: the compound-file reader on any bytes, reading every stream of the root storage.
#include "platform/com/CompoundFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCompoundFileReader reader;
    if (!reader.Open(data, size))
        return 0;
    std::vector<BYTE> bytes;
    for (const CCompoundFileReader::Entry& entry : reader.RootEntries())
        reader.ReadStream(entry.name, bytes);
    return 0;
}
