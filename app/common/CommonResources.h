// The shared editing parts' window resources (dialogs, menus, toolbars, pictures), added to the
// program's resource module "lomb"; the program and the tests register the module.
#pragma once

namespace ui {
struct ModuleResources;
}

void AddCommonResources(ui::ModuleResources& resources);
