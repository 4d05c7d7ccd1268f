// lomb pasting what another program copied or selected, under an X server of its own, while that
// program has stopped answering (SIGSTOP, as a hung or swapped-out program is stopped): Ctrl+V,
// or a middle click, in the project's name, then "778899" typed at once. The keys land in the
// name once the paste is through or has given up, the message about the silent program comes
// after them, and the end of the session keeps the typed name in the copy the next start offers.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace xvfbtest;
using namespace lombtest;

// One start of lomb on a copy of the sample, the project's name having the keyboard with its text
// chosen, and another program owning the clipboard or PRIMARY (other_x_program's arguments):
// `paste` pastes and types there (false, with why, when it could not). Then 确定 closes the
// message the paste was awaited for, Tab leaves the name, the other program goes on, and SIGTERM
// ends the session.
struct PasteRun {
    bool pasted = false;
    bool told = false;  // a message "粘贴" came
    int ended = -1;     // lomb's exit code
    std::string name;   // the project's name in the copy the next start offers
    std::string errors; // lomb's standard error
};

PasteRun RunPaste(const char* world, const std::vector<std::string>& owner,
                  const std::function<bool(Display*, ClipboardOwnerProcess&)>& paste) {
    PasteRun run;
    XvfbServer server;
    if (!server.Start(FindProgram("Xvfb"))) {
        ADD_FAILURE() << "Xvfb did not start";
        return run;
    }
    ClipboardOwnerProcess other(LOMB_OTHER_X_PROGRAM, server.Name(), owner);
    if (!other.Owns()) {
        ADD_FAILURE() << "the other program did not copy";
        return run;
    }
    LombWorld lombWorld(world);
    const pid_t lomb = StartOnACopyOfTheSample(lombWorld, server.Name());
    if (lomb <= 0)
        return run;
    Display* display = XOpenDisplay(server.Name().c_str());
    if (display) {
        run.pasted = paste(display, other);
        // The message, once the paste has waited its two seconds and the keys are in.
        run.told = run.pasted && WaitForTitled(display, "粘贴") != 0;
        Chord(display, {XK_Return});
        Chord(display, {XK_Tab});
        std::this_thread::sleep_for(1s);
        XCloseDisplay(display);
    }
    other.Signal(SIGCONT);
    ::kill(lomb, SIGTERM);
    run.ended = WaitFor(lomb, 60s);
    run.errors = lombWorld.Errors();
    run.name = NameInTheCopy(lombWorld);
    return run;
}

TEST(LombPasteTest, KeysTypedWhileAPasteWaitsForAStoppedProgramLandInTheirBox) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "no Xvfb binary";
    const PasteRun run =
        RunPaste("lomb-paste-stopped", {"杆塔 N1"}, [](Display* display, ClipboardOwnerProcess& owner) {
            // lomb asks what the copy offers while idle, as its menus show whether a paste can be
            // made.
            std::this_thread::sleep_for(1s);
            owner.Signal(SIGSTOP);
            // The project's name has the keyboard, its text chosen: the keys replace it.
            Chord(display, {XK_Control_L, XK_v});
            TypeText(display, "778899");
            return true;
        });
    EXPECT_EQ(run.ended, 0) << run.errors;
    // "无法粘贴其他程序复制的文本：复制它的程序没有应答。"
    EXPECT_TRUE(run.told) << "no message about the program that did not answer\n" << run.errors;
    EXPECT_EQ(run.name, "778899") << run.errors;
}

// A middle click after the project's name pastes what another program selected there; with the
// program stopped, a second one waits for it while "778899" is typed: the keys land after the
// first paste, the message about the silent program comes after them, and the copy the end of
// the session leaves holds the name with both.
TEST(LombPasteTest, AMiddleClickPastesTheSelectionAndKeysTypedWhileItWaitsLandInTheName) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "no Xvfb binary";
    const PasteRun run = RunPaste(
        "lomb-primary-stopped", {"杆塔 N1", "primary"},
        [](Display* display, ClipboardOwnerProcess& owner) {
            // The name's chosen text shows in the selection colour, in the view right of the
            // tree; the click goes to the white of the box after it.
            ::Window window = 0;
            int revert = 0;
            XGetInputFocus(display, &window, &revert);
            SelectionBand name;
            if (window <= PointerRoot || !FindSelectionBand(display, window, 20, &name) ||
                name.height > 40) {
                ADD_FAILURE() << "the project's name was not found on the screen";
                return false;
            }
            const int x = std::max(name.right + 2, name.whiteEnd - 4);
            ClickAt(display, x, name.middle, 2);
            std::this_thread::sleep_for(1s);
            owner.Signal(SIGSTOP);
            ClickAt(display, x, name.middle, 2);
            TypeText(display, "778899");
            return true;
        });
    EXPECT_EQ(run.ended, 0) << run.errors;
    // "无法粘贴其他程序中选定的文本：选定它的程序没有应答。"
    EXPECT_TRUE(run.told) << "no message about the program that did not answer\n" << run.errors;
    EXPECT_EQ(run.name, "东岭—石湾110kV送电线路工程杆塔 N1778899") << run.errors;
}

} // namespace
