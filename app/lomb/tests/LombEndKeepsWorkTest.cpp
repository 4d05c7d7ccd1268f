// Work no file holds yet, kept by every end of the session. lomb runs under an X server of its
// own on a copy of the sample estimate, whose project name is typed over (TERMFG); then the
// printing desk's summary form is changed in the report designer (its title set to DESIGNTITLE
// in the Inspector, or typed there without Enter) and left open, or a new table is made in the
// report generator. The session ends with SIGTERM, SIGHUP, SIGINT or the X server killed, or with
// SIGTERM while the X server is stopped: the copies hold the work, standard error names it and
// where it went, the program ends cleanly (under the sanitizers of the test build), and the next
// start offers the copies. Beside them, under a window manager, the designer closed with a value
// still being typed in its Inspector commits it first.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstring>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace xvfbtest;
using namespace lombtest;

// The copies of a kind ("~lo" estimates, "~lr" the report generator's tables) in a folder.
std::vector<fs::path> CopiesOfKind(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> copies;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && entry.path().extension().empty())
                copies.push_back(entry.path());
        }
    return copies;
}

bool Holds(const fs::path& file, const std::string& bytes) {
    return ReadAll(file.string()).find(bytes) != std::string::npos;
}

// What the next start (without a screen, where its questions go to standard error and take their
// default answer) says until the offer ends; it is ended then.
std::string NextStartOffers(const LombWorld& world) {
    const pid_t next = world.Start({}, {"LOMB_PRESENTER=null"});
    if (next <= 0)
        return "(the next start did not start)";
    std::string said;
    for (int i = 0; i < 1200 && (said = world.Errors()).find("副本时间") == std::string::npos; ++i)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(500ms);
    said = world.Errors();
    ::kill(next, SIGTERM);
    EXPECT_EQ(WaitFor(next, 60s), 0) << world.Errors();
    return said;
}

class LombEndKeepsWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef LOMB_HAVE_XTEST
        GTEST_SKIP() << "built without the XTest library";
#endif
        if (FindProgram("Xvfb").empty())
            GTEST_SKIP() << "no Xvfb binary";
    }

    // lomb on the server with a.tnd, a copy of the sample; then TERMFG typed over the project's
    // name, which has the keyboard, and Tab, on the display given.
    pid_t StartOnAModifiedEstimate(const LombWorld& world, XvfbServer& server, Display* display) {
        const pid_t lomb = StartOnACopyOfTheSample(world, server.Name());
        if (lomb <= 0)
            return -1;
        TypeText(display, "TERMFG");
        Chord(display, {XK_Tab});
        return lomb;
    }
};

struct Ending {
    const char* name;
    int signal; // 0: the X server is killed
    const char* said;
};

// The summary form's title set in the designer's Inspector with Enter after TERMFG was typed over
// the project's name, or only typed there, without Enter, on an estimate otherwise unchanged:
// each end writes the copy with the title in it (as Enter would have stored it), standard error
// names the form, and the next start offers the copy, with the file it came from.
TEST_F(LombEndKeepsWorkTest, TheDesignBeingChangedIsInTheCopyOfEveryEnd) {
    struct Case {
        Ending ending;
        const char* title;
        bool confirmed; // Enter pressed; else the title is still being typed, and nothing else
                        // of the estimate changed
    };
    const Case cases[] = {
        {{"SIGTERM", SIGTERM, "ended by SIGTERM"}, "DESIGNTITLE", true},
        {{"SIGHUP", SIGHUP, "ended by SIGHUP"}, "DESIGNTITLE", true},
        {{"SIGINT", SIGINT, "ended by SIGINT"}, "DESIGNTITLE", true},
        {{"lost", 0, "ended by the loss of the screen"}, "DESIGNTITLE", true},
        {{"SIGTERM", SIGTERM, "ended by SIGTERM"}, "TYPEDTITLE", false},
        {{"SIGHUP", SIGHUP, "ended by SIGHUP"}, "TYPEDTITLE", false},
    };
    for (const Case& c : cases) {
        const Ending& ending = c.ending;
        SCOPED_TRACE(std::string(ending.name) + (c.confirmed ? ", the title entered" : ", typed"));
        XvfbServer server;
        ASSERT_TRUE(server.Start(FindProgram("Xvfb"))) << "Xvfb did not start";
        LombWorld world(std::string("lomb-design-") + ending.name + (c.confirmed ? "" : "-typed"));
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_TRUE(display);
        const pid_t lomb = c.confirmed ? StartOnAModifiedEstimate(world, server, display)
                                       : StartOnACopyOfTheSample(world, server.Name());
        ASSERT_GT(lomb, 0);
        std::string why;
        const bool designed = DesignTheSummaryTitle(display, c.title, &why, c.confirmed);
        // The program takes in what was typed before the end arrives.
        std::this_thread::sleep_for(2s);
        XCloseDisplay(display);
        if (ending.signal)
            ::kill(lomb, ending.signal);
        else
            server.Stop();
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        ASSERT_TRUE(designed) << why << "\n" << world.Errors();

        const std::string said = world.Errors();
        EXPECT_NE(said.find(ending.said + std::string("; the automatic copy of")),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("in that copy: the form 总预算表 as changed in the report designer"),
                  std::string::npos)
            << said;
        const std::vector<fs::path> copies = CopiesOfKind(world.Home() / "AuSave", "~lo");
        ASSERT_EQ(copies.size(), 1u) << said;
        EXPECT_NE(said.find(copies[0].string()), std::string::npos) << said;
        EXPECT_EQ(Holds(copies[0], "TERMFG"), c.confirmed);
        EXPECT_TRUE(Holds(copies[0], c.title));

        const std::string offered = NextStartOffers(world);
        EXPECT_NE(offered.find(c.confirmed ? "工程名称：TERMFG\n" : "a.tnd\n副本时间"),
                  std::string::npos)
            << offered;
    }
}

// Under a window manager, the summary form's title typed in the designer's Inspector without
// Enter, then the designer closed as a person closes it: Alt+F4, or the close box of the frame the
// window manager drew. The title is committed as Enter would commit it before the design is
// posted: with the designer gone and the desk open, the session's end finds the title in the
// estimate's form, and no designer holding it. A page count typed as letters is refused: the
// commit dialog says so and the designer stays open until Escape drops the letters.
TEST_F(LombEndKeepsWorkTest, TheValueBeingTypedIsCommittedWhenTheDesignerCloses) {
    struct Case {
        const char* what;
        bool closeBox; // else Alt+F4
        int row;       // of the report's rows in the Inspector
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"文档标题, Alt+F4", false, 5, "CLOSETITLE", false},
        {"文档标题, the close box", true, 5, "CLOSETITLE", false},
        {"页分割数, Alt+F4", false, 11, "abc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XvfbServer server;
        ASSERT_TRUE(server.Start(FindProgram("Xvfb"))) << "Xvfb did not start";
        WindowManagerProcess manager;
        if (!manager.Start(server.Name()))
            GTEST_SKIP() << "no openbox";
        LombWorld world(std::string("lomb-designer-close-") + (c.closeBox ? "box" : "alt-f4") +
                        (c.refused ? "-refused" : ""));
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_TRUE(display);
        const pid_t lomb = StartOnACopyOfTheSample(world, server.Name());
        ASSERT_GT(lomb, 0);
        std::string why;
        const bool designed = DesignTheSummaryTitle(display, c.typed, &why, false, c.row);
        std::this_thread::sleep_for(1s);
        const ::Window designer = WaitForTitled(display, "报表设计器");
        auto close = [&] {
            if (!c.closeBox) {
                Chord(display, {XK_Alt_L, XK_F4});
                return;
            }
            // The close box ends the title bar above the window, on the right, as square as the
            // bar is high.
            const ScreenRect frame = OnScreen(display, designer, true);
            const ScreenRect inside = OnScreen(display, designer);
            const long bar = inside.top - frame.top;
            ClickAt(display, int(frame.right - bar / 2 - 2), int(frame.top + bar / 2));
        };
        bool saidRefused = false, openAfterRefusal = false;
        if (designer) {
            close();
            if (c.refused) {
                saidRefused = WaitForTitled(display, "提交属性值 - FolvoReport") != 0;
                Chord(display, {XK_Return});
                openAfterRefusal = WaitForTitled(display, "报表设计器") != 0;
                Chord(display, {XK_Escape});
                std::this_thread::sleep_for(500ms);
                close();
            }
        }
        // The desk has the keyboard again once the designer is gone.
        const bool closed = WaitForTitled(display, "报表打印") != 0;
        std::this_thread::sleep_for(1s);
        XCloseDisplay(display);
        ::kill(lomb, SIGTERM);
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        ASSERT_TRUE(designed) << why << "\n" << world.Errors();
        ASSERT_NE(designer, 0u);
        EXPECT_TRUE(closed) << "the designer did not close";
        EXPECT_EQ(saidRefused, c.refused);
        EXPECT_EQ(openAfterRefusal, c.refused);

        const std::string said = world.Errors();
        EXPECT_EQ(said.find("as changed in the report designer"), std::string::npos) << said;
        const std::vector<fs::path> copies = CopiesOfKind(world.Home() / "AuSave", "~lo");
        if (c.refused)
            continue;
        ASSERT_EQ(copies.size(), 1u) << said;
        EXPECT_TRUE(Holds(copies[0], c.typed));
    }
}

// The X server stops answering (SIGSTOP), as a hung or swapped-out one does, and the session
// ends with SIGTERM: the copy is written with the typing in it, a second SIGTERM while the end
// waits for the screen is noted, and the end finishes by itself within its ten seconds, saying
// how, while the server stays stopped. The next start offers the copy.
TEST_F(LombEndKeepsWorkTest, AnEndOnAStoppedScreenFinishesWithinItsTime) {
    XvfbServer server;
    ASSERT_TRUE(server.Start(FindProgram("Xvfb"))) << "Xvfb did not start";
    LombWorld world("lomb-stopped-screen");
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    const pid_t lomb = StartOnAModifiedEstimate(world, server, display);
    ASSERT_GT(lomb, 0);
    std::this_thread::sleep_for(2s);
    XCloseDisplay(display);

    server.Signal(SIGSTOP);
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(lomb, SIGTERM), 0);
    // The end waits for the screen from its first moments (the windows' going, the exit).
    std::this_thread::sleep_for(2s);
    ::kill(lomb, SIGTERM);
    const int status = WaitFor(lomb, 60s);
    const auto lasted = std::chrono::steady_clock::now() - signalled;
    server.Signal(SIGCONT);
    const std::string said = world.Errors();
    EXPECT_EQ(status, 0) << said;
    // Ten seconds and the exit, on a loaded machine; a screen that held the end up held it for
    // ever.
    EXPECT_LT(lasted, 30s) << said;
    EXPECT_NE(said.find("ended by SIGTERM; the automatic copy of"), std::string::npos) << said;
    EXPECT_NE(said.find("a.tnd was written to"), std::string::npos) << said;
    EXPECT_NE(said.find("SIGTERM heard while ending: ignored, the end goes on"), std::string::npos)
        << said;
    EXPECT_NE(said.find("seconds: the screen is let go, so that it cannot hold the end up"),
              std::string::npos)
        << said;
    const std::vector<fs::path> copies = CopiesOfKind(world.Home() / "AuSave", "~lo");
    ASSERT_EQ(copies.size(), 1u) << said;
    EXPECT_TRUE(Holds(copies[0], "TERMFG"));

    const std::string offered = NextStartOffers(world);
    EXPECT_NE(offered.find("工程名称：TERMFG\n"), std::string::npos) << offered;
}

// A new table with one column, left in the report generator: SIGTERM writes it to a copy of its
// own and says where; nothing of the estimate had changed. The next start offers it.
TEST_F(LombEndKeepsWorkTest, TheReportGeneratorsTableIsKeptInACopyOfItsOwn) {
    XvfbServer server;
    ASSERT_TRUE(server.Start(FindProgram("Xvfb"))) << "Xvfb did not start";
    LombWorld world("lomb-own-report");
    const fs::path picture = world.Dir() / "shown.png";
    const pid_t lomb =
        world.Start({world.Sample().string()},
                    {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string()});
    ASSERT_GT(lomb, 0);
    ASSERT_TRUE(WaitForFile(picture)) << world.Errors();
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    ASSERT_TRUE(WaitForKeyboard(display, lomb)) << "lomb never took the keyboard\n"
                                                << world.Errors();
    std::string why;
    const bool added = AddAColumnInTheReportGenerator(display, &why);
    std::this_thread::sleep_for(2s);
    XCloseDisplay(display);
    ::kill(lomb, SIGTERM);
    EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
    ASSERT_TRUE(added) << why << "\n" << world.Errors();

    const std::string said = world.Errors();
    const std::vector<fs::path> tables = CopiesOfKind(world.Home() / "AuSave", "~lr");
    ASSERT_EQ(tables.size(), 1u) << said;
    EXPECT_NE(said.find("ended by SIGTERM; the report generator's unsaved table (a new table never "
                        "saved) was written to " +
                        tables[0].string() + ", and the next start offers it"),
              std::string::npos)
        << said;
    // The new column's caption, 新建列, as the table's file keeps it (GB18030).
    EXPECT_TRUE(Holds(tables[0], "\xD0\xC2\xBD\xA8\xC1\xD0"));
    EXPECT_TRUE(CopiesOfKind(world.Home() / "AuSave", "~lo").empty());

    const std::string offered = NextStartOffers(world);
    EXPECT_NE(offered.find("发现程序上次非正常结束时自动保存的报表生成器表格副本"),
              std::string::npos)
        << offered;
    EXPECT_NE(offered.find("原文件：（未保存过的新报表格式）"), std::string::npos) << offered;
}

} // namespace
