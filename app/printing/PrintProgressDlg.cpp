/*
 * Keeps a print loop responsive and cancellable through one process-wide flag. Creating the dialog
 * clears the flag, Cancel raises it, and the abort procedure dispatches waiting messages until the
 * queue is empty or the flag is up. The flag is shared, so it serves one run at a time. Page range
 * and progress texts are plain arithmetic that needs no window.
 */
#include "app/printing/PrintProgressDlg.h"

#include "app/printing/OwnReportIds.h"

#include "platform/ui/Controls/Progress.h"
#include "platform/ui/MessageLoop.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool g_printUserAbort = false;
std::function<void(UINT)> g_printPageHook;

constexpr UINT_PTR kAnimationTimer = 1;
// A bar that runs from left to right while pages go out.
const char* const kAnimationFrames[] = {"■□□□□", "□■□□□", "□□■□□", "□□□■□", "□□□□■"};

} // namespace

BEGIN_MESSAGE_MAP(CPrintProgressDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CPrintProgressDlg::CPrintProgressDlg() {
    // Cleared before the window exists, so a cancel from an earlier run cannot stop this one.
    g_printUserAbort = false;
    Create(IDD_PRINT_PROGRESS, nullptr);
}

CPrintProgressDlg::~CPrintProgressDlg() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPrintProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    SetDlgItemText(IDC_PRINT_ANIMATION, kAnimationFrames[0]);
    SetTimer(kAnimationTimer, 200, nullptr);
    return TRUE;
}

void CPrintProgressDlg::OnTimer(UINT_PTR id) {
    if (id != kAnimationTimer)
        return;
    m_nFrame = (m_nFrame + 1) % int(std::size(kAnimationFrames));
    SetDlgItemText(IDC_PRINT_ANIMATION, kAnimationFrames[m_nFrame]);
}

// The loop notices the flag after the page being sent, and ends the dialog in its clean-up.
void CPrintProgressDlg::OnCancel() {
    g_printUserAbort = true;
    GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
}

bool PrintUserAborted() {
    return g_printUserAbort;
}

BOOL PrintAbortProc() {
    MSG msg;
    while (!g_printUserAbort && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        if (msg.message == WM_QUIT) {
            // The quit message is already off the queue here; posting it again lets the
            // application's main loop see it and end.
            PostQuitMessage(int(msg.wParam));
            return FALSE;
        }
        if (!ui::PreTranslateMessage(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return !g_printUserAbort;
}

OwnPrintRange OwnPrintPages(UINT fromPage, UINT toPage, UINT minPage, UINT maxPage) {
    OwnPrintRange range;
    // std::clamp needs a lower bound no greater than the upper one, so a minimum above the maximum
    // is lowered to it.
    const UINT low = std::min(minPage, maxPage);
    range.start = std::clamp(fromPage, low, maxPage);
    const UINT last = std::clamp(toPage, low, maxPage);
    range.step = last < range.start ? -1 : 1;
    // The end lies one step past the last page: 2 to 5 gives end 6, and 5 to 2 runs backwards to
    // end 1, both with a total of 4. A last page of 0xFFFF is itself the end.
    range.end = last == 0xFFFF ? last : UINT(int(last) + range.step);
    range.total = UINT(std::abs(int(range.end) - int(range.start)));
    return range;
}

CString PrintPercentText(UINT printed, UINT total) {
    CString text;
    text.Format("%u %%", total ? printed * 100 / total : 0u);
    return text;
}

CString PrintTimeLeftText(UINT printed, UINT total, DWORD averageMilliseconds) {
    // The page being printed still counts as ahead: page 3 of 10 at 2000 ms leaves 8 pages, so 16
    // seconds. 60 still shows as seconds, 61 as "1 分 1 秒".
    const DWORD seconds = DWORD(total - printed + 1) * averageMilliseconds / 1000;
    CString text;
    if (seconds >= 61)
        text.Format("%lu 分 %lu 秒", static_cast<unsigned long>(seconds / 60),
                    static_cast<unsigned long>(seconds % 60));
    else if (seconds == 0)
        text = "??";
    else
        text.Format("%lu 秒", static_cast<unsigned long>(seconds));
    return text;
}

void SetOwnPrintPageHook(std::function<void(UINT page)> hook) {
    g_printPageHook = std::move(hook);
}

void OwnPrintPageSent(UINT page) {
    if (g_printPageHook)
        g_printPageHook(page);
}
