// A status line along the bottom of a window that prints while it stands over the main frame's
// status bar (a maximised dialog): it says what becomes of each print job while the window is
// open, as the main frame's status bar does: the job's start, then the file written, the printer
// and the number its queue gave the job, or why it did not reach its printer
// (platform/gdi/PdfPrinterOutput.h).
//
//     m_status.Create(m_hWnd, IDC_STATUS);  // when the dialog is made
//     const int below = m_status.Place();   // when it is sized: the room the line takes
#pragma once

#include "platform/ui/Window.h"

#include <string>

namespace ui {

class PrintJobStatusLine {
public:
    PrintJobStatusLine() = default;
    ~PrintJobStatusLine();
    PrintJobStatusLine(const PrintJobStatusLine&) = delete;
    PrintJobStatusLine& operator=(const PrintJobStatusLine&) = delete;

    // Makes the line (a status bar with its parent's font) along the parent's bottom. With
    // `listen` it says every print job from now on; without, its owner says what it will (Say).
    bool Create(HWND parent, int id, bool listen = true);
    HWND Window() const { return m_window; }
    // Lines the parent's bottom again; the height it takes there (0 without a line).
    int Place();
    void Say(const std::string& text);
    // Stops listening; the window goes with its parent.
    void Release();

private:
    HWND m_window = nullptr;
    int m_startedHandler = 0;
    int m_endedHandler = 0;
};

} // namespace ui
