// The report's output entry points: printing with or without the print dialog, loop printing
// (several data runs printed as one document), the About box and the page break a handler asks
// for. Preview is in engine/viewers/PrintPreviewDialog.cpp, export in ReportExport.cpp.
#include "engine/generate/OutputJob.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/OutParameters.h"
#include "engine/output/PrintDocument.h"
#include "engine/output/Printer.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <string>

namespace fvegn {

HRESULT CFolvoReport::Print(BOOL showPrintDialog) {
    return PrintEx(fvpgsAll, showPrintDialog);
}

HRESULT CFolvoReport::PrintEx(FVPrintGenerateStyle style, BOOL showPrintDialog) {
    // A handler may let the report go while it prints.
    CComPtr<IFolvoReport> self(this);
    m_printFailure.Empty();
    HRESULT result = E_FAIL;
    if (!FVReuse::GuardEntryPoint([&] { result = PrintPages(style, showPrintDialog); }))
        return E_FAIL;
    return result;
}

HRESULT CFolvoReport::PrintPages(FVPrintGenerateStyle style, BOOL showPrintDialog) {
    if (!m_printer->CheckPrinter(true))
        return S_OK;
    CFVOutputJob& job = *m_outputJob;
    if (job.IsRunning() || m_printDocument)
        return E_FAIL;
    SHORT hasPages = 0;
    job.IsGenerated(&hasPages);
    FVPrintRangeType range = fvprtAllPages;
    m_printer->get_PrintRangeType(&range);
    // Without a dialog to choose other pages every page prints as it is made; the dialog needs
    // the page count first.
    if (!hasPages && range == fvprtAllPages && !showPrintDialog)
        return PrintAsGenerated(style);
    // Pages a viewer generated are printed and left in place; others are made for the print.
    const bool generated = !hasPages;
    if (!generated && !job.PagesFailure().IsEmpty()) {
        // The pages of a run that failed are not the report: nothing prints, and the reason is
        // told again.
        FVReuse::ShowMessage(job.PagesFailure(), FVReuse::MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    HRESULT result = S_OK;
    if (generated) {
        PrepareData();
        result = job.Generate(style);
        UnprepareData();
        // A run that failed said why; nothing prints.
        if (SUCCEEDED(result) && job.LastRunFailed())
            result = E_FAIL;
    }
    m_printer->put_PageCount(static_cast<SHORT>(std::min(job.GetPageCount(), 32767)));
    if (SUCCEEDED(result)) {
        BOOL confirmed = TRUE;
        if (showPrintDialog)
            m_printer->PrintDialog(&confirmed);
        if (!confirmed) {
            if (generated)
                job.FreePages();
            return S_OK;
        }
        result = E_FAIL;
        CFVPrintDocument document;
        if (document.Start(*m_printer, m_title)) {
            document.PrintSelectedPages(job);
            result = document.End() ? S_OK : E_FAIL;
        }
        if (FAILED(result))
            SayPrintFailure(document.LastFailure().text, document.LastFailure().show);
    }
    if (generated)
        job.FreePages();
    return result;
}

HRESULT CFolvoReport::PrintAsGenerated(FVPrintGenerateStyle style) {
    // Every page prints: each goes to the printer as soon as it is made, so a print of
    // thousands of pages keeps one page at a time.
    CFVPrintDocument document;
    if (!document.Start(*m_printer, m_title)) {
        SayPrintFailure(document.LastFailure().text, document.LastFailure().show);
        return E_FAIL;
    }
    CFVOutputJob& job = *m_outputJob;
    int number = 0;
    PrepareData();
    job.GenerateInto(
        style, [&](CFVPageEntry&& page) { document.PrintNumberedPage(++number, page.Metafile()); });
    UnprepareData();
    job.FreePages();
    m_printer->put_PageCount(static_cast<SHORT>(std::min(number, 32767)));
    // A run that failed said why; the pages it printed before are discarded with the document,
    // so it leaves no file and no job.
    if (job.LastRunFailed()) {
        document.Abort();
        return E_FAIL;
    }
    if (document.End())
        return S_OK;
    SayPrintFailure(document.LastFailure().text, document.LastFailure().show);
    return E_FAIL;
}

HRESULT CFolvoReport::BeginLoopPrint(FVPrintGenerateStyle style, BOOL* succeeded) {
    if (succeeded)
        *succeeded = FALSE;
    CComPtr<IFolvoReport> self(this);
    m_printFailure.Empty();
    if (!m_printer->CheckPrinter(true) || IsRunOpen() || m_printDocument)
        return S_OK;
    CFVOutputJob& job = *m_outputJob;
    SHORT hasPages = 0;
    job.IsGenerated(&hasPages);
    if (hasPages || job.IsRunning())
        return S_OK;
    auto document = std::make_unique<CFVPrintDocument>();
    if (!document->Start(*m_printer, m_title)) {
        SayPrintFailure(document->LastFailure().text, document->LastFailure().show);
        return S_OK;
    }
    if (FAILED(job.BeginLoopPrint(style))) {
        // Nothing is left open after a failed start.
        document->Abort();
        return S_OK;
    }
    m_printDocument = std::move(document);
    if (succeeded)
        *succeeded = TRUE;
    return S_OK;
}

HRESULT CFolvoReport::LoopPrint() {
    if (!m_printDocument)
        return E_FAIL;
    // The document of a loop that had a run fail is discarded at its end: later runs print
    // nothing, and say nothing more.
    if (m_outputJob->FailedLoopRun() != 0)
        return E_FAIL;
    CComPtr<IFolvoReport> self(this);
    PrepareData();
    const HRESULT hr = m_outputJob->LoopPrint();
    UnprepareData();
    return hr;
}

HRESULT CFolvoReport::EndLoopPrint() {
    if (!m_printDocument)
        return S_OK;
    CComPtr<IFolvoReport> self(this);
    // The job ends first, so that a last, partly filled sheet is closed before it prints.
    CFVOutputJob& job = *m_outputJob;
    const bool closed = SUCCEEDED(job.EndLoopPrint());
    std::unique_ptr<CFVPrintDocument> document = std::move(m_printDocument);
    // One document holds every run: a set with a report missing or cut short is not printed at
    // all, so no file or job looks like the whole set.
    if (const int failed = job.FailedLoopRun(); failed != 0 || !closed) {
        document->Abort();
        job.FreePages();
        if (failed != 0)
            FVReuse::ShowMessage(
                FVReuse::FormatMessageText(
                    FVReuse::LoadModuleString(FVReuse::IDS_FV_LOOP_PRINT_DISCARDED),
                    std::to_string(failed).c_str()),
                FVReuse::MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    document->PrintSelectedPages(job);
    const bool ended = document->End();
    // The pages were made for this print: the next loop print starts afresh.
    job.FreePages();
    if (ended)
        return S_OK;
    SayPrintFailure(document->LastFailure().text, document->LastFailure().show);
    return E_FAIL;
}

void CFolvoReport::SayPrintFailure(const CString& text, bool show) {
    m_printFailure = text;
    if (show && m_showPrintFailure && !text.IsEmpty())
        FVReuse::ShowMessage(text, FVReuse::MB_ICONEXCLAMATION);
}

HRESULT CFolvoReport::get__PrintFailure(BSTR* text) {
    return CopyText(m_printFailure, text);
}

HRESULT CFolvoReport::get__ShowPrintFailure(BOOL* show) {
    return CopyValue(BOOL{m_showPrintFailure}, show);
}

HRESULT CFolvoReport::put__ShowPrintFailure(BOOL show) {
    m_showPrintFailure = show != FALSE;
    return S_OK;
}

HRESULT CFolvoReport::ForceNewPage() {
    if (m_displayMode != fvrdmPrintGenerate || !m_outputJob)
        return E_FAIL;
    return m_outputJob->ForceNewPage();
}

HRESULT CFolvoReport::About() {
    ::MessageBox(GetActiveWindow(), "FolvoReport V3.1.0.1", "关于 FolvoReport V3.1",
                 FVReuse::MB_OK | FVReuse::MB_ICONINFORMATION);
    return S_OK;
}

} // namespace fvegn
