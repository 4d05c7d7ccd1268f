#include "SurfaceTestSupport.h"

#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

namespace fvdestest {

namespace {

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

HostedDesigner::HostedDesigner(IFolvoReport* report, SIZE size,
                               std::vector<std::pair<const char*, int>> properties) {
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

HostedDesigner::~HostedDesigner() {
    if (m_hosted) {
        m_hosted->DestroyControlWindow();
        m_hosted->SetControlSite(nullptr);
    }
    m_hosted = nullptr;
    m_designer = nullptr;
    DestroyWindow(m_window);
}

POINT HostedDesigner::CanvasPointIn(HWND window, POINT canvasPoint) const {
    MapWindowPoints(m_designer->Canvas()->m_hWnd, window, &canvasPoint, 1);
    return canvasPoint;
}

size_t HostedDesigner::OverlayCount() const {
    return ui::OverlayShapes(m_window).size();
}

const std::vector<DISPID>& HostedDesigner::Events() const {
    return static_cast<SurfaceEventSink*>(m_events.p)->events;
}

} // namespace fvdestest
