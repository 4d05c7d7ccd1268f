// The program end to end under an X server of its own: lomb starts with the sample estimate,
// shows its main window with the document, renders it to a picture, and quits through its menu
// (Alt+F, then X for "退出(&X)") with exit code 0, leaving no automatic copy behind; and when the
// X server goes away under a modified estimate, or the session ends it with a signal, it keeps
// the estimate's copy, which the next start offers, and ends.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <csignal>
#include <cstdint>
#include <cstring>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace xvfbtest;
using lombtest::Key;
using lombtest::LombWorld;
using lombtest::QuitThroughTheMenu;
using lombtest::WaitForErrors;
using lombtest::WaitForFile;

// The names in a folder (none when there is no folder).
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// Whether the copy ends with its whole note (docs/FORMATS.md) and the note names the file.
bool EndsWithNoteNaming(const fs::path& copy, const fs::path& file) {
    const std::string bytes = ReadAll(copy.string());
    const std::string end = "LOMBNEND";
    if (bytes.size() < 12 || bytes.compare(bytes.size() - end.size(), end.size(), end) != 0)
        return false;
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(bytes[bytes.size() - 12 + size_t(i)]);
    if (length > bytes.size())
        return false;
    const std::string note = bytes.substr(bytes.size() - length);
    return note.rfind("LOMBNOTE", 0) == 0 && note.find(file.string()) != std::string::npos;
}

// lomb on an X server of its own, typed at through XTest.
class LombProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef LOMB_HAVE_XTEST
        GTEST_SKIP() << "built without the XTest library";
#endif
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "no Xvfb binary";
        ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    }
    // Starts lomb in the world with the sample and waits until it has pictured its main window
    // into the file; -1 when it did not.
    pid_t StartWithTheSample(const LombWorld& world, const fs::path& picture) {
        const pid_t lomb =
            world.Start({world.Sample().string()},
                        {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string()});
        if (lomb > 0 && WaitForFile(picture))
            return lomb;
        ADD_FAILURE() << "lomb did not show its main window\n" << world.Errors();
        return -1;
    }

    // The project's name has the keyboard once the sample shows: "x" typed over it and Tab
    // modify the estimate.
    void TypeOverTheProjectName() {
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_TRUE(display);
        for (KeySym key : {KeySym(XK_x), KeySym(XK_Tab)}) {
            Key(display, key, true);
            Key(display, key, false);
        }
        std::this_thread::sleep_for(500ms);
        XCloseDisplay(display);
    }

    // Leaves in the world the automatic copy of a modified sample, as a logout under it leaves
    // one; the names in the copies' folder then.
    std::set<std::string> LeaveACopy(const LombWorld& world) {
        const pid_t lomb = StartWithTheSample(world, world.Dir() / "shown.png");
        if (lomb <= 0)
            return {};
        TypeOverTheProjectName();
        ::kill(lomb, SIGTERM);
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        return FilesIn(world.Home() / "AuSave");
    }

    XvfbServer server;
};

TEST_F(LombProgramTest, StartsWithTheSampleShowsItAndQuitsThroughTheMenu) {
    LombWorld world("lomb-x11");
    const fs::path picture = world.Dir() / "lomb-main.png";
    const pid_t lomb = StartWithTheSample(world, picture);
    ASSERT_GT(lomb, 0);
    const std::string image = ReadAll(picture);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(image, 16), 1024u); // maximised on the 1024 by 768 screen
    EXPECT_EQ(BigEndian(image, 20), 768u);
    if (const char* keep = std::getenv("LOMB_KEEP_SCREENSHOT"); keep && *keep)
        fs::copy_file(picture, keep, fs::copy_options::overwrite_existing);

    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    QuitThroughTheMenu(display);
    XCloseDisplay(display);

    EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
    EXPECT_FALSE(fs::exists(world.Home() / "AuSave") && !fs::is_empty(world.Home() / "AuSave"));
}

// The X server goes away under a modified estimate: the program writes the estimate's automatic
// copy, keeps it for the next start, and ends cleanly.
TEST_F(LombProgramTest, ALostDisplaySavesTheModifiedEstimatesCopyAndEnds) {
    LombWorld world("lomb-lost");
    const pid_t lomb = StartWithTheSample(world, world.Dir() / "shown.png");
    ASSERT_GT(lomb, 0);

    TypeOverTheProjectName();
    server.Stop();

    EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
    ASSERT_TRUE(fs::exists(world.Home() / "AuSave"));
    // The copy alone, ending with its note, which names the file it came from.
    const std::set<std::string> files = FilesIn(world.Home() / "AuSave");
    ASSERT_EQ(files.size(), 1u) << ::testing::PrintToString(files);
    EXPECT_TRUE(EndsWithNoteNaming(world.Home() / "AuSave" / *files.begin(), world.Sample()));
    EXPECT_NE(world.Errors().find("the automatic copy of"), std::string::npos) << world.Errors();
}

// A logout (SIGTERM), a lost terminal (SIGHUP) and Ctrl+C (SIGINT) under a modified estimate:
// lomb writes the estimate's copy, says on standard error where, and ends. The next start (here
// without a screen, where its question goes to standard error and takes its default answer)
// offers the copy with the edit in it.
TEST_F(LombProgramTest, EachEndingSignalKeepsTheModifiedEstimateForTheNextStart) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const std::string name = sigabbrev_np(signal);
        SCOPED_TRACE(name);
        LombWorld world("lomb-" + name);
        const pid_t lomb = StartWithTheSample(world, world.Dir() / "shown.png");
        ASSERT_GT(lomb, 0);
        TypeOverTheProjectName();

        ASSERT_EQ(::kill(lomb, signal), 0);
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        const std::string said = world.Errors();
        EXPECT_NE(said.find("ended by SIG" + name), std::string::npos) << said;
        EXPECT_NE(said.find("/Samples/sample.tnd was written to"), std::string::npos)
            << said;

        const pid_t next = world.Start({}, {"LOMB_PRESENTER=null"});
        ASSERT_GT(next, 0);
        const std::string offered = WaitForErrors(world, "副本时间");
        EXPECT_NE(offered.find("发现程序上次非正常结束时自动保存的预算文档副本"), std::string::npos)
            << offered;
        EXPECT_NE(offered.find("工程名称：x\n"), std::string::npos) << offered;
        EXPECT_NE(offered.find("/Samples/sample.tnd\n副本时间"), std::string::npos) << offered;
        ::kill(next, SIGTERM);
        EXPECT_EQ(WaitFor(next, 60s), 0) << world.Errors();
    }
}

// A closed terminal sends two signals (the shell passes its hangup on to its job), as does a
// logout followed by a hangup: the second, at any moment of the first one's end, is noted and
// ignored; the program ends normally with its copy whole and nothing half written beside it,
// and the next start offers that copy with the edit in it.
TEST_F(LombProgramTest, ASecondSignalDuringTheEndIsIgnoredAndTheCopyIsWhole) {
    for (int gapMs : {0, 1, 2, 3, 5, 8, 10, 15}) {
        SCOPED_TRACE("SIGHUP " + std::to_string(gapMs) + " ms after SIGTERM");
        LombWorld world("lomb-twice-" + std::to_string(gapMs));
        const pid_t lomb = StartWithTheSample(world, world.Dir() / "shown.png");
        ASSERT_GT(lomb, 0);
        TypeOverTheProjectName();

        ASSERT_EQ(::kill(lomb, SIGTERM), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        ::kill(lomb, SIGHUP); // it may have ended already
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        // Both pending at once, the kernel hands over the hangup first.
        const std::string said = world.Errors();
        EXPECT_TRUE(said.find("ended by SIGTERM; the automatic copy of") != std::string::npos ||
                    said.find("ended by SIGHUP; the automatic copy of") != std::string::npos)
            << said;
        const std::set<std::string> files = FilesIn(world.Home() / "AuSave");
        ASSERT_EQ(files.size(), 1u) << ::testing::PrintToString(files);
        EXPECT_TRUE(EndsWithNoteNaming(world.Home() / "AuSave" / *files.begin(), world.Sample()));

        const pid_t next = world.Start({}, {"LOMB_PRESENTER=null"});
        ASSERT_GT(next, 0);
        const std::string offered = WaitForErrors(world, "副本时间");
        EXPECT_NE(offered.find("工程名称：x\n"), std::string::npos) << offered;
        ::kill(next, SIGTERM);
        EXPECT_EQ(WaitFor(next, 60s), 0) << world.Errors();
    }
}

// A logout the desktop cuts short: SIGKILL, which nothing can hold off, at every millisecond from
// 1 to 15 after SIGTERM, while the end writes the estimate's copy. Whatever the moment, the next
// start offers no copy or a whole one with the file it came from, since the copy and the name of
// its file appear together, nothing a killed write left stays behind, and the estimate it
// recovers knows its file: its end names it by that file.
TEST_F(LombProgramTest, AKillAtAnyMomentOfTheEndLeavesNoCopyWithoutItsFile) {
    int offered = 0;
    for (int gapMs = 1; gapMs <= 15; ++gapMs) {
        SCOPED_TRACE("SIGKILL " + std::to_string(gapMs) + " ms after SIGTERM");
        LombWorld world("lomb-cut-" + std::to_string(gapMs));
        const pid_t lomb = StartWithTheSample(world, world.Dir() / "shown.png");
        ASSERT_GT(lomb, 0);
        TypeOverTheProjectName();
        ASSERT_EQ(::kill(lomb, SIGTERM), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        ::kill(lomb, SIGKILL); // it may have ended already
        WaitFor(lomb, 60s);

        // Without a screen the offer goes to standard error and takes its default answer, which
        // opens the copy as a recovered estimate.
        const fs::path started = world.Dir() / "next.png";
        const pid_t next =
            world.Start({}, {"LOMB_PRESENTER=null", "LOMB_SCREENSHOT=" + started.string()});
        ASSERT_GT(next, 0);
        ASSERT_TRUE(WaitForFile(started)) << world.Errors();
        const std::string said = world.Errors();
        EXPECT_EQ(said.find("副本读不出"), std::string::npos) << said;
        const bool copy = said.find("副本时间") != std::string::npos;
        if (copy) {
            ++offered;
            EXPECT_NE(said.find("工程名称：x\n原文件：" + world.Sample().string() + "\n副本时间"),
                      std::string::npos)
                << said;
        }
        for (const std::string& name : FilesIn(world.Home() / "AuSave"))
            EXPECT_NE(name[0], '.') << name;
        ::kill(next, SIGTERM);
        EXPECT_EQ(WaitFor(next, 60s), 0) << world.Errors();
        if (copy) {
            EXPECT_NE(world.Errors().find("the automatic copy of sample.tnd(恢复) was written"),
                      std::string::npos)
                << world.Errors();
        }
    }
    // How many of the kills came after a copy was in place depends on the machine's speed.
    RecordProperty("copies_offered", offered);
}

// Waits up to a minute for a window of the title on the display.
bool WaitForWindow(const std::string& displayName, const std::string& title) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    bool found = false;
    for (int i = 0; i < 1200 && !found; ++i) {
        found = FindTitled(display, title) != 0;
        if (!found)
            std::this_thread::sleep_for(50ms);
    }
    XCloseDisplay(display);
    return found;
}

// A server on a display of a high number: the servers other tests start take the lowest free
// one, so none takes this name while the server is away.
bool StartAside(XvfbServer& server) {
    const std::string xvfb = FindProgram("Xvfb");
    for (int number = 400 + ::getpid() % 400, tries = 0; tries < 20; ++number, ++tries)
        if (server.Start(xvfb, "1024x768x24", ":" + std::to_string(number)))
            return true;
    return false;
}

// Start-up asks about a copy an earlier run left before the main loop runs. A logout or a lost
// screen under that question ends the program: nothing was changed, so nothing is written, the
// copy stays for the next start, and the display's one-instance channel is let go, so that the
// next start on that display (after a lost screen, a new X server of the same name) shows its
// own window with its file instead of handing the file to a program nobody sees.
TEST_F(LombProgramTest, AnEndingUnderTheStartsQuestionEndsItAndTheNextStartOpensItsFile) {
    struct Case {
        const char* name;
        bool loseTheScreen;
        const char* said;
    };
    const Case cases[] = {{"SIGTERM", false, "ended by SIGTERM"},
                          {"lost", true, "ended by the loss of the screen"}};
    for (const Case& ending : cases) {
        SCOPED_TRACE(ending.name);
        LombWorld world(std::string("lomb-asking-") + ending.name);
        const std::set<std::string> copies = LeaveACopy(world);
        ASSERT_FALSE(copies.empty());

        XvfbServer screen;
        ASSERT_TRUE(StartAside(screen));
        const pid_t asking = world.Start({world.Sample().string()}, {"DISPLAY=" + screen.Name()});
        ASSERT_GT(asking, 0);
        ASSERT_TRUE(WaitForWindow(screen.Name(), "lomb")) << "no question\n" << world.Errors();
        // The question is up and painted: the end comes while it waits for its answer.
        std::this_thread::sleep_for(1s);
        const std::string displayName = screen.Name();
        if (ending.loseTheScreen) {
            screen.Stop();
        } else {
            ASSERT_EQ(::kill(asking, SIGTERM), 0);
        }
        EXPECT_EQ(WaitFor(asking, 60s), 0) << world.Errors();
        EXPECT_NE(world.Errors().find(ending.said), std::string::npos) << world.Errors();
        EXPECT_EQ(FilesIn(world.Home() / "AuSave"), copies);

        if (ending.loseTheScreen) {
            ASSERT_TRUE(screen.Start(FindProgram("Xvfb"), "1024x768x24", displayName));
        }
        const fs::path picture = world.Dir() / "next.png";
        const pid_t next =
            world.Start({world.Sample().string()},
                        {"DISPLAY=" + screen.Name(), "LOMB_SCREENSHOT=" + picture.string()});
        ASSERT_GT(next, 0);
        // The copy is offered again; Escape keeps it, and the file opens.
        ASSERT_TRUE(WaitForWindow(screen.Name(), "lomb")) << world.Errors();
        Display* display = XOpenDisplay(screen.Name().c_str());
        ASSERT_TRUE(display);
        Key(display, XK_Escape, true);
        Key(display, XK_Escape, false);
        EXPECT_TRUE(WaitForFile(picture)) << world.Errors();
        QuitThroughTheMenu(display);
        XCloseDisplay(display);
        EXPECT_EQ(WaitFor(next, 60s), 0) << world.Errors();
        EXPECT_EQ(FilesIn(world.Home() / "AuSave"), copies);
    }
}

// A later start hands its file to the running program, which does not answer (stopped here, as
// a stuck or busy one would be): the start does not end in silence but opens the file itself.
TEST_F(LombProgramTest, AStartWhoseHandOverIsNotAnsweredOpensItsFileItself) {
    LombWorld world("lomb-unanswered");
    const pid_t first = StartWithTheSample(world, world.Dir() / "first.png");
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGSTOP), 0);

    const fs::path picture = world.Dir() / "second.png";
    const pid_t second =
        world.Start({world.Sample().string()},
                    {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string()});
    ASSERT_GT(second, 0);
    EXPECT_TRUE(WaitForFile(picture)) << world.Errors();
    EXPECT_EQ(::waitpid(second, nullptr, WNOHANG), 0) << "the second start ended";

    ::kill(second, SIGTERM);
    EXPECT_EQ(WaitFor(second, 60s), 0) << world.Errors();
    ::kill(first, SIGCONT);
    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first, 60s), 0) << world.Errors();
}

// Under a window manager, as a desktop has one, on the screens cost engineers have: the main
// window asks to be maximised and fills the work area with its frame, its status bar on the
// screen; it names its program (the class the desktop entry gives as StartupWMClass), its
// process and the smallest size it can be given.
TEST_F(LombProgramTest, UnderAWindowManagerTheMainWindowIsMaximisedAndSaysWhoseItIs) {
    for (const char* screen : {"1366x768", "1024x768"}) {
        SCOPED_TRACE(screen);
        XvfbServer managed;
        ASSERT_TRUE(managed.Start(FindProgram("Xvfb"), std::string(screen) + "x24"));
        WindowManagerProcess manager;
        if (!manager.Start(managed.Name()))
            GTEST_SKIP() << "no openbox";
        LombWorld world("lomb-managed");
        const fs::path picture = world.Dir() / "shown.png";
        const pid_t lomb = world.Start({world.Sample().string()},
                                       {"DISPLAY=" + managed.Name(),
                                        "LOMB_SCREENSHOT=" + picture.string()});
        ASSERT_GT(lomb, 0);
        ASSERT_TRUE(WaitForFile(picture)) << world.Errors();
        Display* display = XOpenDisplay(managed.Name().c_str());
        ASSERT_TRUE(display);
        const std::string work = xvfbtest::WorkArea(display).Text();
        std::string framed;
        ::Window main = 0;
        for (int attempt = 0; attempt < 200 && framed != work; ++attempt) {
            main = FindOfClass(display, "Lomb");
            framed = OnScreen(display, main, true).Text();
            if (framed != work)
                std::this_thread::sleep_for(25ms);
        }
        EXPECT_EQ(framed, work);
        EXPECT_TRUE(ListsAtom(display, main, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));
        EXPECT_TRUE(ListsAtom(display, main, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ"));
        XClassHint hint{};
        ASSERT_TRUE(XGetClassHint(display, main, &hint));
        EXPECT_STREQ(hint.res_name, "lomb");
        XFree(hint.res_name);
        XFree(hint.res_class);
        EXPECT_EQ(PropertyItems(display, main, "_NET_WM_PID", XA_CARDINAL),
                  std::vector<long>{lomb});
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(display, main, &hints, &supplied));
        EXPECT_TRUE(hints.flags & PMinSize);
        EXPECT_GT(hints.min_width, 1);
        XCloseDisplay(display);
        kill(lomb, SIGTERM);
        WaitFor(lomb, 20s);
    }
}

} // namespace
