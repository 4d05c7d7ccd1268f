// Reads arbitrary bytes as a system data file and walks every section it finds.
#include "app/model/SystemData.h"

#include "platform/base/File.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Open takes a path, so the bytes must go through a real file. The process id keeps parallel
    // fuzzing processes off each other's file, and being static the name is built once per
    // process.
    static const std::string path = "/tmp/sysdata_fuzz_" + std::to_string(getpid()) + ".dat";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    CSysDataFile file;
    if (!file.Open(path.c_str()))
        return 0;
    for (const char* section : {"", "a", "项目属性", "[", "//"}) {
        CStringArray keys;
        CStringArray values;
        file.GetKeys(section, keys);
        file.GetValues(section, values);
        for (int i = 0; i < keys.GetSize(); ++i)
            file.GetValue(section, keys[i], "");
        // Fields count from 1. Row 0 is asked for even when the section gave no values, so the
        // empty list is exercised too.
        for (int n = 1; n <= 6; ++n)
            GetField(values, 0, n);
        LookupValueByKey(keys, values, "a");
        LookupKeyByValue(keys, values, "a");
    }
    std::remove(path.c_str());
    return 0;
}
