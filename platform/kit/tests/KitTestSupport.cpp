/*
 * Registers one set of strings, menus, toolbars and dialog templates for the process, and gives
 * each test a fresh application with its own temporary profile folder. SetUp registers the
 * resources, points the XDG variables at the folder and then starts the application. A test that
 * needs documents first shows a main frame, which PlaceMainFrame stores in app.m_pMainWnd;
 * NewDocument and TearDown find it there. TearDown undoes this in reverse: documents, main window,
 * folder.
 */
#include "KitTestSupport.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <filesystem>

namespace kittest {

// SetUp calls this for every test, but the resources belong to the process, so the static flag
// lets just the first call through.
void RegisterTestResources() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::ModuleResources resources;
    // A command's string holds the status bar prompt, then a newline and the tooltip. The
    // document's string is the newline-separated list a document template reads, its first part
    // (the window title) left empty. The panes take their titles from here too.
    resources.strings = {
        {IDR_MAINFRAME, "测试程序"},
        {IDR_DOCUMENT, "\n预算\nBudget\n预算文件 (*.tnd)\n.tnd\nLomb.Document\n预算文件"},
        {ID_FIRST_ROW, "将光标移到第一行\n第一行"},
        {ID_NEXT_ROW, "将光标移到下一行\n下一行"},
        {ID_PANE_LIBRARY, "定额库"},
        {ID_PANE_NOTES, "说明"},
        {ID_PANE_EDITOR, "定额编辑器"},
    };
    resources.menus.emplace(static_cast<int>(IDR_MAINFRAME),
                            ui::MenuTemplate{{"文件(&F)",
                                              {{"新建(&N)", ID_FILE_NEW},
                                               {},
                                               {"退出(&X)", ID_APP_EXIT}}},
                                             {"查看(&V)", {{"工具栏(&T)", ID_VIEW_TOOLBAR}}}});
    // Menu and string share the id IDR_DOCUMENT because a document template is given a single
    // resource id for both.
    resources.menus.emplace(static_cast<int>(IDR_DOCUMENT),
                            ui::MenuTemplate{{"文件(&F)", {{"关闭(&C)", ID_FILE_CLOSE}}},
                                             {"维护(&M)",
                                              {{"第一行", ID_FIRST_ROW}, {"下一行", ID_NEXT_ROW}}}});
    resources.toolbars.emplace(static_cast<int>(IDR_MAINFRAME),
                               ui::ToolbarResource{.commands = {ID_FILE_NEW, 0, ID_APP_EXIT}});
    resources.toolbars.emplace(static_cast<int>(IDR_MAINTENANCE),
                               ui::ToolbarResource{.commands = {ID_FIRST_ROW, ID_NEXT_ROW}});
    // A form: a list filling the left, a name field along the top right, a button at the bottom
    // right.
    resources.dialogs.emplace(static_cast<int>(IDD_FORM),
                              ui::DialogTemplate{.style = WS_CHILD | DS_CONTROL,
                                                 .cx = 200,
                                                 .cy = 100,
                                                 .caption = "",
                                                 .fontFace = "宋体",
                                                 .fontPoints = 9,
                                                 .items = {
                                                     ui::ListBox(IDC_LIST, 5, 5, 80, 90, WS_VSCROLL),
                                                     ui::EditText(IDC_NAME, 90, 5, 105, 12),
                                                     ui::PushButton("确定", IDC_OK, 145, 80, 50, 14),
                                                 }});
    // The same controls at the same places as in IDD_FORM, but in a popup whose thick frame lets
    // it be resized.
    resources.dialogs.emplace(static_cast<int>(IDD_SIZING),
                              ui::DialogTemplate{.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME,
                                                 .cx = 200,
                                                 .cy = 100,
                                                 .caption = "大小",
                                                 .fontFace = "宋体",
                                                 .fontPoints = 9,
                                                 .items = {
                                                     ui::ListBox(IDC_LIST, 5, 5, 80, 90, WS_VSCROLL),
                                                     ui::EditText(IDC_NAME, 90, 5, 105, 12),
                                                     ui::PushButton("确定", IDC_OK, 145, 80, 50, 14),
                                                 }});
    // An ordinary button and a static text; a dialog class turns them into the kit's controls by
    // binding its members to their ids.
    resources.dialogs.emplace(static_cast<int>(IDD_CONTROLS),
                              ui::DialogTemplate{.style = WS_POPUP | WS_CAPTION,
                                                 .cx = 160,
                                                 .cy = 60,
                                                 .caption = "控件",
                                                 .fontFace = "宋体",
                                                 .fontPoints = 9,
                                                 .items = {
                                                     ui::PushButton("", IDC_COLOR, 5, 5, 40, 14),
                                                     ui::LText("联系我们", IDC_LINK, 5, 30, 60, 10),
                                                 }});
    ui::RegisterResources("lombkit", std::move(resources), true);
}

IMPLEMENT_DYNCREATE(CKitDoc, CDocument)
IMPLEMENT_DYNCREATE(CKitView, CView)
IMPLEMENT_DYNCREATE(CKitMainFrame, CXTPMDIFrameWnd)

void CKitView::OnDraw(CDC*) {}

// The menu's New command reaches the same OnFileNew that NewDocument calls directly.
BEGIN_MESSAGE_MAP(CKitApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
END_MESSAGE_MAP()

void KitTest::SetUp() {
    RegisterTestResources();
    // mkdtemp writes the unique name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/lombkitXXXXXX";
    m_folder = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
    app.InitApplication();
}

void KitTest::TearDown() {
    app.CloseAllDocuments(TRUE);
    // Tests of plain dialogs never show a main frame, and a test may have destroyed its own, so
    // both the pointer and the window are checked.
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    // With an error code remove_all reports a failure instead of throwing, so a leftover folder
    // does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void KitTest::PlaceMainFrame(CFrameWnd* frame) {
    // Set before the window is shown, so that code run by the messages that follow already finds
    // the main window.
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    driver.Pump();
}

CKitDoc* KitTest::NewDocument() {
    // The template is made on the first call and reads childFrameClass and viewClass then; a
    // fixture must set them earlier, as later changes have no effect. With a single template
    // OnFileNew has no choice to offer.
    if (!app.GetFirstDocTemplatePosition())
        app.AddDocTemplate(new CMultiDocTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CKitDoc),
                                                 childFrameClass, viewClass));
    app.OnFileNew();
    auto* main = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    // The new document is reached through the active MDI child. The result is null without an MDI
    // main frame or an active child, or if the document is not a CKitDoc.
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    driver.Pump();
    return child ? dynamic_cast<CKitDoc*>(child->GetActiveDocument()) : nullptr;
}

CView* KitTest::ViewOf(CDocument* document) {
    // GetNextView moves the position on, so it needs a variable; the result is the document's
    // first view.
    POSITION position = document->GetFirstViewPosition();
    return document->GetNextView(position);
}

} // namespace kittest
