// How the navigation tree shows a record: its node's caption and image. One rule per kind of
// record, read by the tree when it fills the outline or takes in a dropped record and by the views
// when they make, move or retitle a node, so that a node reads the same whichever made it.
#pragma once

#include "platform/base/CString.h"

class CObject;
class gt;
class xm;
class zxm;

namespace nav {

// Node images; a node's selected image is its image + 1.
enum Image : int {
    imgRoot = 0,
    imgTowerGroup = 2,
    imgTower = 4,
    imgCalcList = 6,
    imgMaterialGroup = 8,
    imgMaterialTable = 10,
    imgEarthworkGroup = 12,
    imgEarthworkTable = 14,
    imgTransportGroup = 16,
    imgTransportTable = 18,
    imgTerrain = 20,
    imgFeeGroup = 22,
    imgFeeTable = 24,
    imgBudgetList = 26,
    imgSubProject = 28,
    imgItemNoRollUp = 34,
    imgItemKind0 = 36, // 36, 38, 40, 42 for item kinds 0 to 3
    imgSubProjectExcluded = 44,
};
constexpr int kImageCount = 46;

// Whether the image is one of a project item node (34, 36, 38, 40, 42).
bool IsItemImage(int image);

// "[%s] (%i基)": the tower's name and its number of bases.
CString TowerCaption(const gt& tower);
// "序号、[∑]名称", without "序号、" when the code is empty; "[∑]" while the formula is not empty.
CString SubProjectCaption(const zxm& subProject);
// 44 while the sub-project is left out of the calculation, else 28.
int SubProjectImage(const zxm& subProject);
// "序号 [∑]名称", without "序号 " when the code is empty; "[∑]" while the formula is not empty.
CString ItemCaption(const xm& item);
// 34 while the item is not summed into its parent, else 36, 38, 40 or 42 by its kind 0 to 3; 0
// for another kind.
int ItemImage(const xm& item);
// The caption and image of the node of any record kind the outline shows; FALSE for another
// object.
bool RecordLook(const CObject& record, CString& caption, int& image);

} // namespace nav
