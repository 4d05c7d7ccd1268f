#include "app/shell/MainFrm.h"

#include "app/common/DesktopOpen.h"
#include "app/common/ViewHost.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/ShellIds.h"
#include "app/shell/SplashDlg.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/Paths.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/kit/CustomizeSheet.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                ID_INDICATOR_SCRL};

// The theme each theme command selects.
XTPPaintTheme ThemeOfCommand(UINT id) {
    switch (id) {
    case ID_THEME_OFFICE2000:
        return xtpThemeOffice2000;
    case ID_THEME_OFFICEXP:
        return xtpThemeOfficeXP;
    case ID_THEME_NATIVEXP:
        return xtpThemeNativeWinXP;
    default:
        return xtpThemeOffice2003;
    }
}

// The menu the customize dialog takes its categories from; the program has none of this number,
// so only the "所有命令" and "新菜单" categories show.
constexpr UINT kCustomizeMenu = 129;
// The manual is an HTML page of the program folder, shown by the desktop's browser.
constexpr const char* kManualFolder = "manual";
constexpr const char* kManualPage = "index.html";

// The smallest the document windows' area is made, in dialog units: a document window's tree, a
// view and a docked pane side by side, each with a few rows, below the document windows' tabs.
constexpr SIZE kSmallestDocumentArea{240, 140};

// Opens the target with the desktop's opener; when nothing opens it (no browser or mail program
// is registered), the message says so and names the target, so that the user can open it
// another way.
void OpenForUser(const CString& target, const CString& failure) {
    OpenWithDesktop(target, [failure] { AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION); });
}

} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CXTPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CXTPMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(ID_THEME_OFFICE2000, ID_THEME_NATIVEXP, &CMainFrame::OnTheme)
    ON_UPDATE_COMMAND_UI_RANGE(ID_THEME_OFFICE2000, ID_THEME_NATIVEXP, &CMainFrame::OnUpdateTheme)
    ON_COMMAND(ID_WINDOW_VERTICAL_GROUP, &CMainFrame::OnWindowVertical)
    ON_COMMAND(ID_WINDOW_HORIZONTAL_GROUP, &CMainFrame::OnWindowHorizontal)
    ON_COMMAND(ID_WINDOW_MERGE_GROUPS, &CMainFrame::OnWindowMerge)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_VERTICAL_GROUP, &CMainFrame::OnUpdateWindowVertical)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_HORIZONTAL_GROUP, &CMainFrame::OnUpdateWindowHorizontal)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_MERGE_GROUPS, &CMainFrame::OnUpdateWindowMerge)
    ON_COMMAND(ID_HELP_MANUAL, &CMainFrame::OnHelpManual)
    ON_COMMAND(ID_HELP_HOMEPAGE, &CMainFrame::OnHelpHomePage)
    ON_COMMAND(ID_HELP_MAIL, &CMainFrame::OnHelpMail)
    ON_COMMAND(ID_HELP_WELCOME, &CMainFrame::OnHelpWelcome)
    ON_COMMAND(XTP_ID_CUSTOMIZE, &CMainFrame::OnCustomize)
    ON_MESSAGE(WM_INPUTMETHODNOTICE, &CMainFrame::OnInputMethodNotice)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT create) {
    if (CXTPMDIFrameWnd::OnCreate(create) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    if (!InitCommandBars())
        return -1;
    CXTPCommandBars* bars = GetCommandBars();
    if (!bars->SetMenu("菜单栏", IDR_MAINFRAME))
        return -1;
    m_pCommonBar = bars->Add("常用工具栏(&N)", xtpBarTop);
    if (!m_pCommonBar || !m_pCommonBar->LoadToolBar(IDR_MAINFRAME))
        return -1;
    m_pMaintenanceBar = bars->Add("维护工具栏(&E)", xtpBarTop);
    if (!m_pMaintenanceBar || !m_pMaintenanceBar->LoadToolBar(IDR_MAINTENANCE_BAR))
        return -1;
    // The maintenance toolbar shares the common toolbar's row, to its right.
    RecalcLayout();
    CRect rect;
    m_pCommonBar->GetWindowRect(&rect);
    rect.OffsetRect(rect.Width(), 0);
    bars->DockCommandBar(m_pMaintenanceBar, &rect, m_pCommonBar->GetDockBar());

    if (!m_wndTabClient.Attach(this, TRUE))
        return -1;
    m_clientProc = ui::SubclassWindow(m_hWndMDIClient, [this](HWND client, UINT message,
                                                             WPARAM wParam, LPARAM lParam) {
        return ClientMessage(client, message, wParam, lParam);
    });
    bars->LoadBarState("CommandBars");

    if (!m_wndDocTabBar.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBRS_TOP,
                               IDW_DOC_TAB_BAR))
        return -1;
    m_wndDocTabBar.SetWindowText("文件切换");
    m_wndDocTabBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);

    OnTheme(ID_THEME_OFFICE2003);

    m_nPrintStartedHandler = gdi::AddPrintJobStartedHandler(
        [this](const std::string& printer, const std::string& title) {
            if (m_hWnd)
                SetMessageText(gdi::PrintJobStartedText(printer, title).c_str());
        });
    m_nPrintEndedHandler =
        gdi::AddPrintJobEndedHandler([this](const gdi::PrintJobOutcome& outcome) {
            if (m_hWnd)
                SetMessageText(gdi::PrintJobOutcomeText(outcome).c_str());
        });
    return 0;
}

void CMainFrame::OnDestroy() {
    gdi::RemovePrintJobStartedHandler(m_nPrintStartedHandler);
    gdi::RemovePrintJobEndedHandler(m_nPrintEndedHandler);
    m_nPrintStartedHandler = m_nPrintEndedHandler = 0;
    CXTPMDIFrameWnd::OnDestroy();
}

CSize CMainFrame::GetMinimumPaneSize() {
    const LONG base = GetDialogBaseUnits();
    return CSize(MulDiv(kSmallestDocumentArea.cx, LOWORD(base), 4),
                 MulDiv(kSmallestDocumentArea.cy, HIWORD(base), 8));
}

bool CMainFrame::EndEditUnderWay() {
    auto* host = dynamic_cast<CViewHost*>(MDIGetActive());
    return !host || host->EndEditUnderWay();
}

bool CMainFrame::EndsEditFirst(WPARAM wParam) {
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A control's notification other than a button's click is no command.
    if (id == 0 || (code != 0 && code != 1))
        return false;
    // Cut, copy, paste and undo work on the text being typed.
    if (id >= ID_EDIT_CLEAR && id <= ID_EDIT_REDO)
        return false;
    // A command that is not carried out now ends nothing.
    CTestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return state.m_bEnabled != FALSE;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (EndsEditFirst(wParam) && !EndEditUnderWay())
        return TRUE; // the user mends the refused text first
    return CXTPMDIFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::OnClose() {
    if (!EndEditUnderWay())
        return;
    CXTPMDIFrameWnd::OnClose();
}

LRESULT CMainFrame::ClientMessage(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool changesWindow =
        (message == WM_MDIACTIVATE &&
         wParam != WPARAM(CallWindowProc(m_clientProc, client, WM_MDIGETACTIVE, 0, 0))) ||
        message == WM_MDINEXT;
    if (changesWindow && !EndEditUnderWay())
        return 0;
    return CallWindowProc(m_clientProc, client, message, wParam, lParam);
}

// What the bars leave of a row (right of the toolbars) shows the bars' background. The children
// are left out: a child painted before the frame (a bar laid out while the frame resized) keeps
// its picture.
BOOL CMainFrame::OnEraseBkgnd(CDC* dc) {
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        CRect rect;
        child->GetWindowRect(&rect);
        ScreenToClient(&rect);
        dc->ExcludeClipRect(&rect);
    }
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    return TRUE;
}

LRESULT CMainFrame::OnInputMethodNotice(WPARAM answers, LPARAM) {
    SetMessageText(answers == INPUTMETHOD_ANSWERS ? "输入法又有响应了，按键重新交给输入法"
                                                  : "输入法没有响应，按键暂按原样输入");
    return 0;
}

void CMainFrame::OnTheme(UINT id) {
    CXTPPaintManager::SetTheme(ThemeOfCommand(id));
    if (CXTPCommandBars* bars = GetCommandBars())
        bars->RedrawCommandBars();
}

void CMainFrame::OnUpdateTheme(CCmdUI* cmdUI) {
    cmdUI->SetCheck(CXTPPaintManager::GetCurrentTheme() == ThemeOfCommand(cmdUI->m_nID));
}

void CMainFrame::RunWorkspaceCommand(UINT id) {
    if (m_wndTabClient.m_hWnd && m_wndTabClient.IsCommandAllowed(id))
        m_wndTabClient.SendMessage(WM_COMMAND, id);
}

void CMainFrame::OnWindowVertical() {
    RunWorkspaceCommand(XTP_ID_WORKSPACE_NEWVERTICAL);
}

void CMainFrame::OnWindowHorizontal() {
    RunWorkspaceCommand(XTP_ID_WORKSPACE_NEWHORIZONTAL);
}

void CMainFrame::OnWindowMerge() {
    if (m_wndTabClient.IsCommandAllowed(XTP_ID_WORKSPACE_MOVEPREVIOUS))
        RunWorkspaceCommand(XTP_ID_WORKSPACE_MOVEPREVIOUS);
    else
        RunWorkspaceCommand(XTP_ID_WORKSPACE_MOVENEXT);
}

void CMainFrame::OnUpdateWindowVertical(CCmdUI* cmdUI) {
    cmdUI->Enable(m_wndTabClient.IsCommandAllowed(XTP_ID_WORKSPACE_NEWVERTICAL));
}

void CMainFrame::OnUpdateWindowHorizontal(CCmdUI* cmdUI) {
    cmdUI->Enable(m_wndTabClient.IsCommandAllowed(XTP_ID_WORKSPACE_NEWHORIZONTAL));
}

void CMainFrame::OnUpdateWindowMerge(CCmdUI* cmdUI) {
    cmdUI->Enable(m_wndTabClient.IsCommandAllowed(XTP_ID_WORKSPACE_MOVEPREVIOUS) ||
                  m_wndTabClient.IsCommandAllowed(XTP_ID_WORKSPACE_MOVENEXT));
}

// The help file is looked up from the current folder; a missing one opens nothing.
void CMainFrame::OnHelpManual() {
    const CString page = JoinPath(GetProgramSubFolder(kManualFolder), kManualPage);
    if (!FileExists(page)) {
        AfxMessageBox("找不到操作手册：" + page, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenForUser(page, "无法打开操作手册：没有可以显示它的浏览器。\n操作手册是这个文件，请用浏览器打开它：\n" +
                          page);
}

void CMainFrame::OnHelpHomePage() {
    OpenForUser(kMakerHomePage, "无法打开产品主页：没有可以显示它的浏览器。\n产品主页的地址是：\n" +
                                    CString(kMakerHomePage));
}

void CMainFrame::OnHelpMail() {
    CString address = kMakerMail;
    if (address.Left(7) == "mailto:")
        address = address.Mid(7);
    OpenForUser(kMakerMail, "无法打开邮件程序：没有登记的邮件程序。\n电子邮箱是：\n" + address);
}

void CMainFrame::OnHelpWelcome() {
    CSplashDlg splash;
    splash.DoModal();
}

void CMainFrame::OnCustomize() {
    CXTPCommandBars* bars = GetCommandBars();
    if (!bars)
        return;
    CXTPCustomizeSheet sheet(bars);
    CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage();
    commands->AddCategories(kCustomizeMenu);
    commands->InsertAllCommandsCategory();
    commands->InsertBuiltInMenus(kCustomizeMenu);
    commands->InsertNewMenuCategory();
    sheet.DoModal();
}
