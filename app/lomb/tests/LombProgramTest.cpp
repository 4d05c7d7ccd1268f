// The program end to end under an X server of its own: lomb starts with the sample estimate,
// shows its main window with the document, renders it to a picture, and quits through its menu
// (Alt+F, then X for "退出(&X)") with exit code 0, leaving no automatic copy behind.

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace xvfbtest;

#ifdef LOMB_HAVE_XTEST
void Key(Display* display, KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
}
#endif

TEST(LombProgramTest, StartsWithTheSampleShowsItAndQuitsThroughTheMenu) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#else
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";

    const fs::path dir = fs::path(testing::TempDir()) / ("lomb-x11-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path home = dir / "home";
    fs::create_directories(home);
    for (const char* name : {"sysdata", "Templet", "Samples", "dek", "zck", "report"})
        if (fs::exists(fs::path(LOMB_BIN_DIR) / name))
            fs::create_directory_symlink(fs::path(LOMB_BIN_DIR) / name, home / name);
    const fs::path picture = dir / "lomb-main.png";
    const pid_t lomb = Spawn({LOMB_PROGRAM, (home / "Samples/sample.tnd").string()},
                             {"DISPLAY=" + server.Name(), "LOMB_HOME=" + home.string(),
                              "LOMB_SCREENSHOT=" + picture.string(), "LOMB_SPLASH_MS=0",
                              "XDG_CONFIG_HOME=" + (dir / "config").string(),
                              "XDG_DATA_HOME=" + (dir / "data").string(),
                              "XDG_RUNTIME_DIR=" + dir.string(), "XMODIFIERS=@im=absent"});
    ASSERT_GT(lomb, 0);
    for (int i = 0; i < 1200 && !fs::exists(picture); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(picture)) << "lomb did not show its main window";
    const std::string image = ReadAll(picture);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(image, 16), 1024u); // maximised on the 1024 by 768 screen
    EXPECT_EQ(BigEndian(image, 20), 768u);
    if (const char* keep = std::getenv("LOMB_KEEP_SCREENSHOT"); keep && *keep)
        fs::copy_file(picture, keep, fs::copy_options::overwrite_existing);

    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    Key(display, XK_Alt_L, true);
    Key(display, XK_f, true);
    Key(display, XK_f, false);
    Key(display, XK_Alt_L, false);
    std::this_thread::sleep_for(300ms);
    Key(display, XK_x, true);
    Key(display, XK_x, false);
    XCloseDisplay(display);

    EXPECT_EQ(WaitFor(lomb, 60s), 0);
    EXPECT_FALSE(fs::exists(home / "AuSave") && !fs::is_empty(home / "AuSave"));
    fs::remove_all(dir);
#endif
}

} // namespace
