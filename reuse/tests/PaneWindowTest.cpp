/*
 * Drives pane windows with simulated input and checks what their handlers receive. A recording
 * subclass writes each handler call as a line of text, so a whole gesture compares as a list of
 * strings, with its order included. TestDriver supplies the keys and mouse actions, and
 * coordinates are relative to the pane. Other tests attach a pane to an existing window and check
 * which messages still reach its former procedure, and how held keys and mouse flags combine into
 * one shift state.
 */
#include "reuse/PaneWindow.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every handler call as "name arguments".
class RecordingPane : public FVReuse::CFVPaneWindow {
public:
    std::vector<std::string> calls;
    // Kept apart from calls, so that "destroy" remains the last entry there while the final
    // message is still checked.
    HWND finalWindow = nullptr;

protected:
    void Note(std::string call) { calls.push_back(std::move(call)); }
    static std::string Args(std::initializer_list<int> values) {
        std::string text;
        for (int value : values)
            text += " " + std::to_string(value);
        return text;
    }
    void OnFinalMessage(HWND hwnd) override { finalWindow = hwnd; }
    void OnCreate() override { Note("create"); }
    void OnDestroy() override { Note("destroy"); }
    void OnSize(int cx, int cy) override { Note("size" + Args({cx, cy})); }
    void OnMouseMove(int shift, int x, int y) override { Note("move" + Args({shift, x, y})); }
    void OnKeyDown(int shift, UINT key) override {
        Note("keydown" + Args({shift, static_cast<int>(key)}));
    }
    void OnKeyUp(int shift, UINT key) override {
        Note("keyup" + Args({shift, static_cast<int>(key)}));
    }
    void OnPaint(const PAINTSTRUCT& paint) override {
        // A missing device context yields a different text, so the painting case fails instead of
        // passing unnoticed.
        Note(paint.hdc ? "paint" : "paint without a context");
    }
    // Holds the mouse while a button is down, as panes that drag do.
    void OnMouseDown(int button, int shift, int x, int y) override {
        Note("down" + Args({button, shift, x, y}));
        // Capture keeps the mouse messages coming when the pointer leaves the pane; without it the
        // drag case would not see the move and release at -4,-5.
        SetCapture(m_hWnd);
    }
    void OnMouseUp(int button, int shift, int x, int y) override {
        Note("up" + Args({button, shift, x, y}));
        // Ends the capture taken on the press, so that later mouse input goes to the window under
        // the pointer again.
        ReleaseCapture();
    }
    void OnDblClick(int button, int shift, int x, int y) override {
        Note("dblclk" + Args({button, shift, x, y}));
    }
    void OnChar(UINT character) override { Note("char" + Args({static_cast<int>(character)})); }
};

class PaneWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "PaneTestFrame";
        RegisterClass(&wc);
        // A visible top-level window serves as parent for the panes, which are created as its
        // children.
        frame = CreateWindowEx(0, "PaneTestFrame", "frame", WS_POPUP | WS_VISIBLE, 100, 100, 400,
                               300, nullptr, nullptr, nullptr, nullptr);
    }
    // As a member it is constructed before SetUp runs, so the driver is in place before the first
    // window is created.
    ui::TestDriver driver;
    HWND frame = nullptr;
};

TEST_F(PaneWindowTest, MessagesReachTheHandlersDecoded) {
    RecordingPane pane;
    // The rectangle gives edges, not a size: 10,20 to 210,120 makes a pane 200 wide and 100 high.
    HWND hwnd = pane.Create(frame, RECT{10, 20, 210, 120});
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(pane.m_hWnd, hwnd);
    ASSERT_FALSE(pane.calls.empty());
    EXPECT_EQ(pane.calls.front(), "create");
    // Handles what creation left pending, so that it does not turn up in the first case's calls.
    driver.Pump();
    // Key messages go to the focused window; without this the keyboard cases would record nothing.
    SetFocus(hwnd);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    // Buttons are numbered 1 for left and 2 for right, and Ctrl adds 4 to the shift state. The
    // state is the one after the key event: pressing Ctrl (key 17) gives "keydown 4 17", releasing
    // it "keyup 0 17". The second press of a double click arrives as "dblclk" in place of "down",
    // though its "up" still follows.
    const std::vector<Case> cases{
        {"a Ctrl click", [&] {
             driver.KeyDown(VK_CONTROL);
             driver.Click(hwnd, POINT{5, 6});
             driver.KeyUp(VK_CONTROL);
         },
         {"keydown 4 17", "move 4 5 6", "down 1 4 5 6", "up 1 4 5 6", "keyup 0 17"}},
        {"a right click", [&] { driver.Click(hwnd, POINT{7, 8}, 1); },
         {"move 0 7 8", "down 2 0 7 8", "up 2 0 7 8"}},
        {"a double click", [&] { driver.DoubleClick(hwnd, POINT{9, 9}); },
         {"move 0 9 9", "down 1 0 9 9", "up 1 0 9 9", "move 0 9 9", "dblclk 1 0 9 9",
          "up 1 0 9 9"}},
        {"keys and characters", [&] { driver.Type("a"); },
         {"keydown 0 65", "char 97", "keyup 0 65"}},
        {"a drag out of the window above and left",
         [&] { driver.Drag(hwnd, POINT{3, 3}, POINT{-4, -5}, 1); },
         {"move 0 3 3", "down 1 0 3 3", "move 0 -4 -5", "up 1 0 -4 -5"}},
        {"resizing", [&] { SetWindowPos(hwnd, nullptr, 0, 0, 150, 60, SWP_NOMOVE | SWP_NOZORDER); },
         {"size 150 60"}},
        {"painting", [&] {
             InvalidateRect(hwnd, nullptr, TRUE);
             driver.Pump();
         },
         {"paint"}},
    };
    for (const Case& test : cases) {
        driver.Advance(1000); // no double click across cases
        // Drops the calls of creation and of the previous case, so each comparison covers one
        // action alone.
        pane.calls.clear();
        test.act();
        EXPECT_EQ(pane.calls, test.calls) << test.what;
    }
    // Destroying the window detaches the pane as well: the final message carries the old handle,
    // and m_hWnd ends up null.
    DestroyWindow(hwnd);
    EXPECT_EQ(pane.calls.back(), "destroy");
    EXPECT_EQ(pane.finalWindow, hwnd);
    EXPECT_EQ(pane.m_hWnd, nullptr);
}

// The window procedure a subclassed pane had before: what reaches it.
std::vector<UINT>* g_reachedPrevious = nullptr;
LRESULT PreviousProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only mouse messages are noted, and only while a test has set the pointer; the rest would
    // clutter the comparison.
    if (g_reachedPrevious && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        g_reachedPrevious->push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(PaneWindowTest, APlainPaneShowsTheArrowAndKeepsPressesFromThePreviousProcedure) {
    WNDCLASS wc;
    wc.lpfnWndProc = PreviousProc;
    wc.lpszClassName = "PanePrevious";
    // An I-beam rather than an arrow, so that the cursor checks can tell the pane's choice from
    // the class's own.
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "PanePrevious", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame,
                               nullptr, nullptr, nullptr);
    FVReuse::CFVPaneWindow pane;
    ASSERT_TRUE(pane.SubclassWindow(hwnd));
    EXPECT_FALSE(pane.SubclassWindow(frame)); // one window at a time
    std::vector<UINT> reached;
    // Points to a local vector and is cleared right after the click, which limits the recording to
    // that click and leaves no dangling pointer behind.
    g_reachedPrevious = &reached;
    driver.Click(hwnd, POINT{10, 10});
    g_reachedPrevious = nullptr;
    // The move and the release are passed on to the former procedure, but WM_LBUTTONDOWN is not.
    EXPECT_EQ(reached, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_EQ(ui::CursorShape(GetCursor()), 32512); // the arrow, not the class's I-beam
    // A result of 1 tells the window system that the cursor has been set, which stops further
    // processing of the message.
    EXPECT_EQ(SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT), 1);
    EXPECT_EQ(pane.UnsubclassWindow(), hwnd);
    EXPECT_EQ(pane.m_hWnd, nullptr);
    // With the pane detached, the same message goes to the former procedure, and its default
    // handling sets the class cursor.
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT);
    EXPECT_EQ(ui::CursorShape(GetCursor()), 32513); // its own class again
}

// Shift counts 1, Alt 2 and Ctrl 4, and the mouse state adds the buttons on top. Ctrl with the
// left button is 4+8 = 12. In the last row the mouse flags name only buttons, yet 5 is expected
// for the keys, so these are read from the keyboard.
TEST(ShiftStateTest, KeysAndMouseFlagsBecomeShiftStates) {
    ui::TestDriver driver;
    struct Case {
        std::vector<UINT> held;
        WPARAM mouseFlags;
        int keys;
        int mouse;
    };
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{VK_SHIFT}, MK_SHIFT, 1, 1},
        {{VK_MENU}, 0, 2, 2},
        {{VK_CONTROL}, MK_LBUTTON | MK_CONTROL, 4, 12},
        {{VK_SHIFT, VK_CONTROL}, MK_RBUTTON | MK_MBUTTON, 5, 5 + 16 + 32},
    };
    for (const Case& test : cases) {
        for (UINT key : test.held)
            driver.KeyDown(key);
        EXPECT_EQ(FVReuse::GetKeyShiftState(), test.keys) << test.keys;
        EXPECT_EQ(FVReuse::GetMouseShiftState(test.mouseFlags), test.mouse) << test.keys;
        // Releases the keys of this row, since the driver would otherwise carry them into the next
        // one.
        for (UINT key : test.held)
            driver.KeyUp(key);
    }
}

} // namespace
