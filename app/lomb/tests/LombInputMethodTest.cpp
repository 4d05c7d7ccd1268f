// lomb with the input method users type Chinese with (fcitx5's pinyin over XIM) on an X server of
// its own. An input method that does not answer (stopped, as a hung or swapped-out one is) holds
// nothing: stopped before the start, lomb shows its window all the same; stopped while the user
// types, a click and the keys go on, the keys as plain keys, and a logout (SIGTERM) still writes
// the estimate's copy with those keys in it, which the next start offers. Continued, the input
// method composes again. With pinyin on, the save question of Alt+F4 takes N as its answer.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace xvfbtest;
using lombtest::Key;
using lombtest::LombWorld;
using lombtest::NameInTheCopy;
using lombtest::WaitForFile;

class LombInputMethodTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef LOMB_HAVE_XTEST
        GTEST_SKIP() << "built without the XTest library";
#endif
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty() || FindProgram("fcitx5").empty())
            GTEST_SKIP() << "no Xvfb or no fcitx5";
        ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
        ASSERT_TRUE(inputMethod.Start(server.Name()))
            << "fcitx5 did not come up on " << server.Name() << "; its log:\n"
            << inputMethod.Log();
        display = XOpenDisplay(server.Name().c_str());
        ASSERT_TRUE(display);
    }
    void TearDown() override {
        if (display)
            XCloseDisplay(display);
        inputMethod.Stop();
    }

    // lomb with the sample, typing through fcitx5; returns once it has pictured its main window
    // (-1 when it did not within a minute).
    pid_t StartWithTheSample(const LombWorld& world) {
        const fs::path picture = world.Dir() / "shown.png";
        const pid_t lomb =
            world.Start({world.Sample().string()},
                        {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string(),
                         std::string("XMODIFIERS=") + InputMethodProcess::kModifiers});
        if (lomb > 0 && WaitForFile(picture))
            return lomb;
        ADD_FAILURE() << "lomb did not show its main window\n" << world.Errors();
        return -1;
    }

    void SignalInputMethod(int signal) {
        ASSERT_EQ(::kill(inputMethod.Pid(), signal), 0);
    }

    // Keys as a person types them (a key with a modifier held: {key, modifier}).
    void Type(const std::vector<std::pair<KeySym, KeySym>>& keys) {
        for (const auto& [key, modifier] : keys) {
            if (modifier)
                Key(display, modifier, true);
            Key(display, key, true);
            Key(display, key, false);
            if (modifier)
                Key(display, modifier, false);
            std::this_thread::sleep_for(200ms);
        }
    }
    void Click(int x, int y) {
#ifdef LOMB_HAVE_XTEST
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XSync(display, False);
#endif
    }

    XvfbServer server;
    InputMethodProcess inputMethod;
    Display* display = nullptr;
};

// Stopped before the start: lomb shows its window, the keys type, and the end of the session or
// the loss of the screen writes the copy with them.
TEST_F(LombInputMethodTest, AnInputMethodStoppedBeforeTheStartHoldsNothing) {
    SignalInputMethod(SIGSTOP);
    for (const bool loseTheScreen : {false, true}) {
        SCOPED_TRACE(loseTheScreen ? "the screen lost" : "SIGTERM");
        LombWorld world("lomb-im-stopped");
        const pid_t lomb = StartWithTheSample(world);
        ASSERT_GT(lomb, 0);
        // The project's name has the keyboard: "x" typed over it and Tab modify the estimate.
        Type({{XK_x, NoSymbol}, {XK_Tab, NoSymbol}});
        std::this_thread::sleep_for(1s);
        if (loseTheScreen) {
            XCloseDisplay(display);
            display = nullptr;
            server.Stop();
        } else {
            ASSERT_EQ(::kill(lomb, SIGTERM), 0);
        }
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        EXPECT_NE(world.Errors().find("/Samples/sample.tnd was written to"), std::string::npos)
            << world.Errors();
        EXPECT_EQ(NameInTheCopy(world), "x");
    }
}

TEST_F(LombInputMethodTest, AnInputMethodStoppedWhileTypingHoldsNothingAndComposesOnceContinued) {
    LombWorld world("lomb-im-typing");
    const pid_t lomb = StartWithTheSample(world);
    ASSERT_GT(lomb, 0);
    // Pinyin on, "ni" chosen with Space over the project's name.
    Type({{XK_space, XK_Control_L}, {XK_n, NoSymbol}, {XK_i, NoSymbol}, {XK_space, NoSymbol}});
    SignalInputMethod(SIGSTOP);
    // A click on the status bar, then keys the input method never answers: they land as plain
    // keys once lomb has given it up.
    Click(500, 760);
    Type({{XK_x, NoSymbol}});
    std::this_thread::sleep_for(5s);
    SignalInputMethod(SIGCONT);
    std::this_thread::sleep_for(2s);
    // Taken up again with a new input context: pinyin is switched on anew.
    Type({{XK_space, XK_Control_L},
          {XK_n, NoSymbol},
          {XK_i, NoSymbol},
          {XK_space, NoSymbol},
          {XK_Tab, NoSymbol}});
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(::kill(lomb, SIGTERM), 0);
    EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
    EXPECT_EQ(NameInTheCopy(world), "你x你");
}

TEST_F(LombInputMethodTest, WithPinyinOnTheSaveQuestionTakesNAsItsAnswer) {
    LombWorld world("lomb-im-question");
    const std::string sample = ReadAll(world.Sample().string());
    const pid_t lomb = StartWithTheSample(world);
    ASSERT_GT(lomb, 0);
    Type({{XK_x, NoSymbol}, {XK_Tab, NoSymbol}, {XK_space, XK_Control_L}, {XK_F4, XK_Alt_L}});
    // "是否保存对 … 的更改?": N is 否, and lomb ends without saving.
    bool asked = false;
    for (int i = 0; i < 1200 && !asked; ++i) {
        asked = FindTitled(display, "lomb") != 0;
        if (!asked)
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(asked) << "no question\n" << world.Errors();
    std::this_thread::sleep_for(500ms);
    Type({{XK_n, NoSymbol}});
    EXPECT_EQ(WaitFor(lomb, 60s), 0) << "the question stayed\n" << world.Errors();
    EXPECT_EQ(ReadAll(world.Sample().string()), sample);
}

} // namespace
