// Pictures of the desktop's icon themes: found by name and size in the XDG data folders, the
// theme asked for before "hicolor", scaled from the nearest size; nothing for a name that is a
// path or a file that is no picture. The program's own theme answers at 16 and 24 pixels.
#include "platform/gdi/IconTheme.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

class IconThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lombiconsXXXXXX";
        m_folder = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // A square picture of one colour as <theme>/<size>x<size>/actions/<name>.png.
    void Icon(const std::string& theme, int size, const std::string& name, COLORREF color) {
        const fs::path folder = fs::path(m_folder) / "icons" / theme /
                                (std::to_string(size) + "x" + std::to_string(size)) / "actions";
        fs::create_directories(folder);
        auto image = gdi::Image::Create(size, size, false);
        ASSERT_TRUE(image);
        HDC dc = gdi::CreateImageDC(image);
        HBRUSH brush = CreateSolidBrush(color);
        const RECT all{0, 0, size, size};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DeleteDC(dc);
        ASSERT_TRUE(image->SavePng((folder / (name + ".png")).c_str()));
    }

    std::string m_folder;
};

TEST_F(IconThemeTest, IconsAreFoundByNameAndSizeThemeFirstThenHicolor) {
    ScopedEnv home("XDG_DATA_HOME", m_folder);
    ScopedEnv dirs("XDG_DATA_DIRS", m_folder + "/none");
    Icon("甲主题", 16, "document-new", RGB(200, 0, 0));
    Icon("甲主题", 32, "document-new", RGB(0, 0, 200));
    Icon("hicolor", 16, "only-in-hicolor", RGB(0, 150, 0));
    std::ofstream(fs::path(m_folder) / "icons/甲主题/16x16/actions/broken.png") << "not a png";
    const struct {
        const char* name;
        int size;
        COLORREF centre; // CLR_INVALID: no picture
    } cases[] = {
        {"document-new", 16, RGB(200, 0, 0)},    // its own size
        {"document-new", 24, RGB(0, 0, 200)},    // the next larger, scaled down
        {"document-new", 48, RGB(0, 0, 200)},    // the largest, scaled up
        {"only-in-hicolor", 16, RGB(0, 150, 0)}, // the fallback theme
        {"missing", 16, CLR_INVALID},
        {"broken", 16, CLR_INVALID},
        {"../甲主题/16x16/actions/document-new", 16, CLR_INVALID},
        {"document-new", 0, CLR_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        auto icon = gdi::LoadThemeIcon(c.name, c.size, "甲主题");
        if (c.centre == CLR_INVALID) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Width(), c.size);
        EXPECT_EQ(icon->Height(), c.size);
        EXPECT_EQ(icon->Pixel(c.size / 2, c.size / 2), c.centre);
    }
}

// A strip of button pictures: the theme's icons where named, the given strip's cells elsewhere.
TEST_F(IconThemeTest, AStripTakesTheThemesIconsAndKeepsItsOwnCellsElsewhere) {
    ScopedEnv home("XDG_DATA_HOME", m_folder);
    ScopedEnv dirs("XDG_DATA_DIRS", m_folder + "/none");
    Icon("乙主题", 16, "edit-copy", RGB(0, 0, 200));
    auto own = gdi::Image::Create(48, 16, false);
    HDC dc = gdi::CreateImageDC(own);
    HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
    const RECT all{0, 0, 48, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DeleteDC(dc);
    auto strip = gdi::ThemedStrip(own, 16, 16, {"", "edit-copy", "no-such-icon"}, "乙主题");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Width(), 48);
    EXPECT_EQ(strip->Pixel(8, 8), RGB(192, 192, 192));
    EXPECT_EQ(strip->Pixel(24, 8), RGB(0, 0, 200));
    EXPECT_EQ(strip->Pixel(40, 8), RGB(192, 192, 192));
}

// On a larger screen the strip's cells are larger: the theme's icon is taken at the cell's size
// and each cell of the given strip is stretched to its cell, no neighbour's pixels drawn into it.
TEST_F(IconThemeTest, AStripForALargerScreenStretchesItsOwnCellsToTheirCells) {
    ScopedEnv home("XDG_DATA_HOME", m_folder);
    ScopedEnv dirs("XDG_DATA_DIRS", m_folder + "/none");
    Icon("乙主题", 24, "edit-copy", RGB(0, 0, 200));
    auto own = gdi::Image::Create(48, 16, false);
    HDC dc = gdi::CreateImageDC(own);
    const COLORREF cells[] = {RGB(192, 0, 0), RGB(0, 160, 0), RGB(200, 200, 0)};
    for (int i = 0; i < 3; ++i) {
        HBRUSH brush = CreateSolidBrush(cells[i]);
        const RECT cell{16 * i, 0, 16 * i + 16, 16};
        FillRect(dc, &cell, brush);
        DeleteObject(brush);
    }
    DeleteDC(dc);
    auto strip = gdi::ThemedStrip(own, 24, 24, {"", "edit-copy", "no-such-icon"}, "乙主题");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Width(), 72);
    EXPECT_EQ(strip->Height(), 24);
    for (int x : {0, 12, 23})
        EXPECT_EQ(strip->Pixel(x, 23), cells[0]) << x;
    EXPECT_EQ(strip->Pixel(36, 12), RGB(0, 0, 200));
    for (int x : {48, 60, 71})
        EXPECT_EQ(strip->Pixel(x, 0), cells[2]) << x;
}

// The program's toolbars take their pictures from the theme the build installs.
TEST(ProgramIconThemeTest, TheProgramsThemeAnswersAtSixteenAndTwentyFourPixels) {
    if (!fs::exists("/usr/share/icons/Tango"))
        GTEST_SKIP() << "the Tango icon theme is not installed (tools/deps.sh installs it)";
    for (int size : {16, 24})
        for (const char* name : {"document-new", "document-print", "go-first", "edit-clear"}) {
            auto icon = gdi::LoadThemeIcon(name, size);
            ASSERT_NE(icon, nullptr) << name << " " << size;
            EXPECT_EQ(icon->Width(), size);
            EXPECT_TRUE(icon->HasAlpha());
        }
}

} // namespace
