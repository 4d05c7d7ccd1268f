#include "TestWindows.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

using namespace uitest;

namespace {

using Names = std::vector<std::string>;

class PaintingTest : public UiTest {
protected:
    // Paints its client area in a solid colour; records the paint rectangles, and the window
    // last pressed with the mouse's left button.
    void Fill(HWND hwnd, COLORREF color, std::vector<RECT>* painted = nullptr,
              HWND* clicked = nullptr) {
        SetHandler(hwnd, [color, painted, clicked](HWND h, UINT message, WPARAM, LPARAM,
                                                   LRESULT* r) {
            if (message == WM_LBUTTONDOWN && clicked)
                *clicked = h;
            if (message != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (painted)
                painted->push_back(ps.rcPaint);
            RECT client;
            GetClientRect(h, &client);
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            *r = 0;
            return true;
        });
    }
};

TEST_F(PaintingTest, InvalidationsCoalesceIntoOnePaintParentsFirst) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    HWND child = Child(top, "child", 1, RECT{100, 100, 150, 150});
    std::vector<RECT> painted;
    Fill(top, RGB(255, 0, 0), &painted);
    Fill(child, RGB(0, 0, 255));
    driver.Pump();
    painted.clear();
    log.Clear();
    RECT a{10, 10, 20, 20};
    RECT b{30, 5, 40, 15};
    InvalidateRect(top, &a, TRUE);
    InvalidateRect(top, &b, TRUE);
    InvalidateRect(child, nullptr, TRUE);
    driver.Pump();
    EXPECT_EQ(log.Names({WM_PAINT}), (Names{"top:WM_PAINT", "child:WM_PAINT"}));
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], (RECT{10, 5, 40, 20}));

    // A parent's invalidation covers the children beneath it, unless WS_CLIPCHILDREN.
    log.Clear();
    RECT over{90, 90, 110, 110};
    InvalidateRect(top, &over, TRUE);
    driver.Pump();
    EXPECT_EQ(log.Names({WM_PAINT}), (Names{"top:WM_PAINT", "child:WM_PAINT"}));
    SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_CLIPCHILDREN);
    log.Clear();
    InvalidateRect(top, &over, TRUE);
    driver.Pump();
    EXPECT_EQ(log.Names({WM_PAINT}), (Names{"top:WM_PAINT"}));
}

TEST_F(PaintingTest, BeginPaintErasesOnlyWhenAsked) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    driver.Pump();
    log.Clear();
    InvalidateRect(top, nullptr, FALSE);
    driver.Pump();
    EXPECT_EQ(log.Names({WM_PAINT, WM_ERASEBKGND}), (Names{"top:WM_PAINT"}));
    log.Clear();
    InvalidateRect(top, nullptr, TRUE);
    ValidateRect(top, nullptr);
    driver.Pump();
    EXPECT_TRUE(log.Of(WM_PAINT).empty());
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top); // at once, not through the queue
    EXPECT_EQ(log.Names({WM_PAINT, WM_ERASEBKGND}), (Names{"top:WM_PAINT", "top:WM_ERASEBKGND"}));
}

// Redrawing a frame (its menu bar, its caption) repaints the non-client area alone: the client
// area and the children, which a later erase would otherwise paint over, are left as they are.
TEST_F(PaintingTest, RedrawingTheFrameLeavesTheClientArea) {
    HWND top = Top("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 150});
    SetMenu(top, ui::CreateMenuFromTemplate({{"文件(&F)", {{"退出(&X)", 100}}}}, false));
    HWND child = Child(top, "child", 1, RECT{0, 0, 80, 60}, WS_CHILD | WS_VISIBLE | WS_CAPTION);
    driver.Pump();
    for (const auto& redraw : std::vector<std::function<void()>>{
             [&] { DrawMenuBar(top); }, [&] { ui::RedrawFrame(top); },
             [&] { SetWindowText(child, "新的标题"); }}) {
        log.Clear();
        redraw();
        EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
        EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
        driver.Pump();
        EXPECT_TRUE(log.Names({WM_PAINT, WM_ERASEBKGND}).empty());
    }
    log.Clear();
    ui::RedrawFrame(top);
    driver.Pump();
    EXPECT_EQ(log.Names({WM_NCPAINT}), (Names{"top:WM_NCPAINT"}));
}

TEST_F(PaintingTest, AProcedureThatIgnoresPaintDoesNotStallTheQueue) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    SetHandler(top, [](HWND, UINT message, WPARAM, LPARAM, LRESULT* r) {
        *r = 0;
        return message == WM_PAINT; // neither BeginPaint nor ValidateRect
    });
    log.Clear();
    InvalidateRect(top, nullptr, TRUE);
    driver.Pump();
    EXPECT_EQ(log.Of(WM_PAINT).size(), 1u);
}

TEST_F(PaintingTest, AFrameThatDirtiesItselfWhilePaintingDoesNotStallTheQueue) {
    HWND framed = Top("framed", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    HWND other = Top("other", WS_POPUP | WS_VISIBLE, RECT{60, 0, 110, 50});
    int frames = 0;
    SetHandler(framed, [&frames](HWND h, UINT message, WPARAM, LPARAM, LRESULT* r) {
        if (message != WM_NCPAINT)
            return false;
        ++frames;
        const RECT none{};
        RedrawWindow(h, &none, nullptr, RDW_FRAME | RDW_INVALIDATE); // the frame alone
        *r = 0;
        return true;
    });
    driver.Pump();
    log.Clear();
    frames = 0;
    const RECT none{};
    RedrawWindow(framed, &none, nullptr, RDW_FRAME | RDW_INVALIDATE);
    InvalidateRect(other, nullptr, TRUE);
    driver.Pump(); // returns although the frame is never left clean
    EXPECT_EQ(log.Names({WM_PAINT}), (Names{"other:WM_PAINT"}));
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 3);
}

TEST_F(PaintingTest, HiddenWindowsCollectNoUpdateAndShowingPaintsThem) {
    HWND top = Top("top", WS_POPUP, RECT{0, 0, 100, 100});
    InvalidateRect(top, nullptr, TRUE);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_EQ(update, (RECT{0, 0, 100, 100}));
}

TEST_F(PaintingTest, RenderingPaintsTheWindowWithItsChildrenAndOverlay) {
    HWND top = Top("top", WS_POPUP, RECT{0, 0, 120, 80}); // hidden windows render too
    HWND child = Child(top, "child", 1, RECT{60, 20, 100, 60}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    Fill(top, RGB(255, 0, 0));
    Fill(child, RGB(0, 0, 255));
    auto image = ui::RenderWindow(top);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 120);
    EXPECT_EQ(image->Pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(image->Pixel(60, 20), GetSysColor(COLOR_WINDOWFRAME)); // the child's border
    EXPECT_EQ(image->Pixel(70, 30), RGB(0, 0, 255));

    // What is drawn with exclusive-or shows inverted; drawing it again removes it.
    ui::OverlayToggleInvertRect(top, RECT{0, 0, 20, 20});
    image = ui::RenderWindow(top);
    EXPECT_EQ(image->Pixel(10, 10), RGB(0, 255, 255));
    EXPECT_EQ(ui::OverlayShapes(top).size(), 1u);
    ui::OverlayToggleInvertRect(top, RECT{0, 0, 20, 20});
    EXPECT_TRUE(ui::OverlayShapes(top).empty());
    image = ui::RenderWindow(top);
    EXPECT_EQ(image->Pixel(10, 10), RGB(255, 0, 0));

    // Shapes given through a child stay inside its client area.
    ui::OverlayToggleDragRect(child, RECT{-10, -10, 30, 30}, SIZE{3, 3});
    image = ui::RenderWindow(top);
    EXPECT_EQ(image->Pixel(80, 48), RGB(255, 255, 0)); // inverted blue, on the frame's bottom
    EXPECT_EQ(image->Pixel(55, 48), RGB(255, 0, 0));   // outside the child: untouched

    const std::string path = testing::TempDir() + "render-test.png";
    ASSERT_TRUE(ui::RenderWindowToPng(top, path.c_str()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::remove(path.c_str());
}

// Overlapping siblings: the one drawn over the others is the one a click there reaches, in
// creation order (the first child created is the top one) and after the z-order changes, painted
// through the message loop, at once (RDW_UPDATENOW) and into a rendering.
TEST_F(PaintingTest, TheSiblingDrawnOnTopIsTheOneAClickReaches) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 120});
    HWND first = Child(top, "first", 1, RECT{10, 10, 110, 90});
    HWND second = Child(top, "second", 2, RECT{60, 30, 160, 110});
    HWND third = Child(top, "third", 3, RECT{90, 50, 190, 115});
    const std::map<HWND, COLORREF> colours{
        {first, RGB(255, 0, 0)}, {second, RGB(0, 160, 0)}, {third, RGB(0, 0, 255)}};
    // Each paints itself in its colour and notes a press.
    HWND clicked = nullptr;
    for (const auto& [hwnd, colour] : colours)
        Fill(hwnd, colour, nullptr, &clicked);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        POINT point; // in the top window, where siblings overlap
        HWND expected;
    };
    const std::vector<Case> cases{
        {"first over second", [] {}, POINT{80, 50}, first},
        {"second over third", [] {}, POINT{120, 80}, second},
        {"all three: the first", [] {}, POINT{100, 70}, first},
        {"third brought to the top",
         [&] { SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         POINT{100, 70}, third},
        {"first sent to the bottom",
         [&] { SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         POINT{80, 50}, second},
        {"first put after third",
         [&] { SetWindowPos(first, third, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         POINT{100, 70}, third},
    };
    for (const Case& c : cases) {
        c.arrange();
        InvalidateRect(top, nullptr, TRUE);
        driver.Pump();
        clicked = nullptr;
        driver.Click(top, c.point);
        EXPECT_EQ(clicked, c.expected) << c.what;
        const COLORREF expected = colours.at(c.expected);
        EXPECT_EQ(ui::TopLevelSurface(top)->Pixel(c.point.x, c.point.y), expected)
            << c.what << ": painted by the message loop";
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_EQ(ui::TopLevelSurface(top)->Pixel(c.point.x, c.point.y), expected)
            << c.what << ": painted at once";
        EXPECT_EQ(ui::RenderWindow(top)->Pixel(c.point.x, c.point.y), expected)
            << c.what << ": rendered";
    }
}

// A control on top that lets the mouse through to a window beneath it lets that window show
// through as well; one that takes the mouse is drawn over it.
TEST_F(PaintingTest, ControlsThatLetTheMouseThroughLetWhatLiesBeneathShow) {
    struct Case {
        const char* what;
        const char* className;
        DWORD style;
        bool through;
    };
    const std::vector<Case> cases{
        {"a tab control beside its tabs", WC_TABCONTROL, 0, true},
        {"a static text", "STATIC", SS_LEFT, true},
        {"a picture static", "STATIC", SS_GRAYRECT, true},
        {"a group box", "BUTTON", BS_GROUPBOX, true},
        {"a static that notifies", "STATIC", SS_LEFT | SS_NOTIFY, false},
        {"a push button", "BUTTON", BS_PUSHBUTTON, false},
    };
    const COLORREF green = RGB(0, 160, 0);
    for (const Case& c : cases) {
        HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 150});
        // Created first, so on top of the window created after it.
        HWND over = Control(c.className, top, "说明", 1, RECT{10, 10, 190, 140},
                            WS_CHILD | WS_VISIBLE | c.style);
        HWND beneath = Child(top, "beneath", 2, RECT{60, 60, 120, 100});
        HWND clicked = nullptr;
        Fill(beneath, green, nullptr, &clicked);
        driver.Pump();
        driver.Click(top, POINT{90, 80});
        EXPECT_EQ(clicked == beneath, c.through) << c.what;
        const COLORREF shown = ui::RenderWindow(top)->Pixel(90, 80);
        EXPECT_EQ(shown == green, c.through) << c.what;
        // Painted alone, the control on top still leaves the window beneath showing.
        InvalidateRect(over, nullptr, TRUE);
        driver.Pump();
        EXPECT_EQ(ui::TopLevelSurface(top)->Pixel(90, 80) == green, c.through) << c.what;
        ClearHandlers();
        DestroyWindow(top);
    }
}

// Drawing through GetDC or GetWindowDC outside painting reaches the screen only where the window
// shows: nowhere for a hidden window or one whose parent is hidden, never outside itself, and
// not over the siblings above it with WS_CLIPSIBLINGS nor over its children with WS_CLIPCHILDREN.
// Without those styles it draws over them, as the styles say.
TEST_F(PaintingTest, DrawingOutsidePaintingReachesOnlyWhatShows) {
    enum Hide { none, target, parent };
    struct Case {
        const char* what;
        DWORD style; // of the window drawn on, besides WS_CHILD | WS_VISIBLE
        Hide hide;
        bool wholeWindow;         // GetWindowDC rather than GetDC
        bool own, sibling, child; // drawn where the window alone lies, under its sibling, its child
    };
    const std::vector<Case> cases{
        {"shown", 0, none, false, true, true, true},
        {"clipping its siblings", WS_CLIPSIBLINGS, none, false, true, false, true},
        {"clipping its children", WS_CLIPCHILDREN, none, false, true, true, false},
        {"whole window, clipping its siblings", WS_CLIPSIBLINGS, none, true, true, false, true},
        {"hidden", 0, target, false, false, false, false},
        {"hidden, whole window", WS_BORDER, target, true, false, false, false},
        {"under a hidden parent", 0, parent, false, false, false, false},
    };
    const COLORREF red = RGB(255, 0, 0);
    // Top-level coordinates: the window drawn on lies at (30, 30)-(130, 110), its sibling above
    // it from (80, 70), its child at (35, 35)-(55, 55).
    const struct {
        const char* where;
        POINT at;
        bool Case::*reached; // null: never reached
    } probes[] = {{"alone", POINT{100, 40}, &Case::own},
                  {"under the sibling", POINT{100, 90}, &Case::sibling},
                  {"under the child", POINT{45, 45}, &Case::child},
                  {"beside it", POINT{150, 40}, nullptr},
                  {"outside the parent", POINT{190, 10}, nullptr}};
    for (const Case& c : cases) {
        HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 150});
        HWND middle = Child(top, "parent", 1, RECT{20, 20, 180, 130});
        HWND sibling = Child(middle, "sibling", 2, RECT{60, 50, 150, 100}); // first: on top
        HWND drawn =
            Child(middle, "drawn", 3, RECT{10, 10, 110, 90}, WS_CHILD | WS_VISIBLE | c.style);
        HWND child = Child(drawn, "child", 4, RECT{5, 5, 25, 25});
        Fill(top, RGB(128, 128, 128));
        Fill(middle, RGB(255, 255, 255));
        Fill(sibling, RGB(0, 160, 0));
        Fill(drawn, RGB(0, 0, 255));
        Fill(child, RGB(255, 255, 0));
        driver.Pump();
        if (c.hide != none)
            ShowWindow(c.hide == target ? drawn : middle, SW_HIDE);
        driver.Pump();
        auto surface = ui::TopLevelSurface(top);
        ASSERT_TRUE(surface);
        std::vector<COLORREF> before;
        for (const auto& probe : probes)
            before.push_back(surface->Pixel(probe.at.x, probe.at.y));

        HDC dc = c.wholeWindow ? GetWindowDC(drawn) : GetDC(drawn);
        ASSERT_NE(dc, nullptr) << c.what;
        const RECT everything{-500, -500, 500, 500};
        HBRUSH brush = CreateSolidBrush(red);
        FillRect(dc, &everything, brush);
        DeleteObject(brush);
        ReleaseDC(drawn, dc);

        for (size_t i = 0; i < std::size(probes); ++i) {
            const bool reached = probes[i].reached && c.*probes[i].reached;
            EXPECT_EQ(surface->Pixel(probes[i].at.x, probes[i].at.y), reached ? red : before[i])
                << c.what << ", " << probes[i].where;
        }
        ClearHandlers();
        DestroyWindow(top);
    }
}

TEST_F(PaintingTest, TopLevelSurfacesHoldWhatWasPainted) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    Fill(top, RGB(0, 128, 0));
    InvalidateRect(top, nullptr, TRUE);
    driver.Pump();
    auto surface = ui::TopLevelSurface(top);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->Pixel(25, 25), RGB(0, 128, 0));
    // Drawing through GetDC outside painting lands there too.
    HDC dc = GetDC(top);
    RECT spot{0, 0, 5, 5};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &spot, white);
    DeleteObject(white);
    ReleaseDC(top, dc);
    EXPECT_EQ(surface->Pixel(2, 2), RGB(255, 255, 255));
}

} // namespace
