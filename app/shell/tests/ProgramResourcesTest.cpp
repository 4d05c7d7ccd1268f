// The program's resource module is put together from the parts' resources: a dialog or menu
// number two parts both use keeps only the later part's template, and the other part's window
// is built on it (a page without its controls).
#include "app/common/CommonResources.h"
#include "app/editors/EditorsResources.h"
#include "app/printing/PrintingResources.h"
#include "app/shell/ShellResources.h"
#include "app/views/ViewsResources.h"

#include "platform/base/CheckedMath.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemMetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string NameOfResource(const ui::ResourceName& name) {
    return name.IsNumber() ? std::to_string(name.Number()) : std::string("(named)");
}

TEST(ProgramResourcesTest, NoTwoPartsRegisterOneDialogOrMenu) {
    using AddPart = void (*)(ui::ModuleResources&);
    const std::pair<const char*, AddPart> parts[] = {
        {"shell", AddShellResources},   {"printing", AddPrintingResources},
        {"common", AddCommonResources}, {"views", AddViewsResources},
        {"editors", AddEditorsResources},
    };
    std::map<ui::ResourceName, std::string> dialogOwners;
    std::map<ui::ResourceName, std::string> menuOwners;
    for (const auto& [part, add] : parts) {
        ui::ModuleResources resources;
        add(resources);
        for (const auto& entry : resources.dialogs) {
            const auto [owner, fresh] = dialogOwners.emplace(entry.first, part);
            EXPECT_TRUE(fresh) << "dialog " << NameOfResource(entry.first) << " of " << part
                               << " and of " << owner->second;
        }
        for (const auto& entry : resources.menus) {
            const auto [owner, fresh] = menuOwners.emplace(entry.first, part);
            EXPECT_TRUE(fresh) << "menu " << NameOfResource(entry.first) << " of " << part
                               << " and of " << owner->second;
        }
    }
    EXPECT_FALSE(dialogOwners.empty());
}

// Every dialog of the program that keeps the size it is made with fits a 1024 x 768 screen below
// a window manager's title bar, in the desktop's fonts. A window whose parent lays it out (a page,
// a pane) and one the user resizes lay themselves out smaller; their own tests say how.
TEST(ProgramResourcesTest, EveryDialogOfAFixedSizeFitsASmallScreen) {
    constexpr SIZE kScreen{1024, 768};
    using AddPart = void (*)(ui::ModuleResources&);
    for (AddPart add : {AddShellResources, AddPrintingResources, AddCommonResources,
                        AddViewsResources, AddEditorsResources}) {
        ui::ModuleResources resources;
        add(resources);
        for (const auto& [name, dialog] : resources.dialogs) {
            if (dialog.style & (WS_CHILD | WS_THICKFRAME))
                continue;
            const SIZE base = ui::DialogBaseUnits(dialog.fontFace, dialog.fontPoints);
            EXPECT_LE(MulDiv(dialog.cx, base.cx, 4), kScreen.cx) << NameOfResource(name);
            EXPECT_LE(MulDiv(dialog.cy, base.cy, 8), kScreen.cy - GetSystemMetrics(SM_CYCAPTION))
                << NameOfResource(name);
        }
    }
}

} // namespace
