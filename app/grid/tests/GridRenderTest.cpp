// Both grids drawn with the shipped "Grid.dat": what they draw is checked against the structure
// kept under docs/ui (tools/regenerate-grid-demo.sh writes it with the picture).
#include "GridTestSupport.h"

#include "app/grid/demo/GridDemo.h"
#include "app/model/SystemData.h"
#include "platform/base/Paths.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"

#include <fstream>
#include <sstream>
#include <string>

using namespace gridtest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

POINT Centre(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class GridRenderTest : public GridTest {
protected:
    void SetUp() override {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(),
                       [](const CString& message) { ADD_FAILURE() << message.c_str(); });
    }
    void TearDown() override { ClearSystemData(); }
};

TEST_F(GridRenderTest, BothGridsDrawWhatTheKeptStructureHolds) {
    CGridDemo demo;
    EXPECT_TRUE(demo.LayoutMessages().empty()) << "the shipped QfbGrid layout is sound";
    driver.Pump();
    const std::string fees = DrawingStructure(demo.FeeGrid().m_hWnd);
    const std::string earthwork = DrawingStructure(demo.EarthworkGrid().m_hWnd);
    // The structure itself: header captions, the row numbers of the fixed band, check boxes of
    // the two check columns in every row, one focus frame; merged headings drawn once per cell
    // they cover, centred over the block.
    EXPECT_NE(fees.find("text 158,7 取费名称\n"), std::string::npos);
    EXPECT_NE(fees.find("text 8,226 12\n"), std::string::npos);
    size_t checks = 0;
    for (size_t at = fees.find("DrawFrameControl"); at != std::string::npos;
         at = fees.find("DrawFrameControl", at + 1))
        ++checks;
    EXPECT_EQ(checks, 2u * 14);
    EXPECT_NE(fees.find("DrawFocusRect"), std::string::npos);
    EXPECT_NE(earthwork.find("text 344,4 基坑尺寸(m)\n"), std::string::npos);
    const std::string kept = ReadAll(std::string(LOMB_UI_DOCS) + "/grid-demo.txt");
    EXPECT_EQ("[QfbGrid]\n" + fees + "[earthwork]\n" + earthwork, kept)
        << "run tools/regenerate-grid-demo.sh when the drawing changed on purpose";
    // The window renders to a picture as the presenter shows it.
    EXPECT_NE(ui::RenderWindow(demo.Window()), nullptr);
}

// Keys go where the user sees them go: of two grids, the one the user clicked into paints its
// current cell and selection in the highlight colours with the focus frame; the other paints them
// as inactive (button face, a grey frame, no focus frame), until the keyboard comes back to it.
TEST_F(GridRenderTest, OnlyTheGridWithTheKeyboardPaintsItsCurrentCellActive) {
    CGridDemo demo;
    driver.Pump();
    CVirtualGridCtrl& fees = demo.FeeGrid();
    CGridCtrl& earthwork = demo.EarthworkGrid();
    const CGridCoord feeCell(2, 4);
    auto cellRect = [&](int row, int col) {
        RECT rect{};
        earthwork.GetCellRect(row, col, &rect);
        return rect;
    };
    // A point of a cell's background (left of its text) and of the focus cell's frame.
    auto background = [](const RECT& cell) { return POINT{cell.left + 3, cell.top + 3}; };
    auto frame = [](const RECT& cell) { return POINT{cell.left, (cell.top + cell.bottom) / 2}; };

    // A block of two fee cells: the one clicked first is selected, not current.
    driver.Click(fees.m_hWnd, Centre(fees.GetCellRect(feeCell)));
    driver.KeyDown(VK_SHIFT);
    driver.Click(fees.m_hWnd, Centre(fees.GetCellRect(CGridCoord(3, 4))));
    driver.KeyUp(VK_SHIFT);
    ASSERT_EQ(GetFocus(), fees.m_hWnd);
    ASSERT_EQ(fees.GetFocusCell(), CGridCoord(3, 4));
    EXPECT_EQ(driver.ShownAt(fees.m_hWnd, background(fees.GetCellRect(feeCell))),
              GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(DrawingStructure(fees.m_hWnd).find("DrawFocusRect"), std::string::npos);
    // The earthwork grid keeps its focus cell (3, 2) and selection (3, 3), inactive.
    EXPECT_EQ(driver.ShownAt(earthwork.m_hWnd, background(cellRect(3, 3))),
              GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(driver.ShownAt(earthwork.m_hWnd, frame(cellRect(3, 2))),
              GetSysColor(COLOR_BTNSHADOW));

    // Into the earthwork grid: a cell clicked, the one beside it Shift+clicked.
    driver.Click(earthwork.m_hWnd, Centre(cellRect(4, 3)));
    driver.KeyDown(VK_SHIFT);
    driver.Click(earthwork.m_hWnd, Centre(cellRect(4, 4)));
    driver.KeyUp(VK_SHIFT);
    ASSERT_EQ(GetFocus(), earthwork.m_hWnd);
    EXPECT_EQ(driver.ShownAt(earthwork.m_hWnd, background(cellRect(4, 3))),
              GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(driver.ShownAt(earthwork.m_hWnd, frame(cellRect(4, 4))), RGB(0, 0, 0));
    EXPECT_EQ(driver.ShownAt(fees.m_hWnd, background(fees.GetCellRect(feeCell))),
              GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(DrawingStructure(fees.m_hWnd).find("DrawFocusRect"), std::string::npos);
}

} // namespace
