/*
 * Puts a status bar along a window's bottom and feeds it from two print-job handlers, one for a
 * job's start and one for its end, whose text goes through Say. The destructor and a repeated
 * Create both go through Release, which unregisters the handlers.
 */
#include "platform/ui/PrintJobStatusLine.h"

#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/ui/Controls/StatusBar.h"

namespace ui {

PrintJobStatusLine::~PrintJobStatusLine() {
    Release();
}

bool PrintJobStatusLine::Create(HWND parent, int id, bool listen) {
    Release();
    m_window = ::CreateWindowEx(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    if (!m_window)
        return false;
    ::SendMessage(m_window, WM_SETFONT, ::SendMessage(parent, WM_GETFONT, 0, 0), FALSE);
    if (!listen)
        return true;
    m_startedHandler = gdi::AddPrintJobStartedHandler(
        [this](const std::string& printer, const std::string& title) {
            Say(gdi::PrintJobStartedText(printer, title));
        });
    m_endedHandler = gdi::AddPrintJobEndedHandler(
        [this](const gdi::PrintJobOutcome& outcome) { Say(gdi::PrintJobOutcomeText(outcome)); });
    return true;
}

int PrintJobStatusLine::Place() {
    // The bar is destroyed with its parent while m_window keeps the old handle, hence the IsWindow
    // test here and in Say.
    if (!m_window || !::IsWindow(m_window))
        return 0;
    // The line takes its own height along its parent's bottom whenever it is sized.
    ::SendMessage(m_window, WM_SIZE, 0, 0);
    RECT line;
    ::GetWindowRect(m_window, &line);
    return int(line.bottom - line.top);
}

void PrintJobStatusLine::Say(const std::string& text) {
    if (m_window && ::IsWindow(m_window))
        ::SetWindowText(m_window, text.c_str());
}

// The handlers capture this object, so they have to be removed before it goes.
void PrintJobStatusLine::Release() {
    gdi::RemovePrintJobStartedHandler(m_startedHandler);
    gdi::RemovePrintJobEndedHandler(m_endedHandler);
    m_startedHandler = m_endedHandler = 0;
    m_window = nullptr;
}

} // namespace ui
