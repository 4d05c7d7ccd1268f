#include "app/shell/ChildFrameIds.h"
#include "app/shell/DragDropSource.h"
#include "app/shell/NavOutline.h"
#include "app/shell/ShellResources.h"

#include "platform/ui/Resources.h"

#include <array>

namespace {

using Glyph = std::array<const char*, 16>;

// '#' is the outline, 'o' the fill, '.' black (the image list's transparent colour).
constexpr Glyph kProject = {
    "................", "..##########....", "..#oooooooo##...", "..#oooooooo#o#..",
    "..#o######o####.", "..#oooooooooooo#", "..#o#########oo#", "..#oooooooooooo#",
    "..#o#########oo#", "..#oooooooooooo#", "..#o#######oooo#", "..#oooooooooooo#",
    "..#oooooooooooo#", "..##############", "................", "................"};
constexpr Glyph kFolder = {
    "................", "................", ".#####..........", "#ooooo#.........",
    "#oooooo########.", "#oooooooooooooo#", "#oooooooooooooo#", "#oooooooooooooo#",
    "#oooooooooooooo#", "#oooooooooooooo#", "#oooooooooooooo#", "#oooooooooooooo#",
    "################", "................", "................", "................"};
constexpr Glyph kTower = {
    ".......##.......", "......#oo#......", ".#############..", "......#oo#......",
    "...##########...", "......#oo#......", ".....#o##o#.....", ".....#o##o#.....",
    "....#o#..#o#....", "....#o####o#....", "...#o#....#o#...", "...#o######o#...",
    "..#o#......#o#..", "..#o#......#o#..", ".#o#........#o#.", "################"};
constexpr Glyph kTable = {
    "................", "###############.", "#ooooooooooooo#.", "###############.",
    "#ooo#ooooo#ooo#.", "###############.", "#ooo#ooooo#ooo#.", "###############.",
    "#ooo#ooooo#ooo#.", "###############.", "#ooo#ooooo#ooo#.", "###############.",
    "#ooo#ooooo#ooo#.", "###############.", "................", "................"};
constexpr Glyph kTerrain = {
    "................", "................", "................", "......##........",
    ".....#oo#.......", "....#oooo#..##..", "...#oooooo##oo#.", "..#oooooooooooo#",
    ".#oooooooooooooo", "#ooooooooooooooo", "################", "................",
    "................", "................", "................", "................"};
constexpr Glyph kItem = {
    "................", "................", "................", "................",
    "....########....", "....#oooooo#....", "....#oooooo#....", "....#oooooo#....",
    "....#oooooo#....", "....#oooooo#....", "....#oooooo#....", "....########....",
    "................", "................", "................", "................"};

const Glyph& GlyphOf(int image) {
    switch (image & ~1) {
    case nav::imgRoot:
        return kProject;
    case nav::imgTower:
        return kTower;
    case nav::imgMaterialTable:
    case nav::imgEarthworkTable:
    case nav::imgTransportTable:
    case nav::imgFeeTable:
        return kTable;
    case nav::imgTerrain:
        return kTerrain;
    case nav::imgItemNoRollUp:
    case nav::imgItemKind0:
    case nav::imgItemKind0 + 2:
    case nav::imgItemKind0 + 4:
    case nav::imgItemKind0 + 6:
        return kItem;
    default:
        return kFolder;
    }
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

ui::ImageResource TreeImage(int image) {
    const Glyph& glyph = GlyphOf(image);
    return ui::ImageResource{16,
                             16,
                             {{'.', RGB(0, 0, 0)}, {'#', RGB(64, 64, 64)}, {'o', FillOf(image)}},
                             std::vector<std::string>(glyph.begin(), glyph.end())};
}

} // namespace

void AddChildFrameResources(ui::ModuleResources& resources) {
    resources.strings.insert({
        {IDP_QUOTA_EDITOR, "定额编辑器"},
        {IDP_QUOTA_SELECT, "套用定额"},
        {IDP_MATERIAL_SELECT, "套用装材"},
        {ID_REPORT_GENERATOR, "报表生成器"},
        {ID_CALC_PROJECT_COSTS, "计算工程费用\n计算"},
        {ID_VIEW_COVER_AND_NOTES, "编辑、打印[封面]、[编制说明]、[经济技术指标]\n封面、编制说明、经济技术指标"},
        {ID_VIEW_TOGGLE_TREE, "显示或隐藏导航目录\n显示/隐藏目录"},
        {ID_VIEW_QUOTA_LIBRARY, "显示或隐藏定额选择窗口\n显隐定额套用窗口"},
        {ID_APPLY_QUOTA, "显示或隐藏定额选择窗口\n套用定额"},
        {ID_VIEW_MATERIAL_LIBRARY, "显示或隐藏装置性材料选择窗口\n显隐装材套用窗口"},
        {ID_SELECT_MATERIAL, "显示或隐藏装材选择窗口\n选择装材"},
        {ID_VIEW_QUOTA_EDITOR, "显示或隐藏定额编辑器窗口\n定额编辑器"},
        {ID_FILE_PRINT_REPORT, "报表预览、打印、导出\n报表输出"},
        {ID_VIEW_SIDE_MATERIAL, "在当前窗口的右下方显示或隐藏其对应的[装置性材料]窗口\n同屏显示[装材]窗口"},
        {ID_VIEW_SIDE_FEES, "当前窗口的右下方显示或隐藏其相应[取费计算]窗口\n同屏显示[取费计算]窗口"},
    });
    for (int image = 0; image < nav::kImageCount; ++image)
        resources.images[ui::ResourceName(int(TreeImageBitmapId(image)))] = TreeImage(image);
    AddDragDropResources(resources);
}
