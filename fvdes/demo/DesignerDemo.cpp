// fvdes_designer_demo: the report designer control over a shipped estimate form in a window of
// its own, for a person to try under X and for the pictures under docs/ui
// (tools/regenerate-designer-screenshots.sh).
//
//   fvdes_designer_demo                  shows the designer (X11 when there is a display)
//   fvdes_designer_demo --png FOLDER     renders into FOLDER once the windows are up, and quits:
//                                        designer-control.png (the control with the form),
//                                        designer-band.png (a band with a box of every kind),
//                                        designer-props.png (the control's property page),
//                                        designer-page-setup.png (the page setup dialog),
//                                        designer-simulated-display.png (the simulated display),
//                                        column-title-layout.png (the grid's title tree
//                                        dialog) and db-query.png (the query dialog)
//   fvdes_designer_demo --null           no display
//
// The engine is created through the registry of the program folder, as the designer always
// creates it.
#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerModule.h"
#include "fvdes/control/DesignerProps.h"
#include "fvdes/control/PageSetupDialog.h"
#include "fvdes/model/ColumnTitleLayout.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DbQueryDialog.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/Messages.h"

#include "fvegn30/FolvoReport.h"

#include "platform/base/Paths.h"
#include "platform/com/ControlHost.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowClass.h"

#include <functional>
#include <string>

namespace {

using namespace fvdes;

// A top-level window whose one control fills it; closing it ends the demo.
class Frame {
public:
    Frame(const char* title, const RECT& rect) {
        WNDCLASS wc;
        wc.lpszClassName = "DesignerDemoFrame";
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SIZE) {
                auto* hosted =
                    reinterpret_cast<IHostedControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
                if (hosted)
                    hosted->SetControlRect(RECT{0, 0, LOWORD(lParam), HIWORD(lParam)});
            } else if (message == WM_DESTROY) {
                PostQuitMessage(0);
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        RegisterClass(&wc);
        window = CreateWindowEx(0, "DesignerDemoFrame", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                nullptr, nullptr, nullptr, nullptr);
    }
    void Host(IUnknown* control) {
        RECT client;
        GetClientRect(window, &client);
        HostControl(control, nullptr, nullptr, window, client, &hosted);
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hosted.p));
    }
    ~Frame() {
        if (hosted)
            hosted->DestroyControlWindow();
        if (IsWindow(window)) {
            SetWindowLongPtr(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    HWND window = nullptr;
    CComPtr<IHostedControl> hosted;
};

CComPtr<IFolvoReport> ShippedForm(const char* file) {
    CComPtr<IFolvoReport> report;
    report.CoCreateInstance(kFolvoReportProgId);
    if (!report)
        return report;
    BOOL loaded = FALSE;
    const CString path = GetProgramSubFolder("report") + "/" + file;
    report->LoadFromFile(CComBSTR(path), &loaded);
    return report;
}

// The band of the form's first report header, with one box of every kind added to it.
CFVBandDesign* BandWithEveryKind(CFVDesigner& designer) {
    CFVReportDesign* root = designer.Root();
    if (!root)
        return nullptr;
    CFVReportHeaderDesign* band = root->InsertReportHeader();
    band->SetHeightPixels(150);
    CFVControlsDesign& boxes = band->Controls();
    const int width = 96;
    for (int type = 1; type <= 10; ++type) {
        CFVControlDesign* box = boxes.InsertControl(type, true);
        const int column = (type - 1) % 5;
        const int row = (type - 1) / 5;
        box->SetRect(RECT{8 + column * (width + 16), 12 + row * 64, 8 + column * (width + 16) + width,
                          12 + row * 64 + 40});
        box->PutBorderStyles(type == 1 || type == 4 ? 15 : 0, fvckGeometry);
    }
    static_cast<CFVMemoBoxDesign*>(boxes.GetControl(7))->PutText("合计：[#总造价#]", fvckGeometry);
    static_cast<CFVShapeBoxDesign*>(boxes.GetControl(1))->PutShapeType(2, fvckGeometry);
    static_cast<CFVRichTextBoxDesign*>(boxes.GetControl(5))
        ->PutRtf("{\\rtf1 {\\b RTF} text}", fvckGeometry);
    boxes.GetControl(0)->Select(false);
    boxes.GetControl(9)->Select(true);
    return band;
}

// Runs a modal dialog, renders it once it is up (at the size, when one is given) and closes it;
// false when it never showed. The dialog is found by its caption, not as the active window: under
// X a late focus event of another of the demo's windows may make that one active meanwhile.
bool RenderModalDialog(const std::function<void()>& run, const std::string& caption,
                       const std::string& path, SIZE size = SIZE{0, 0}) {
    bool rendered = false;
    const UINT_PTR timer = ui::SetTimer(nullptr, 0, 300, [&](HWND, UINT_PTR, DWORD) {
        for (HWND window : ui::TopLevelWindows()) {
            if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != caption)
                continue;
            if (size.cx > 0)
                SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
            ui::PumpMessages();
            ui::GetPresenter().Flush();
            rendered = ui::RenderWindowToPng(window, path.c_str());
            EndDialog(window, IDCANCEL);
            return;
        }
    });
    run();
    KillTimer(nullptr, timer);
    return rendered;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    bool null = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc)
            folder = argv[++i];
        else if (arg == "--null")
            null = true;
    }
    if (null)
        ui::SetPresenter(ui::CreateNullPresenter());
    else
        ui::UseDefaultPresenter();
    gdi::SetCupsEnabled(false);
    StartDesignerModule();
    // The pictures are rendered without a person to answer a message; a person trying the
    // designer reads them.
    if (!folder.empty())
        FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });

    int code = 0;
    {
        CComPtr<CFVDesigner> designer;
        CFVDesigner* created = nullptr;
        CreateComObject(&created);
        designer.Attach(created);
        designer->put_Report(ShippedForm("summary.rpt"));
        Frame frame("报表设计器 - 总预算表", RECT{0, 0, 1200, 800});
        frame.Host(designer->GetUnknown());

        if (folder.empty()) {
            BandWithEveryKind(*designer);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } else {
            auto render = [&](HWND window, const char* name) {
                ui::PumpMessages();
                ui::GetPresenter().Flush();
                if (!window || !ui::RenderWindowToPng(window, (folder + "/" + name).c_str()))
                    code = 1;
            };
            // The form as shipped, its title box selected, so that the Inspector shows a box.
            CFVReportDesign* root = designer->Root();
            if (root && !root->ReportHeaders().empty())
                if (CFVControlDesign* title = root->ReportHeaders().front()->Controls().GetControl(0))
                    title->Select(false);
            render(frame.window, "designer-control.png");
            CFVBandDesign* band = BandWithEveryKind(*designer);
            render(band ? band->Window() : nullptr, "designer-band.png");

            Frame pageFrame("DesignerProps", RECT{60, 60, 420, 260});
            CComPtr<CDesignerProps> page;
            CreateComObject(&page);
            IUnknown* objects[] = {designer->GetUnknown()};
            page->SetObjects(1, objects);
            RECT client;
            GetClientRect(pageFrame.window, &client);
            page->Activate(pageFrame.window, client, FALSE);
            page->Show(SW_SHOW);
            render(pageFrame.window, "designer-props.png");
            page->Deactivate();

            if (!RenderModalDialog(
                    [&] {
                        CFVPageSetupDialog dialog(*designer->Root(), DefaultPrinterPapers());
                        dialog.DoModal();
                    },
                    "页面设置 - FolvoReport", folder + "/designer-page-setup.png"))
                code = 1;
            if (!RenderModalDialog([&] { designer->DoAction(fvdaReportSimulateDisplay); },
                                   "模拟查询显示 - FolvoReport",
                                   folder + "/designer-simulated-display.png", SIZE{1000, 640}))
                code = 1;
            CFVDetailGridDesign* grid = designer->Root()->DetailGrid();
            if (!grid ||
                !RenderModalDialog([&] { RunColumnTitleLayoutDialog(*grid); },
                                   "列标题布局 - FolvoReport", folder + "/column-title-layout.png"))
                code = 1;
            CFVDbQueryDialog query("Provider=SQLite;Data Source=\"预算.db\"",
                                   "SELECT name, unit, qty, price FROM items ORDER BY id", "");
            if (!RenderModalDialog([&] { query.DoModal(frame.window); },
                                   "设置数据库连接串与查询SQL - FolvoReport",
                                   folder + "/db-query.png"))
                code = 1;
        }
    }
    ui::SetPresenter(nullptr);
    return code;
}
