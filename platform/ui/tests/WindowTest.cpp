/*
 * Checks the window system's core rules: the order of creation and destruction messages, parents,
 * owners and z-order, coordinates, moving, visibility, text, subclassing and per-window data. Many
 * tests build a small tree with Top and Child, act on it, and compare the fixture's log, filtered
 * to a few messages, with the exact list expected. SetHandler lets a test step into a window's
 * messages; returning false lets the message go on. Some tests register a window class of their
 * own to control its procedure or its extra bytes.
 */
#include "TestWindows.h"

#include "platform/ui/Painting.h"

using namespace uitest;

namespace {

using Names = std::vector<std::string>;

class WindowTest : public UiTest {};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND top = Top("top", WS_OVERLAPPEDWINDOW);
    HWND child = Child(top, "child", 1, RECT{10, 10, 60, 40});
    HWND grandchild = Child(child, "grandchild", 2, RECT{0, 0, 10, 10});
    ASSERT_TRUE(top && child && grandchild);
    const std::vector<UINT> creation{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(log.Names(creation),
              (Names{"top:WM_NCCREATE", "top:WM_NCCALCSIZE", "top:WM_CREATE", "top:WM_SIZE",
                     "top:WM_MOVE", "child:WM_NCCREATE", "child:WM_NCCALCSIZE", "child:WM_CREATE",
                     "child:WM_SIZE", "child:WM_MOVE", "grandchild:WM_NCCREATE",
                     "grandchild:WM_NCCALCSIZE", "grandchild:WM_CREATE", "grandchild:WM_SIZE",
                     "grandchild:WM_MOVE"}));
    log.Clear();
    // During WM_DESTROY the children still exist; WM_NCDESTROY comes after they are gone.
    bool childAliveInParentDestroy = false;
    SetHandler(top, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY)
            childAliveInParentDestroy = IsWindow(grandchild);
        return false;
    });
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_TRUE(childAliveInParentDestroy);
    // WM_DESTROY runs from the top window down to the grandchild, and WM_NCDESTROY comes back up
    // in the opposite order.
    EXPECT_EQ(log.Names({WM_DESTROY, WM_NCDESTROY}),
              (Names{"top:WM_DESTROY", "child:WM_DESTROY", "grandchild:WM_DESTROY",
                     "grandchild:WM_NCDESTROY", "child:WM_NCDESTROY", "top:WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(child));
}

// A refusal in WM_NCCREATE is followed by WM_NCDESTROY alone, while a -1 from WM_CREATE brings
// both destruction messages. Code that frees its data in WM_NCDESTROY is therefore reached in both
// cases.
TEST_F(WindowTest, FailedCreationDestroysTheWindowAndReturnsNull) {
    struct Case {
        UINT failing;
        LRESULT answer;
        Names expected;
    };
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {"?:WM_NCDESTROY"}},
        {WM_CREATE, -1, {"?:WM_DESTROY", "?:WM_NCDESTROY"}},
    };
    for (const Case& c : cases) {
        MessageLog local;
        WNDCLASS wc;
        static UINT failing;
        static LRESULT answer;
        failing = c.failing;
        answer = c.answer;
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The log's address arrives as the creation parameter and is stored before the first
            // Add. This relies on WM_NCCREATE being the first message the window gets, since the
            // next statement follows the stored pointer.
            if (message == WM_NCCREATE)
                SetWindowLongPtr(hwnd, GWLP_USERDATA,
                                 reinterpret_cast<LONG_PTR>(
                                     reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
            reinterpret_cast<MessageLog*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))
                ->Add(hwnd, message, wParam, lParam);
            if (message == failing)
                return answer;
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        const std::string name = "Failing" + std::to_string(c.failing);
        wc.lpszClassName = name.c_str();
        RegisterClass(&wc);
        HWND hwnd = CreateWindowEx(0, name.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, &local);
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_EQ(local.Names({WM_DESTROY, WM_NCDESTROY}), c.expected) << c.failing;
        EXPECT_TRUE(ui::TopLevelWindows().empty());
    }
}

TEST_F(WindowTest, AnObjectThatDeletesItselfOnFinalMessageIsSafe) {
    // The framework pattern: a window object freed in WM_NCDESTROY, even while the window
    // destroys itself from inside one of its own messages.
    struct Owned {
        HWND hwnd = nullptr;
        int* finals = nullptr;
    };
    static int finals = 0;
    finals = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Null until WM_NCCREATE has stored the object. After WM_NCDESTROY the object is freed, so
        // the WM_USER branch uses only hwnd once DestroyWindow has returned.
        auto* self = reinterpret_cast<Owned*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (message == WM_NCCREATE) {
            auto* created = new Owned{hwnd, &finals};
            SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        } else if (message == WM_USER) {
            DestroyWindow(hwnd); // frees self: the window system must not touch it afterwards
            return IsWindow(hwnd) ? 0 : 1;
        } else if (message == WM_NCDESTROY) {
            ++*self->finals;
            delete self;
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = "SelfDeleting";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "SelfDeleting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    // A use after free here would be caught by the address sanitizer.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(finals, 1);
}

// A window on its way out takes no new children: they would outlive it, pointing at nothing.
TEST_F(WindowTest, ADyingWindowTakesNoNewChildren) {
    HWND top = Top("top");
    HWND child = Child(top, "child", 1, RECT{0, 0, 10, 10});
    HWND other = Top("other");
    HWND stray = Child(other, "stray", 2, RECT{0, 0, 10, 10});
    // Starts as a real handle, so the null seen afterwards proves that SetParent ran and refused.
    HWND moved = stray;
    SetHandler(child, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        // The child gets WM_DESTROY while top still exists but is already being destroyed, the
        // moment when a new child could slip in after the others have been dealt with.
        if (message == WM_DESTROY)
            moved = SetParent(stray, top);
        return false;
    });
    DestroyWindow(top);
    EXPECT_EQ(moved, nullptr);
    ASSERT_TRUE(IsWindow(stray));
    EXPECT_EQ(GetParent(stray), other);
    EXPECT_TRUE(IsWindowVisible(stray)); // walks up the parents
}

TEST_F(WindowTest, RelationsIdsAndZOrder) {
    HWND top = Top();
    HWND a = Child(top, "a", 10, RECT{0, 0, 10, 10});
    HWND b = Child(top, "b", 20, RECT{0, 0, 10, 10});
    HWND c = Child(b, "c", 30, RECT{0, 0, 5, 5});
    HWND popup = Top("popup", WS_POPUP, RECT{0, 0, 50, 50}, c);

    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(popup), top); // owner of a pop-up is the root of the window given
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
    EXPECT_TRUE(IsChild(top, c));
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_EQ(GetDlgItem(top, 20), b);
    EXPECT_EQ(GetDlgItem(top, 30), nullptr); // direct children only
    EXPECT_EQ(GetDlgCtrlID(c), 30);
    // Children in creation order; SetWindowPos reorders.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // SWP_NOMOVE and SWP_NOSIZE make the zeros meaningless, so only the z-order changes: b goes
    // first, giving b, a. Passing a as the second argument further down places b directly after a,
    // restoring a, b.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);

    // Destroying an owner destroys its owned windows first.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTest, ClientAreaAndCoordinateMapping) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{100, 50, 500, 350});
    HWND framed = Child(top, "framed", 1, RECT{20, 30, 220, 130},
                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(framed, &client);
    // 1 border + 2 client edge on each side, and a 17-pixel scroll bar at the right.
    EXPECT_EQ(client, (RECT{0, 0, 200 - 6 - 17, 100 - 6}));
    RECT window;
    GetWindowRect(framed, &window);
    EXPECT_EQ(window, (RECT{120, 80, 320, 180}));
    POINT p{0, 0};
    ClientToScreen(framed, &p);
    // The client area begins 3 pixels inside the window's corner, at 120 + 3 and 80 + 3; taking
    // away top's origin of 100, 50 then gives 23, 33.
    EXPECT_EQ(p, (POINT{123, 83}));
    ScreenToClient(top, &p);
    EXPECT_EQ(p, (POINT{23, 33}));
    POINT q{5, 5};
    // The shift between the two client areas is 23, 33, so 5, 5 becomes 28, 38. The return value
    // packs the same shift, x in the low word and y in the high word.
    const int offset = MapWindowPoints(framed, top, &q, 1);
    EXPECT_EQ(q, (POINT{28, 38}));
    EXPECT_EQ(LOWORD(offset), 23);
    EXPECT_EQ(WindowFromPoint(POINT{130, 90}), framed);
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
    EnableWindow(framed, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{130, 90}), top); // disabled children let the point through
}

TEST_F(WindowTest, MovingSendsSizeAndMoveOnlyForWhatChanged) {
    HWND top = Top();
    HWND child = Child(top, "child", 1, RECT{0, 0, 50, 50});
    struct Case {
        RECT to;
        Names expected;
    };
    // Each rectangle is applied to where the previous row left the child, so the rows cannot be
    // reordered. The second shifts both edges by 10 and keeps the width of 50; the third widens it
    // to 60. When both change, WM_MOVE comes before WM_SIZE, the reverse of the order at creation.
    const Case cases[] = {
        {RECT{0, 0, 50, 50}, {}},
        {RECT{10, 0, 60, 50}, {"child:WM_MOVE"}},
        {RECT{10, 0, 70, 50}, {"child:WM_SIZE"}},
        {RECT{0, 5, 80, 60}, {"child:WM_MOVE", "child:WM_SIZE"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        MoveWindow(child, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top,
                   TRUE);
        EXPECT_EQ(log.Names({WM_SIZE, WM_MOVE}), c.expected);
        EXPECT_EQ(ui::GetWindowPlacementRect(child), c.to);
    }
    // WM_WINDOWPOSCHANGING may change the request.
    SetHandler(child, [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(lParam)->cx = 33;
        return false;
    });
    MoveWindow(child, 0, 0, 100, 100, TRUE);
    RECT rect;
    GetClientRect(child, &rect);
    EXPECT_EQ(rect.right, 33);

    // A window that destroys itself while it is measured ends the move there.
    SetHandler(child, [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_NCCALCSIZE)
            DestroyWindow(hwnd);
        return false;
    });
    // The destroy happens in WM_NCCALCSIZE, in the middle of the move, so the call reports failure
    // and must not go on using the window.
    EXPECT_FALSE(MoveWindow(child, 5, 5, 20, 20, TRUE));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, VisibilityEnablingAndText) {
    HWND top = Top("top", WS_OVERLAPPEDWINDOW);
    HWND child = Child(top, "child", 1, RECT{0, 0, 10, 10});
    EXPECT_FALSE(IsWindowVisible(child)); // its parent is hidden
    log.Clear();
    // ShowWindow answers whether the window was visible before, hence FALSE now and TRUE for the
    // same call further down. The child becomes visible with its parent but gets no WM_SHOWWINDOW
    // of its own.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(log.Names({WM_SHOWWINDOW}), (Names{"top:WM_SHOWWINDOW"}));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));

    log.Clear();
    // EnableWindow answers whether the window was disabled before: FALSE, then TRUE, then TRUE.
    // Three calls yield two WM_ENABLE messages, since the middle one changes nothing.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_TRUE(EnableWindow(child, FALSE)); // already disabled: no message
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_EQ(log.Names({WM_ENABLE}), (Names{"child:WM_ENABLE", "child:WM_ENABLE"}));

    SetWindowText(child, "预算 estimate");
    EXPECT_EQ(ui::GetWindowText(child), "预算 estimate");
    EXPECT_EQ(GetWindowTextLength(child), 15);
    char small[5];
    // Only whole characters fit: "预" is three bytes, "算" would not fit after it.
    EXPECT_EQ(GetWindowText(child, small, sizeof(small)), 3);
    EXPECT_STREQ(small, "预");
}

TEST_F(WindowTest, SubclassingChainsAndMayReplaceTheRunningProcedure) {
    HWND top = Top();
    std::vector<std::string> calls;
    WindowProc previous = ui::SubclassWindow(top, nullptr);
    ui::SubclassWindow(top, previous);
    // The lambda has to call the procedure that SubclassWindow returns only after it has been
    // given the lambda. A shared holder, captured by value and filled by the assignment, closes
    // that gap.
    auto first = std::make_shared<WindowProc>();
    *first = ui::SubclassWindow(top, [&, first](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            calls.push_back("subclass");
            // Taking itself out while running must not free what runs.
            ui::SubclassWindow(h, *first);
        }
        // This still reads first from the lambda's own captures, even after the lambda has been
        // taken off the window, so the window system has to keep it alive until the call returns.
        return CallWindowProc(*first, h, m, w, l);
    });
    SetHandler(top, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_USER)
            return false;
        calls.push_back("class");
        *r = 7;
        return true;
    });
    EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 7);
    EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 7);
    EXPECT_EQ(calls, (Names{"subclass", "class", "class"}));
    DestroyWindow(top);
}

TEST_F(WindowTest, PropertiesAndExtraBytes) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    // Room for two values, at offsets 0 and sizeof(LONG_PTR); 2 * sizeof(LONG_PTR) is the first
    // offset past the end, and a write there is refused with 0.
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.lpszClassName = "WithExtra";
    RegisterClass(&wc);
    EXPECT_EQ(RegisterClass(&wc), 0); // registered already
    // The lookup ignores case, while GetClassName gives back the spelling used at registration.
    HWND hwnd = CreateWindowEx(0, "withextra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(ui::GetClassName(hwnd), "WithExtra");
    SetWindowLongPtr(hwnd, sizeof(LONG_PTR), 42);
    EXPECT_EQ(GetWindowLongPtr(hwnd, sizeof(LONG_PTR)), 42);
    EXPECT_EQ(SetWindowLongPtr(hwnd, 2 * sizeof(LONG_PTR), 1), 0); // beyond the extra bytes
    int value = 5;
    // The property holds the bare address, not a copy, so value must outlive its use; RemoveProp
    // hands the pointer back and leaves nothing to look up.
    SetProp(hwnd, "CWnd", &value);
    EXPECT_EQ(GetProp(hwnd, "CWnd"), &value);
    EXPECT_EQ(RemoveProp(hwnd, "CWnd"), &value);
    EXPECT_EQ(GetProp(hwnd, "CWnd"), nullptr);
    DestroyWindow(hwnd);
}

} // namespace
