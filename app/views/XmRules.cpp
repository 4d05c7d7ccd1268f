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
