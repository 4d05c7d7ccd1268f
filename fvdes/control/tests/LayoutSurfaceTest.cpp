// The design surface hosted in a test window: bands stacked on the canvas, scroll ranges, the
// wheel and keys, a band height dragged with autoscroll on the virtual clock, drags that leave no
// overlay behind, and the surface's context menu.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/MouseTools.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace fvdestest {
namespace {

using namespace fvdes;

RECT WindowRectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, &rect);
    return rect;
}

int VerticalMaximum(HWND scroller) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(scroller, SB_VERT, &info);
    return info.nMax;
}

TEST(LayoutSurface, BandsStackedOnTheCanvasOfAShippedForm) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    CFVLayoutCanvas& canvas = host.Canvas();
    const std::vector<CFVPanelElement*> panels = host.Root().Panels();
    ASSERT_GE(host.Root().Bands().size(), 2u);
    EXPECT_EQ(canvas.Panels(), panels);
    int top = 0;
    for (CFVPanelElement* panel : panels) {
        EXPECT_EQ(panel->GetTop(), top);
        if (auto* band = dynamic_cast<CFVBandDesign*>(panel); band && band->IsExpanded()) {
            const RECT window = WindowRectIn(band->Window(), canvas.m_hWnd);
            EXPECT_EQ(window.top, top + band->StripHeight());
            EXPECT_EQ(window.bottom - window.top, band->Height().Pixels());
        }
        top += panel->GetFullHeight();
    }
    RECT client{};
    GetClientRect(canvas.m_hWnd, &client);
    EXPECT_EQ(client.bottom, top + 3);
    EXPECT_EQ(client.right, host.Root().PrintableWidthPixels());
    // The scroller sits inside the rulers; its vertical range is the canvas plus 17 pixels.
    const RECT scroller = WindowRectIn(host.Scroller().m_hWnd, host.Panel().m_hWnd);
    EXPECT_EQ(scroller.left, CFVLayoutPanel::kRulerSize);
    EXPECT_EQ(scroller.top, CFVLayoutPanel::kRulerSize);
    EXPECT_EQ(VerticalMaximum(host.Scroller().m_hWnd), top + 3 + 17);
}

TEST(LayoutSurface, WheelAndKeysScroll) {
    HostedDesigner host(ReportFromTemplate(ReportText("")), SIZE{700, 300});
    host.Root().InsertReportHeader()->SetHeightPixels(1000);
    host.Designer().RelayoutSurface();
    CFVLayoutScroller& scroller = host.Scroller();
    ASSERT_GT(scroller.LargestPosition(SB_VERT), 200);
    SCROLLINFO info;
    info.fMask = SIF_PAGE;
    GetScrollInfo(scroller.m_hWnd, SB_VERT, &info);
    const int page = static_cast<int>(info.nPage);
    struct Case {
        const char* what;
        int wheelLines;
        int delta;
        int expected;
    };
    const Case cases[] = {
        {"one notch down with three lines", 3, -120, 15},
        {"one notch up", 3, 120, -15},
        {"a small delta still scrolls a line", 3, -10, 5},
        {"one page per notch", -1, -120, page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroller.ScrollBy(SB_VERT, 100 - scroller.Position(SB_VERT));
        scroller.SetWheelScrollLines(c.wheelLines);
        SetFocus(host.Canvas().m_hWnd);
        host.driver.Wheel(host.Canvas().m_hWnd, POINT{10, 10}, c.delta);
        EXPECT_EQ(scroller.Position(SB_VERT) - 100, c.expected);
        // The canvas moved with the bar.
        EXPECT_EQ(WindowRectIn(host.Canvas().m_hWnd, scroller.m_hWnd).top,
                  -scroller.Position(SB_VERT));
    }
    scroller.ScrollBy(SB_VERT, -scroller.Position(SB_VERT));
    // Keys the tools leave: Ctrl+End to the bottom, Ctrl+Home back, Down a line.
    SetFocus(host.Canvas().m_hWnd);
    host.driver.Press(VK_END, ui::TestDriver::Ctrl);
    EXPECT_EQ(scroller.Position(SB_VERT), scroller.LargestPosition(SB_VERT));
    host.driver.Press(VK_HOME, ui::TestDriver::Ctrl);
    EXPECT_EQ(scroller.Position(SB_VERT), 0);
    host.driver.Press(VK_DOWN);
    EXPECT_EQ(scroller.Position(SB_VERT), 5);
    // Without a report design both ranges are 0 and nothing scrolls.
    host.Designer().DetachReport();
    scroller.RecalcScrollRanges();
    EXPECT_EQ(VerticalMaximum(scroller.m_hWnd), 0);
    EXPECT_FALSE(scroller.ScrollBy(SB_VERT, 5));
    EXPECT_FALSE(scroller.ScrollBy(SB_HORZ, 5));
}

TEST(LayoutSurface, TabCyclesThroughTheBands) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    const std::vector<CFVBandDesign*> bands = host.Root().Bands();
    ASSERT_GE(bands.size(), 2u);
    SetFocus(host.Canvas().m_hWnd);
    struct Case {
        int modifiers;
        size_t selected;
    };
    // From the report: Tab takes the first band, Shift+Tab from the first wraps to the last.
    const Case cases[] = {{ui::TestDriver::None, 0},
                          {ui::TestDriver::None, 1},
                          {ui::TestDriver::Shift, 0},
                          {ui::TestDriver::Shift, bands.size() - 1},
                          {ui::TestDriver::None, 0}};
    for (const Case& c : cases) {
        host.driver.Press(VK_TAB, c.modifiers);
        EXPECT_TRUE(bands[c.selected]->IsSelected()) << c.selected;
    }
}

// The report header band's sizer in canvas coordinates.
POINT SizerOf(CFVBandDesign& band) {
    const RECT rect = band.GetCanvasRect();
    return POINT{40, rect.bottom + 1};
}

TEST(LayoutSurface, BandHeightDraggedWithAutoscroll) {
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(""));
    HostedDesigner host(report, SIZE{700, 300});
    CFVReportDesign& root = host.Root();
    root.PutAlignToGrid(FALSE, fvckContent);
    CFVReportHeaderDesign* header = root.InsertReportHeader();
    header->SetHeightPixels(400);
    host.Designer().RelayoutSurface();
    host.Core().UndoHistory().Clear();
    CFVLayoutCanvas& canvas = host.Canvas();
    CFVLayoutScroller& scroller = host.Scroller();
    CFVBandSizing& sizing = canvas.BandSizing();
    RECT client{};
    GetClientRect(scroller.m_hWnd, &client);
    // The band's bottom is brought into view first.
    scroller.ScrollBy(SB_VERT, scroller.LargestPosition(SB_VERT));
    ASSERT_GT(scroller.Position(SB_VERT), 0);

    const POINT sizer = SizerOf(*header);
    host.driver.MouseDown(canvas.m_hWnd, sizer);
    ASSERT_TRUE(sizing.IsActive());
    EXPECT_EQ(host.OverlayCount(), 1u);
    // Dragged above the strip, the line stops at the strip's bottom.
    host.driver.MouseMove(canvas.m_hWnd, POINT{40, 2});
    EXPECT_EQ(sizing.LinePosition(), header->GetStripRect().bottom);

    struct Case {
        int beyond; // pixels below the scroller's bottom edge
        UINT period;
        DWORD advance;
        int scrolled;
    };
    const Case cases[] = {{1, 1000, 1000, 5}, {50, 20, 100, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beyond);
        const int before = scroller.Position(SB_VERT);
        POINT below{40, client.bottom - 1 + c.beyond};
        MapWindowPoints(scroller.m_hWnd, canvas.m_hWnd, &below, 1);
        host.driver.MouseMove(canvas.m_hWnd, below);
        EXPECT_TRUE(sizing.ScrollsDown());
        EXPECT_EQ(sizing.TimerPeriod(), c.period);
        host.driver.Advance(c.advance);
        EXPECT_EQ(scroller.Position(SB_VERT) - before, c.scrolled);
    }
    // The range grew below the bands while the bottom was reached; the line below the view is
    // not shown. Back inside, the timer stops and the line shows again.
    EXPECT_GT(scroller.ExtraHeight(), 0);
    EXPECT_EQ(host.OverlayCount(), 0u);
    POINT inside{40, client.bottom - 10};
    MapWindowPoints(scroller.m_hWnd, canvas.m_hWnd, &inside, 1);
    host.driver.MouseMove(canvas.m_hWnd, inside);
    EXPECT_EQ(sizing.TimerPeriod(), 0u);
    EXPECT_EQ(host.OverlayCount(), 1u);
    const int line = sizing.LinePosition();
    EXPECT_EQ(line, inside.y);
    host.driver.MouseUp(canvas.m_hWnd, inside);
    EXPECT_FALSE(sizing.IsActive());
    EXPECT_EQ(sizing.TimerPeriod(), 0u);
    EXPECT_EQ(scroller.ExtraHeight(), 0);
    EXPECT_EQ(host.OverlayCount(), 0u);
    EXPECT_EQ(header->Height().Pixels(), line - header->GetStripRect().bottom);
    EXPECT_EQ(host.Core().UndoHistory().Count(), 1);
    host.Core().UndoHistory().Undo();
    EXPECT_EQ(header->Height().Pixels(), 400);
}

TEST(LayoutSurface, DragsEndedByLostFocusLeaveNoOverlay) {
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(""));
    HostedDesigner host(report);
    CFVReportHeaderDesign* header = host.Root().InsertReportHeader();
    header->SetHeightPixels(150);
    host.Designer().RelayoutSurface();
    CFVControlDesign* box = header->Controls().InsertControl(fvctStaticBox, true);
    box->SetRect(RECT{20, 20, 120, 40});
    HWND band = header->Window();
    struct Case {
        const char* what;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"rubber band", [&] { host.Root().Select(false); }},
        {"box tracker", [&] { box->Select(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        host.driver.MouseDown(band, POINT{c.what[0] == 'r' ? 200 : 50, 30});
        host.driver.MouseMove(band, POINT{230, 80});
        host.driver.MouseMove(band, POINT{240, 90});
        ASSERT_TRUE(host.Core().IsDragging());
        EXPECT_GT(host.OverlayCount(), 0u);
        SetFocus(nullptr);
        EXPECT_FALSE(host.Core().IsDragging());
        EXPECT_EQ(host.OverlayCount(), 0u);
        host.driver.MouseUp(band, POINT{240, 90});
        EXPECT_EQ(box->GetRect(), (RECT{20, 20, 120, 40}));
    }
    // The band-height line goes when the capture is taken away.
    host.driver.MouseDown(host.Canvas().m_hWnd, SizerOf(*header));
    ASSERT_TRUE(host.Canvas().BandSizing().IsActive());
    EXPECT_EQ(host.OverlayCount(), 1u);
    ReleaseCapture();
    EXPECT_FALSE(host.Canvas().BandSizing().IsActive());
    EXPECT_EQ(host.OverlayCount(), 0u);
    EXPECT_EQ(header->Height().Pixels(), 150);
}

// The items of a menu with their greying: "~" marks a greyed item, sub-menus are walked.
void CollectMenuStates(HMENU menu, std::map<UINT, bool>& greyed) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectMenuStates(sub, greyed);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id != 0)
            greyed[id] = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
    }
}

TEST(LayoutSurface, ContextMenuGreyedByTheEnableRules) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    CFVReportHeaderDesign* header = host.Root().ReportHeaders().front().get();
    ASSERT_GT(header->Controls().GetControlCount(), 0);
    struct Case {
        const char* what;
        std::function<void()> select;
        std::map<UINT, bool> greyed; // of the items checked
    };
    const Case cases[] = {
        {"a box",
         [&] { header->Controls().GetControl(0)->Select(false); },
         {{fvdaEditCopy, false}, {fvdaEditDelete, false}, {10000 + fvctSubReport, false},
          {fvdaFormatOrderSendToBack, false}}},
        {"the report",
         [&] { host.Root().Select(false); },
         {{fvdaEditCut, true}, {fvdaEditDelete, true}, {10000 + fvctStaticBox, false},
          {10000 + fvctSubReport, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        HMENU menu = host.Core().BuildContextMenu();
        std::map<UINT, bool> greyed;
        CollectMenuStates(menu, greyed);
        DestroyMenu(menu);
        for (const auto& [id, expected] : c.greyed)
            EXPECT_EQ(greyed.at(id), expected) << id;
    }
    // Right-click: the menu, then the event; with OnlyLayout no menu and still the event.
    bool shown = false;
    host.driver.WhenStalled([&] {
        shown = ui::ShownMenuWindow() != nullptr;
        EndMenu();
    });
    SendMessage(host.Panel().m_hWnd, WM_CONTEXTMENU, 0, MAKELPARAM(100, 100));
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.Events(), std::vector<DISPID>{DISPID_FVDESIGNER_LAYOUTPANELCONTEXTMENU});
    host.Designer().put_OnlyLayout(TRUE);
    SendMessage(host.Panel().m_hWnd, WM_CONTEXTMENU, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(host.Events().size(), 2u);
    // Commands: 219 beeps, 10000 + a type prepares an insertion, others run their action.
    const int beeps = ui::MessageBeepCount();
    SendMessage(host.Panel().m_hWnd, WM_COMMAND, 219, 0);
    EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
    SendMessage(host.Panel().m_hWnd, WM_COMMAND, 10000 + fvctLine, 0);
    EXPECT_EQ(host.Core().GetToolKind(), CFVDesignerCore::kInsertTool);
}

} // namespace
} // namespace fvdestest
