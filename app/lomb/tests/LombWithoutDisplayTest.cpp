// The program started without a screen: lomb says it needs an X display, names what it could not
// open, writes nothing and ends with status 1 at once; registering with the desktop needs no
// display, and LOMB_PRESENTER=null still runs the program without one.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lombtest::LombWorld;

// Every file and folder of the world but lomb's standard error, with the files' sizes.
std::map<std::string, uintmax_t> Written(const LombWorld& world) {
    std::map<std::string, uintmax_t> entries;
    for (auto it = fs::recursive_directory_iterator(world.Dir()); it != fs::end(it); ++it) {
        const std::string name = it->path().lexically_relative(world.Dir()).string();
        if (name == "stderr.txt")
            continue;
        const bool file = it->is_regular_file() && !it->is_symlink();
        entries[name] = file ? it->file_size() : 0;
    }
    return entries;
}

// A display name no X server answers: a local display number without a socket.
std::string DeadDisplay() {
    int number = 4711;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    return ":" + std::to_string(number);
}

TEST(LombWithoutDisplayTest, SaysItNeedsAnXDisplayWritesNothingAndEndsWithStatusOne) {
    const std::string dead = DeadDisplay();
    const struct {
        const char* what;
        std::vector<std::string> variables;
        std::vector<std::string> named; // what the message names
    } cases[] = {
        {"no DISPLAY", {}, {"X display", "DISPLAY is not set"}},
        {"an empty DISPLAY", {"DISPLAY="}, {"X display", "DISPLAY is not set"}},
        {"a display no server answers",
         {"DISPLAY=" + dead},
         {"X display", "\"" + dead + "\"", "DISPLAY"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LombWorld world("lomb-nodisplay");
        const auto before = Written(world);
        const pid_t lomb = world.Start({world.Sample().string()}, c.variables);
        ASSERT_GT(lomb, 0);
        // At once: a program that waited for anything would still run after this.
        EXPECT_EQ(xvfbtest::WaitFor(lomb, 20s), 1);
        const std::string errors = world.Errors();
        for (const std::string& part : c.named)
            EXPECT_NE(errors.find(part), std::string::npos) << errors;
        EXPECT_EQ(errors.find("running without a screen"), std::string::npos) << errors;
        EXPECT_EQ(Written(world), before);
    }
}

TEST(LombWithoutDisplayTest, RegisteringAndTheNullPresenterNeedNoDisplay) {
    {
        LombWorld world("lomb-register");
        const pid_t lomb = world.Start({"--register"}, {});
        ASSERT_GT(lomb, 0);
        EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
        EXPECT_EQ(world.Errors().find("X display"), std::string::npos) << world.Errors();
        std::string entry;
        for (const auto& item : fs::recursive_directory_iterator(world.Dir() / "data"))
            if (item.path().extension() == ".desktop")
                entry = xvfbtest::ReadAll(item.path().string());
        // The class the program's windows give (WM_CLASS), by which the desktop knows them.
        EXPECT_NE(entry.find("\nStartupWMClass=Lomb\n"), std::string::npos) << entry;
    }
    {
        // Without a screen on purpose the program runs: its main window is painted.
        LombWorld world("lomb-null");
        const fs::path picture = world.Dir() / "main.png";
        const pid_t lomb =
            world.Start({}, {"LOMB_PRESENTER=null", "LOMB_SCREENSHOT=" + picture.string()});
        ASSERT_GT(lomb, 0);
        EXPECT_TRUE(lombtest::WaitForFile(picture)) << world.Errors();
        kill(lomb, SIGTERM);
        xvfbtest::WaitFor(lomb, 20s);
    }
}

} // namespace
