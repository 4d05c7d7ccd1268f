// lomb_regsvr [-u] <library.so>: registers the component classes of an in-process server in the
// class registry of the program folder (the tool's folder, or LOMB_HOME), or with -u removes them.
#include "platform/com/ComRuntime.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool unregister = false;
    const char* library = nullptr;
    bool usage = argc < 2 || argc > 3;
    for (int i = 1; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 && !unregister)
            unregister = true;
        else if (argv[i][0] != '-' && !library)
            library = argv[i];
        else
            usage = true;
    }
    if (usage || !library) {
        std::fprintf(stderr, "usage: lomb_regsvr [-u] <library.so>\n");
        return 2;
    }
    CString message;
    const HRESULT hr = RegisterServerLibrary(library, unregister, &message);
    if (FAILED(hr)) {
        std::fprintf(stderr, "lomb_regsvr: %s: %s (0x%08X)\n", library, message.c_str(),
                     static_cast<unsigned>(hr));
        return 1;
    }
    return 0;
}
