// The program on a scaled desktop, as a person sees it on the X screen: with Xft.dpi at 144 on a
// 1920 x 1080 screen and at 192 on a 3840 x 2160 one, the main window still fills the screen and
// the menu bar's first title, 文件(F), is drawn 1.5 and 2 times as tall as at 96.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace xvfbtest;
using lombtest::LombWorld;
using lombtest::QuitThroughTheMenu;
using lombtest::WaitForFile;

struct Screen {
    const char* geometry; // Xvfb's screen
    unsigned width, height;
    int dpi; // the desktop's Xft.dpi, 0 for none
};

// What the screen shows of the program.
struct Seen {
    unsigned windowWidth = 0, windowHeight = 0; // the main window's picture
    int titleHeight = 0; // rows of ink of 文件(F) at the menu bar's left end
};

// The rows holding dark pixels in the box at the screen's top-left corner: the menu bar's first
// title, with nothing above it when the window is maximised at the top of the screen.
int InkHeight(Display* display, int width, int height) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int luminance = static_cast<int>(((pixel >> 16) & 0xFF) * 3 +
                                                   ((pixel >> 8) & 0xFF) * 6 + (pixel & 0xFF)) /
                                  10;
            if (luminance >= 96)
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            break;
        }
        // The title ends at the first row without ink below it.
        if (top >= 0 && bottom < y)
            break;
    }
    XDestroyImage(image);
    return top < 0 ? 0 : bottom - top + 1;
}

class LombScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef LOMB_HAVE_XTEST
        GTEST_SKIP() << "built without the XTest library";
#endif
        xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "no Xvfb binary";
    }

    // lomb started with the sample on the screen, its desktop at the screen's scale, looked at
    // and quit through its menu.
    Seen Look(const Screen& screen) {
        Seen seen;
        XvfbServer server;
        if (!server.Start(xvfb, screen.geometry)) {
            ADD_FAILURE() << "Xvfb did not start";
            return seen;
        }
        Display* display = XOpenDisplay(server.Name().c_str());
        if (!display) {
            ADD_FAILURE() << "no display";
            return seen;
        }
        if (screen.dpi) {
            // As xrdb leaves the desktop's settings.
            const std::string resources = "Xft.dpi:\t" + std::to_string(screen.dpi) + "\n";
            XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.data()),
                            static_cast<int>(resources.size()));
            XSync(display, False);
        }
        LombWorld world("lomb-scale");
        const fs::path picture = world.Dir() / "main.png";
        const pid_t lomb =
            world.Start({world.Sample().string()},
                        {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string()});
        if (lomb <= 0 || !WaitForFile(picture)) {
            ADD_FAILURE() << "lomb did not show its main window\n" << world.Errors();
            XCloseDisplay(display);
            return seen;
        }
        std::this_thread::sleep_for(500ms); // the window's pixels reach the X server
        const std::string image = ReadAll(picture);
        seen.windowWidth = BigEndian(image, 16);
        seen.windowHeight = BigEndian(image, 20);
        const int scale = screen.dpi ? screen.dpi : 96;
        // 文件(F) lies within the first 50 x 20 pixels of a 96-dot screen.
        seen.titleHeight = InkHeight(display, 50 * scale / 96, 20 * scale / 96);
        if (const char* keep = std::getenv("LOMB_KEEP_SCALED_SCREENSHOTS"); keep && *keep)
            fs::copy_file(picture, fs::path(keep) / ("lomb-" + std::to_string(scale) + ".png"),
                          fs::copy_options::overwrite_existing);

        QuitThroughTheMenu(display);
        XCloseDisplay(display);
        EXPECT_EQ(WaitFor(lomb, 60s), 0) << world.Errors();
        return seen;
    }

    std::string xvfb;
};

TEST_F(LombScaleTest, TheMenuGrowsWithTheDesktopsScaleAndTheWindowFillsTheScreen) {
    const Seen at96 = Look({"1024x768x24", 1024, 768, 0});
    ASSERT_GT(at96.titleHeight, 6);
    const Screen scaled[] = {{"1920x1080x24", 1920, 1080, 144}, {"3840x2160x24", 3840, 2160, 192}};
    for (const Screen& screen : scaled) {
        SCOPED_TRACE(screen.dpi);
        const Seen seen = Look(screen);
        EXPECT_EQ(seen.windowWidth, screen.width);
        EXPECT_EQ(seen.windowHeight, screen.height);
        // 1.5 and 2 times as tall, give or take the pixel a font's cell is rounded by.
        EXPECT_NEAR(seen.titleHeight, at96.titleHeight * screen.dpi / 96, 1);
    }
}

} // namespace
