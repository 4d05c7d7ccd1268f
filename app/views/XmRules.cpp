/*
 * Works out from an item's lists, roll-up flag and category which tabs it offers and which tree
 * image it gets.
 */
#include "app/views/XmRules.h"

#include "app/model/ProjectStructure.h"

bool IsXmTabAvailable(const xm& item, XmTab tab) {
    switch (tab) {
    case kXmSubItemTab:
        return item.m_arrDe.GetSize() == 0;
    case kXmQuotaRowTab:
        return item.m_xms.GetSize() == 0;
    case kXmItemTab:
        break;
    }
    return true;
}

int XmNodeImage(const xm& item) {
    constexpr int kNoRollUpImage = 34;
    constexpr int kFirstCategoryImage = 36;
    if (item.m_bNoRollUp)
        return kNoRollUpImage;
    if (item.m_nKind < 0 || item.m_nKind > 3)
        return -1;
    // Images come in pairs, so category 3 gives 36 + 2 * 3 = 42.
    return kFirstCategoryImage + 2 * item.m_nKind;
}
