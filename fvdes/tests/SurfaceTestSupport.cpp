/*
 * Runs the designer control in a real window for tests and works it with simulated clicks and
 * keys. A HostedDesigner builds the window, the site, the control and an event sink in that order,
 * and its destructor takes the hosting down again. The methods in between share its driver: they
 * find an Inspector row or canvas spot, turn it into client coordinates and click or type there.
 * Free helpers load the forms of the program folder and look up elements of a model.
 */
#include "SurfaceTestSupport.h"

#include "fvdes/model/Bands.h"
#include "fvdes/model/Inspector.h"

#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyBag.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fvdestest {

namespace {

// Keeps the DISPIDs in the order they were fired; the arguments are dropped.
class SurfaceEventSink : public CDispatchSink {
public:
    SurfaceEventSink() : CDispatchSink(DIID__IFVDesignerEvents) {}
    std::vector<DISPID> events;

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS*) override {
        events.push_back(id);
        return S_OK;
    }
};

} // namespace

// Null only when the engine gives no report. A failed load marks the test as failed but still
// returns the report.
CComPtr<IFolvoReport> ShippedForm(const char* file) {
    CComPtr<IFolvoReport> report = NewReport();
    if (!report)
        return report;
    const std::string path = (ProgramFolder() / "report" / file).string();
    BOOL loaded = FALSE;
    EXPECT_EQ(report->LoadFromFile(CComBSTR(std::string_view(path)), &loaded), S_OK);
    EXPECT_TRUE(loaded) << path;
    return report;
}

fvdes::CFVDesignElement* ElementNamed(fvdes::CFVReportDesign& root, const char* name) {
    fvdes::CFVDesignElement* found = nullptr;
    // The walk goes on after a match, so the test of found is what keeps the first one.
    root.ForEachElement([&](fvdes::CFVDesignElement& element) {
        if (!found && element.GetName() == name)
            found = &element;
    });
    return found;
}

void TypeOver(ui::TestDriver& driver, HWND edit, const std::string& text) {
    driver.Click(edit);
    driver.Press(VK_END);
    // The length is read once, before the first key: a text of 5 gets five Backspaces, which reach
    // all of it because End put the caret behind it.
    for (int i = GetWindowTextLength(edit); i > 0; --i)
        driver.Press(VK_BACK);
    driver.Type(text);
}

// Only the folder itself is read, not its subfolders, and the order of the names is unspecified.
std::vector<std::string> ShippedFormFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / "report"))
        if (entry.path().extension() == ".rpt")
            files.push_back(entry.path().filename().string());
    EXPECT_FALSE(files.empty());
    return files;
}

HostedDesigner::HostedDesigner(IFolvoReport* report, SIZE size,
                               std::vector<std::pair<const char*, int>> properties, int dpi) {
    // Set before any window exists, so that all of them are created at this scale.
    EXPECT_TRUE(gdi::SetDisplayDpi(dpi));
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SurfaceTestHost";
    RegisterClass(&wc);
    m_window = CreateWindowEx(0, "SurfaceTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, size.cx,
                              size.cy, nullptr, nullptr, nullptr, nullptr);
    CreateComObject(&m_site);
    fvdes::CFVDesigner* object = nullptr;
    CreateComObject(&object);
    m_designer.Attach(object);
    SurfaceEventSink* sink = nullptr;
    CreateComObject(&sink);
    m_events.Attach(sink);
    CComPtr<IConnectionPointContainer> container;
    m_designer->GetUnknown()->QueryInterface(&container);
    CComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(DIID__IFVDesignerEvents, &point);
    DWORD cookie = 0;
    // Connected before the report is set and the control hosted, so events fired during those
    // steps are recorded too.
    point->Advise(m_events, &cookie);
    CComPtr<IPropertyBag> bag;
    CreatePropertyBag(&bag);
    for (const auto& [name, value] : properties) {
        CComVariant variant(value);
        bag->Write(name, &variant);
    }
    if (report)
        m_designer->put_Report(report);
    RECT client;
    GetClientRect(m_window, &client);
    EXPECT_EQ(HostControl(m_designer->GetUnknown(), m_site, bag, m_window, client, &m_hosted),
              S_OK);
    driver.Pump();
}

// The control's window goes first and then its site, while the references and the host window
// still exist. The screen scale is reset last, when no window depends on it.
HostedDesigner::~HostedDesigner() {
    if (m_hosted) {
        m_hosted->DestroyControlWindow();
        m_hosted->SetControlSite(nullptr);
    }
    m_hosted = nullptr;
    m_designer = nullptr;
    DestroyWindow(m_window);
    gdi::SetDisplayDpi(gdi::kScreenDpi);
}

POINT HostedDesigner::CanvasPointIn(HWND window, POINT canvasPoint) const {
    MapWindowPoints(m_designer->Canvas()->m_hWnd, window, &canvasPoint, 1);
    return canvasPoint;
}

size_t HostedDesigner::OverlayCount() const {
    return ui::OverlayShapes(m_window).size();
}

const std::vector<DISPID>& HostedDesigner::Events() const {
    // The cast holds because the constructor puts nothing but a SurfaceEventSink into m_events.
    return static_cast<SurfaceEventSink*>(m_events.p)->events;
}

HWND HostedDesigner::EditInspectorRow(const char* key) {
    fvdes::CFVPropertyGrid& grid = m_designer->Inspector()->Grid();
    const auto& rows = grid.Rows();
    int target = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item && rows[i].item->Key() == key)
            target = static_cast<int>(i);
    EXPECT_GE(target, 0) << key;
    if (target < 0)
        return nullptr;
    // Apart from any click before, so it is no double click.
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, POINT{24, grid.RowHeight() / 2});
    // Bounded by the row count: a target that never becomes current ends in the failed check
    // below, not in an endless loop.
    for (size_t i = 0; i < rows.size() && grid.CurrentRow() < target; ++i)
        driver.Press(VK_DOWN);
    EXPECT_EQ(grid.CurrentRow(), target) << key;
    driver.Advance(1000);
    // Taken after the key presses, as they may have scrolled the grid. Row 7 at scroll position 5
    // with rows 20 high gives (7 - 5) * 20 + 10 = 50, the middle of the row.
    const int y = (target - grid.ScrollPosition()) * grid.RowHeight() + grid.RowHeight() / 2;
    driver.Click(grid.m_hWnd, POINT{grid.SplitX() + 12, y});
    // The click put the caret into the text: all of it is typed over.
    if (HWND editor = grid.EditorWindow())
        SendMessage(editor, EM_SETSEL, 0, -1);
    return grid.EditorWindow();
}

void HostedDesigner::TypeIntoInspectorRow(const char* key, const std::string& text) {
    // The assertion leaves the method, so without an editor nothing is typed into whatever has the
    // focus.
    ASSERT_NE(EditInspectorRow(key), nullptr) << key;
    driver.Type(text);
    driver.Press(VK_RETURN);
}

std::string HostedDesigner::InspectorRowText(const char* key) {
    for (const auto& row : m_designer->Inspector()->Grid().Rows())
        if (row.item && row.item->Key() == key)
            return row.item->GetText(m_designer->IsNativeUI()).str();
    return "(no row)";
}

void HostedDesigner::ClickStrip(fvdes::CFVPanelElement& panel) {
    const RECT strip = panel.GetStripRect();
    // Apart from any click before, so it is no double click.
    driver.Advance(1000);
    driver.Click(m_designer->Canvas()->m_hWnd, POINT{strip.left + 60, (strip.top + strip.bottom) / 2});
}

void HostedDesigner::ChooseFromBandMenu(HWND band, const char* key) {
    ASSERT_NE(band, nullptr);
    const POINT where{4, 4};
    driver.Advance(1000);
    driver.Click(band, where);
    // Queued before the click that opens the menu, because the key must be typed while the menu is
    // up. The check of PendingSteps at the end shows that this step has run.
    driver.WhenStalled([this, key] {
        ASSERT_NE(ui::ShownMenuWindow(), nullptr);
        driver.Type(key);
    });
    driver.Click(band, where, 1);
    EXPECT_EQ(driver.PendingSteps(), 0u);
}

} // namespace fvdestest
