// fvdes_inspector_shots: renders the designer's Inspector and its dialogs over a shipped estimate
// form into pictures for docs/ui (tools/regenerate-inspector-screenshots.sh), and quits:
//   inspector-zh.png        the Inspector pane by category, with the Chinese interface
//   inspector-en.png        the same pane with the English names
//   number-format.png       the number format dialog over a money format
//   collection-dialog.png   the collection dialog over the form's grid columns (its parameters
//                           when it has no grid)
//
//   fvdes_inspector_shots FOLDER          renders under X (the display given)
//   fvdes_inspector_shots FOLDER --null   renders without a display
#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerModule.h"
#include "fvdes/model/CollectionDialog.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/FormatDialogs.h"
#include "fvdes/model/Inspector.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "reuse/Messages.h"

#include "fvegn30/FolvoReport.h"

#include "platform/base/Paths.h"
#include "platform/com/ControlHost.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowClass.h"

#include <string>

namespace {

using namespace fvdes;

bool RenderTo(HWND window, const std::string& path) {
    ui::PumpMessages();
    ui::GetPresenter().Flush();
    return window && ui::RenderWindowToPng(window, path.c_str());
}

// Runs a modal dialog; once it shows, it is rendered into the file and closed.
bool RenderModal(const std::string& path, const std::function<void()>& run) {
    bool rendered = false;
    ui::SetTimer(nullptr, 0, 300, [&rendered, path](HWND, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        HWND dialog = GetActiveWindow();
        rendered = RenderTo(dialog, path);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    run();
    return rendered;
}

CComPtr<IFolvoReport> ShippedForm(const char* file) {
    CComPtr<IFolvoReport> report;
    report.CoCreateInstance(kFolvoReportProgId);
    if (!report)
        return report;
    BOOL loaded = FALSE;
    report->LoadFromFile(CComBSTR(GetProgramSubFolder("report") + "/" + file), &loaded);
    return report;
}

// The first box of the form's sections, for the Inspector to show.
CFVControlDesign* FirstBox(CFVReportDesign& root) {
    for (CFVBandDesign* band : root.Bands())
        if (auto* section = dynamic_cast<CFVSectionDesign*>(band))
            if (section->Controls().GetControlCount() > 0)
                return section->Controls().GetControl(0);
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    if (argc > 2 && std::string(argv[2]) == "--null")
        ui::SetPresenter(ui::CreateNullPresenter());
    else
        ui::UseDefaultPresenter();
    gdi::SetCupsEnabled(false);
    StartDesignerModule();
    FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });

    int code = 0;
    {
        CComPtr<CFVDesigner> designer;
        CFVDesigner* created = nullptr;
        CreateComObject(&created);
        designer.Attach(created);
        designer->put_Report(ShippedForm("summary.rpt"));

        WNDCLASS wc;
        wc.lpszClassName = "InspectorShotsFrame";
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpfnWndProc = DefWindowProc;
        RegisterClass(&wc);
        HWND frame = CreateWindowEx(0, "InspectorShotsFrame", "报表设计器 - 总预算表",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 720, nullptr,
                                    nullptr, nullptr, nullptr);
        RECT client;
        GetClientRect(frame, &client);
        CComPtr<IHostedControl> hosted;
        HostControl(designer->GetUnknown(), nullptr, nullptr, frame, client, &hosted);

        CFVInspector* inspector = designer->Inspector();
        CFVReportDesign* root = designer->Root();
        if (!inspector || !root) {
            code = 1;
        } else {
            if (CFVControlDesign* box = FirstBox(*root))
                box->Select(false);
            SendMessage(inspector->m_hWnd, WM_COMMAND, CFVInspector::kByCategoryCommand, 0);
            if (!RenderTo(inspector->m_hWnd, folder + "/inspector-zh.png"))
                code = 1;
            // The English names, sorted again.
            designer->put_AsNativeUI(FALSE);
            inspector->Grid().ForgetCommonCode();
            inspector->Refresh();
            if (!RenderTo(inspector->m_hWnd, folder + "/inspector-en.png"))
                code = 1;
            designer->put_AsNativeUI(TRUE);

            CString chosen;
            if (!RenderModal(folder + "/number-format.png",
                             [&] { RunNumberFormatDialog("#,##0.00;(#,##0.00)", chosen); }))
                code = 1;
            if (!RenderModal(folder + "/collection-dialog.png", [&] {
                    if (CFVDetailGridDesign* grid = root->DetailGrid())
                        CFVCollectionDialog::Run(ColumnCollection(), *grid, frame);
                    else
                        CFVCollectionDialog::Run(ParameterCollection(), *root, frame);
                }))
                code = 1;
        }
        hosted->DestroyControlWindow();
        DestroyWindow(frame);
    }
    ui::SetPresenter(nullptr);
    return code;
}
