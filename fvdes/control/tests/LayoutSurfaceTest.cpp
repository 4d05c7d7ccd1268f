// The design surface hosted in a test window: bands stacked on the canvas, scroll ranges, the
// wheel and keys, Tab and the arrows through bands and cells, a band height dragged with
// autoscroll on the virtual clock, drags that leave no overlay behind, the surface's context
// menu, and the column toolbar with its column-number box.
#include "fvdes/tests/SurfaceTestSupport.h"

#include "fvdes/control/MouseTools.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Painting.h"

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

// Lengths put into a report through its object model past any paper (the template reader keeps
// them within the longest length, a host need not) are the longest length in the model, and the
// surface lays them out with every pixel count in range.
TEST(LayoutSurface, LengthsPastAnyPaperAreTheLongestLength) {
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(
        GridText({"F"}, {"A", "B"}) + "Items Section\n" +
        SectionText("ReportHeader", "", ControlText("StaticBox", "Name='S'\nWidth=2\n")) +
        "End\n"));
    report->put_DesignPaperWidth(1e300);
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    CComPtr<IFVColumns> columns;
    grid->get_Columns(&columns);
    CComPtr<IFVColumn> first;
    columns->get_Item(CComVariant(1), &first);
    first->put_Width(1e30);
    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    CComPtr<IFVSection> header;
    sections->get_Item(CComVariant(1), &header);
    header->put_Height(1e300);
    CComPtr<IFVControls> controls;
    header->get_Controls(&controls);
    CComPtr<IFVControl> box;
    controls->get_Item(CComVariant(1), &box);
    box->put_Left(-1e300);

    HostedDesigner host(report);
    CFVReportDesign& root = host.Root();
    const int longest = static_cast<int>(1000 * root.HorzPixelsPerUnit() + 0.5);
    EXPECT_EQ(root.DesignPaperWidth().Units(), 1000);
    EXPECT_EQ(root.DesignPaperWidth().Pixels(), longest);
    const CFVColumnDesign& wide = *root.DetailGrid()->Columns()[0];
    EXPECT_EQ(wide.Width().Units(), 1000);
    EXPECT_EQ(wide.Width().Pixels(), longest);
    const CFVReportHeaderDesign& section = *root.ReportHeaders()[0];
    EXPECT_EQ(section.Height().Units(), 1000);
    EXPECT_EQ(section.Height().Pixels(), static_cast<int>(1000 * root.VertPixelsPerUnit() + 0.5));
    const CFVControlDesign& far = *section.Controls().GetControl(0);
    EXPECT_EQ(far.Left().Units(), -1000);
    EXPECT_EQ(far.Left().Pixels(), static_cast<int>(-1000 * root.HorzPixelsPerUnit() + 0.5));
    // The wide column's cells span it, the next column's start after it, and the canvas is as
    // wide as the paper less its margins.
    auto* cells = &root.DetailGrid()->ContentRow();
    const RECT a = cells->GetContainer(0)->Rect();
    const RECT b = cells->GetContainer(1)->Rect();
    EXPECT_GT(a.right - a.left, longest - 10);
    EXPECT_GT(b.left, a.right);
    EXPECT_GT(root.PrintableWidthPixels(), longest / 2);
    // Painted at both ends of the surface: the rulers and the grid dots of what shows.
    host.Designer().RelayoutSurface();
    host.driver.Pump();
    host.Scroller().ScrollBy(SB_HORZ, host.Scroller().LargestPosition(SB_HORZ));
    host.Scroller().ScrollBy(SB_VERT, host.Scroller().LargestPosition(SB_VERT));
    host.driver.Pump();
    EXPECT_GT(host.Scroller().Position(SB_HORZ), longest / 2);
    // Posted back, the report holds the longest lengths.
    CComPtr<IFolvoReport> posted = NewReport();
    root.Save(posted, kWithChildren);
    double width = 0;
    posted->get_DesignPaperWidth(&width);
    EXPECT_EQ(width, 1000);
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

TEST(LayoutSurface, TabAndArrowsWalkTheCellsOfAGridRow) {
    // Narrow, so that the surface could scroll sideways.
    HostedDesigner host(ShippedForm("budget.rpt"), SIZE{500, 400});
    CFVDetailGridDesign* grid = host.Root().DetailGrid();
    ASSERT_NE(grid, nullptr);
    CFVLayoutScroller& scroller = host.Scroller();
    ASSERT_GT(scroller.LargestPosition(SB_HORZ), 20);
    scroller.ScrollBy(SB_HORZ, 10);
    SetFocus(host.Canvas().m_hWnd);
    // Without a cell selected Left and Right do nothing at all; Down scrolls.
    host.Root().Select(false);
    for (UINT key : {VK_LEFT, VK_RIGHT}) {
        host.driver.Press(key);
        EXPECT_EQ(scroller.Position(SB_HORZ), 10) << key;
        EXPECT_TRUE(host.Core().Selection().IsReportAlone()) << key;
    }
    host.driver.Press(VK_DOWN);
    EXPECT_EQ(scroller.Position(SB_VERT), 5);
    struct Step {
        UINT key;
        int modifiers;
        int selected; // cell index; -1: the row's last cell
    };
    // From the first cell: forward and back, wrapping at both ends.
    const std::vector<Step> steps = {
        {VK_TAB, ui::TestDriver::None, 1},  {VK_TAB, ui::TestDriver::Shift, 0},
        {VK_TAB, ui::TestDriver::Shift, -1}, {VK_TAB, ui::TestDriver::None, 0},
        {VK_RIGHT, ui::TestDriver::None, 1}, {VK_LEFT, ui::TestDriver::None, 0},
        {VK_LEFT, ui::TestDriver::None, -1}, {VK_RIGHT, ui::TestDriver::None, 0},
    };
    for (CFVBandDesign* row : std::vector<CFVBandDesign*>{&grid->ContentRow(), &grid->TitleRow()}) {
        SCOPED_TRACE(row->GetTypeName().str());
        const int count = row->GetContainerCount();
        ASSERT_GE(count, 3);
        row->GetContainer(0)->Select(false);
        const int kind = host.Core().Selection().Kind();
        EXPECT_TRUE(kind == fvskContentCells || kind == fvskTitleCells);
        for (const Step& step : steps) {
            host.driver.Press(step.key, step.modifiers);
            const int expected = step.selected < 0 ? count - 1 : step.selected;
            EXPECT_EQ(host.Core().Selection().Elements(),
                      std::vector<CFVDesignElement*>{row->GetContainer(expected)})
                << step.key << " " << step.modifiers;
        }
        // The arrows walked the cells and left the surface where it was.
        EXPECT_EQ(scroller.Position(SB_HORZ), 10);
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

// A drag ends without its drop when the surface loses the focus or Escape is pressed: its
// feedback goes, and letting the button go afterwards moves, selects, inserts and sizes nothing.
TEST(LayoutSurface, DragsEndedByLostFocusOrEscapeLeaveNoOverlay) {
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(""));
    HostedDesigner host(report);
    CFVReportHeaderDesign* header = host.Root().InsertReportHeader();
    header->SetHeightPixels(150);
    host.Designer().RelayoutSurface();
    CFVControlDesign* box = header->Controls().InsertControl(fvctStaticBox, true);
    box->SetRect(RECT{20, 20, 120, 40});
    HWND band = header->Window();
    HWND canvas = host.Canvas().m_hWnd;
    const struct {
        const char* what;
        std::function<void()> end;
    } endings[] = {
        {"the focus taken away", [] { SetFocus(nullptr); }},
        {"Escape", [&] { host.driver.Press(VK_ESCAPE); }},
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        POINT start;
    } drags[] = {
        {"rubber band", [&] { host.Root().Select(false); }, POINT{200, 30}},
        {"box tracker", [&] { box->Select(false); }, POINT{50, 30}},
        {"insertion", [&] { host.Core().PrepareInsertControl(fvctStaticBox); }, POINT{200, 30}},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        for (const auto& drag : drags) {
            SCOPED_TRACE(drag.what);
            drag.prepare();
            host.driver.MouseDown(band, drag.start);
            host.driver.MouseMove(band, POINT{230, 80});
            host.driver.MouseMove(band, POINT{240, 90});
            ASSERT_TRUE(host.Core().IsDragging());
            EXPECT_GT(host.OverlayCount(), 0u);
            ending.end();
            EXPECT_FALSE(host.Core().IsDragging());
            EXPECT_EQ(host.OverlayCount(), 0u);
            host.driver.MouseMove(band, POINT{250, 100});
            host.driver.MouseUp(band, POINT{250, 100});
            EXPECT_EQ(host.OverlayCount(), 0u);
            EXPECT_EQ(box->GetRect(), (RECT{20, 20, 120, 40}));
            EXPECT_EQ(header->Controls().GetControlCount(), 1);
            EXPECT_NE(host.Core().GetToolKind(), CFVDesignerCore::kInsertTool);
        }
        // The band-height line goes as well, and the band keeps its height.
        host.driver.MouseDown(canvas, SizerOf(*header));
        ASSERT_TRUE(host.Canvas().BandSizing().IsActive());
        EXPECT_EQ(host.OverlayCount(), 1u);
        ending.end();
        EXPECT_FALSE(host.Canvas().BandSizing().IsActive());
        EXPECT_EQ(host.OverlayCount(), 0u);
        host.driver.MouseUp(canvas, SizerOf(*header));
        EXPECT_EQ(header->Height().Pixels(), 150);
    }
    // The capture taken away ends it too (a press later than a double click's).
    host.driver.Advance(1000);
    host.driver.MouseDown(canvas, SizerOf(*header));
    ASSERT_TRUE(host.Canvas().BandSizing().IsActive());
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
          {10000 + fvctSubReport, false}, {kUndoMenuCommand, true}, {kRedoMenuCommand, true}}},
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

// The menu's first item undoes the last change, its second redoes it, each chosen from the menu
// as a person chooses it.
TEST(LayoutSurface, ContextMenuUndoesAndRedoes) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    const size_t headers = host.Root().ReportHeaders().size();
    ASSERT_EQ(host.Designer().DoAction(fvdaInsertReportHeader), S_OK);
    ASSERT_EQ(host.Root().ReportHeaders().size(), headers + 1);
    const auto choose = [&](int downs) {
        host.driver.WhenStalled([&host, downs] {
            ASSERT_TRUE(ui::ShownMenuWindow());
            for (int i = 0; i < downs; ++i)
                host.driver.Press(VK_DOWN);
            host.driver.Press(VK_RETURN);
        });
        SendMessage(host.Panel().m_hWnd, WM_CONTEXTMENU, 0, MAKELPARAM(100, 100));
        host.driver.Pump();
    };
    choose(1); // 撤消
    EXPECT_EQ(host.Root().ReportHeaders().size(), headers);
    EXPECT_TRUE(host.Core().IsActionEnabled(fvdaEditRedo));
    choose(2); // 重做
    EXPECT_EQ(host.Root().ReportHeaders().size(), headers + 1);
    EXPECT_FALSE(host.Core().IsActionEnabled(fvdaEditRedo));
}

// The centre of a toolbar button, by index.
POINT ToolbarButtonCentre(HWND toolbar, int index) {
    RECT rect{};
    SendMessage(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST(LayoutSurface, ColumnToolbarOnTheGridStrip) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    CFVLayoutCanvas& canvas = host.Canvas();
    CFVDetailGridDesign* grid = host.Root().DetailGrid();
    HWND toolbar = canvas.ColumnToolbar();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(IsWindowVisible(toolbar));
    // Seven buttons: the column number sits on the first separator, three characters wide.
    ASSERT_EQ(SendMessage(toolbar, TB_BUTTONCOUNT, 0, 0), 7);
    const int commands[7] = {107, 108, 0, 109, 110, 0, 367};
    for (int i = 0; i < 7; ++i) {
        TBBUTTON button;
        SendMessage(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        EXPECT_EQ(button.idCommand, commands[i]) << i;
    }
    RECT separator{};
    SendMessage(toolbar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&separator));
    TEXTMETRIC metrics{};
    HDC dc = GetDC(canvas.m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(canvas.m_hWnd, dc);
    EXPECT_EQ(separator.right - separator.left, 3 * metrics.tmAveCharWidth);
    RECT edit{};
    GetWindowRect(canvas.ColumnEdit(), &edit);
    MapWindowPoints(nullptr, toolbar, &edit);
    EXPECT_EQ(edit.left, separator.left);
    EXPECT_EQ(ui::GetWindowText(canvas.ColumnEdit()).str(), "0");
    // At x 120, in the middle of the grid's strip, which is 2 pixels taller than the buttons.
    RECT last{};
    SendMessage(toolbar, TB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(grid->StripHeight(), last.bottom + 2);
    const RECT placed = WindowRectIn(toolbar, canvas.m_hWnd);
    EXPECT_EQ(placed.left, CFVLayoutCanvas::kColumnToolbarLeft);
    EXPECT_EQ(placed.top, grid->GetCanvasRect().top + (grid->StripHeight() - last.bottom) / 2);
    // Tooltips: the strings of the commands' numbers, asked of the canvas through the toolbar.
    HWND tooltip = reinterpret_cast<HWND>(SendMessage(toolbar, TB_GETTOOLTIPS, 0, 0));
    const std::pair<int, const char*> tips[] = {{107, "第一列"},
                                                {108, "前一列"},
                                                {109, "后一列"},
                                                {110, "最后列"},
                                                {367, "数据库连接串与查询SQL"}};
    for (const auto& [command, text] : tips) {
        NMTTDISPINFO info;
        info.hdr.hwndFrom = tooltip;
        info.hdr.idFrom = static_cast<UINT_PTR>(command);
        info.hdr.code = TTN_GETDISPINFO;
        SendMessage(toolbar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(info.lpszText, text) << command;
    }
    // Without a detail grid there is no toolbar to see.
    host.Root().DeleteDetailGrid();
    host.Designer().RelayoutSurface();
    EXPECT_FALSE(IsWindowVisible(toolbar));
}

TEST(LayoutSurface, ColumnToolbarCommandsClampToTheColumns) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    CFVDetailGridDesign* grid = host.Root().DetailGrid();
    ASSERT_NE(grid, nullptr);
    const int last = static_cast<int>(grid->Columns().size()) - 1;
    ASSERT_GE(last, 2);
    HWND toolbar = host.Canvas().ColumnToolbar();
    struct Case {
        int button; // index on the toolbar
        int expected;
    };
    const Case cases[] = {
        {4, last},     // last column: 1000, clamped
        {3, last},     // next, already at the last
        {1, last - 1}, // previous
        {0, 0},        // first
        {1, 0},        // previous, already at the first
        {3, 1},        // next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        host.driver.Click(toolbar, ToolbarButtonCentre(toolbar, c.button));
        EXPECT_EQ(grid->FirstVisibleColumn(), c.expected);
        EXPECT_EQ(ui::GetWindowText(host.Canvas().ColumnEdit()).str(), std::to_string(c.expected));
    }
    // A reload builds the grid anew, shown from its first column, and the box follows.
    host.Designer().Reload();
    EXPECT_EQ(host.Root().DetailGrid()->FirstVisibleColumn(), 0);
    EXPECT_EQ(ui::GetWindowText(host.Canvas().ColumnEdit()).str(), "0");
    // The query button opens the database query set-up.
    std::string caption;
    host.driver.WhenStalled([&] {
        caption = ui::GetWindowText(GetActiveWindow()).str();
        ClickDialogButton(GetActiveWindow(), IDCANCEL);
    });
    host.driver.Click(toolbar, ToolbarButtonCentre(toolbar, 6));
    EXPECT_EQ(caption, "设置数据库连接串与查询SQL - FolvoReport");
}

TEST(LayoutSurface, ColumnNumberBoxAppliedOnEnterOrLostFocus) {
    HostedDesigner host(ShippedForm("budget.rpt"));
    CFVDetailGridDesign* grid = host.Root().DetailGrid();
    ASSERT_NE(grid, nullptr);
    const int last = static_cast<int>(grid->Columns().size()) - 1;
    HWND edit = host.Canvas().ColumnEdit();
    struct Case {
        const char* typed; // nullptr: nothing typed
        bool enter; // else the focus goes to the canvas
        int expected;
        const char* shown;
    };
    const std::string lastText = std::to_string(last);
    const Case cases[] = {
        {"5", true, 5, "5"},
        {"3", false, 3, "3"},
        {"99", true, last, lastText.c_str()},
        {"ab", true, 0, "0"},
        // Scrolled from elsewhere, the unchanged box does not take the grid back.
        {nullptr, true, 4, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "nothing typed");
        SetFocus(edit);
        if (c.typed) {
            SendMessage(edit, EM_SETSEL, 0, -1);
            host.driver.Type(c.typed);
        } else {
            grid->SetFirstVisibleColumn(c.expected);
        }
        if (c.enter)
            host.driver.Press(VK_RETURN);
        else
            SetFocus(host.Canvas().m_hWnd);
        EXPECT_EQ(grid->FirstVisibleColumn(), c.expected);
        // Enter is no line break in the box.
        EXPECT_EQ(ui::GetWindowText(edit).str(), c.shown);
    }
}

} // namespace
} // namespace fvdestest
