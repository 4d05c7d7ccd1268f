// The navigation tree's pictures on a scaled desktop: each is drawn anew at the screen's size
// (32 pixels at 192 dots per inch), its frame a line as wide as the scale, its edges whole pixels
// of the outline or the fill, not a 16-pixel picture enlarged.

#include "app/common/NodeLook.h"
#include "app/shell/TreePictures.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"

#include <gtest/gtest.h>

namespace {

TEST(TreePictures, DrawnAtTheScreensScale) {
    const struct {
        int dpi;
        int side; // a picture's pixels
        int line; // the outline's pixels
    } cases[] = {{96, 16, 1}, {144, 24, 2}, {192, 32, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        ASSERT_TRUE(gdi::SetDisplayDpi(c.dpi));
        const auto strip = TreePictureStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->Width(), nav::kImageCount * c.side);
        EXPECT_EQ(strip->Height(), c.side);
        // A project item is a framed square from unit 4 to 12: across its middle row, the
        // ground, the outline's line, the fill, the line, the ground.
        const int left = nav::imgItemKind0 * c.side;
        const int y = c.side / 2;
        const COLORREF outline = strip->Pixel(left + c.side / 4, y);
        const COLORREF fill = strip->Pixel(left + c.side / 2, y);
        EXPECT_NE(outline, fill);
        for (int x = 0; x < c.side; ++x) {
            SCOPED_TRACE(x);
            const bool ground = x < c.side / 4 || x >= c.side * 3 / 4;
            const bool frame = !ground && (x < c.side / 4 + c.line || x >= c.side * 3 / 4 - c.line);
            if (ground)
                EXPECT_EQ(strip->Alpha(left + x, y), 0);
            else
                EXPECT_EQ(strip->Pixel(left + x, y), frame ? outline : fill);
        }
    }
    gdi::SetDisplayDpi(gdi::kScreenDpi);
}

} // namespace
