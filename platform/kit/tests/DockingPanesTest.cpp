// Docking panes of a document's child frame: created by id at the right and bottom edges, one
// attached to another as a tab, shown and closed with the notifications before each, resized by
// their edge, and their places kept in the profile.

#include "KitTestSupport.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/kit/DockingPanes.h"
#include "platform/mfc/FrameworkIds.h"

using namespace kittest;

namespace {

// What the frame heard: "show:129", "close:112" ...; with the pane's state at that moment.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// A child frame with the three panes of a budget document's frame: all closed at first, each
// given its window when first shown.
class CPaneFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CPaneFrame)
public:
    CXTPDockingPaneManager panes;
    bool keepOpen = false; // refuse closing

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT create) {
        if (CMDIChildWnd::OnCreate(create) == -1)
            return -1;
        panes.InstallDockingPanes(this);
        panes.SetTheme(5);
        CXTPDockingPane* editor = panes.CreatePane(ID_PANE_LIBRARY, CRect(0, 0, 200, 120), xtpPaneDockRight);
        CXTPDockingPane* notes = panes.CreatePane(ID_PANE_NOTES, CRect(0, 0, 200, 190), xtpPaneDockBottom);
        CXTPDockingPane* third =
            panes.CreatePane(ID_PANE_EDITOR, CRect(0, 0, 200, 190), xtpPaneDockBottom, notes);
        if (!editor || !notes || !third)
            return -1;
        for (CXTPDockingPane* pane : {editor, notes, third})
            pane->SetOptions(xtpPaneNoHideable);
        panes.AttachPane(third, notes);
        panes.ClosePane(ID_PANE_EDITOR);
        panes.ClosePane(ID_PANE_NOTES);
        panes.ClosePane(ID_PANE_LIBRARY);
        return 0;
    }

    LRESULT OnDockingPaneNotify(WPARAM code, LPARAM lParam) {
        auto* pane = reinterpret_cast<CXTPDockingPane*>(lParam);
        Heard().push_back((code == XTP_DPN_SHOWWINDOW ? "show:" : "close:") +
                          std::to_string(pane->GetID()) + (pane->IsClosed() ? "" : " open"));
        if (code == XTP_DPN_CLOSEPANE)
            return keepOpen ? XTP_ACTION_NOCLOSE : 0;
        if (!pane->GetChild()) {
            auto* content = new CWnd; // deleted with its window below
            content->CreateEx(WS_EX_CLIENTEDGE, "EDIT", nullptr, WS_CHILD | WS_VISIBLE, CRect(),
                              this, 0);
            m_contents.emplace_back(content);
            pane->Attach(content);
        }
        return TRUE;
    }

    std::vector<std::unique_ptr<CWnd>> m_contents;
};

IMPLEMENT_DYNCREATE(CPaneFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CPaneFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, &CPaneFrame::OnDockingPaneNotify)
END_MESSAGE_MAP()

class DockingPanesTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        childFrameClass = RUNTIME_CLASS(CPaneFrame);
        ASSERT_TRUE(ShowMainFrame<CKitMainFrame>());
    }

    CPaneFrame* NewFrame() {
        CKitDoc* document = NewDocument();
        if (!document)
            return nullptr;
        auto* frame = dynamic_cast<CPaneFrame*>(ViewOf(document)->GetParentFrame());
        frame->MDIMaximize();
        driver.Pump();
        Heard().clear();
        return frame;
    }

    // A new frame with the library pane shown; the window around the pane (its place).
    CWnd* ShowLibraryPane(CPaneFrame*& frame) {
        frame = NewFrame();
        if (!frame)
            return nullptr;
        frame->panes.ShowPane(ID_PANE_LIBRARY);
        return frame->panes.FindPane(ID_PANE_LIBRARY)->GetChild()->GetParent();
    }

    // The pane's place in the frame's client coordinates (empty when it does not show).
    static CRect PlaceOf(CPaneFrame* frame, UINT id) {
        CXTPDockingPane* pane = frame->panes.FindPane(id);
        CWnd* child = pane ? pane->GetChild() : nullptr;
        if (!child || !child->IsWindowVisible())
            return CRect();
        CWnd* place = child->GetParent();
        CRect rect;
        place->GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    static CRect ViewPlace(CPaneFrame* frame) {
        CRect rect;
        frame->GetActiveView()->GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(DockingPanesTest, PanesStartClosedAndShowWhereTheyAreDocked) {
    CPaneFrame* frame = NewFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->panes.GetPaneCount(), 3);
    for (UINT id : {ID_PANE_LIBRARY, ID_PANE_NOTES, ID_PANE_EDITOR})
        EXPECT_TRUE(frame->panes.IsPaneClosed(id)) << id;
    EXPECT_EQ(frame->panes.FindPane(ID_PANE_NOTES)->GetTitle(), "说明");
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(ViewPlace(frame), client);

    frame->panes.ShowPane(ID_PANE_LIBRARY);
    // The frame heard before the pane opened, and gave it its window then.
    EXPECT_EQ(Heard(), std::vector<std::string>{"show:112"});
    const CRect right = PlaceOf(frame, ID_PANE_LIBRARY);
    EXPECT_EQ(right.right, client.right);
    EXPECT_EQ(right.Width(), 200);
    EXPECT_EQ(right.Height(), client.Height());
    EXPECT_EQ(ViewPlace(frame).right, right.left);

    frame->panes.ShowPane(ID_PANE_NOTES);
    const CRect bottom = PlaceOf(frame, ID_PANE_NOTES);
    EXPECT_EQ(bottom.Height(), 190);
    EXPECT_EQ(bottom.bottom, client.bottom);
    EXPECT_EQ(ViewPlace(frame), CRect(0, 0, right.left, bottom.top));
}

// A frame made small keeps room for its view: each pane's place takes at most half of what is
// left at its edge, none lies over another, and their sizes come back with the room.
TEST_F(DockingPanesTest, InASmallFramePanesGiveUpRoomAndTakeItBack) {
    CPaneFrame* frame = NewFrame();
    ASSERT_TRUE(frame);
    frame->panes.ShowPane(ID_PANE_LIBRARY);
    frame->panes.ShowPane(ID_PANE_NOTES);
    CWnd* main = AfxGetMainWnd();
    for (const CSize size : {CSize(320, 300), CSize(800, 600)}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        main->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        driver.Pump();
        CRect client;
        frame->GetClientRect(&client);
        const CRect right = PlaceOf(frame, ID_PANE_LIBRARY);
        const CRect bottom = PlaceOf(frame, ID_PANE_NOTES);
        const CRect view = ViewPlace(frame);
        const bool small = size.cx < 400;
        EXPECT_EQ(right.Width(), small ? client.Width() / 2 : 200);
        EXPECT_EQ(bottom.Height(), small ? (client.Height() / 2) : 190);
        EXPECT_EQ(view, CRect(0, 0, right.left, bottom.top));
        EXPECT_GE(view.Height(), bottom.Height());
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&right, &bottom));
    }
}

TEST_F(DockingPanesTest, AnAttachedPaneIsATabOfTheOthersPlace) {
    CPaneFrame* frame = NewFrame();
    ASSERT_TRUE(frame);
    frame->panes.ShowPane(ID_PANE_NOTES);
    frame->panes.ShowPane(ID_PANE_EDITOR);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"show:129", "show:130"}));
    CXTPDockingPane* notes = frame->panes.FindPane(ID_PANE_NOTES);
    CXTPDockingPane* editor = frame->panes.FindPane(ID_PANE_EDITOR);
    EXPECT_TRUE(editor->IsSelected());
    EXPECT_FALSE(notes->IsSelected());
    EXPECT_FALSE(notes->GetChild()->IsWindowVisible());
    EXPECT_EQ(notes->GetChild()->GetParent(), editor->GetChild()->GetParent());
    EXPECT_EQ(editor->GetDirection(), xtpPaneDockBottom);

    // The tabs run along the place's bottom, the first for the first pane.
    CWnd* place = editor->GetChild()->GetParent();
    CRect inside;
    place->GetClientRect(&inside);
    driver.Click(place->m_hWnd, CPoint(10, inside.bottom - 5));
    EXPECT_TRUE(notes->IsSelected());
    EXPECT_TRUE(notes->GetChild()->IsWindowVisible());
    EXPECT_FALSE(editor->GetChild()->IsWindowVisible());

    // Closing one tab leaves the other in the place.
    frame->panes.ClosePane(ID_PANE_NOTES);
    EXPECT_TRUE(editor->IsSelected());
    EXPECT_TRUE(editor->GetChild()->IsWindowVisible());
}

TEST_F(DockingPanesTest, TheCloseButtonAsksTheFrameFirst) {
    CPaneFrame* frame = nullptr;
    CWnd* place = ShowLibraryPane(frame);
    ASSERT_TRUE(place);
    CRect inside;
    place->GetClientRect(&inside);
    const CPoint closeButton(inside.right - 10, 10);

    frame->keepOpen = true;
    driver.Click(place->m_hWnd, closeButton);
    EXPECT_FALSE(frame->panes.IsPaneClosed(ID_PANE_LIBRARY));
    frame->keepOpen = false;
    driver.Click(place->m_hWnd, closeButton);
    EXPECT_TRUE(frame->panes.IsPaneClosed(ID_PANE_LIBRARY));
    // Each time the frame heard while the pane was still open.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"show:112", "close:112 open", "close:112 open"}));
    EXPECT_FALSE(place->IsWindowVisible());
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(ViewPlace(frame), client);
}

// On a screen at 200 % the close button is as large as the caption around it: a click on its
// middle closes the pane.
TEST_F(DockingPanesTest, OnAScaledScreenTheCloseButtonTakesItsScaledSize) {
    struct ScaleForTheTest {
        ScaleForTheTest() { gdi::SetDisplayDpi(192); }
        ~ScaleForTheTest() { gdi::SetDisplayDpi(gdi::kScreenDpi); }
    } scale;
    CPaneFrame* frame = nullptr;
    CWnd* place = ShowLibraryPane(frame);
    ASSERT_TRUE(place);
    CRect inside;
    place->GetClientRect(&inside);
    driver.Click(place->m_hWnd, CPoint(inside.right - 20, 20));
    EXPECT_TRUE(frame->panes.IsPaneClosed(ID_PANE_LIBRARY));
}

TEST_F(DockingPanesTest, PlacesComeBackFromTheProfile) {
    CPaneFrame* frame = NewFrame();
    ASSERT_TRUE(frame);
    frame->panes.ShowPane(ID_PANE_LIBRARY);
    frame->panes.ShowPane(ID_PANE_NOTES);
    frame->panes.ShowPane(ID_PANE_EDITOR);
    frame->panes.ShowPane(ID_PANE_NOTES);
    // The user drags the right pane's edge 50 pixels to the left.
    CWnd* place = frame->panes.FindPane(ID_PANE_LIBRARY)->GetChild()->GetParent();
    driver.Drag(place->m_hWnd, CPoint(1, 100), CPoint(-49, 100));
    EXPECT_EQ(PlaceOf(frame, ID_PANE_LIBRARY).Width(), 250);
    ASSERT_TRUE(frame->panes.SaveState("Panes"));

    CPaneFrame* second = NewFrame();
    ASSERT_TRUE(second);
    Heard().clear();
    EXPECT_TRUE(second->panes.LoadState("Panes"));
    EXPECT_EQ(PlaceOf(second, ID_PANE_LIBRARY).Width(), 250);
    EXPECT_TRUE(second->panes.FindPane(ID_PANE_NOTES)->IsSelected());
    EXPECT_FALSE(second->panes.IsPaneClosed(ID_PANE_EDITOR));
    // Within a place the selected tab is shown last.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"show:130", "show:112", "show:129"}));
}

TEST_F(DockingPanesTest, ValuesThatAreNotAPanesPlaceAreLeftAlone) {
    for (const char* value : {"0,250", "0,250,1,1", "x,250,1", "0,-250,1", "2,250,1", "0, 250,1"}) {
        SCOPED_TRACE(value);
        app.WriteProfileString("Panes", "Pane112", value);
        CPaneFrame* frame = NewFrame();
        ASSERT_TRUE(frame);
        EXPECT_FALSE(frame->panes.LoadState("Panes"));
        EXPECT_TRUE(frame->panes.IsPaneClosed(ID_PANE_LIBRARY));
        frame->MDIDestroy();
    }
}

} // namespace
