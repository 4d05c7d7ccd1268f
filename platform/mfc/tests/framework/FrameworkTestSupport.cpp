/*
 * Builds the small application that the framework tests run: its resources, its document, view,
 * frame, template and application classes, and the fixture that starts and clears it. Command
 * handlers do nothing but add a line to one shared log, so a test sends a command and reads there
 * who took it. The update handlers in the view each change one property of a command's state.
 * Handlers overlap on purpose on ID_ROUTE_SHARED, which makes the order of the route visible.
 * SetUp must run before resources or the application are used.
 */
#include "FrameworkTestSupport.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fwtest {

// Called by each test's SetUp, but the resources belong to the whole process, so only the first
// call registers them.
void RegisterTestResources() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::ModuleResources resources;
    // The document's string has seven parts divided by line breaks; the first is empty, and the
    // tests rely on "Test" for new titles, ".tst" for files and the last part for the type's
    // description. In the command strings the part after the break is the short text.
    resources.strings = {
        {IDR_MAINFRAME, "测试程序"},
        {IDR_DOCUMENT, "\n测试文档\nTest\n测试文件 (*.tst)\n.tst\nTest.Document\n测试文件"},
        {ID_ROUTE_VIEW, "视图命令\n视图"},
        {ID_STATE_CHECKED, "选中的命令\n选中"},
        {AFX_IDS_IDLEMESSAGE, "就绪"},
    };
    resources.menus.emplace(static_cast<int>(IDR_MAINFRAME),
                            ui::MenuTemplate{{"文件(&F)",
                                              {{"新建(&N)", ID_FILE_NEW},
                                               {"打开(&O)...", ID_FILE_OPEN},
                                               {},
                                               {"退出(&X)", ID_APP_EXIT}}}});
    // The position of the second popup matters: the menu test fetches it by index 1. It holds
    // commands with and without handlers, so that one update shows enabled, checked, greyed and
    // renamed items.
    resources.menus.emplace(
        static_cast<int>(IDR_DOCUMENT),
        ui::MenuTemplate{{"文件(&F)", {{"新建(&N)", ID_FILE_NEW}, {"关闭(&C)", ID_FILE_CLOSE}}},
                         {"测试(&T)",
                          {{"视图", ID_ROUTE_VIEW},
                           {"选中", ID_STATE_CHECKED},
                           {"禁用", ID_STATE_DISABLED},
                           {"文字", ID_STATE_TEXT},
                           {"无处", ID_ROUTE_NOWHERE}}}});
    // Ctrl+R leads to an enabled command and Ctrl+D to one that the view disables, for the test
    // that keys respect the update handlers.
    resources.accelerators.emplace(
        static_cast<int>(IDR_DOCUMENT),
        std::vector<ACCEL>{{FVIRTKEY | FCONTROL, 'R', static_cast<WORD>(ID_ROUTE_VIEW)},
                           {FVIRTKEY | FCONTROL, 'D', static_cast<WORD>(ID_STATE_DISABLED)}});
    resources.accelerators.emplace(
        static_cast<int>(IDR_MAINFRAME),
        std::vector<ACCEL>{{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)}});
    // The control numbers 1001 to 1003 are the ones a dialog's data exchange names; changing them
    // here breaks those tests.
    resources.dialogs.emplace(
        static_cast<int>(IDD_VALUES),
        ui::DialogTemplate{.cx = 200,
                           .cy = 100,
                           .caption = "数值",
                           .items = {
                               ui::EditText(1001, 10, 10, 60, 12),
                               ui::EditText(1002, 10, 30, 60, 12),
                               ui::EditText(1003, 10, 50, 60, 12),
                               ui::DefPushButton("确定", IDOK, 90, 80, 50, 14),
                               ui::PushButton("取消", IDCANCEL, 145, 80, 50, 14),
                           }});
    // Two property pages (their templates are popups, as pages' templates may be).
    resources.dialogs.emplace(static_cast<int>(IDD_PAGE),
                              ui::DialogTemplate{.cx = 150,
                                                 .cy = 60,
                                                 .caption = "数量",
                                                 .items = {ui::EditText(1001, 10, 10, 60, 12)}});
    resources.dialogs.emplace(static_cast<int>(IDD_PAGE_NAME),
                              ui::DialogTemplate{.cx = 120,
                                                 .cy = 80,
                                                 .caption = "名称",
                                                 .items = {ui::EditText(1003, 10, 10, 60, 12)}});
    ui::RegisterResources("lombtest", std::move(resources), true);
}

// Made at the first call and handed out by reference, so that handlers append to the same log that
// tests read and clear.
std::vector<std::string>& RouteLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {

// Joins name and number, so Log("view", 32800) adds "view:32800".
void Log(const char* who, UINT id) {
    RouteLog().push_back(std::string(who) + ":" + std::to_string(id));
}

} // namespace

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_ROUTE_DOCUMENT, &CTestDoc::OnRouteDocument)
    ON_COMMAND(ID_ROUTE_SHARED, &CTestDoc::OnRouteShared)
    ON_COMMAND(ID_WHICH_DOCUMENT, &CTestDoc::OnWhichDocument)
END_MESSAGE_MAP()

void CTestDoc::OnWhichDocument() {
    // Logs the title instead of the command's number, which tells several open documents of this
    // class apart.
    RouteLog().push_back("which:" + GetTitle().str());
}

// The text is the whole content of the file, so a saved document read back shows it unchanged.
void CTestDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strContent;
    else
        ar >> m_strContent;
}

void CTestDoc::OnRouteDocument() {
    Log("document", ID_ROUTE_DOCUMENT);
}

void CTestDoc::OnRouteShared() {
    Log("document", ID_ROUTE_SHARED);
}

IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_ROUTE_VIEW, &CTestView::OnRouteView)
    ON_COMMAND(ID_ROUTE_SHARED, &CTestView::OnRouteShared)
    ON_UPDATE_COMMAND_UI(ID_STATE_CHECKED, &CTestView::OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_STATE_DISABLED, &CTestView::OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_STATE_TEXT, &CTestView::OnUpdateText)
    ON_UPDATE_COMMAND_UI(ID_STATE_DEFERRED, &CTestView::OnUpdateDeferred)
END_MESSAGE_MAP()

void CTestView::OnDraw(CDC*) {}

// Counted apart from OnUpdate, so that a test can tell the first showing from later updates.
void CTestView::OnInitialUpdate() {
    ++m_nInitialUpdates;
    CView::OnInitialUpdate();
}

// Notes the call and its hint before passing both on to the base class. The hint of an earlier
// call is overwritten.
void CTestView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    ++m_nUpdates;
    m_lastHint = hint;
    CView::OnUpdate(sender, hint, hintObject);
}

void CTestView::OnRouteView() {
    Log("view", ID_ROUTE_VIEW);
}

void CTestView::OnRouteShared() {
    Log("view", ID_ROUTE_SHARED);
}

// Sets the check and leaves the enabling alone. No class here has a command handler for
// ID_STATE_CHECKED, so the item ends up checked and disabled.
void CTestView::OnUpdateChecked(CCmdUI* cmdUI) {
    cmdUI->SetCheck(1);
}

void CTestView::OnUpdateDisabled(CCmdUI* cmdUI) {
    cmdUI->Enable(FALSE);
}

void CTestView::OnUpdateText(CCmdUI* cmdUI) {
    cmdUI->SetText("新文字");
}

// Passes the question on along the route instead of answering it. The frame has a command handler
// for ID_STATE_DEFERRED, and that enables the command.
void CTestView::OnUpdateDeferred(CCmdUI* cmdUI) {
    cmdUI->ContinueRouting();
}

IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_ROUTE_FRAME, &CTestFrame::OnRouteFrame)
    ON_COMMAND(ID_ROUTE_SHARED, &CTestFrame::OnRouteShared)
    ON_COMMAND(ID_STATE_DEFERRED, &CTestFrame::OnStateDeferred)
END_MESSAGE_MAP()

void CTestFrame::OnRouteFrame() {
    Log("frame", ID_ROUTE_FRAME);
}

void CTestFrame::OnRouteShared() {
    Log("frame", ID_ROUTE_SHARED);
}

// Its presence in the message map is what counts for the update test: it makes the deferred
// command enabled.
void CTestFrame::OnStateDeferred() {
    Log("frame", ID_STATE_DEFERRED);
}

BEGIN_MESSAGE_MAP(CTestTemplate, CMultiDocTemplate)
    ON_COMMAND(ID_ROUTE_TEMPLATE, &CTestTemplate::OnRouteTemplate)
END_MESSAGE_MAP()

void CTestTemplate::OnRouteTemplate() {
    Log("template", ID_ROUTE_TEMPLATE);
}

// New and Open use the base class's handlers but have to be entered here, since a CWinApp does not
// map them by itself.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_ROUTE_APP, &CTestApp::OnRouteApp)
    ON_COMMAND(ID_ROUTE_SHARED, &CTestApp::OnRouteShared)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

void CTestApp::OnRouteApp() {
    Log("app", ID_ROUTE_APP);
}

void CTestApp::OnRouteShared() {
    Log("app", ID_ROUTE_SHARED);
}

// The order matters: resources and the two environment variables must be in place before
// InitApplication, so that the application starts with the test's strings and folders and not with
// the user's.
void FrameworkTest::SetUp() {
    RegisterTestResources();
    RouteLog().clear();
    // A writable array and not a literal, because mkdtemp replaces the X's in place with the name
    // of the folder it makes.
    char pattern[] = "/tmp/lombfwXXXXXX";
    m_folder = ::mkdtemp(pattern);
    // The profile and the desktop files go to the test's folder.
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
    app.InitApplication();
}

// Documents are closed first, while their windows still exist; then the main window goes, if there
// is one that has not been destroyed yet. The folder is removed last.
void FrameworkTest::TearDown() {
    app.CloseAllDocuments(TRUE);
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    // With an error code remove_all does not throw, so a leftover file does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string FrameworkTest::WriteFile(const std::string& name, const std::string& content) const {
    const std::string path = m_folder + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the content is on its way
    // to the file before the caller opens the path. Binary mode keeps "\r\n" as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace fwtest
