// The CLIPBOARD and PRIMARY selections between this program and another X client, under an Xvfb
// of the test's own: text and registered formats of any size travel both ways (large ones in
// pieces, the INCR transfer), and a paste that cannot be had says what failed instead of keeping
// the old text silently. The other program is a second X connection on a thread of its own, or a
// process of its own that the test stops and ends.
#include "TestWindows.h"
#include "OtherXProgram.h"
#include "XvfbSupport.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/PrimarySelection.h"
#include "platform/ui/X11Presenter.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace x11clipboardtest {

using namespace std::chrono_literals;
using Keys = ui::TestDriver::Modifiers;
using xvfbtest::Manner;
using xvfbtest::OtherXProgram;

// Another client holds the server (a grab): a request of ours that waits for its answer waits
// until the holder lets go, which it does when told or after a while, and says whether it had to.
class HeldServer {
public:
    explicit HeldServer(const std::string& display) {
        m_holder = std::thread([this, display] {
            Display* holder = XOpenDisplay(display.c_str());
            if (holder) {
                XGrabServer(holder);
                XSync(holder, False);
            }
            std::unique_lock lock(m_mutex);
            m_held = holder != nullptr;
            m_heldOrFailed = true;
            m_changed.notify_all();
            m_hadToLetGo = !m_changed.wait_for(lock, 3s, [this] { return m_release; });
            lock.unlock();
            if (holder) {
                XUngrabServer(holder);
                XCloseDisplay(holder);
            }
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_heldOrFailed; });
    }
    ~HeldServer() { LetGo(); }
    bool Held() const { return m_held; }
    // Whether the holder had let go on its own before it was told: something waited for it.
    bool LetGo() {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
            m_changed.notify_all();
        }
        if (m_holder.joinable())
            m_holder.join();
        return m_hadToLetGo;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_heldOrFailed = false;
    bool m_release = false;
    bool m_hadToLetGo = false;
    std::thread m_holder;
};

// Lines of Chinese and Latin text, about the given number of bytes.
std::string Text(size_t bytes) {
    std::string text;
    for (int line = 1; text.size() < bytes; ++line)
        text += "第" + std::to_string(line) + "行 杆塔 N" + std::to_string(line) +
                "：基础混凝土 C25，钢筋 HRB400，运距 12.5 km\n";
    return text;
}

std::string Repeat(const char* piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Bytes of every value, zeros among them, as a serialized table is.
std::string Payload(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

class X11ClipboardTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const std::string xvfb = xvfbtest::FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "no Xvfb binary";
        ASSERT_TRUE(m_server.Start(xvfb)) << "Xvfb did not start";
        ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
        ASSERT_STREQ(ui::GetPresenter().Name(), "x11");
        top = Top("top", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 500});
        notes = Control("EDIT", top, "旧的说明", 100, RECT{10, 10, 480, 380},
                        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
        SendMessage(notes, EM_LIMITTEXT, 0, 0);
        SetFocus(notes);
        driver.Pump();
    }
    void TearDown() override {
        ui::SetPresenter(ui::CreateNullPresenter());
        UiTest::TearDown();
    }

    std::unique_ptr<OtherXProgram> Other(const char* selection = "CLIPBOARD") {
        auto other = std::make_unique<OtherXProgram>(m_server.Name(), selection);
        if (!other->Connected())
            ADD_FAILURE() << "the other program could not connect";
        return other;
    }
    // Ctrl+A, Ctrl+V in the notes box, as a person pastes over its text.
    void PasteOverNotes() {
        driver.Press('A', Keys::Ctrl);
        driver.Press('V', Keys::Ctrl);
    }
    std::function<void()> Loop() {
        return [this] { driver.Pump(); };
    }
    // Runs the program's loop until done() holds, at most the time given.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) {
            driver.Pump();
            std::this_thread::sleep_for(10ms);
        }
        driver.Pump();
        return done();
    }
    // A point of the notes box on the screen.
    POINT OnScreen(POINT client) const {
        ClientToScreen(notes, &client);
        return client;
    }

    HWND top = nullptr;
    HWND notes = nullptr;

protected:
    xvfbtest::XvfbServer m_server;
};

TEST_F(X11ClipboardTest, PastesTextAnotherProgramCopiedWhateverItsSize) {
    const struct {
        const char* what;
        const char* target;
        std::string copied;
        std::string pasted;
    } cases[] = {
        {"1,300 Chinese characters, in one piece", "UTF8_STRING", Repeat("说", 1300),
         Repeat("说", 1300)},
        {"1,400 Chinese characters, in pieces", "UTF8_STRING", Repeat("明", 1400),
         Repeat("明", 1400)},
        {"1 MB of lines, in pieces", "UTF8_STRING", Text(1 << 20), Text(1 << 20)},
        {"Latin-1 only, in pieces", "STRING",
         Repeat("Gr\xF6\xDF"
                "e 12,5 m\xB2 ",
                500),
         Repeat("Größe 12,5 m² ", 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowText(notes, "旧的说明");
        auto other = Other();
        other->Copy({{c.target, c.copied}}, Manner::InPieces);
        driver.Pump();
        PasteOverNotes();
        EXPECT_TRUE(std::string(ui::GetWindowText(notes).c_str()) == c.pasted);
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }
}

TEST_F(X11ClipboardTest, AFailedPasteSaysWhatFailed) {
    const struct {
        Manner manner;
        const char* cause;
    } cases[] = {
        {Manner::Silent, "没有应答"},
        {Manner::StopsMidway, "中断"},
        {Manner::Oversized, "64 MB"},
        {Manner::WrongForm, "格式"},
    };
    size_t boxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        SetWindowText(notes, "旧的说明");
        auto other = Other();
        other->Copy({{"UTF8_STRING", Text(100000)}}, c.manner);
        driver.Pump();
        PasteOverNotes();
        EXPECT_STREQ(ui::GetWindowText(notes).c_str(), "旧的说明");
        ASSERT_EQ(driver.MessageBoxes().size(), ++boxes);
        const std::string& said = driver.MessageBoxes().back().text;
        EXPECT_NE(said.find("粘贴"), std::string::npos) << said;
        EXPECT_NE(said.find("文本"), std::string::npos) << said;
        EXPECT_NE(said.find(c.cause), std::string::npos) << said;
    }
}

// Another instance of the program copies a table: its registered format arrives whole, beside
// the text, through the OLE clipboard as a paste of a table reads it.
TEST_F(X11ClipboardTest, RegisteredFormatsOfAnotherInstanceArriveWhole) {
    const UINT tarn = RegisterClipboardFormat("Tarn_xm");
    const std::string table = Payload(1 << 20);
    auto other = Other();
    other->Copy({{"Tarn_xm", table}, {"UTF8_STRING", "杆塔 N1"}}, Manner::InPieces);
    driver.Pump();
    EXPECT_TRUE(IsClipboardFormatAvailable(tarn));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("Tarn_zxm")));
    CComPtr<IDataObject> data;
    ASSERT_EQ(OleGetClipboard(&data), S_OK);
    const std::optional<std::string> pasted = ui::GetDataBytes(data, static_cast<CLIPFORMAT>(tarn));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->size(), table.size());
    EXPECT_TRUE(*pasted == table);
    const std::optional<std::string> text = ui::GetDataBytes(data, CF_TEXT);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->c_str(), "杆塔 N1");
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(X11ClipboardTest, AnotherProgramReadsWhatWeCopiedWhateverItsSize) {
    const std::string text = Text(1 << 20);
    SetWindowText(notes, text.c_str());
    driver.Press('A', Keys::Ctrl);
    driver.Press('C', Keys::Ctrl);
    auto other = Other();
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT"}) {
        SCOPED_TRACE(target);
        const std::optional<std::string> read = other->Paste(target, Loop());
        ASSERT_TRUE(read);
        EXPECT_TRUE(other->CameInPieces());
        EXPECT_EQ(read->size(), text.size());
        EXPECT_TRUE(*read == text);
    }
    // STRING is Latin-1: what it cannot hold becomes a question mark.
    SetWindowText(notes, (Repeat("Größe 12,5 m² ", 80000) + "杆塔").c_str());
    driver.Press('A', Keys::Ctrl);
    driver.Press('C', Keys::Ctrl);
    const std::optional<std::string> latin1 = other->Paste("STRING", Loop());
    ASSERT_TRUE(latin1);
    EXPECT_TRUE(*latin1 == Repeat("Gr\xF6\xDF"
                                  "e 12,5 m\xB2 ",
                                  80000) +
                               "??");
}

TEST_F(X11ClipboardTest, AnotherProgramReadsOurRegisteredFormats) {
    const UINT tarn = RegisterClipboardFormat("Tarn_xm");
    const std::string table = Payload((1 << 20) + 123);
    ASSERT_TRUE(OpenClipboard(top));
    EmptyClipboard();
    for (const auto& [format, bytes] :
         {std::pair{tarn, table}, std::pair{CF_TEXT, std::string("杆塔 N1") + '\0'}}) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        SetClipboardData(format, block);
    }
    CloseClipboard();
    auto other = Other();
    const std::optional<std::string> targets = other->Paste("TARGETS", Loop());
    ASSERT_TRUE(targets);
    for (const char* target : {"TARGETS\n", "UTF8_STRING\n", "Tarn_xm\n"})
        EXPECT_NE(targets->find(target), std::string::npos) << *targets;
    // A reader that dies in the middle of a transfer leaves the program able to serve the next.
    EXPECT_EQ(other->Paste("Tarn_xm", Loop(), true), std::nullopt);
    const std::optional<std::string> read = other->Paste("Tarn_xm", Loop());
    ASSERT_TRUE(read);
    EXPECT_TRUE(other->CameInPieces());
    EXPECT_EQ(read->size(), table.size());
    EXPECT_TRUE(*read == table);
    EXPECT_EQ(other->Paste("UTF8_STRING", Loop()), "杆塔 N1");
    EXPECT_FALSE(other->CameInPieces());
    EXPECT_EQ(other->Paste("Tarn_zxm", Loop()), std::nullopt);
}

// Whether text and two registered formats can be pasted, as the Paste commands ask it at every
// idle moment: an answer while the owner stays costs no request to the server, and every new copy
// is seen.
TEST_F(X11ClipboardTest, AvailabilityAsksOnlyWhenTheClipboardChangedHands) {
    const UINT xm = RegisterClipboardFormat("Tarn_xm");
    const UINT zxm = RegisterClipboardFormat("Tarn_zxm");
    const auto available = [&] {
        return std::string(IsClipboardFormatAvailable(CF_TEXT) ? "text " : "") +
               (IsClipboardFormatAvailable(xm) ? "Tarn_xm " : "") +
               (IsClipboardFormatAvailable(zxm) ? "Tarn_zxm " : "");
    };
    auto first = Other();
    first->Copy({{"Tarn_xm", Payload(100)}, {"UTF8_STRING", "杆塔 N1"}}, Manner::InPieces);
    driver.Pump();
    EXPECT_EQ(available(), "text Tarn_xm ");
    {
        HeldServer held(m_server.Name());
        ASSERT_TRUE(held.Held());
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(available(), "text Tarn_xm ");
        EXPECT_FALSE(held.LetGo()) << "an availability check waited for the server";
    }
    EXPECT_EQ(first->TargetsAsked(), 1);

    std::unique_ptr<OtherXProgram> second;
    const struct {
        const char* what;
        std::function<void()> change;
        const char* available;
    } cases[] = {
        {"the same program copies other data",
         [&] { first->Copy({{"Tarn_zxm", Payload(100)}}, Manner::InPieces); }, "Tarn_zxm "},
        {"another program copies text",
         [&] {
             second = Other();
             second->Copy({{"UTF8_STRING", "基础"}}, Manner::InPieces);
         },
         "text "},
        {"the program that copied ends", [&] { second.reset(); }, ""},
        {"we copy text", [&] { ASSERT_TRUE(ui::SetClipboardText(top, "运距")); }, "text "},
        {"another program takes the clipboard from us",
         [&] { first->Copy({{"Tarn_xm", Payload(100)}}, Manner::InPieces); }, "Tarn_xm "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The server hears of a program's end when its connection closes, a moment later.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        driver.Pump();
        while (available() != c.available && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
            driver.Pump();
        }
        EXPECT_EQ(available(), c.available);
    }
    EXPECT_EQ(first->TargetsAsked(), 3);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

#ifdef LOMB_HAVE_XTEST

// A key pressed and released through XTest, with Control held or not, as a person types.
void TypeKey(Display* keyboard, KeySym sym, bool control = false) {
    const KeyCode held = XKeysymToKeycode(keyboard, XK_Control_L);
    if (control)
        XTestFakeKeyEvent(keyboard, held, True, 0);
    XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, sym), True, 0);
    XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, sym), False, 0);
    if (control)
        XTestFakeKeyEvent(keyboard, held, False, 0);
    XSync(keyboard, False);
}

// The pointer moved to a point of the screen and a button (1 left, 2 middle) clicked there, or
// the left button pressed at one point, moved and released at another, through XTest.
void ClickButton(Display* hand, POINT screen, unsigned int button) {
    XTestFakeMotionEvent(hand, -1, screen.x, screen.y, 0);
    XTestFakeButtonEvent(hand, button, True, 0);
    XTestFakeButtonEvent(hand, button, False, 0);
    XSync(hand, False);
}

void DragWithTheLeftButton(Display* hand, POINT from, POINT to) {
    XTestFakeMotionEvent(hand, -1, from.x, from.y, 0);
    XTestFakeButtonEvent(hand, 1, True, 0);
    for (int step = 1; step <= 4; ++step)
        XTestFakeMotionEvent(hand, -1, from.x + (to.x - from.x) * step / 4,
                             from.y + (to.y - from.y) * step / 4, 0);
    XTestFakeButtonEvent(hand, 1, False, 0);
    XSync(hand, False);
}

// What another program selected, pasted with a middle click at the end of the notes box's text;
// Ctrl+Z takes it back whole.
TEST_F(X11ClipboardTest, AMiddleClickPastesWhatAnotherProgramSelectedWhateverItsSize) {
    const struct {
        const char* what;
        const char* target;
        std::string selected;
        std::string pasted;
    } cases[] = {
        {"Chinese text, in one piece", "UTF8_STRING", "杆塔 N1", "杆塔 N1"},
        {"1 MB of lines, in pieces", "UTF8_STRING", Text(1 << 20), Text(1 << 20)},
        {"Latin-1 only", "STRING", "Gr\xF6\xDF" "e 12,5 m\xB2", "Größe 12,5 m²"},
    };
    Display* hand = XOpenDisplay(m_server.Name().c_str());
    ASSERT_TRUE(hand);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowText(notes, "旧的说明");
        auto other = Other("PRIMARY");
        other->Copy({{c.target, c.selected}}, Manner::InPieces);
        driver.Pump();
        ClickButton(hand, OnScreen(POINT{400, 300}), 2);
        const std::string expected = "旧的说明" + c.pasted;
        EXPECT_TRUE(PumpUntil([&] { return ui::GetWindowText(notes).str() == expected; }))
            << ui::GetWindowText(notes).str().substr(0, 200);
        driver.Press('Z', Keys::Ctrl);
        EXPECT_EQ(ui::GetWindowText(notes).str(), "旧的说明");
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }
    XCloseDisplay(hand);
}

// Text the user selects, with the mouse or the keys, is what another program reads of PRIMARY
// (a selection given up by the click that began a drag and taken again by the drag included);
// another program's taking it leaves the box as it was, and the user's next selection takes it
// back.
TEST_F(X11ClipboardTest, AnotherProgramReadsTheTextTheUserSelected) {
    const std::string text = Text(1 << 20);
    SetWindowText(notes, text.c_str());
    SetFocus(notes);
    driver.Pump();
    Display* hand = XOpenDisplay(m_server.Name().c_str());
    ASSERT_TRUE(hand);
    TypeKey(hand, XK_a, true);
    ASSERT_TRUE(PumpUntil([&] { return ui::GetPrimarySelectionOwner() == notes; }));
    auto other = Other("PRIMARY");
    for (const char* target : {"UTF8_STRING", "TEXT"}) {
        SCOPED_TRACE(target);
        const std::optional<std::string> read = other->Paste(target, Loop());
        ASSERT_TRUE(read);
        EXPECT_TRUE(other->CameInPieces());
        EXPECT_TRUE(*read == text);
    }
    const std::optional<std::string> targets = other->Paste("TARGETS", Loop());
    ASSERT_TRUE(targets);
    EXPECT_NE(targets->find("UTF8_STRING\n"), std::string::npos) << *targets;
    EXPECT_NE(targets->find("\nSTRING\n"), std::string::npos) << *targets;

    // The first words, dragged over with the mouse: the press gives the selection up, the drag
    // takes it again.
    SetWindowText(notes, "Größe 12,5 m² 杆塔");
    TypeKey(hand, XK_a, true);
    ASSERT_TRUE(PumpUntil([&] { return ui::GetPrimarySelectionOwner() == notes; }));
    const POINT start = OnScreen(POINT{4, 5});
    const LRESULT end = SendMessage(notes, EM_POSFROMCHAR, 13, 0);
    DragWithTheLeftButton(hand, start, OnScreen(POINT{LOWORD(end), 5}));
    DWORD from = 0, to = 0;
    ASSERT_TRUE(PumpUntil([&] {
        SendMessage(notes, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                    reinterpret_cast<LPARAM>(&to));
        return from == 0 && to == 13;
    })) << from << ".." << to;
    EXPECT_EQ(other->Paste("UTF8_STRING", Loop()), "Größe 12,5 m²");
    EXPECT_EQ(other->Paste("STRING", Loop()), "Gr\xF6\xDF" "e 12,5 m\xB2");

    // The other program selects text of its own: the box keeps its selection, and a middle click
    // in it pastes the other program's text.
    other->Copy({{"UTF8_STRING", "基础"}}, Manner::InPieces);
    EXPECT_TRUE(PumpUntil([] { return ui::GetPrimarySelectionOwner() == nullptr; }));
    EXPECT_EQ(ui::GetWindowText(notes).str(), "Größe 12,5 m² 杆塔");
    SendMessage(notes, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 13u);
    ClickButton(hand, OnScreen(POINT{400, 300}), 2);
    EXPECT_TRUE(PumpUntil([&] { return ui::GetWindowText(notes).str() == "Größe 12,5 m² 杆塔基础"; }))
        << ui::GetWindowText(notes).str();
    // Selected again, it is ours again.
    TypeKey(hand, XK_a, true);
    ASSERT_TRUE(PumpUntil([&] { return ui::GetPrimarySelectionOwner() == notes; }));
    other.reset();
    auto third = Other("PRIMARY");
    EXPECT_EQ(third->Paste("UTF8_STRING", Loop()), "Größe 12,5 m² 杆塔基础");
    EXPECT_TRUE(driver.MessageBoxes().empty());
    XCloseDisplay(hand);
}

// A paste in the notes box - Ctrl+A and Ctrl+V (the clipboard), or a middle click at the end of
// its text (PRIMARY) - and "778899" typed while the paste waits for the other program (from a
// third of a second on, a key each tenth): the keys land afterwards, in order, in the box they
// were typed into, after what was pasted; what the program says of an owner that did not hand
// its text over comes after them, and the box does not take them.
TEST_F(X11ClipboardTest, KeysTypedWhileAPasteWaitsLandInTheirBoxBeforeAnyMessage) {
    enum class Road { CtrlV, MiddleClick };
    enum class Owner { Runs, StoppedBefore, StoppedAMoment, EndedBefore, EndedWhileWaited };
    struct Case {
        const char* what;
        Road road;
        std::vector<std::string> owner; // what other_x_program copies, and how
        Owner fate;
        const char* text; // the notes box afterwards
        const char* told; // nullptr: no message
    };
    const Case cases[] = {
        {"an owner stopped before the paste", Road::CtrlV, {"杆塔 N1"}, Owner::StoppedBefore,
         "778899", "没有应答"},
        {"an owner stopped a moment", Road::CtrlV, {"杆塔 N1"}, Owner::StoppedAMoment,
         "杆塔 N1778899", nullptr},
        {"an owner that stops half way through a long transfer",
         Road::CtrlV,
         {"--bytes=100000", "stops"},
         Owner::Runs,
         "778899",
         "中断"},
        {"a selection's owner stopped before the middle click", Road::MiddleClick,
         {"杆塔 N1", "primary"}, Owner::StoppedBefore, "旧的说明778899", "没有应答"},
        {"a selection's owner stopped a moment", Road::MiddleClick, {"杆塔 N1", "primary"},
         Owner::StoppedAMoment, "旧的说明杆塔 N1778899", nullptr},
        {"a selection's owner that stops half way through a long transfer",
         Road::MiddleClick,
         {"--bytes=100000", "stops", "primary"},
         Owner::Runs,
         "旧的说明778899",
         "中断"},
        {"a selection's owner gone before the middle click", Road::MiddleClick,
         {"杆塔 N1", "primary"}, Owner::EndedBefore, "旧的说明778899", nullptr},
        {"a selection's owner gone while the middle click waits", Road::MiddleClick,
         {"杆塔 N1", "primary"}, Owner::EndedWhileWaited, "旧的说明778899", "没有应答"},
    };
    Display* keyboard = XOpenDisplay(m_server.Name().c_str());
    ASSERT_TRUE(keyboard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowText(notes, "旧的说明");
        SetFocus(notes);
        driver.Pump();
        xvfbtest::ClipboardOwnerProcess owner(LOMB_OTHER_X_PROGRAM, m_server.Name(), c.owner);
        ASSERT_TRUE(owner.Owns()) << "the other program did not copy";
        if (c.road == Road::CtrlV) {
            ASSERT_TRUE(uitest::PumpUntilTextCanBePasted(driver));
        }
        if (c.fate == Owner::StoppedBefore || c.fate == Owner::StoppedAMoment ||
            c.fate == Owner::EndedWhileWaited)
            owner.Signal(SIGSTOP);
        if (c.fate == Owner::EndedBefore) {
            ASSERT_TRUE(owner.End()) << "the server kept the ended program's selection";
        }
        driver.Pump();
        const uitest::TextAtTheMessage atTheMessage(notes);
        const size_t boxes = driver.MessageBoxes().size();
        if (c.road == Road::CtrlV) {
            TypeKey(keyboard, XK_a, true);
            TypeKey(keyboard, XK_v, true);
        } else {
            ClickButton(keyboard, OnScreen(POINT{400, 300}), 2);
        }
        std::thread person([&] {
            Display* hand = XOpenDisplay(m_server.Name().c_str());
            std::this_thread::sleep_for(300ms);
            for (KeySym key : {XK_7, XK_7, XK_8, XK_8, XK_9, XK_9}) {
                TypeKey(hand, key);
                std::this_thread::sleep_for(100ms);
            }
            std::this_thread::sleep_for(300ms);
            if (c.fate == Owner::StoppedAMoment)
                owner.Signal(SIGCONT);
            if (c.fate == Owner::EndedWhileWaited)
                owner.Signal(SIGKILL);
            XCloseDisplay(hand);
        });
        // The program's loop, until the paste and the keys are through (the paste waits two
        // seconds for an owner that does not answer).
        PumpUntil([&] {
            return ui::GetWindowText(notes).str() == c.text &&
                   driver.MessageBoxes().size() >= boxes + (c.told ? 1 : 0);
        });
        person.join();
        if (c.fate == Owner::StoppedBefore)
            owner.Signal(SIGCONT);
        if (c.fate == Owner::Runs) {
            EXPECT_TRUE(owner.Stopped()) << "the other program did not stop half way";
        }
        driver.Pump();
        EXPECT_EQ(ui::GetWindowText(notes).str(), c.text);
        if (!c.told) {
            EXPECT_EQ(driver.MessageBoxes().size(), boxes);
            continue;
        }
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        const std::string& said = driver.MessageBoxes().back().text;
        EXPECT_NE(said.find(c.road == Road::CtrlV ? "无法粘贴其他程序复制的文本"
                                                  : "无法粘贴其他程序中选定的文本"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        EXPECT_EQ(atTheMessage.Text(), c.text) << "the message came before the keys";
    }
    XCloseDisplay(keyboard);
}

#endif

} // namespace x11clipboardtest
