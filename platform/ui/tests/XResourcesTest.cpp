// The desktop's scale as the X resources give it: Xft.dpi read from the resource string another
// program (xrdb, the desktop) left on the root window, with 96 for anything missing or absurd.
#include "platform/ui/XResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XResourcesTest, TheScaleIsXftDpiOrNinetySix) {
    const struct {
        const char* resources;
        int dpi;
    } cases[] = {
        {"", 96},
        {"Xft.dpi:\t144\n", 144},
        {"Xcursor.size:\t24\nXft.dpi:\t192\nXft.antialias:\t1\n", 192},
        {"Xft.dpi: 120", 120},                  // no line end after the last line
        {"Xft.dpi:\t143.6\n", 144},             // rounded to whole dots
        {"  Xft.dpi  :  168  \r\n", 168},       // blanks around the name and value
        {"Xft*dpi:\t144\n", 144},               // a loose binding
        {"Xft.dpi:\t144\nXft.dpi:\t192\n", 192}, // the last one given counts
        {"!Xft.dpi:\t144\n", 96},               // a comment
        {"Xft.dpiX:\t144\n", 96},               // another resource
        {"xft.dpi:\t144\n", 96},                // resource names are case sensitive
        {"Xft.dpi:\t\n", 96},
        {"Xft.dpi:\t144dpi\n", 96},
        {"Xft.dpi:\t-144\n", 96},
        {"Xft.dpi:\t1.2.3\n", 96},
        {"Xft.dpi:\t47\n", 96}, // outside 48..480
        {"Xft.dpi:\t48\n", 48},
        {"Xft.dpi:\t480\n", 480},
        {"Xft.dpi:\t481\n", 96},
        {"Xft.dpi:\t99999999999999999999\n", 96},
        {"Xft.dpi\t144\n", 96}, // no colon
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::ScreenDpiFromResources(c.resources), c.dpi) << c.resources;
}

} // namespace
