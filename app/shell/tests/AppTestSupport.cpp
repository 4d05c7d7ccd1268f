/*
 * Runs the application inside a test process and works it through simulated input. AppTest::SetUp
 * lays out a temporary program folder and points the environment at it, Start passes the
 * application a command line and initialises it, and TearDown closes everything and deletes the
 * folder. The Answer helpers only queue a callback on the driver, so a test calls them before the
 * action that opens the dialog. SampleAppTest starts with one document open and turns records,
 * tabs and grid cells into places to click.
 */
#include "AppTestSupport.h"

#include "TreeClickSupport.h"

#include "app/model/DocTimerList.h"
#include "app/model/ProjectStructure.h"
#include "app/common/PropertyView.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/SystemData.h"
#include "app/printing/OwnReportIds.h"
#include "app/printing/ReportDetailDlg.h"
#include "app/shell/HTreeView.h"
#include "app/shell/ShellIds.h"
#include "app/shell/ShellResources.h"
#include "app/views/FirstPropertyView.h"

#include "platform/kit/CommandBars.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Mdi.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace apptest {

namespace {

// SetUp runs for each test, so the static flag keeps the registration to once per process.
void RegisterAppTestResources() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterProgramResources();
}

} // namespace

// The base SetUp comes first because Start needs the folders and the environment it prepares. The
// doc and frame found here are what the click and find helpers work on.
void SampleAppTest::SetUp() {
    AppTest::SetUp();
    ASSERT_TRUE(Start({StartPath()}));
    ASSERT_EQ(OpenDocuments().size(), 1u);
    doc = OpenDocuments()[0];
    frame = FrameOfDocument(doc);
    ASSERT_NE(frame, nullptr);
}

// A null node records a failure and returns before any click, but the calling test goes on.
void SampleAppTest::ClickNode(HTREEITEM node) {
    ASSERT_NE(node, nullptr);
    shelltest::ClickTreeNode(driver, *frame->GetTreeView(), node);
    driver.Pump();
}

// A record for which FindRecordNode gives null fails in the overload above.
void SampleAppTest::ClickNode(const CObject* record) {
    ClickNode(frame->GetTreeView()->FindRecordNode(record));
}

// A null bar stands for the main frame's common bar.
void SampleAppTest::ClickToolbar(UINT id, CXTPToolBar* bar) {
    driver.Idle();
    if (!bar)
        bar = MainFrame()->GetCommonBar();
    CRect rect;
    bar->GetItemRect(bar->CommandToIndex(id), &rect);
    driver.Click(bar->m_hWnd, rect.CenterPoint());
    driver.Pump();
}

void SampleAppTest::ClickTab(CPropertyView& view, int tab) {
    CPropertyTabCtrl& tabs = view.GetTabControl();
    RECT rect{};
    tabs.GetItemRect(tab, &rect);
    driver.Click(tabs.m_hWnd, Centre(rect));
    driver.Pump();
}

POINT SampleAppTest::Centre(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The search stops at the last column without comparing its name, so an unknown field yields that
// column: with three columns, col ends at 2. The caller has to pass a field the grid shows.
RECT SampleAppTest::CellOf(CVirtualGridCtrl& grid, const char* field, int row) {
    int col = 0;
    while (col + 1 < grid.GetColumns()->GetCount() && grid.GetColumn(col)->GetFieldName() != field)
        ++col;
    return grid.GetCellRect(CGridCoord(col, row));
}

// Selects the row by its "#" cell, then drags it by the name cell. Time is advanced before the
// click and again before the drag so that two presses do not pair into a double click. Ctrl goes
// down before the drag and up only after it, so it is still held at the drop.
void SampleAppTest::CopyRowByDrag(CVirtualGridCtrl& grid, int from, int onto) {
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, Centre(CellOf(grid, "#", from)));
    driver.Advance(1000);
    driver.KeyDown(VK_CONTROL);
    driver.Drag(grid.m_hWnd, Centre(CellOf(grid, "名称", from)), grid.m_hWnd,
                Centre(CellOf(grid, "名称", onto)));
    driver.KeyUp(VK_CONTROL);
    driver.Pump();
}

// Searches depth first, an item before its sub-items and the sub-projects in document order. The
// result points into the document, which keeps ownership; null means that no item matched.
xm* SampleAppTest::FindItem(const std::function<bool(const xm&)>& wanted) const {
    xm* found = nullptr;
    const std::function<void(const xms&)> visit = [&](const xms& items) {
        // Testing found in the loop condition ends every level of the recursion once there is a
        // match, so a later match cannot replace the first.
        for (int i = 0; i < items.GetSize() && !found; ++i) {
            if (wanted(*items.GetAt(i)))
                found = items.GetAt(i);
            else
                visit(items.GetAt(i)->m_xms);
        }
    };
    for (int i = 0; i < doc->m_arrZxm.GetSize() && !found; ++i)
        visit(doc->m_arrZxm[i]->m_xms);
    return found;
}

xm* SampleAppTest::ItemNamed(const char* name) const {
    return FindItem([name](const xm& item) { return item.m_strName == name; });
}

// The hook captures this, so the object must stay where it is while the hook is installed. The
// hook it replaces is kept for the destructor; nested instances therefore have to end in reverse
// order.
ShownQuestions::ShownQuestions() {
    m_previous = ui::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
        texts.push_back(text);
        return 0;
    });
}

ShownQuestions::~ShownQuestions() {
    ui::SetMessageBoxHook(std::move(m_previous));
}

// Only a CException turns into false, and the document may by then be partly filled. The file is
// declared before the archive so that it outlives the archive reading from it.
bool ReadEstimate(const std::string& path, CLombDoc& document) {
    try {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        document.Serialize(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// The buffer holds 1023 bytes and a terminator; longer text comes back cut.
std::string ItemText(HWND dialog, int id) {
    char text[1024] = {};
    ::GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    ::SetDlgItemText(dialog, id, text.c_str());
}

// Sends the dialog the notification a click would cause, without going through the mouse. The
// handler has run when this returns, and a disabled or hidden button does not stop it.
void PressButton(HWND dialog, int id) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void AppTest::SetUp() {
    RegisterAppTestResources();
    // mkdtemp writes the unique name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/lombshellXXXXXX";
    m_folder = ::mkdtemp(pattern);
    // The built program folder's data, in a program folder of the test's own.
    const char* built = std::getenv("LOMB_HOME");
    ASSERT_TRUE(built && *built) << "LOMB_HOME names the built program folder";
    // The entries are linked, not copied: a name the built folder lacks is skipped, and whatever
    // is written through a linked folder lands in the built one.
    fs::create_directories(Home());
    for (const char* name : {"sysdata", "Templet", "Samples", "dek", "zck", "report", "manual"})
        if (fs::exists(fs::path(built) / name))
            fs::create_directory_symlink(fs::path(built) / name, fs::path(Home()) / name);
    // The registered report engine and designer, for the printing desk.
    for (const char* name : {"components.reg", "libfvegn30.so", "libfvdes30.so"})
        if (fs::exists(fs::path(built) / name))
            fs::create_symlink(fs::path(built) / name, fs::path(Home()) / name);
    ::setenv("LOMB_HOME", Home().c_str(), 1);
    m_builtHome = built;
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
    app.m_nSplashMs = 0;
    // A channel inside the test's own folder keeps test processes running side by side from
    // reaching each other's application.
    app.m_strInstanceChannel = (m_folder + "/instance.sock").c_str();
    app.InitApplication();
}

// Documents close before the main window goes, and the folder is deleted last, when the
// application has exited.
void AppTest::TearDown() {
    app.CloseAllDocuments(TRUE);
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->DestroyWindow();
    app.ExitInstance();
    // A program the test ended left its quit in the queue; the next test starts without it.
    MSG quit;
    ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ClearSystemData();
    ::setenv("LOMB_HOME", m_builtHome.c_str(), 1);
    // remove_all deletes symbolic links without following them, so the built program's data stays.
    // A failure to delete does not fail the test.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

BOOL AppTest::Start(std::vector<std::string> arguments) {
    m_arguments = {"lomb"};
    m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
    // The pointers refer to the strings in m_arguments, so they are taken only once that vector
    // has its final size, and both vectors are members because the application keeps the array's
    // address. Start({"a.tnd"}) gives argc 2 and argv "lomb", "a.tnd", null; the closing null is
    // not counted.
    m_argv.clear();
    for (std::string& argument : m_arguments)
        m_argv.push_back(argument.data());
    m_argv.push_back(nullptr);
    app.m_argc = static_cast<int>(m_arguments.size());
    app.m_argv = m_argv.data();
    const BOOL started = app.InitInstance();
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        app.m_pMainWnd->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
    driver.Pump();
    return started;
}

CMainFrame* AppTest::MainFrame() const {
    return dynamic_cast<CMainFrame*>(app.m_pMainWnd);
}

// Directory order is unspecified, hence the sort. A folder that cannot be read gives an empty list
// instead of an exception, and subfolders are listed by name too.
std::vector<std::string> AppTest::FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The active window is looked up when the callback runs, not when it is queued, so the dialog need
// not exist yet.
void AppTest::AnswerDialog(std::function<void(HWND dialog)> answer) {
    driver.WhenStalled([answer = std::move(answer)] { answer(::GetActiveWindow()); });
}

// An empty project name or cost type leaves the dialog's own value. The strings are captured by
// value because the callback runs after this method has returned.
void AppTest::AnswerNewDocument(const std::string& templateKey, const std::string& projectName,
                                  const std::string& costType) {
    AnswerDialog([=](HWND dialog) {
        const HWND list = ::GetDlgItem(dialog, IDC_TEMPLATE_LIST);
        // Starting from -1 searches the whole list. LB_SETCURSEL sends no notification to the
        // parent, so the selection change is reported by hand afterwards. An unknown key gives
        // LB_ERR, which is -1 and clears the selection.
        const LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                            reinterpret_cast<LPARAM>(templateKey.c_str()));
        ::SendMessage(list, LB_SETCURSEL, WPARAM(index), 0);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEMPLATE_LIST, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(list));
        if (!projectName.empty())
            SetItemText(dialog, IDC_PROJECT_NAME, projectName);
        if (!costType.empty())
            SetItemText(dialog, IDC_COST_TYPE, costType);
        PressButton(dialog, IDOK);
    });
}

void AppTest::AnswerPassword(const std::string& entry) {
    AnswerDialog([=](HWND dialog) {
        SetItemText(dialog, IDC_PASSWORD, entry);
        PressButton(dialog, IDOK);
    });
}

void AppTest::AnswerFile(const std::string& path) {
    driver.AnswerCommonDialog(
        [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
}

// The answer is queued before OnFileNew, which opens the dialog it is for. Null means that the
// number of open documents did not grow; otherwise the last in the template's list is taken as the
// new one.
CLombDoc* AppTest::NewDocument(const std::string& templateKey, const std::string& projectName,
                                 const std::string& costType) {
    const size_t before = OpenDocuments().size();
    AnswerNewDocument(templateKey, projectName, costType);
    app.OnFileNew();
    driver.Pump();
    const std::vector<CLombDoc*> documents = OpenDocuments();
    return documents.size() > before ? documents.back() : nullptr;
}

// Null when nothing was opened or the document is not a CLombDoc.
CLombDoc* AppTest::Open(const std::string& path) {
    CDocument* document = app.OpenDocumentFile(path.c_str());
    driver.Pump();
    return dynamic_cast<CLombDoc*>(document);
}

std::vector<CLombDoc*> AppTest::OpenDocuments() const {
    std::vector<CLombDoc*> documents;
    CDocTemplate* docTemplate = app.GetLombTemplate();
    if (!docTemplate)
        return documents;
    POSITION position = docTemplate->GetFirstDocPosition();
    while (position)
        if (auto* document = dynamic_cast<CLombDoc*>(docTemplate->GetNextDoc(position)))
            documents.push_back(document);
    return documents;
}

// Goes by the document's first view; a null document or one without views gives null.
CChildFrame* AppTest::FrameOfDocument(CDocument* document) {
    POSITION position = document ? document->GetFirstViewPosition() : nullptr;
    CView* view = position ? document->GetNextView(position) : nullptr;
    return view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

// Opens the cover's second tab, clicks into the notes and moves the caret to their end with
// Ctrl+End, so that typing appends. If the frame shows another view, it records a failure and
// returns null.
HWND AppTest::ClickIntoNotes(CChildFrame* frame) {
    auto* cover = frame ? dynamic_cast<FirstPropertyView*>(frame->GetDataView()) : nullptr;
    if (!cover) {
        ADD_FAILURE() << "the estimate shows its cover";
        return nullptr;
    }
    CTabCtrl& tabs = cover->GetTabControl();
    RECT tab{};
    tabs.GetItemRect(1, &tab);
    driver.Click(tabs.m_hWnd, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    const HWND notes = cover->m_notesPage.m_notes.GetSafeHwnd();
    driver.Click(notes);
    driver.Press(VK_END, ui::TestDriver::Ctrl);
    driver.Pump();
    return notes;
}

// Everything is queued before Alt+F opens the menu: first the letter to type there, then the steps
// for whatever the command brings up.
void AppTest::ChooseFromFileMenu(const char* mnemonic, std::vector<std::function<void()>> then) {
    driver.Idle();
    driver.WhenStalled([this, mnemonic] { driver.Type(mnemonic); });
    for (std::function<void()>& step : then)
        driver.WhenStalled(std::move(step));
    driver.Press('F', ui::TestDriver::Alt);
    driver.Pump();
}

// Selects the second node below the tree's root, the sibling after the first child, before typing.
// FromHandlePermanent makes no temporary wrapper, so the cast sees the dialog's real object or
// null.
void AppTest::TypeOwnReportTitle(HWND generator, const std::string& title) {
    auto* detail = dynamic_cast<CReportDetailDlg*>(CWnd::FromHandlePermanent(generator));
    ASSERT_TRUE(detail && detail->GetReport());
    CTreeCtrl& tree = detail->Tree();
    tree.SelectItem(tree.GetNextItem(tree.GetChildItem(tree.GetRootItem()), TVGN_NEXT));
    driver.Click(::GetDlgItem(generator, IDC_DETAIL_TEXT));
    driver.Type(title);
}

void AppTest::ChooseFromFileMenu(UINT command, std::vector<std::function<void()>> then) {
    CMenu* bar = CMenu::FromHandle(::GetMenu(MainFrame()->m_hWnd));
    ASSERT_TRUE(bar);
    CMenu* file = bar->GetSubMenu(0);
    ASSERT_TRUE(file);
    // Counts the Down presses from the first entry, which is highlighted when the keyboard opens
    // the menu. With New, Open, a separator and Save, choosing Save gives 2: the separator is not
    // counted.
    int downs = -1;
    for (int i = 0; i < file->GetMenuItemCount(); ++i) {
        const UINT item = file->GetMenuItemID(i);
        if (item == 0) // a separator takes no highlight
            continue;
        ++downs;
        if (item == command)
            break;
        ASSERT_LT(i + 1, file->GetMenuItemCount()) << "no command " << command << " in 文件";
    }
    driver.WhenStalled([this, downs] {
        for (int i = 0; i < downs; ++i)
            driver.Press(VK_DOWN);
        driver.Press(VK_RETURN);
    });
    for (std::function<void()>& step : then)
        driver.WhenStalled(std::move(step));
    driver.Press('F', ui::TestDriver::Alt);
}

// The forked child plays a second start of the program: it has its own copy of app, so the
// arguments set there do not reach the parent. It exits with 0 when EnableShellOpen returns false,
// which is what makes this method return true. _exit skips the exit handlers and static
// destructors inherited from the test process.
bool AppTest::SecondStart(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "lomb");
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        app.m_argc = static_cast<int>(arguments.size());
        app.m_argv = argv.data();
        ::_exit(app.EnableShellOpen() ? 1 : 0);
    }
    return WaitFor(child) == 0;
}

// Polls with WNOHANG so that the driver keeps running while the child may be waiting for this
// process. After 500 rounds of at least 10 ms, some 5 seconds, it gives up with -1 and leaves the
// child running; a child ended by a signal also gives -1.
int AppTest::WaitFor(pid_t child) {
    for (int i = 0; i < 500; ++i) {
        driver.Advance(50);
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::usleep(10000);
    }
    return -1;
}

std::vector<std::string> AppTest::MessageTexts() const {
    std::vector<std::string> texts;
    for (const ui::MessageBoxRecord& box : driver.MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

// The qualified call runs CDocument's own save, past any override in CLombDoc. The file lies in
// the test's folder, so it needs SetUp first and is gone after TearDown. The path is returned even
// if saving failed.
std::string AppTest::SavedDocument(const std::string& name, const std::string& projectName,
                                     const std::string& password) {
    CLombDoc document;
    document.m_docinfo.m_strProjectName = projectName.c_str();
    document.m_strPassword = password.c_str();
    document.AddDefaultTerrainRows();
    const std::string path = m_folder + "/" + name;
    EXPECT_TRUE(document.CDocument::OnSaveDocument(path.c_str()));
    return path;
}

} // namespace apptest
