// Both grids drawn with the shipped "Grid.dat": what they draw is checked against the structure
// kept under docs/ui (tools/regenerate-grid-demo.sh writes it with the picture).
#include "GridTestSupport.h"

#include "app/grid/demo/GridDemo.h"
#include "app/model/SystemData.h"
#include "platform/base/Paths.h"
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

} // namespace
