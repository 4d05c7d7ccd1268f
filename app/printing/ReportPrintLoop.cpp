// The own report's print loop: the print dialog on the report's own print info, then the pages
// sent one by one to the spooler while a modeless progress dialog shows how far the job is and
// lets the user cancel between pages.

#include "app/printing/OwnReportIds.h"
#include "app/printing/PrintProgressDlg.h"
#include "app/printing/Report.h"

#include "platform/base/Clock.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Printing.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Progress.h"

#include <memory>

namespace {

// The main window is disabled while the loop runs and always enabled again.
class DisabledMainWindow {
public:
    // Takes the main window once; the destructor tests its handle again, so a window destroyed
    // meanwhile is left alone.
    DisabledMainWindow() : m_main(AfxGetMainWnd()) {
        if (m_main && m_main->m_hWnd)
            m_main->EnableWindow(FALSE);
    }
    ~DisabledMainWindow() {
        if (m_main && m_main->m_hWnd)
            m_main->EnableWindow(TRUE);
    }
    // A copy's destructor would enable the main window while the loop still runs.
    DisabledMainWindow(const DisabledMainWindow&) = delete;
    DisabledMainWindow& operator=(const DisabledMainWindow&) = delete;

private:
    CWnd* m_main;
};

} // namespace

// Uses the middle title part, then the file name, then a fixed word. Macros are expanded with no
// print info, since no page is current yet.
CString Report::PrintJobName() const {
    CString title = m_title.m_parts[1].m_strText;
    ExpandMacros(title, nullptr);
    title.TrimLeft();
    title.TrimRight();
    if (!title.IsEmpty())
        return title;
    return m_strFileName.IsEmpty() ? CString("报表") : m_strFileName;
}

// The print info is kept in the report and reused by the next call. TRUE means the print dialog
// was accepted, not that pages came out: PrintLoop may still end early.
BOOL Report::PrintDirect() {
    if (!m_pPrintInfo)
        m_pPrintInfo = std::make_unique<CPrintInfo>();
    if (!PreparePrinting(m_pPrintInfo.get()))
        return FALSE;
    PrintLoop(m_pPrintInfo.get());
    return TRUE;
}

// Runs BeginPrinting on a temporary printer context just to get a page count for the dialog.
// Without a printer the range already in the info stands.
void Report::OfferPages(CPrintInfo* info) {
    info->m_pPD->m_pd.Flags &= ~DWORD(PD_NOPAGENUMS);
    CWinApp* app = AfxGetApp();
    CDC printer;
    if (!app || !app->CreatePrinterDC(printer))
        return;
    printer.m_bPrinting = TRUE;
    BeginPrinting(&printer, info);
    ::DeleteDC(printer.Detach());
}

BOOL Report::PreparePrinting(CPrintInfo* info) {
    OfferPages(info);
    if (info->GetMinPage() > info->GetMaxPage())
        info->SetMaxPage(info->GetMinPage());
    PRINTDLG& pd = info->m_pPD->m_pd;
    pd.nFromPage = WORD(info->GetMinPage());
    pd.nToPage = WORD(info->GetMaxPage());
    pd.nMinPage = WORD(info->GetMinPage());
    CWinApp* app = AfxGetApp();
    // An accepted dialog without a device context also fails, because PrintLoop attaches that
    // handle.
    if (!app || app->DoPrintDialog(info->m_pPD.get()) != IDOK || !pd.hDC)
        return FALSE;
    info->m_nNumPreviewPages = UINT(app->m_nNumPreviewPages);
    info->m_strPageDesc = AfxLoadString(AFX_IDS_PREVIEWPAGEDESC);
    return TRUE;
}

// With a maximum of 0xFFFF, page 1 passes and page 2 stops the loop; with a maximum of 12 every
// page passes.
BOOL Report::ContinuePrinting(CPrintInfo* info) const {
    return !(info->GetMaxPage() == 0xFFFF && info->m_nCurPage != 1);
}

void Report::PrintLoop(CPrintInfo* info) {
    CPrintDialog& dialog = *info->m_pPD;
    const CString jobName = PrintJobName();
    CString output;
    CString port = dialog.GetPortName();
    // The output path goes to the spooler and the port only to the progress text. For an ordinary
    // printer the output stays empty.
    if (dialog.PrintToFile()) {
        CFileDialog fileDialog(FALSE, AfxLoadString(AFX_IDS_PRINTDEFAULTEXT),
                               AfxLoadString(AFX_IDS_PRINTDEFAULT),
                               OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               AfxLoadString(AFX_IDS_PRINTFILTER));
        fileDialog.SetTitle(AfxLoadString(AFX_IDS_PRINTCAPTION));
        if (fileDialog.DoModal() != IDOK)
            return;
        output = port = fileDialog.GetPathName();
    } else if (dialog.GetDeviceName() == gdi::kPdfPrinterName) {
        output = gdi::PdfPrinterOutputPath(jobName.str()).c_str();
        port = output;
    }
    DOCINFO document;
    document.lpszDocName = jobName;
    // A null output sends the job to the printer's own port. The document borrows both strings, so
    // they must outlive StartDoc.
    document.lpszOutput = output.IsEmpty() ? nullptr : output.c_str();

    CDC dc;
    dc.Attach(dialog.m_pd.hDC);
    dc.m_bPrinting = TRUE;
    info->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info->m_rectDraw);
    // The layout is computed again because the chosen printer may differ in resolution and paper
    // from the one OfferPages measured.
    BeginPrinting(&dc, info);

    DisabledMainWindow disabled;
    CPrintProgressDlg progress;
    CString caption;
    caption.Format("正在打印 %s ..", jobName.c_str());
    progress.SetWindowText(caption);
    CString deviceLine;
    deviceLine.Format("正在 %s 上打印 %s（%s）..", dialog.GetDeviceName().c_str(), jobName.c_str(),
                      port.c_str());
    progress.SetDlgItemText(IDC_PRINT_DEVICE_LINE, deviceLine);
    progress.ShowWindow(SW_SHOW);
    progress.UpdateWindow();

    if (dc.StartDoc(&document) == SP_ERROR) {
        progress.DestroyWindow();
        dc.Detach();
        AfxShowStartDocFailure(document);
        return;
    }
    const OwnPrintRange range = OwnPrintPages(dialog.m_pd.nFromPage, dialog.m_pd.nToPage,
                                              info->GetMinPage(), info->GetMaxPage());
    // The bar counts pages sent, not page numbers: a job starting at page 5 still begins at 1.
    progress.SendDlgItemMessage(IDC_PRINT_PROGRESS_BAR, PBM_SETRANGE32, 0, LPARAM(range.total));
    progress.SendDlgItemMessage(IDC_PRINT_PROGRESS_BAR, PBM_SETPOS, 0, 0);
    const ULONGLONG started = GetTickCount64();
    DWORD average = 0;
    UINT printed = 0;
    bool aborted = false;
    bool pageFailed = false; // a page could not be started or ended, as against a cancel
    // The signed step lets pages run downwards too, hence the test for inequality: the end must be
    // hit exactly.
    for (UINT page = range.start; page != range.end; page = UINT(int(page) + range.step)) {
        ++printed;
        progress.SendDlgItemMessage(IDC_PRINT_PROGRESS_BAR, PBM_SETPOS, WPARAM(printed), 0);
        progress.SetDlgItemText(IDC_PRINT_PERCENT, PrintPercentText(printed, range.total));
        info->m_nCurPage = page;
        // Leaving here does not set aborted, so the pages already sent are still ended as a normal
        // job.
        if (!ContinuePrinting(info))
            break;
        CString pageLine;
        pageLine.Format("第 %u 页，共 %u 页，剩余时间 %s ..", printed, range.total,
                        PrintTimeLeftText(printed, range.total, average).c_str());
        progress.SetDlgItemText(IDC_PRINT_PAGE_LINE, pageLine);
        info->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info->m_rectDraw);
        if (dc.StartPage() < 0) {
            aborted = pageFailed = true;
            break;
        }
        // PrintPage leaves the background mode transparent; restoring the context keeps such
        // changes from reaching the next page.
        const int saved = dc.SaveDC();
        PrintPage(&dc, info);
        dc.RestoreDC(saved);
        if (dc.EndPage() < 0) {
            aborted = pageFailed = true;
            break;
        }
        // Reached only after EndPage succeeds and before the cancel check, so a page finished just
        // before a cancel is still reported.
        OwnPrintPageSent(page);
        if (!PrintAbortProc()) {
            aborted = true;
            break;
        }
        // Mean milliseconds per page: 6000 elapsed after 3 pages gives 2000. It is 0 while the
        // first page's text is built.
        average = DWORD((GetTickCount64() - started) / printed);
    }
    // The progress dialog goes before what is said of the job's end; a job the user cancelled
    // is said by the status bar alone.
    progress.DestroyWindow();
    if (aborted)
        AfxAbortPrintDoc(dc, pageFailed);
    else
        AfxEndPrintDoc(dc);
    // The handle came from the print dialog, so it is released from dc before dc is destroyed, as
    // on the StartDoc failure path.
    dc.Detach();
}
