// The designer hosted in a test window under the test driver (null presenter, virtual clock,
// fake text metrics), for the tests of the design surface, its tools, rulers and panes.
#pragma once

#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"

#include "platform/com/tests/ControlHostDoubles.h"
#include "platform/ui/TestDriver.h"

#include <string>
#include <utility>
#include <vector>

namespace fvdestest {

// A shipped estimate form of the program folder's "report" folder.
CComPtr<IFolvoReport> ShippedForm(const char* file);
// The first element of the name in the model; null when none has it.
fvdes::CFVDesignElement* ElementNamed(fvdes::CFVReportDesign& root, const char* name);
// The edit clicked, its text erased with the keys and the text typed. (Inside a dialog's loop the
// click is taken after the step, so a selection made meanwhile would not last.)
void TypeOver(ui::TestDriver& driver, HWND edit, const std::string& text);
// The file names of every shipped estimate form.
std::vector<std::string> ShippedFormFiles();

class HostedDesigner {
public:
    // The designer with the report, over a host window of the size; the properties are the
    // control's persisted flags as a dialog template gives them; dpi is the desktop's scale the
    // windows are shown at (back to 96 when the designer goes).
    explicit HostedDesigner(IFolvoReport* report, SIZE size = SIZE{900, 600},
                            std::vector<std::pair<const char*, int>> properties = {},
                            int dpi = 96);
    ~HostedDesigner();
    HostedDesigner(const HostedDesigner&) = delete;
    HostedDesigner& operator=(const HostedDesigner&) = delete;

    fvdes::CFVDesigner& Designer() { return *m_designer; }
    fvdes::CFVReportDesign& Root() { return *m_designer->Root(); }
    fvdes::CFVDesignerCore& Core() { return m_designer->Core(); }
    fvdes::CFVLayoutPanel& Panel() { return *m_designer->LayoutPanel(); }
    fvdes::CFVLayoutCanvas& Canvas() { return Panel().Canvas(); }
    fvdes::CFVLayoutScroller& Scroller() { return Panel().Scroller(); }
    HWND HostWindow() const { return m_window; }
    // The point of the canvas in the client coordinates of the window.
    POINT CanvasPointIn(HWND window, POINT canvasPoint) const;
    // The overlay shapes over the host window.
    size_t OverlayCount() const;
    // Events the control fired, by DISPID.
    const std::vector<DISPID>& Events() const;

    ui::TestDriver driver;

    // The Inspector's row of the key made current with the keyboard from its first row, and its
    // value clicked: the row's editor with all its text selected, or null.
    HWND EditInspectorRow(const char* key);
    // The text typed over the row's value, then Enter.
    void TypeIntoInspectorRow(const char* key, const std::string& text);
    // The value the Inspector shows in the row of the key ("(no row)" without one).
    std::string InspectorRowText(const char* key);
    // A panel's title strip clicked on the canvas, as a person selects a band.
    void ClickStrip(fvdes::CFVPanelElement& panel);
    // The band window clicked, then its context menu's item of the key chosen ("u" undoes, "r"
    // redoes).
    void ChooseFromBandMenu(HWND band, const char* key);

private:
    HWND m_window = nullptr;
    CComPtr<CRecordingSite> m_site;
    CComPtr<fvdes::CFVDesigner> m_designer;
    CComPtr<IDispatch> m_events;
    CComPtr<IHostedControl> m_hosted;
};

} // namespace fvdestest
