// The table editors' window resources (the pages' dialog templates), added to the program's
// resource module "lomb"; the program and the tests register the module.
#pragma once

namespace ui {
struct ModuleResources;
}

void AddEditorsResources(ui::ModuleResources& resources);
