/*
 * Turns a record into the caption and image number of its tree node. RecordLook finds the record's
 * type and hands over to the caption and image functions, which can also be called directly when
 * the type is known. Nothing is stored here, so a changed record needs a new call.
 */
#include "app/common/NodeLook.h"

#include "app/model/LombDoc.h"

namespace nav {

namespace {

const char* SumMarker(const CString& formula) {
    return formula.IsEmpty() ? "" : "[∑]";
}

} // namespace

// Item kinds use every second number, the odd one after each being its selected image: 38 passes,
// 39 does not. 34 lies outside that run and is tested by itself.
bool IsItemImage(int image) {
    return image == imgItemNoRollUp || (image >= imgItemKind0 && image <= imgItemKind0 + 6 &&
                                        (image - imgItemKind0) % 2 == 0);
}

CString TowerCaption(const gt& tower) {
    CString caption;
    caption.Format("[%s] (%i基)", tower.m_strName.c_str(), tower.m_nBaseCount);
    return caption;
}

CString SubProjectCaption(const zxm& subProject) {
    const char* marker = SumMarker(subProject.m_strFormula);
    CString caption;
    if (subProject.m_strSeq.IsEmpty())
        caption.Format("%s%s", marker, subProject.m_strName.c_str());
    else
        caption.Format("%s、%s%s", subProject.m_strSeq.c_str(), marker,
                       subProject.m_strName.c_str());
    return caption;
}

int SubProjectImage(const zxm& subProject) {
    return subProject.m_bExcluded ? imgSubProjectExcluded : imgSubProject;
}

CString ItemCaption(const xm& item) {
    const char* marker = SumMarker(item.m_strFormula);
    CString caption;
    if (item.m_strSeq.IsEmpty())
        caption.Format("%s%s", marker, item.m_strName.c_str());
    else
        caption.Format("%s %s%s", item.m_strSeq.c_str(), marker, item.m_strName.c_str());
    return caption;
}

int ItemImage(const xm& item) {
    // This test comes before the kind, so an item left out of its parent's sum shows 34 whatever
    // its kind.
    if (item.m_bNoRollUp)
        return imgItemNoRollUp;
    if (item.m_nKind < 0 || item.m_nKind > 3)
        return imgRoot;
    // Two images per kind: kind 2 gives 36 + 4 = 40.
    return imgItemKind0 + 2 * item.m_nKind;
}

// The first matching type wins, so a type derived from another one listed would have to be tested
// before it. On false, caption and image keep the caller's values.
bool RecordLook(const CObject& record, CString& caption, int& image) {
    if (const auto* item = dynamic_cast<const xm*>(&record)) {
        caption = ItemCaption(*item);
        image = ItemImage(*item);
    } else if (const auto* subProject = dynamic_cast<const zxm*>(&record)) {
        caption = SubProjectCaption(*subProject);
        image = SubProjectImage(*subProject);
    } else if (const auto* tower = dynamic_cast<const gt*>(&record)) {
        caption = TowerCaption(*tower);
        image = imgTower;
    } else if (const auto* fees = dynamic_cast<const qfb*>(&record)) {
        caption = fees->m_strName;
        image = imgFeeTable;
    } else if (const auto* materials = dynamic_cast<const clb*>(&record)) {
        caption = materials->m_strName;
        image = imgMaterialTable;
    } else if (const auto* earthwork = dynamic_cast<const tsfb*>(&record)) {
        caption = earthwork->m_strName;
        image = imgEarthworkTable;
    } else if (const auto* transport = dynamic_cast<const zlyslb*>(&record)) {
        caption = transport->m_strName;
        image = imgTransportTable;
    } else {
        return false;
    }
    return true;
}

} // namespace nav
