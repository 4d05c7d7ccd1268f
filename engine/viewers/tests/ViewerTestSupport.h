// What the viewer tests share: a report of the page tests (PageTestSupport.h) and a host window
// with a control site in which a viewer is placed as the application places it; a sink that
// records the viewer's events; the test driver that clicks, types and answers dialogs.
#pragma once

#include "engine/generate/tests/PageTestSupport.h"

#include "fvegn30/FVViewers.h"

#include "platform/com/ControlHost.h"
#include "platform/com/tests/ControlHostDoubles.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <vector>

namespace fvtest {

// Every event of a viewer with its arguments in call order.
class ViewerEventSink : public CDispatchSink {
public:
    explicit ViewerEventSink(REFIID events) : CDispatchSink(events) {}

    struct Event {
        DISPID id;
        std::vector<CComVariant> arguments;
    };
    std::vector<Event> events;

    int Count(DISPID id) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [id](const Event& e) { return e.id == id; }));
    }
    // The ids in order, leaving out mouse moves (a test rarely cares for them).
    std::vector<DISPID> Ids() const {
        std::vector<DISPID> ids;
        for (const Event& e : events)
            if (e.id != DISPID_FVVIEWER_MOUSEMOVE)
                ids.push_back(e.id);
        return ids;
    }
    const Event* Last(DISPID id) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS* params) override {
        Event event{id, {}};
        for (UINT i = 0; params && i < params->cArgs; ++i)
            event.arguments.emplace_back(*DispArgument(params, i));
        events.push_back(std::move(event));
        return S_OK;
    }
};

// A top-level window that hosts one control through a recording site.
class ViewerHost {
public:
    explicit ViewerHost(SIZE size = SIZE{800, 600}) {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ViewerTestHost";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "ViewerTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, size.cx,
                                size.cy, nullptr, nullptr, nullptr, nullptr);
        CreateComObject(&site);
    }
    ~ViewerHost() {
        if (hosted)
            hosted->SetControlSite(nullptr);
    }
    ViewerHost(const ViewerHost&) = delete;
    ViewerHost& operator=(const ViewerHost&) = delete;

    // Places the control over the whole window.
    HRESULT Host(IUnknown* control, IPropertyBag* properties = nullptr) {
        RECT client;
        GetClientRect(window, &client);
        return HostControl(control, site, properties, window, client, &hosted);
    }

    HWND window = nullptr;
    CComPtr<CRecordingSite> site;
    CComPtr<IHostedControl> hosted;
};

// Advises a sink on an object's connection point for the events.
inline DWORD AdviseSink(IUnknown* source, REFIID events, IUnknown* sink) {
    CComPtr<IConnectionPointContainer> container;
    source->QueryInterface(&container);
    CComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(events, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

// The centre of a toolbar button in the toolbar's client area.
inline POINT ToolbarButtonCentre(HWND toolbar, UINT command) {
    RECT rect{0, 0, 0, 0};
    SendMessage(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&rect));
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace fvtest
