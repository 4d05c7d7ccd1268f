// The report's own print-preview window (PrintPreview, PrintPreviewEx): dialog 148 with the
// print viewer filling it, modal or modeless, above a status line that says what becomes of each
// job printed while the window is open (it stands maximised over its host's windows). The dialog
// holds the report until its window is gone, and lets its viewer and report go with it.
#include "engine/model/FolvoReport.h"
#include "engine/output/EngineResources.h"
#include "engine/viewers/PrintViewer.h"

#include "reuse/Messages.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HostedControl.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PrintJobStatusLine.h"
#include "platform/ui/Resources.h"

#include <memory>

namespace fvegn {

namespace {

constexpr int kViewerId = 201;
constexpr int kStatusLineId = 202;
// Posted when the dialog first shows: it shows maximised then.
constexpr UINT kMaximizeMessage = WM_APP + 148;

// The window's messages drive everything here: WM_INITDIALOG builds the contents, WM_SIZE refits
// them, and OK or Cancel ends the window. A failed step in OnInit leaves the window open without a
// viewer, so later handlers must cope with an empty m_hosted.
class CFVPrintPreviewDlg {
public:
    CFVPrintPreviewDlg(IFolvoReport* report, FVPrintGenerateStyle style, bool modal, bool maximize)
        : m_report(report), m_style(style), m_modal(modal), m_maximize(maximize) {}
    CFVPrintPreviewDlg(const CFVPrintPreviewDlg&) = delete;
    CFVPrintPreviewDlg& operator=(const CFVPrintPreviewDlg&) = delete;

    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        switch (message) {
        case WM_INITDIALOG:
            OnInit(dialog);
            return TRUE;
        case WM_SHOWWINDOW:
            if (wParam && m_maximize) {
                // The flag is cleared before posting, so hiding and showing the window again does
                // not maximise it a second time. WM_SHOWWINDOW comes while the window is still
                // being shown, hence a posted message and not a nested ShowWindow.
                m_maximize = false;
                PostMessage(dialog, kMaximizeMessage, 0, 0);
            }
            return FALSE;
        case kMaximizeMessage:
            ShowWindow(dialog, SW_SHOWMAXIMIZED);
            return TRUE;
        case WM_SIZE:
            FitViewer(dialog);
            return TRUE;
        case WM_DESTROY:
            m_statusLine.Release();
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
                return FALSE;
            // EndDialog fits only a window run by DialogBoxParam. A modeless one would merely be
            // hidden by it and would keep its viewer and report, so that one is destroyed.
            if (m_modal)
                EndDialog(dialog, LOWORD(wParam));
            else
                DestroyWindow(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    }

private:
    void OnInit(HWND dialog) {
        CenterOverOwner(dialog);
        CComBSTR title;
        m_report->get_Title(&title);
        // The title is appended to the caption the dialog template already has; a null title gives
        // "FolvoReport" in its place.
        const std::string caption = ui::GetWindowText(dialog).str() +
                                    (title ? std::string(title) : std::string("FolvoReport"));
        SetWindowText(dialog, caption.c_str());

        m_statusLine.Create(dialog, kStatusLineId);
        CComPtr<CFVPrintViewer> viewer;
        if (FAILED(CreateComObject(&viewer)))
            return;
        RECT client;
        GetClientRect(dialog, &client);
        client.bottom -= m_statusLine.Place();
        // Hosting comes before Start because the viewer runs at once only if it has a window. The
        // report and the style must also be in place by then, as the run reads both when it
        // begins.
        if (FAILED(m_hosted.Host(viewer->GetUnknown(), dialog, client, kViewerId)))
            return;
        m_viewer = viewer;
        m_viewer->put_Report(m_report);
        m_viewer->put_GenerateStyle(m_style);
        m_viewer->Start();
    }

    // Half the difference in size goes on either side: over an owner 1000 wide starting at 0, a
    // dialog 600 wide gets left 200. A dialog wider than its owner gets a negative offset and
    // overhangs both sides equally. Without an owner the desktop's rectangle is used.
    void CenterOverOwner(HWND dialog) {
        RECT over{0, 0, 0, 0};
        HWND owner = GetParent(dialog);
        if (owner)
            GetWindowRect(owner, &over);
        else
            GetWindowRect(GetDesktopWindow(), &over);
        RECT own;
        GetWindowRect(dialog, &own);
        const int width = own.right - own.left;
        const int height = own.bottom - own.top;
        MoveWindow(dialog, over.left + (over.right - over.left - width) / 2,
                   over.top + (over.bottom - over.top - height) / 2, width, height, FALSE);
    }

    void FitViewer(HWND dialog) {
        // Sizes can arrive before the viewer is hosted, or after hosting failed; there is nothing
        // to fit then.
        if (!m_hosted)
            return;
        RECT client;
        GetClientRect(dialog, &client);
        client.bottom -= m_statusLine.Place();
        m_hosted->SetControlRect(client);
    }

    CComPtr<IFolvoReport> m_report;
    FVPrintGenerateStyle m_style;
    bool m_modal;
    bool m_maximize;
    CComPtr<CFVPrintViewer> m_viewer;
    ui::PrintJobStatusLine m_statusLine;
    // Declared last, so that the site is detached before the viewer goes.
    ui::HostedControl m_hosted;
};

// The dialog object lives as long as its window: the dialog procedure holds it.
DialogProc PreviewProc(std::shared_ptr<CFVPrintPreviewDlg> preview) {
    // The lambda's copy of the shared pointer is what keeps the object alive after PrintPreviewEx
    // has returned from a modeless call.
    return [preview](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return preview->OnMessage(dialog, message, wParam, lParam);
    };
}

} // namespace

HRESULT CFolvoReport::PrintPreview(BOOL showModal) {
    return PrintPreviewEx(fvpgsAll, showModal, TRUE);
}

HRESULT CFolvoReport::PrintPreviewEx(FVPrintGenerateStyle style, BOOL showModal,
                                     BOOL maximizeWindow) {
    // Messages are handled while the modal dialog runs, and the caller's last reference may go
    // then; this one keeps the report valid until the call ends.
    CComPtr<IFolvoReport> self(this);
    FVReuse::GuardEntryPoint([&] {
        // Only the modal dialog is told to maximise itself, since DialogBoxParam shows the window
        // with no chance to pass a show command. The modeless one is shown below with the command
        // chosen there.
        auto preview = std::make_shared<CFVPrintPreviewDlg>(
            this, style, showModal != FALSE, showModal != FALSE && maximizeWindow != FALSE);
        const LPCSTR name = MAKEINTRESOURCE(IDD_FV_PRINTPREVIEW);
        if (showModal) {
            DialogBoxParam(EngineInstance(), name, GetActiveWindow(), PreviewProc(preview), 0);
            return;
        }
        HWND dialog =
            CreateDialogParam(EngineInstance(), name, GetActiveWindow(), PreviewProc(preview), 0);
        if (dialog)
            ShowWindow(dialog, maximizeWindow ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    });
    return S_OK;
}

} // namespace fvegn
