#include "platform/kit/KitResources.h"

#include "platform/kit/TabClient.h"
#include "platform/mfc/ResourceLookup.h"

void XTPEnsureResources() {
    static const bool registered = [] {
        ui::ModuleResources resources;
        resources.strings = {
            {XTP_ID_WORKSPACE_MOVEPREVIOUS, "\n移动到上一Tab组"},
            {XTP_ID_WORKSPACE_MOVENEXT, "\n移动到下一Tab组"},
            {XTP_ID_WORKSPACE_NEWHORIZONTAL, "\n新水平Tab组"},
            {XTP_ID_WORKSPACE_NEWVERTICAL, "\n新垂直Tab组"},
            {XTP_IDS_CUSTOMIZE_NEWMENU, "新菜单"},
            {XTP_IDS_CUSTOMIZE_ALLCOMMANDS, "所有命令"},
            {XTP_IDS_CUSTOMIZE_BUILTINMENUS, "内置菜单"},
        };
        AfxAddResourceModule(ui::RegisterResources("platform_kit", std::move(resources)));
        return true;
    }();
    (void)registered;
}
