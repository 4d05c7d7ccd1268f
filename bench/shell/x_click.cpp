// Clicks the left mouse button at screen points of the X display named by $DISPLAY, through the
// XTest extension, as a person would: for the scripts that drive a program under an Xvfb of
// their own. Each click is followed by a pause of one second for the program to answer it.
// Usage: x_click X,Y [X,Y ...]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: x_click X,Y [X,Y ...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_click: can not open the display\n");
        return 1;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "x_click: the display has no XTest extension\n");
        XCloseDisplay(display);
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        int x = 0;
        int y = 0;
        char rest = 0;
        if (std::sscanf(argv[i], "%d,%d%c", &x, &y, &rest) != 2) {
            std::fprintf(stderr, "x_click: not a point: %s\n", argv[i]);
            XCloseDisplay(display);
            return 2;
        }
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    XCloseDisplay(display);
    return 0;
}
