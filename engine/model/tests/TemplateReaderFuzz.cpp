// Fuzz target of the template reader: a report loads any bytes as template text without harm,
// and what it loaded it writes as text that loads and writes back to the same text.
#include "engine/model/FolvoReport.h"

#include "reuse/Messages.h"

#include <cstdint>
#include <cstdlib>

namespace {

CComPtr<fvegn::CFolvoReport> NewReport() {
    fvegn::CFolvoReport* report = nullptr;
    if (FAILED(CreateComObject(&report)))
        std::abort();
    CComPtr<fvegn::CFolvoReport> held;
    held.Attach(report);
    return held;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
        return true;
    }();
    (void)quiet;
    // Two reports for the whole run: every load resets its report before it reads, so each
    // input reads into a report as new as a created one.
    static fvegn::CFolvoReport* const report = NewReport().Detach();
    static fvegn::CFolvoReport* const copy = NewReport().Detach();

    BOOL loaded = FALSE;
    report->LoadFromMemory(const_cast<BYTE*>(data), static_cast<ULONG>(size), &loaded);
    if (!loaded)
        return 0;
    const std::string first = report->SaveTemplate();
    if (FAILED(copy->LoadTemplate(first)))
        std::abort();
    if (copy->SaveTemplate() != first)
        std::abort();
    return 0;
}
