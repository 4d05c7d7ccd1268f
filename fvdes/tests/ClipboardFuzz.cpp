// A "CF_FOLVOREPORT" block pasted into a designer: any component of the process can put one on
// the clipboard, so no block may crash the designer or leave it with a half-pasted design. The
// designer and the reports live for the whole run; each input starts from a model built afresh,
// an empty undo history and an empty proxy report. Blocks of any size are taken: a block holds
// at most as many objects as its bytes allow.
#include "fvdes/tests/FuzzSupport.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A report with a page header, a report header holding a box, two parameters and a detail grid.
const char kTemplate[] = "Object Report\nVersion='2.0'\n"
                         "Items Parameter\nItem\nName='P'\nEnd\nItem\nName='Q'\nEnd\nEnd\n"
                         "Object DetailGrid\nObject Recordset\nItems Field\nItem\nName='A'\nEnd\n"
                         "End\nEnd\nItems Column\nItem\nName='X'\nEnd\nEnd\nEnd\n"
                         "Items Section\nItem\nType=PageHeader\nEnd\n"
                         "Item\nType=ReportHeader\nName='H'\nItems Control\nItem\nType=StaticBox\n"
                         "Name='S'\nWidth=2\nHeight=1\nEnd\nEnd\nEnd\nEnd\nEnd\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fvdesfuzz::Initialize();
    // The report is loaded once: the designer never writes into the report it is attached to,
    // so each input's model is built from the same report. The post goes into a report of its
    // own, which every post clears first.
    static IFolvoReport* const report = [] {
        CComPtr<IFolvoReport> loaded = fvdesfuzz::NewReport();
        BOOL ok = FALSE;
        if (loaded)
            loaded->LoadFromStr(CComBSTR(kTemplate), &ok);
        return loaded.Detach();
    }();
    static IFolvoReport* const posted = fvdesfuzz::NewReport().Detach();
    if (!report || !posted)
        return 0;
    fvdes::CFVDesigner& designer = fvdesfuzz::SharedDesigner();
    designer.AttachReport(report);
    fvdes::CFVReportDesign* root = designer.Root();
    // Boxes go into the box selected, so that every kind of block finds where it can go.
    root->ReportHeaders()[0]->Controls().GetControl(0)->Select(false);
    designer.Core().Clipboard().PasteBlock(data, size);
    // Whatever was pasted writes out.
    if (fvdes::CFVReportDesign* pasted = designer.Root()) {
        try {
            pasted->Save(posted, fvdes::kWithChildren);
        } catch (...) {
        }
    }
    designer.DetachReport();
    // What the paste loaded into the proxy report goes with it.
    if (IFolvoReport* proxy = designer.Core().ProxyReport())
        proxy->Clear();
    return 0;
}
