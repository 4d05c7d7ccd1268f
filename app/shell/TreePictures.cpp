#include "app/shell/TreePictures.h"

#include "app/common/NodeLook.h"

#include "platform/gdi/Sketch.h"

namespace {

using gdi::Sketch;

constexpr COLORREF kOutline = RGB(64, 64, 64);

// The shapes on the 16 x 16 unit grid; points and lines name the units their ink covers.
void DrawProject(Sketch& sketch, COLORREF fill) {
    // A page with its top right corner folded, and lines of text.
    sketch.Polygon({{2, 1}, {11, 1}, {15, 5}, {15, 13}, {2, 13}}, fill, kOutline);
    sketch.Line({11, 1}, {11, 5}, kOutline);
    sketch.Line({11, 5}, {15, 5}, kOutline);
    sketch.Line({4, 4}, {8, 4}, kOutline);
    for (int y : {7, 9})
        sketch.Line({4, double(y)}, {12, double(y)}, kOutline);
    sketch.Line({4, 11}, {10, 11}, kOutline);
}

void DrawFolder(Sketch& sketch, COLORREF fill) {
    sketch.Polygon({{0, 2}, {5, 2}, {7, 4}, {15, 4}, {15, 12}, {0, 12}}, fill, kOutline);
}

void DrawTower(Sketch& sketch, COLORREF fill) {
    // A lattice mast on its base with two cross-arms and bracing.
    sketch.Polygon({{7, 0}, {8, 0}, {14, 14}, {1, 14}}, fill, kOutline);
    sketch.Line({1, 2}, {13, 2}, kOutline);
    sketch.Line({3, 4}, {12, 4}, kOutline);
    sketch.Line({5, 9}, {10, 9}, kOutline);
    sketch.Line({3, 11}, {12, 11}, kOutline);
    sketch.Line({0, 15}, {15, 15}, kOutline);
}

void DrawTable(Sketch& sketch, COLORREF fill) {
    // A header row over rows of three cells.
    sketch.Frame(0, 1, 15, 14, kOutline, fill);
    for (int y = 3; y <= 11; y += 2)
        sketch.Line({0, double(y)}, {14, double(y)}, kOutline);
    for (int x : {4, 10})
        sketch.Line({double(x), 3}, {double(x), 13}, kOutline);
}

void DrawTerrain(Sketch& sketch, COLORREF fill) {
    // Two hills on level ground.
    sketch.Polygon({{0, 9}, {6, 3}, {7, 3}, {10, 6}, {12, 5}, {13, 5}, {15, 7}, {15, 10}, {0, 10}},
                   fill, kOutline);
}

void DrawItem(Sketch& sketch, COLORREF fill) {
    sketch.Frame(4, 4, 12, 12, kOutline, fill);
}

// The fill of each image: excluded and not-summed records are grey, item kinds have their own
// colours, and a selected image (odd number) is a lighter shade.
COLORREF FillOf(int image) {
    COLORREF fill = RGB(240, 200, 80);
    switch (image & ~1) {
    case nav::imgRoot:
        fill = RGB(250, 250, 250);
        break;
    case nav::imgTower:
        fill = RGB(120, 140, 200);
        break;
    case nav::imgMaterialTable:
    case nav::imgEarthworkTable:
    case nav::imgTransportTable:
    case nav::imgFeeTable:
        fill = RGB(230, 240, 255);
        break;
    case nav::imgTerrain:
        fill = RGB(120, 180, 100);
        break;
    case nav::imgSubProject:
        fill = RGB(100, 160, 230);
        break;
    case nav::imgSubProjectExcluded:
    case nav::imgItemNoRollUp:
        fill = RGB(170, 170, 170);
        break;
    case nav::imgItemKind0:
        fill = RGB(200, 120, 60);
        break;
    case nav::imgItemKind0 + 2:
        fill = RGB(60, 140, 220);
        break;
    case nav::imgItemKind0 + 4:
        fill = RGB(230, 190, 40);
        break;
    case nav::imgItemKind0 + 6:
        fill = RGB(110, 180, 110);
        break;
    default:
        break;
    }
    if (image & 1)
        fill = RGB((GetRValue(fill) + 255) / 2, (GetGValue(fill) + 255) / 2,
                   (GetBValue(fill) + 255) / 2);
    return fill;
}

void DrawTreePicture(Sketch& sketch, int image) {
    const COLORREF fill = FillOf(image);
    switch (image & ~1) {
    case nav::imgRoot:
        return DrawProject(sketch, fill);
    case nav::imgTower:
        return DrawTower(sketch, fill);
    case nav::imgMaterialTable:
    case nav::imgEarthworkTable:
    case nav::imgTransportTable:
    case nav::imgFeeTable:
        return DrawTable(sketch, fill);
    case nav::imgTerrain:
        return DrawTerrain(sketch, fill);
    case nav::imgItemNoRollUp:
    case nav::imgItemKind0:
    case nav::imgItemKind0 + 2:
    case nav::imgItemKind0 + 4:
    case nav::imgItemKind0 + 6:
        return DrawItem(sketch, fill);
    default:
        return DrawFolder(sketch, fill);
    }
}

} // namespace

std::shared_ptr<gdi::Image> TreePictureStrip() {
    return gdi::SketchStrip(nav::kImageCount, kTreePictureSide, gdi::ScreenSketchScale(),
                            DrawTreePicture);
}
