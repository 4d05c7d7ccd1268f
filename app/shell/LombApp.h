// CLombApp: the budget application. Its start-up prepares the framework, registers the template
// of budget documents, shows the main frame and a splash picture while the system data files are
// read, starts the document clock, offers the automatic copies an abnormal end left behind, and
// opens the document named on the command line. Also the program folder and the rich-edit
// stream callbacks that move RTF between a control and a CString.
#pragma once

#include "platform/mfc/WinApp.h"
#include "platform/rich/RichEdit.h"

#include <map>

class CLombDoc;
class CMultiDocTemplate;
struct AutoSaveCopy;
enum class AutoSaveKind;

class CLombApp : public CWinApp {
public:
    CLombApp();
    ~CLombApp() override;

    // The program's windows need an X display: without one (or with one that cannot be opened)
    // lomb says so on standard error and ends before it writes anything. Registering with the
    // desktop needs no display, and LOMB_PRESENTER=null asks for none (tests, pictures).
    BOOL InitPresenter() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The template of budget documents (null before InitInstance).
    CMultiDocTemplate* GetLombTemplate() const { return m_pLombTemplate; }

    // Offers each automatic copy that a run which ended abnormally left behind, named by its
    // project name, the file it came from and its time: open it as a new unsaved document,
    // delete it, or keep it for the next start; then each report generator's table such a run
    // left, to open in the report generator once the start is over. The copies of a process
    // that has not ended yet are offered once it has. Returns how many were opened now.
    int OfferRecovery();
    // An automatic copy as a new unsaved document in its own window; null when it cannot be read.
    CLombDoc* OpenRecoveredDocument(LPCSTR copyPath, const CString& origin = CString());
    // The screen is gone: the program ends as the session's end ends it (EndWithCopies).
    void OnScreenLost();
    // The session ends the program (a logout, a shutdown, SIGTERM, SIGHUP, SIGINT, the session
    // manager; `why` names it): the printing desks put their work into their estimates as
    // closing them would (a design being changed in the designer too), then every modified
    // estimate, and every one with typing under way, writes its automatic copy at once, holding
    // the typing, and keeps it for the next start to offer, and every report generator's
    // unsaved table writes its own copy; standard error says which copies were written, or why
    // one could not be. Then the program ends: the loops the end arrived in unwind, and the
    // windows go once none runs. It is heard from the moment the program holds the display's
    // one-instance channel: an end under a question of the start lets the channel go and stops
    // the start.
    void EndWithCopies(const CString& why);
    // The session manager asks for the work to be kept: the desks' work goes into their
    // estimates, every estimate that has changes writes its automatic copy, every report
    // generator's unsaved table its own, and the program runs on.
    void WriteCopiesForSession();
    // A file handed over by another start opens after the estimate in front has ended its edit,
    // as a command would end it: a text its cell refuses stays there to be mended, and the
    // message says which estimate it is about.
    void OnShellOpen(LPCSTR path) override;

    // How long start-up keeps the splash picture up, in milliseconds (LOMB_SPLASH_MS, else 1500).
    DWORD m_nSplashMs = 1500;

protected:
    DECLARE_MESSAGE_MAP()
    void OnAppAbout();

private:
    void ScheduleScreenshot(const CString& path);
    // One copy offered; true when it was opened.
    bool OfferCopy(const AutoSaveCopy& copy, AutoSaveKind kind);
    bool OfferOwnReportCopy(const AutoSaveCopy& copy);
    // Watches a process that wrote copies until it ends; false when it has ended already.
    bool WatchCopyWriter(long process);
    // The process ended: its copies are left over now and offered.
    void OfferCopiesOf(long process);
    void StopWatchingCopyWriters();
    void DestroyMainWindows();

    struct CopyWriterWatch {
        int pidfd = -1;
        int watch = 0;
    };
    CMultiDocTemplate* m_pLombTemplate = nullptr;
    std::map<long, CopyWriterWatch> m_copyWriters;
    bool m_bEnding = false; // EndWithCopies ran
};

// The program folder, without a trailing separator.
CString GetAppDirectory();

// Rich-edit stream callbacks; the cookie is a CString*. Stream-in hands the string's bytes to the
// control from the front, removing what it handed; stream-out appends what the control gives.
DWORD StreamInCallback(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* outCount);
DWORD StreamOutCallback(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* outCount);
