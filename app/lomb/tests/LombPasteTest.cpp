// lomb pasting what another program copied, under an X server of its own, while that program has
// stopped answering (SIGSTOP, as a hung or swapped-out program is stopped): Ctrl+V in the
// project's name, then "778899" typed at once. The keys land in the name once the paste has
// given up, the message about the silent program comes after them, and the end of the session
// keeps the typed name in the copy the next start offers.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>

#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace xvfbtest;
using namespace lombtest;

TEST(LombPasteTest, KeysTypedWhileAPasteWaitsForAStoppedProgramLandInTheirBox) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "no Xvfb binary";
    XvfbServer server;
    ASSERT_TRUE(server.Start(FindProgram("Xvfb"))) << "Xvfb did not start";
    ClipboardOwnerProcess owner(LOMB_OTHER_X_PROGRAM, server.Name(), {"杆塔 N1"});
    ASSERT_TRUE(owner.Owns()) << "the other program did not copy";
    LombWorld world("lomb-paste-stopped");
    const pid_t lomb = StartOnACopyOfTheSample(world, server.Name());
    ASSERT_GT(lomb, 0);
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    // lomb asks what the copy offers while idle, as its menus show whether a paste can be made.
    std::this_thread::sleep_for(1s);
    owner.Signal(SIGSTOP);

    // The project's name has the keyboard, its text chosen: the keys replace it.
    Chord(display, {XK_Control_L, XK_v});
    TypeText(display, "778899");
    // "无法粘贴其他程序复制的文本：复制它的程序没有应答。", once the paste has waited its two
    // seconds and the keys are in; 确定 closes it, and Tab leaves the name.
    const bool told = WaitForTitled(display, "粘贴") != 0;
    Chord(display, {XK_Return});
    Chord(display, {XK_Tab});
    std::this_thread::sleep_for(1s);
    XCloseDisplay(display);
    owner.Signal(SIGCONT);
    ASSERT_EQ(::kill(lomb, SIGTERM), 0);
    EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
    EXPECT_TRUE(told) << "no message about the program that did not answer\n" << world.Errors();
    EXPECT_EQ(NameInTheCopy(world), "778899") << world.Errors();
}

} // namespace
