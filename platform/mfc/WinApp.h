// The application object: one per program (a global derived from CWinApp), made before main runs.
//
// The program's main function calls AfxWinMain, which gives the application the command line,
// lets it choose how its windows show (InitPresenter), runs InitInstance (the application's
// start-up), then the message loop (Run) until the main window closes, then ExitInstance. The
// application owns the document templates, opens files (OpenDocumentFile), answers the standard
// commands (File New, Open, Print Setup, Exit), keeps the printer chosen for the program, and
// keeps the profile: the program's settings in an INI file under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
//
// At idle time (no message waiting and no framework dialog running modally) the main window's
// command user interfaces are brought up to date (WM_IDLEUPDATECMDUI) and temporary objects of
// windows and drawing objects that are gone are dropped.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommandLine.h"
#include "platform/mfc/Position.h"
#include "platform/mfc/ShellRegistration.h"
#include "platform/ui/GlobalMemory.h"
#include "platform/ui/MessageBox.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CPrintDialog;
class CWnd;
class CProfile;
class CInstanceChannel;
class CRecentFileList;
struct PRINTDLG;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name is the application's title and the profile's name ("lomb" gives lomb.ini); null
    // takes the string AFX_IDS_APP_TITLE, then the program's file name.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // Chooses the presenter of the program's windows, before anything else of the start-up runs
    // (the default one: ui::UseDefaultPresenter). FALSE ends the program at once with status 1;
    // the application has said why.
    virtual BOOL InitPresenter();
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: until the main window is destroyed (WM_QUIT). Returns the exit code.
    virtual int Run();
    // Idle work: count 0 updates the command user interfaces, 1 purges temporary objects;
    // returns TRUE while there is more to do.
    virtual BOOL OnIdle(long count);
    BOOL IsRunning() const { return m_bRunning; }

    // Document templates: the application owns and deletes them.
    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& position) const;
    int GetOpenDocumentCount() const;
    // The open document whose file the path names, however the path is written (IsSameFile,
    // Paths.h); null when none is.
    CDocument* FindOpenDocument(LPCSTR path) const;
    // Opens the file with the template that knows its kind; an open document of that path is
    // activated instead. Null when it failed (the user has been told).
    virtual CDocument* OpenDocumentFile(LPCSTR path);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    // The file dialog of File Open and Save As with the filters of the templates (the given
    // template's first); FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFile,
                                  CDocTemplate* docTemplate);

    // Printing: the print dialog with the application's printer; the printer chosen stays the
    // application's.
    virtual INT_PTR DoPrintDialog(CPrintDialog* dialog);
    BOOL GetPrinterDeviceDefaults(PRINTDLG* print);
    BOOL CreatePrinterDC(class CDC& dc);

    // The standard command line (CommandLine.h) and what it asks for.
    void ParseCommandLine(CCommandLineInfo& info);
    virtual BOOL ProcessShellCommand(CCommandLineInfo& info);
    // Files handed to the program by the desktop go to one running instance per user and display:
    // when another instance runs, the files of this start go to it and this start should end
    // (the result is FALSE); otherwise this instance receives later starts' files and opens them
    // (OnShellOpen) as they arrive. A file that arrives while a question or another modal dialog
    // is up, or while a command runs, waits until it is over (ui::RunAtTopLevel): it would take
    // the keyboard from the question, and a quit would close it unasked.
    BOOL EnableShellOpen();
    // Later starts no longer hand their files here, but open them themselves: a program that is
    // ending would take them and open none.
    void DisableShellOpen();
    // Opens a file handed to the running instance; the main window comes to the front.
    virtual void OnShellOpen(LPCSTR path);
    // Whether files handed over wait to be opened: the main window stays for them.
    BOOL IsShellOpenWaiting() const { return !m_shellOpenFiles.empty(); }
    // Installs the program's desktop entry, icon and file types for the user (the XDG folders),
    // from the templates' strings and MIME types.
    void RegisterShellFileTypes(BOOL compatibility = FALSE);

    // The recent-file list (RecentFileList.h) of at most maxFiles documents, read from the
    // profile; documents opened or saved from then on join it, and the file menu offers it.
    void LoadStdProfileSettings(UINT maxFiles = 4);
    virtual void AddToRecentFileList(LPCSTR path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    // The profile.
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    // The profile object itself (created on first use).
    CProfile& GetProfile();
    // Settings go under this key's section prefix ("Software\Company\App\..."), as a registry
    // key would name them; without it they go to the profile's sections directly.
    void SetRegistryKey(LPCSTR key);

    // The commands the application handles.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // A recent-file entry: opens its document; one that cannot be opened leaves the list.
    BOOL OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

    // The main window; its destruction ends Run.
    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName; // title and profile name
    CString m_strExeName;
    CString m_strProfileName; // path of the INI file
    CString m_strRegistryKey;
    int m_nCmdShow = 1; // SW_SHOWNORMAL
    HINSTANCE m_hInstance = nullptr;
    int m_nNumPreviewPages = 0;
    int m_argc = 0;
    char** m_argv = nullptr;
    // The printer chosen in Print Setup.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // The channel of EnableShellOpen; empty takes the user's and display's default.
    CString m_strInstanceChannel;
    // What the desktop entry says of the program besides its name (RegisterShellFileTypes): a
    // description, and the name and description in other languages.
    CString m_strDesktopComment;
    std::vector<DesktopTranslation> m_desktopTranslations;

protected:
    DECLARE_MESSAGE_MAP()

    std::vector<CDocTemplate*> m_templateList;
    std::unique_ptr<CProfile> m_pProfile;
    std::unique_ptr<CInstanceChannel> m_pInstanceChannel;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    // Files handed over (by the desktop to this start, or by later starts) that wait to open.
    std::vector<CString> m_shellOpenFiles;
    void ShellOpenLater(const CString& path);
    void OpenWaitingShellFiles();
    BOOL m_bRunning = FALSE;
    int m_idleHandler = 0;

    friend int AfxWinMain(int argc, char** argv);
};

CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
// The application's title (the title string when there is no application object).
CString AfxGetAppTitle();
// A message box owned by the active window (the main window when none), captioned with the
// application's title.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = UINT(-1));
// The wait cursors begun and not yet ended.
int AfxWaitCursorCount();

// The program's main function: InitInstance, Run, ExitInstance of the application object.
int AfxWinMain(int argc, char** argv);
