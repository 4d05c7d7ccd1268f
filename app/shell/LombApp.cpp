#include "app/shell/LombApp.h"

#include "app/model/AutoSaveCopies.h"
#include "app/model/DocTimerList.h"
#include "app/model/LombDoc.h"
#include "app/model/LombDocPrompts.h"
#include "app/model/SystemData.h"
#include "app/printing/OwnReportCopies.h"
#include "app/printing/ReportDetailDlg.h"
#include "app/printing/ReportPrintDlg.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/LombView.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ShellDocPrompts.h"
#include "app/shell/ShellIds.h"
#include "app/shell/SplashDlg.h"

#include "platform/base/Clock.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SessionClient.h"
#include "platform/ui/Timers.h"
#include "platform/ui/X11Presenter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

CShellDocPrompts g_shellPrompts;

// Options the program does not know are said, never passed over in silence: on standard error at
// once, and in a message that names them once the program shows itself.
void WriteUnknownOptions(const std::vector<CString>& options) {
    for (const CString& option : options)
        std::fprintf(stderr, "lomb: unknown option %s (ignored)\n", option.c_str());
    if (!options.empty())
        std::fprintf(stderr, "usage: lomb [file...]; a file whose name begins with \"-\" may "
                             "also follow \"--\"\n");
}

void TellUnknownOptions(const std::vector<CString>& options) {
    if (options.empty())
        return;
    CString named;
    for (const CString& option : options)
        named += (named.IsEmpty() ? "" : "、") + ("“" + FileNameForDisplay(option) + "”");
    AfxMessageBox("命令行中有程序不认识的选项 " + named +
                      "，已忽略。\n\n用法：lomb [文件...]\n名称以“-”开头的文件也可写在“--”之后，"
                      "例如：lomb -- -某线路工程.tnd",
                  MB_OK | MB_ICONEXCLAMATION);
}

DWORD SplashMilliseconds() {
    const char* text = std::getenv("LOMB_SPLASH_MS");
    if (!text || !*text)
        return 1500;
    return static_cast<DWORD>(std::clamp(std::atol(text), 0L, 10000L));
}

} // namespace

BEGIN_MESSAGE_MAP(CLombApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CLombApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CLombApp::CLombApp() : CWinApp(nullptr), m_nSplashMs(SplashMilliseconds()) {
    m_strDesktopComment = "Cost estimates of electrical-installation and power-line projects";
    m_desktopTranslations = {{"zh_CN", "Tarn2005 电气安装概预算", "电气安装工程与送电线路工程概预算编制"}};
}

CLombApp::~CLombApp() = default;

BOOL CLombApp::InitPresenter() {
    CCommandLineInfo commandLine;
    AfxParseCommandLine(commandLine, m_argc, m_argv);
    const char* wanted = std::getenv("LOMB_PRESENTER");
    if ((wanted && std::strcmp(wanted, "null") == 0) ||
        commandLine.m_nShellCommand == CCommandLineInfo::AppRegister ||
        commandLine.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        ui::SetPresenter(ui::CreateNullPresenter());
        return TRUE;
    }
    // A program no one can see would only hang the terminal it was started from.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "lomb needs an X display to show its windows, and DISPLAY is not "
                             "set\n");
        return FALSE;
    }
    std::unique_ptr<ui::Presenter> screen = ui::CreateX11Presenter(display);
    if (!screen) {
        std::fprintf(stderr,
                     "lomb needs an X display to show its windows, and the display \"%s\" "
                     "(DISPLAY) cannot be opened\n",
                     display);
        return FALSE;
    }
    ui::SetPresenter(std::move(screen));
    return TRUE;
}

BOOL CLombApp::InitInstance() {
    AfxInitRichEdit2();
    SetLombDocPrompts(&g_shellPrompts);
    m_pLombTemplate = new CMultiDocTemplate(IDR_LOMBTYPE, RUNTIME_CLASS(CLombDoc),
                                            RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CLombView));
    m_pLombTemplate->SetShellMimeType("application/x-lomb-estimate");
    AddDocTemplate(m_pLombTemplate);

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    WriteUnknownOptions(commandLine.m_unknownOptions);
    // Registration and printing from the command line need no window of their own.
    if (commandLine.m_nShellCommand == CCommandLineInfo::AppRegister ||
        commandLine.m_nShellCommand == CCommandLineInfo::AppUnregister)
        return ProcessShellCommand(commandLine);

    // The documents last opened, offered under "最近的文件".
    LoadStdProfileSettings(4);

    auto* mainFrame = new CMainFrame;
    // A frame that fails to load destroys its window, and the frame object with it.
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return FALSE;
    m_pMainWnd = mainFrame;

    // The splash picture goes with the object, whichever way start-up ends.
    auto splash = std::make_unique<CSplashDlg>(mainFrame);
    if (splash->Create(IDD_SPLASH, mainFrame)) {
        splash->ShowWindow(SW_SHOW);
        splash->UpdateWindow();
    }

    mainFrame->DragAcceptFiles();
    // A start while another instance runs hands its files over and ends.
    if (!EnableShellOpen()) {
        TellUnknownOptions(commandLine.m_unknownOptions);
        return FALSE;
    }
    // From here the program holds the display and the display's one-instance channel: a lost
    // screen and the session's end must end it also while a question of the start is up, or the
    // program would stay without a screen and take every later start's files.
    ui::SetScreenLostHandler([this] { OnScreenLost(); });
    ui::ListenToSession({[this] { WriteCopiesForSession(); },
                         [this](const std::string& why) { EndWithCopies(why.c_str()); }},
                        m_argc > 0 && m_argv ? m_argv[0] : "lomb");
    // Ended by a signal while the session was being joined.
    if (m_bEnding)
        return FALSE;
    // Documents open once the frame is up and the system data is read: a new, empty document is
    // never made at start-up. Every document named opens, in order.
    std::vector<CString> documentsToOpen;
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen)
        documentsToOpen = commandLine.m_fileNames;
    else if (commandLine.m_nShellCommand != CCommandLineInfo::FileNew &&
             commandLine.m_nShellCommand != CCommandLineInfo::FileDDE &&
             !ProcessShellCommand(commandLine))
        return FALSE;

    m_nCmdShow = SW_SHOWMAXIMIZED;
    mainFrame->ShowWindow(SW_SHOWMAXIMIZED);
    mainFrame->UpdateWindow();
    mainFrame->RecalcLayout();

    splash->SetStatus(kSplashReading);
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(),
                   [this](const CString& message) {
                       if (!m_bEnding)
                           AfxMessageBox(message);
                   });
    if (m_bEnding)
        return FALSE;
    splash->SetStatus(kSplashWelcome);
    g_docTimerList.Start(1000, ID_AUTOSAVE_TICK);

    // The splash picture stays up a moment; no messages are handled meanwhile.
    if (m_nSplashMs)
        ::Sleep(m_nSplashMs);
    splash.reset();

    TellUnknownOptions(commandLine.m_unknownOptions);
    OfferRecovery();
    for (const CString& document : documentsToOpen) {
        if (m_bEnding)
            break;
        OpenDocumentFile(document);
    }
    // Ended while a question of the start was up: the copies not yet answered stay for the next
    // start, and the start ends here.
    if (m_bEnding)
        return FALSE;
    if (const char* picture = std::getenv("LOMB_SCREENSHOT"); picture && *picture)
        ScheduleScreenshot(picture);
    return TRUE;
}

// The main window as it shows once start-up is over, rendered to a PNG file (for the pictures of
// the documentation and the end-to-end test). Written beside the file and renamed, so a reader
// never sees half a picture.
void CLombApp::ScheduleScreenshot(const CString& path) {
    ui::SetTimer(nullptr, 0, 500, [this, path](HWND, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        if (!m_pMainWnd || !m_pMainWnd->m_hWnd)
            return;
        m_pMainWnd->UpdateWindow();
        const CString part = path + ".part";
        if (ui::RenderWindowToPng(m_pMainWnd->m_hWnd, part))
            std::rename(part, path);
    });
}

int CLombApp::ExitInstance() {
    // An end's windows go at the top level; a loop that ended before that leaves them here.
    DestroyMainWindows();
    g_docTimerList.Stop();
    StopWatchingCopyWriters();
    ui::StopListeningToSession();
    ui::SetScreenLostHandler({});
    SetLombDocPrompts(nullptr);
    const int result = CWinApp::ExitInstance();
    // The application object outlives the window system's tables at process exit: the templates
    // (and their shared menus) go while those still exist.
    for (CDocTemplate* docTemplate : m_templateList)
        delete docTemplate;
    m_templateList.clear();
    m_pLombTemplate = nullptr;
    return result;
}

void CLombApp::OnAppAbout() {
    CAboutDlg about;
    about.DoModal();
}

int CLombApp::OfferRecovery() {
    int opened = 0;
    std::set<long> endedMeanwhile;
    for (AutoSaveKind kind : {AutoSaveKind::Estimate, AutoSaveKind::OwnReport})
        for (const AutoSaveCopy& copy : FindAutoSaveCopies(kind)) {
            if (m_bEnding)
                break;
            if (!copy.writerRuns)
                opened += OfferCopy(copy, kind) ? 1 : 0;
            else if (!WatchCopyWriter(copy.process))
                endedMeanwhile.insert(copy.process);
        }
    for (long process : endedMeanwhile)
        OfferCopiesOf(process);
    return opened;
}

bool CLombApp::OfferCopy(const AutoSaveCopy& copy, AutoSaveKind kind) {
    if (kind == AutoSaveKind::OwnReport)
        return OfferOwnReportCopy(copy);
    const CString question = "发现程序上次非正常结束时自动保存的预算文档副本：\n\n" +
                             DescribeAutoSaveCopy(copy) +
                             "\n\n[是] 作为新文档打开并恢复其中的工作；[否] 删除该副本；"
                             "[取消] 保留到下次启动。";
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return OpenRecoveredDocument(copy.path, copy.origin.value_or(CString())) != nullptr;
    case IDNO:
        DeleteAutoSaveCopy(copy.path);
        return false;
    default:
        return false;
    }
}

// A table of the report generator opens in it once the start is over (the dialog runs modally):
// the copy becomes this run's, and goes when the table is saved or let go of.
bool CLombApp::OfferOwnReportCopy(const AutoSaveCopy& copy) {
    const CString question = "发现程序上次非正常结束时自动保存的报表生成器表格副本：\n\n" +
                             DescribeOwnReportCopy(copy) +
                             "\n\n[是] 在报表生成器中打开并恢复其中的工作；[否] 删除该副本；"
                             "[取消] 保留到下次启动。";
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: {
        const CString adopted = AdoptAutoSaveCopy(copy.path, AutoSaveKind::OwnReport);
        const CString origin = copy.origin.value_or(CString());
        ui::RunAtTopLevel([adopted, origin] { RunRecoveredReportDetailDialog(adopted, origin); });
        return true;
    }
    case IDNO:
        DeleteAutoSaveCopy(copy.path);
        return false;
    default:
        return false;
    }
}

// The process descriptor becomes readable when the process ends, so the message loop hears of
// it without a timer.
bool CLombApp::WatchCopyWriter(long process) {
    if (m_copyWriters.count(process))
        return true;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(process), 0));
    if (pidfd < 0)
        return errno != ESRCH; // without a descriptor, its copies wait for the next start
    CopyWriterWatch& writer = m_copyWriters[process];
    writer.pidfd = pidfd;
    writer.watch = ui::AddDescriptorWatch(pidfd, [this, process] {
        const auto ended = m_copyWriters.find(process);
        if (ended == m_copyWriters.end())
            return;
        ui::RemoveDescriptorWatch(ended->second.watch);
        ::close(ended->second.pidfd);
        m_copyWriters.erase(ended);
        // Not under a question or inside a command: the offer asks questions of its own and may
        // open documents.
        ui::RunAtTopLevel([process] {
            if (auto* app = dynamic_cast<CLombApp*>(AfxGetApp()))
                app->OfferCopiesOf(process);
        });
    });
    return true;
}

void CLombApp::OfferCopiesOf(long process) {
    for (AutoSaveKind kind : {AutoSaveKind::Estimate, AutoSaveKind::OwnReport})
        for (const AutoSaveCopy& copy : FindAutoSaveCopies(kind)) {
            if (m_bEnding)
                return;
            if (copy.process == process && !copy.writerRuns)
                OfferCopy(copy, kind);
        }
}

void CLombApp::StopWatchingCopyWriters() {
    for (const auto& [process, writer] : m_copyWriters) {
        ui::RemoveDescriptorWatch(writer.watch);
        ::close(writer.pidfd);
    }
    m_copyWriters.clear();
}

CLombDoc* CLombApp::OpenRecoveredDocument(LPCSTR copyPath, const CString& origin) {
    if (!m_pLombTemplate)
        return nullptr;
    auto* document = static_cast<CLombDoc*>(m_pLombTemplate->CreateNewDocument());
    if (!document)
        return nullptr;
    CFrameWnd* frame = m_pLombTemplate->CreateNewFrame(document, nullptr);
    if (!frame) {
        delete document;
        return nullptr;
    }
    // A copy that cannot be read stays where it is; closing the frame takes the document.
    if (!document->OpenRecoveredCopy(copyPath, origin)) {
        frame->DestroyWindow();
        return nullptr;
    }
    m_pLombTemplate->InitialUpdateFrame(frame, document, TRUE);
    return document;
}

void CLombApp::OnScreenLost() {
    EndWithCopies("the loss of the screen");
}

namespace {

// The estimates of the template that have something to keep: changes, or typing under way.
std::vector<CLombDoc*> DocumentsWithChanges(CMultiDocTemplate* lombTemplate) {
    std::vector<CLombDoc*> documents;
    if (!lombTemplate)
        return documents;
    CLombDocPrompts* prompts = GetLombDocPrompts();
    POSITION position = lombTemplate->GetFirstDocPosition();
    while (position) {
        auto* document = dynamic_cast<CLombDoc*>(lombTemplate->GetNextDoc(position));
        if (document && (document->IsModified() || (prompts && prompts->HasTyping(*document))))
            documents.push_back(document);
    }
    return documents;
}

// How standard error names an estimate: its file, else its title.
CString EstimateName(const CLombDoc& document) {
    return document.GetPathName().IsEmpty() ? document.GetTitle()
                                            : FileNameForDisplay(document.GetPathName());
}

} // namespace

// The copies of the session's save request: the program runs on, so the designer keeps its
// design (and its undo) to itself until it closes or the program ends.
void CLombApp::WriteCopiesForSession() {
    KeepDeskWork(false);
    for (CLombDoc* document : DocumentsWithChanges(m_pLombTemplate))
        document->AutoSave(true);
    KeepOwnReports();
}

void CLombApp::EndWithCopies(const CString& why) {
    // Ending once is enough: a second cause (the screen lost while the signal's copies are
    // written) finds the work kept.
    if (m_bEnding)
        return;
    m_bEnding = true;
    DisableShellOpen();
    // The program is ending from here: no question or dialog holds up the copies (each takes the
    // answer Escape gives, MessageLoop.h), and the loops the end arrived in (a dialog, a
    // question, a menu, a drag) end once this handler returns, innermost first, each as the quit
    // reaches it. The quit also ends a question of the start, asked before the main loop runs,
    // and the start then stops (InitInstance).
    ::PostQuitMessage(0);
    // What the printing windows hold goes into the estimates first, as closing them would put it.
    const std::vector<KeptDesign> designs = KeepDeskWork(true);
    const std::vector<KeptOwnReport> reports = KeepOwnReports();
    const std::vector<CLombDoc*> documents = DocumentsWithChanges(m_pLombTemplate);
    if (documents.empty())
        std::fprintf(stderr, "lomb: ended by %s; no estimate had changes to keep\n", why.c_str());
    for (CLombDoc* document : documents) {
        const CLombDoc::FinalCopy copy = document->WriteFinalCopy();
        const CString name = EstimateName(*document);
        if (copy.path.IsEmpty()) {
            std::fprintf(stderr, "lomb: ended by %s; the changes of %s could not be kept: %s\n",
                         why.c_str(), name.c_str(), copy.fault.c_str());
            continue;
        }
        std::fprintf(stderr,
                     "lomb: ended by %s; the automatic copy of %s was written to %s, and the "
                     "next start offers it\n",
                     why.c_str(), name.c_str(), FileNameForDisplay(copy.path).c_str());
        for (const KeptDesign& design : designs)
            if (design.document == document)
                std::fprintf(stderr,
                             "lomb: in that copy: the form %s as changed in the report designer, "
                             "which was still open\n",
                             design.form.c_str());
        for (const CString& typing : copy.typingLeftOut)
            std::fprintf(stderr, "lomb: not in that copy (refused where it was typed): %s\n",
                         typing.c_str());
    }
    for (const KeptOwnReport& report : reports) {
        const CString name = report.file.IsEmpty() ? CString("a new table never saved")
                                                   : FileNameForDisplay(report.file);
        if (report.copy.IsEmpty())
            std::fprintf(stderr,
                         "lomb: ended by %s; the report generator's unsaved table (%s) could not "
                         "be kept: %s\n",
                         why.c_str(), name.c_str(), report.fault.c_str());
        else
            std::fprintf(stderr,
                         "lomb: ended by %s; the report generator's unsaved table (%s) was "
                         "written to %s, and the next start offers it\n",
                         why.c_str(), name.c_str(), FileNameForDisplay(report.copy).c_str());
        for (const CString& typing : report.typingLeftOut)
            std::fprintf(stderr, "lomb: not in that copy (refused where it was typed): %s\n",
                         typing.c_str());
    }
    g_docTimerList.Stop();
    // Only once no handler runs do the windows go, as when the main window closes: no code a
    // loop returns to finds its window gone, and none is left for the exit to tear down.
    ui::RunAtTopLevel([] {
        if (auto* app = dynamic_cast<CLombApp*>(AfxGetApp()))
            app->DestroyMainWindows();
    });
}

// A preview that stands in for the main window gives it back as it goes: the main frame then
// goes too.
void CLombApp::DestroyMainWindows() {
    for (int standIns = 0; standIns < 4 && m_pMainWnd && m_pMainWnd->m_hWnd; ++standIns)
        m_pMainWnd->DestroyWindow();
}

void CLombApp::OnShellOpen(LPCSTR path) {
    if (auto* main = dynamic_cast<CMainFrame*>(m_pMainWnd))
        main->EndEditUnderWay();
    CWinApp::OnShellOpen(path);
}

CString GetAppDirectory() {
    return GetProgramFolder();
}

DWORD StreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* outCount) {
    auto* text = reinterpret_cast<CString*>(cookie);
    const LONG length = std::min<LONG>(count, static_cast<LONG>(text->str().size()));
    if (length > 0)
        std::memcpy(buffer, text->str().data(), static_cast<size_t>(length));
    text->str().erase(0, static_cast<size_t>(std::max<LONG>(length, 0)));
    *outCount = std::max<LONG>(length, 0);
    return 0;
}

DWORD StreamOutCallback(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* outCount) {
    auto* text = reinterpret_cast<CString*>(cookie);
    if (count > 0)
        text->str().append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
    *outCount = std::max<LONG>(count, 0);
    return 0;
}
