/*
 * Drives a program from start-up to exit and joins its documents, printer, settings and later
 * starts. AfxWinMain runs the presenter, application and instance initialisation in that order,
 * then the message loop, and ends in ExitInstance. Files from the command line, the file dialog,
 * the recent list and other instances meet in OpenDocumentFile, which picks a template and leaves
 * the opening to it. Files handed over by other starts go through a queue first, so that they open
 * at the top level of the message loop. The template list, printer blocks, profile and instance
 * channel belong to the one application object that AfxGetApp returns.
 */
#include "platform/mfc/WinApp.h"

#include "platform/base/Paths.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/InstanceChannel.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Profile.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/ShellRegistration.h"
#include "platform/mfc/VectorPosition.h"
#include "platform/mfc/View.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

// The one pointer to the application. The constructor sets it, and the destructor clears it only
// if it still points to the object being destroyed, so a newer application object stays
// registered.
CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

} // namespace

CWinApp* AfxGetApp() {
    return TheApp();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

CString AfxGetAppTitle() {
    if (CWinApp* app = AfxGetApp(); app && !app->m_strAppName.IsEmpty())
        return app->m_strAppName;
    return AfxLoadString(AFX_IDS_APP_TITLE);
}

// The owner is the active window, else the main window, else none. A plain MB_OK box without an
// icon gets the exclamation icon; a box with other buttons, such as MB_YESNO, or with an icon of
// its own keeps its type. Null text shows as an empty message.
int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    HWND owner = ::GetActiveWindow();
    if (!owner) {
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    }
    if ((type & MB_ICONMASK) == 0 && (type & MB_TYPEMASK) == MB_OK)
        type |= MB_ICONEXCLAMATION;
    return ::MessageBox(owner, text ? text : "", AfxGetAppTitle(), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT) {
    return AfxMessageBox(AfxLoadString(textId), type);
}

// File New, File Open and Print Setup have no entry here. A derived class must map those commands
// to OnFileNew, OnFileOpen and OnFilePrintSetup for menu commands to reach them.
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FIRST, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR appName) {
    if (appName)
        m_strAppName = appName;
    TheApp() = this;
    // Command-UI updates and the purge of temporary objects at idle time; never while a dialog
    // of the framework runs modally (it has its own idle message).
    m_idleHandler = ui::AddIdleHandler([this](long count) {
        if (AfxInModalDialog())
            return false;
        return OnIdle(count) != FALSE;
    });
}

CWinApp::~CWinApp() {
    // The idle handler holds this object's pointer, so it goes before anything it could use is
    // torn down.
    ui::RemoveIdleHandler(m_idleHandler);
    // AfxGetApp still returns this object while the templates are deleted, because the pointer is
    // cleared last.
    for (CDocTemplate* docTemplate : m_templateList)
        delete docTemplate;
    m_templateList.clear();
    if (m_hDevMode)
        GlobalFree(m_hDevMode);
    if (m_hDevNames)
        GlobalFree(m_hDevNames);
    if (TheApp() == this)
        TheApp() = nullptr;
}

BOOL CWinApp::InitPresenter() {
    ui::UseDefaultPresenter();
    return TRUE;
}

// The name falls back in steps: constructor argument, title string, program file name, then "app".
// It has to be settled before the profile is first used, since the default profile path is made
// from it. AfxWinMain fills m_strExeName before calling this.
BOOL CWinApp::InitApplication() {
    if (m_strAppName.IsEmpty())
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    if (m_strAppName.IsEmpty())
        m_strAppName = m_strExeName.IsEmpty() ? CString("app") : m_strExeName;
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

// Closes the instance channel, so this program takes no more files from later starts. An override
// that leaves out the base call keeps the channel until the application object is destroyed.
int CWinApp::ExitInstance() {
    m_pInstanceChannel.reset();
    return 0;
}

// A nonzero code from the loop wins over ExitInstance. With loop code 2 and ExitInstance 3 the
// program returns 2; with loop code 0 it returns 3.
int CWinApp::Run() {
    m_bRunning = TRUE;
    const int code = ui::RunMessageLoop();
    m_bRunning = FALSE;
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

// Count 0 returns TRUE to ask for another round, count 1 purges and returns FALSE, and higher
// counts do nothing. The update round is skipped while the main window is missing or hidden, but
// the purge still follows.
BOOL CWinApp::OnIdle(long count) {
    if (count <= 0) {
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            // The main window is called directly because the descendants' message reaches only the
            // windows below it.
            AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    if (count == 1) {
        AfxPurgeTemporaryWindows();
        AfxPurgeTemporaryGdiObjects();
    }
    return FALSE;
}

// Takes ownership, so a template must be added only once or the destructor would delete it twice.
// The order of adding matters: File New uses the first template, and OpenDocumentFile prefers the
// earlier of two equally good matches.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate)
        m_templateList.push_back(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return AfxFirstPosition(m_templateList);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const {
    return AfxNextAtPosition(m_templateList, position);
}

int CWinApp::GetOpenDocumentCount() const {
    int count = 0;
    for (CDocTemplate* docTemplate : m_templateList) {
        POSITION position = docTemplate->GetFirstDocPosition();
        // GetNextDoc advances the position itself and leaves it null after the last document,
        // which ends the loop.
        while (position) {
            docTemplate->GetNextDoc(position);
            ++count;
        }
    }
    return count;
}

// Only looks, neither opening nor activating anything. An empty or null path matches no document,
// so untitled documents can't be found this way.
CDocument* CWinApp::FindOpenDocument(LPCSTR path) const {
    if (!path || !*path)
        return nullptr;
    for (CDocTemplate* docTemplate : m_templateList) {
        for (POSITION position = docTemplate->GetFirstDocPosition(); position;) {
            CDocument* document = docTemplate->GetNextDoc(position);
            if (IsSameFile(document->GetPathName(), path))
                return document;
        }
    }
    return nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
    if (!path || !*path)
        return nullptr;
    // A file is one document however its path is written: relative, with "." and "..", through
    // a link or by another hard link (MatchDocType).
    const CString fullPath = AbsoluteFilePath(path);
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDocument = nullptr;
    for (CDocTemplate* docTemplate : m_templateList) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(fullPath, match);
        // The comparison is strict, so the first template to reach the highest confidence keeps
        // its place, and one that answers noAttempt is never chosen.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate;
            if (confidence == CDocTemplate::yesAlreadyOpen)
                openDocument = match;
        }
    }
    // An open document is returned even if it has no view or its view has no parent frame; then no
    // window is activated.
    if (openDocument) {
        // The document's first frame comes to the front.
        POSITION position = openDocument->GetFirstViewPosition();
        if (CView* view = openDocument->GetNextView(position)) {
            if (CFrameWnd* frame = view->GetParentFrame())
                frame->ActivateFrame();
        }
        return openDocument;
    }
    if (!best) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return best->OpenDocumentFile(fullPath);
}

// Stops at the first template that reports failure. Documents of earlier templates have been dealt
// with by then, so FALSE doesn't mean that nothing was saved.
BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* docTemplate : m_templateList)
        if (!docTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* docTemplate : m_templateList)
        docTemplate->CloseAllDocuments(endSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFile,
                               CDocTemplate* docTemplate) {
    // The filters: the given template's first, then the others', then all files.
    CString filter;
    CString defaultExtension;
    // Adds one "name|pattern|" pair. A template with filter name "Text" and extension ".txt" adds
    // "Text|*.txt|" and, if it is the first to get this far, sets the default extension to "txt".
    // A template lacking either string is left out of the dialog.
    auto addTemplate = [&](CDocTemplate* one) {
        CString name, extension;
        if (!one->GetDocString(name, CDocTemplate::filterName) ||
            !one->GetDocString(extension, CDocTemplate::filterExt))
            return;
        CString pattern = extension;
        if (pattern.Left(1) == ".")
            pattern = "*" + pattern;
        filter += name + "|" + pattern + "|";
        if (defaultExtension.IsEmpty())
            defaultExtension = extension.Left(1) == "." ? extension.Mid(1) : extension;
    };
    if (docTemplate)
        addTemplate(docTemplate);
    for (CDocTemplate* one : m_templateList)
        if (one != docTemplate)
            addTemplate(one);
    // The closing double bar ends the filter list, so this entry has to come last.
    filter += AfxLoadString(AFX_IDS_ALLFILTER) + "|*.*||";
    CFileDialog dialog(openFile, defaultExtension.IsEmpty() ? nullptr : defaultExtension.c_str(),
                       fileName, flags | (openFile ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT),
                       filter);
    dialog.SetTitle(AfxLoadString(titleId));
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The caller's fileName changes only on OK; after a cancel it still holds the name passed in.
    fileName = dialog.GetPathName();
    return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* dialog) {
    // The dialog starts from the application's blocks and may replace them, so both handles are
    // read back whatever the result. Keeping the old values could leave the application with
    // handles that are no longer valid.
    dialog->m_pd.hDevMode = m_hDevMode;
    dialog->m_pd.hDevNames = m_hDevNames;
    const INT_PTR result = dialog->DoModal();
    // The printer chosen (also on Cancel the blocks may have been made) stays the application's.
    m_hDevMode = dialog->m_pd.hDevMode;
    m_hDevNames = dialog->m_pd.hDevNames;
    return result;
}

// Asks for the default printer only while no device names are held; later calls return the same
// blocks. The handles put in print are borrowed: the application keeps them and frees them in its
// destructor, so the caller must not.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* print) {
    if (!m_hDevNames) {
        CPrintDialog defaults(FALSE);
        // Only the device blocks are wanted here, so no device context is requested; one that
        // comes back all the same is deleted below.
        defaults.m_pd.Flags &= ~PD_RETURNDC;
        if (!defaults.GetDefaults())
            return FALSE;
        m_hDevMode = defaults.m_pd.hDevMode;
        m_hDevNames = defaults.m_pd.hDevNames;
        if (defaults.m_pd.hDC) {
            ::DeleteDC(defaults.m_pd.hDC);
            defaults.m_pd.hDC = nullptr;
        }
    }
    print->hDevMode = m_hDevMode;
    print->hDevNames = m_hDevNames;
    return m_hDevNames != nullptr;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
    CPrintDialog dialog(FALSE);
    if (!GetPrinterDeviceDefaults(&dialog.m_pd))
        return FALSE;
    HDC printer = dialog.CreatePrinterDC();
    // The blocks belong to the application, so the local dialog lets go of them before it is
    // destroyed, on success and failure alike.
    dialog.m_pd.hDevMode = nullptr;
    dialog.m_pd.hDevNames = nullptr;
    if (!printer)
        return FALSE;
    dc.Attach(printer);
    return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    AfxParseCommandLine(info, m_argc, m_argv);
}

// TRUE lets the start go on, FALSE tells the caller to end it. FALSE is therefore also the normal
// result after printing or registering, not only a sign of failure.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first so that a derived class's own File New handler runs.
        // OnFileNew is called directly only when nothing handles the command.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: {
        // Every file named opens; the start fails only when none of them does.
        bool opened = false;
        // The call stands left of the || so that it runs for every file; the other way round, the
        // first success would skip the rest. If the first file fails and the second opens, the
        // result is true.
        for (const CString& file : info.m_fileNames)
            opened = OpenDocumentFile(file) != nullptr || opened;
        return opened;
    }
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        CDocument* document = OpenDocumentFile(info.m_strFileName);
        if (document) {
            POSITION position = document->GetFirstViewPosition();
            // SendMessage returns only after the command has been handled, so the document isn't
            // closed until the print command is done.
            if (CView* view = document->GetNextView(position))
                if (CFrameWnd* frame = view->GetParentFrame())
                    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            document->OnCloseDocument();
        }
        return FALSE; // printing from the command line ends the program
    }
    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

BOOL CWinApp::EnableShellOpen() {
    CCommandLineInfo info;
    ParseCommandLine(info);
    const CString path = m_strInstanceChannel.IsEmpty()
                             ? CInstanceChannel::DefaultPath(m_strAppName.IsEmpty() ? "app" : m_strAppName)
                             : m_strInstanceChannel;
    if (path.IsEmpty())
        return TRUE; // no private folder: every start is on its own
    auto channel = std::make_unique<CInstanceChannel>(path);
    // Only the desktop's files (FileDDE) are queued here. Files of a plain "program file..." start
    // are offered to another instance through handed, but if none takes them they are left to
    // ProcessShellCommand; queuing them too would open them twice.
    const std::vector<CString> files = info.m_nShellCommand == CCommandLineInfo::FileDDE
                                           ? info.m_fileNames
                                           : std::vector<CString>();
    // Another instance takes this start's files: the shell's, or every file of a plain
    // "program file..." start (a start without files just comes up there). A start that prints
    // runs on its own, so that its printing is done.
    std::vector<CString> handed = files;
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen)
        handed = info.m_fileNames;
    const bool printing = info.m_nShellCommand == CCommandLineInfo::FilePrint ||
                          info.m_nShellCommand == CCommandLineInfo::FilePrintTo;
    if (!printing && channel->HandOver(handed))
        return FALSE;
    if (!channel->Listen([this](const CString& file) { ShellOpenLater(file); }))
        return TRUE;
    // Storing the channel keeps it alive after this function. Its callback holds this object's
    // pointer, which is sound because the application owns the channel.
    m_pInstanceChannel = std::move(channel);
    // This start's own files arrive as later ones do, once the program is up.
    for (const CString& file : files)
        ShellOpenLater(file);
    return TRUE;
}

// Files already queued stay in m_shellOpenFiles and still open in their turn; only new arrivals
// stop.
void CWinApp::DisableShellOpen() {
    m_pInstanceChannel.reset();
}

void CWinApp::ShellOpenLater(const CString& path) {
    m_shellOpenFiles.push_back(path);
    // The application of the time opens them: one that ended meanwhile left none waiting.
    if (m_shellOpenFiles.size() == 1)
        ui::RunAtTopLevel([] {
            if (CWinApp* app = AfxGetApp())
                app->OpenWaitingShellFiles();
        });
}

void CWinApp::OpenWaitingShellFiles() {
    // Files that arrive while these open (behind a password prompt) wait for their own turn.
    const std::vector<CString> waiting = std::move(m_shellOpenFiles);
    // A moved-from vector has no guaranteed content. It must be empty here, or the next arrival
    // wouldn't bring the size to 1 and no call would be scheduled for it.
    m_shellOpenFiles.clear();
    for (const CString& file : waiting)
        OnShellOpen(file);
}

void CWinApp::OnShellOpen(LPCSTR path) {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) {
        if (m_pMainWnd->IsIconic())
            m_pMainWnd->ShowWindow(SW_RESTORE);
        m_pMainWnd->SetForegroundWindow();
    }
    // An empty start only brings the program to the front.
    if (path && *path)
        OpenDocumentFile(path);
}

void CWinApp::RegisterShellFileTypes(BOOL) {
    std::vector<ShellFileType> types;
    for (CDocTemplate* docTemplate : m_templateList) {
        ShellFileType type;
        CString extension;
        docTemplate->GetDocString(extension, CDocTemplate::filterExt);
        docTemplate->GetDocString(type.description, CDocTemplate::regFileTypeName);
        type.mimeType = docTemplate->GetShellMimeType();
        type.extension = extension;
        // A template without a MIME type or an extension can't be tied to a file type, so it is
        // left out; the desktop entry is written even if no types remain.
        if (!type.mimeType.IsEmpty() && !type.extension.IsEmpty())
            types.push_back(type);
    }
    DesktopEntry texts;
    texts.name = m_strAppName;
    texts.comment = m_strDesktopComment;
    texts.translations = m_desktopTranslations;
    AfxRegisterDesktopEntry(texts, types);
}

void CWinApp::LoadStdProfileSettings(UINT maxFiles) {
    // The list can't be longer than the range of command IDs set aside for it, since each entry's
    // index is found from its ID.
    const int size = static_cast<int>(std::min<UINT>(maxFiles, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1));
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FIRST, "Recent File List", size);
    m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(LPCSTR path) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

// The index is the distance from the first ID, so ID_FILE_MRU_FIRST + 2 means entry 2, the third.
// FALSE for a missing list or entry leaves the command unhandled; once an entry is found the
// result is TRUE, even if its file fails to open.
BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList)
        return FALSE;
    const int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
    if (index < 0 || index >= m_pRecentFileList->GetCount())
        return FALSE;
    // A copy: opening adds the file to the front of the list.
    const CString path = (*m_pRecentFileList)[index];
    if (!OpenDocumentFile(path)) {
        for (int i = 0; i < m_pRecentFileList->GetCount(); ++i)
            if ((*m_pRecentFileList)[i] == path)
                m_pRecentFileList->Remove(i);
    }
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
    if (!m_pRecentFileList) {
        cmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(cmdUI);
}

// The path is settled on first use and the object is kept. Setting m_strProfileName or
// m_strAppName afterwards doesn't move the settings to another file, so a custom path must be set
// before the first profile call.
CProfile& CWinApp::GetProfile() {
    if (!m_pProfile) {
        if (m_strProfileName.IsEmpty())
            m_strProfileName = CProfile::DefaultPath(m_strAppName.IsEmpty() ? "app" : m_strAppName);
        m_pProfile = std::make_unique<CProfile>(m_strProfileName);
    }
    return *m_pProfile;
}

void CWinApp::SetRegistryKey(LPCSTR key) {
    m_strRegistryKey = key ? key : "";
}

namespace {

// With a registry key the sections are named as the key's subkeys would be.
CString SectionName(const CString& registryKey, const CString& appName, LPCSTR section) {
    if (registryKey.IsEmpty())
        return section;
    CString name;
    name.Format("Software\\%s\\%s\\%s", registryKey.c_str(), appName.c_str(), section);
    return name;
}

} // namespace

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
    return GetProfile().GetString(SectionName(m_strRegistryKey, m_strAppName, section), entry,
                                  defaultValue);
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
    // A negative setting comes back as a large unsigned number: -1 becomes 4294967295 with a
    // 32-bit UINT. Converting the result back to int restores it.
    return static_cast<UINT>(
        GetProfile().GetInt(SectionName(m_strRegistryKey, m_strAppName, section), entry, defaultValue));
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
    return GetProfile().WriteString(SectionName(m_strRegistryKey, m_strAppName, section), entry,
                                    value);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
    return GetProfile().WriteInt(SectionName(m_strRegistryKey, m_strAppName, section), entry,
                                 value);
}

void CWinApp::OnFileNew() {
    if (m_templateList.empty())
        return;
    // One kind of document: no list to choose from.
    m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString fileName;
    if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                          nullptr))
        return;
    OpenDocumentFile(fileName);
}

// The dialog's result isn't needed, because DoPrintDialog itself stores the printer blocks in the
// application.
void CWinApp::OnFilePrintSetup() {
    CPrintDialog dialog(TRUE);
    DoPrintDialog(&dialog);
}

// Sends WM_CLOSE instead of destroying the window, so the main window's own close handling runs.
// Without a main window the command does nothing.
void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// Needs the application object to exist already. A failed InitPresenter returns 1 without calling
// ExitInstance, while a failed InitApplication or InitInstance destroys any main window already
// made and returns ExitInstance's code, which is 0 by default.
int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "no application object\n");
        return 1;
    }
    app->m_argc = argc;
    app->m_argv = argv;
    if (argc > 0 && argv[0])
        app->m_strExeName = GetFileNamePart(argv[0]);
    if (!app->InitPresenter())
        return 1;
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
