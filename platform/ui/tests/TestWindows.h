// Helpers of the window system's tests: a window class that logs the messages its windows
// receive, and a fixture with a test driver.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages of interest, by window name, in order: "parent:WM_DESTROY".
class MessageLog {
public:
    void Add(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    std::vector<std::string> Names(const std::vector<UINT>& only) const;
    std::vector<Logged> Of(UINT message) const;
    void Clear() { m_entries.clear(); }
    void Name(HWND hwnd, std::string name);

private:
    std::vector<Logged> m_entries;
    std::vector<std::pair<HWND, std::string>> m_names;
};

const char* MessageName(UINT message);

// "LogWindow": every message goes to the log given in CREATESTRUCT::lpCreateParams, then to an
// optional handler (set with SetHandler), then to DefWindowProc.
constexpr const char* kLogClass = "LogWindow";
void RegisterLogClass();
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetHandler(HWND hwnd, Handler handler);
// Handlers capture the test's locals: they are dropped before the windows are destroyed.
void ClearHandlers();

// How many pixels of the part (a window at or inside the top-level window) differ from the
// background colour in a rendering of the top-level window.
int PaintedPixels(HWND top, HWND part, COLORREF background);

// A paste at the end of a box's text undone with Ctrl+Z, through the keys as a person does it:
// the box (focused, empty) gets `lines` typed lines, then the paste, then Ctrl+Z.
struct UndonePaste {
    std::string textBefore, textAfter; // before the paste, after the undo
    int firstBefore = 0;               // the first visible line before the paste
    int firstPasted = 0;               // after the paste
    int firstAfter = 0;                // after the undo
};
UndonePaste PasteAtTheEndAndUndo(ui::TestDriver& driver, HWND box, int lines,
                                 const std::string& pasted);

// Another program's text offered for pasting: the program has heard of the copy and asked what
// it offers, as its menus ask when idle. False when it has not within a minute.
bool PumpUntilTextCanBePasted(ui::TestDriver& driver);

// While it lives, notes a window's text at the moment each message box is shown, and hands the
// box on to the hook it replaced: whether a message came before what was typed.
class TextAtTheMessage {
public:
    explicit TextAtTheMessage(HWND window);
    ~TextAtTheMessage();
    TextAtTheMessage(const TextAtTheMessage&) = delete;
    TextAtTheMessage& operator=(const TextAtTheMessage&) = delete;
    // The text at the latest message ("(no message)" before one).
    const std::string& Text() const { return m_text; }

private:
    std::string m_text = "(no message)";
    ui::MessageBoxHook m_replaced;
};

// A modal question "question" at the place and of the size given (dialog units, on its owner)
// with 确定 and 取消, and the procedure that ends it on 取消 (Escape, the close box).
ui::DialogTemplate QuestionTemplate(int x, int y, int cx, int cy);
INT_PTR EndsOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLogClass(); }
    void TearDown() override { ClearHandlers(); }

    HWND Top(const char* name = "top", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
             RECT rect = RECT{100, 100, 500, 400}, HWND owner = nullptr);
    HWND Child(HWND parent, const char* name, int id, RECT rect,
               DWORD style = WS_CHILD | WS_VISIBLE, DWORD exStyle = 0);
    HWND Control(const char* className, HWND parent, const char* text, int id, RECT rect,
                 DWORD style, DWORD exStyle = 0);
    // Runs the action as the window's answer to a message posted to it (kAct), from the message
    // loop, as a program's own handler runs; the window's handler is replaced.
    static constexpr UINT kAct = WM_USER + 40;
    void RunFromLoop(HWND hwnd, std::function<void()> action);

    MessageLog log; // outlives the driver, which destroys the windows that write to it
    ui::TestDriver driver;
};

} // namespace uitest
