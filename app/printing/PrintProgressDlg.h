// The own report's print loop pieces: the modeless progress dialog (animation, bar, percentage,
// page line with the time left, device line, Cancel), the process-wide user-abort flag it sets,
// the abort procedure that keeps messages moving between pages, and the window-free rules of the
// page range and the progress texts.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Dialog.h"

#include <functional>

class CPrintProgressDlg : public CDialog {
public:
    // Creates the dialog at once, without a parent; clears the user-abort flag.
    CPrintProgressDlg();
    ~CPrintProgressDlg() override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR id);

private:
    int m_nFrame = 0;
};

// Set by the progress dialog's Cancel.
bool PrintUserAborted();

// Lets queued messages through while the user has not cancelled; false when the application
// quits or the user cancelled.
BOOL PrintAbortProc();

// The pages of a run: from start, by step, until end (not printed); total pages.
struct OwnPrintRange {
    UINT start = 1;
    UINT end = 2;
    int step = 1;
    UINT total = 1;
};
OwnPrintRange OwnPrintPages(UINT fromPage, UINT toPage, UINT minPage, UINT maxPage);

// "%d %%" of the pages printed.
CString PrintPercentText(UINT printed, UINT total);
// The time left before printing page `printed` of `total`, with the average page time so far:
// "??" before the first page is timed, seconds, or minutes and seconds.
CString PrintTimeLeftText(UINT printed, UINT total, DWORD averageMilliseconds);

// Tests watch the loop: called after every page is sent, with the page's number.
void SetOwnPrintPageHook(std::function<void(UINT page)> hook);
void OwnPrintPageSent(UINT page);
