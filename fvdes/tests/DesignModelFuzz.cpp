// Template text into the engine, into the design model, posted back into a fresh report and
// saved, its detail grid laid out on the way: templates come from other people's documents, so no
// input may crash or hang the model. The designer and the two reports live for the whole run:
// each load resets its report, each attach builds a new model and each post clears the report it
// writes, so every input starts from the same state without paying for their creation. Inputs of
// any size are taken: the work of each reader on the way grows in proportion to its input.
#include "fvdes/tests/FuzzSupport.h"

#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"

#include "platform/com/TaskMem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fvdesfuzz::Initialize();
    static IFolvoReport* const source = fvdesfuzz::NewReport().Detach();
    static IFolvoReport* const posted = fvdesfuzz::NewReport().Detach();
    if (!source || !posted)
        return 0;
    std::vector<BYTE> bytes(data, data + size);
    BOOL loaded = FALSE;
    source->LoadFromMemory(bytes.data(), static_cast<ULONG>(bytes.size()), &loaded);
    fvdes::CFVDesigner& designer = fvdesfuzz::SharedDesigner();
    try {
        designer.AttachReport(source);
        // The grid laid out as the surface shows it: widths, levels and lines come from the text.
        if (fvdes::CFVDetailGridDesign* grid = designer.Root()->DetailGrid()) {
            grid->InvalidateAll();
            grid->SetFirstVisibleColumn(static_cast<int>(size % 7));
            grid->InvalidateAll();
        }
        designer.Root()->Save(posted, fvdes::kWithChildren);
        BYTE* saved = nullptr;
        ULONG count = 0;
        BOOL ok = FALSE;
        if (SUCCEEDED(posted->SaveToMemory(&saved, &count, &ok)))
            CoTaskMemFree(saved);
    } catch (const FVReuse::CFVException&) {
    } catch (const fvdes::FVEngineFailure&) {
    }
    designer.DetachReport();
    return 0;
}
