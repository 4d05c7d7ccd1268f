// Reads a class registry file from arbitrary bytes. What reads must write and read back to the
// same classes.
#include "platform/com/ClassRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CClassRegistry registry("components.reg");
    registry.ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const ClassRegistration& c : registry.GetClasses()) {
        registry.FindClass(c.clsid);
        registry.FindProgId(c.progId.view());
        registry.FindProgId(c.versionIndependentProgId.view());
        registry.ResolveLibraryPath(c);
    }
    const CString text = registry.FormatText();
    CClassRegistry again("components.reg");
    again.ParseText(text.view());
    if (again.FormatText() != text || again.GetClasses().size() != registry.GetClasses().size())
        std::abort();
    return 0;
}
