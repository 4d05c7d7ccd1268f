// The resources of the application object, the main frame and the document's life cycle: part of
// the shell's resources (AddShellResources).
#pragma once

namespace ui {
struct ModuleResources;
}

void AddAppResources(ui::ModuleResources& resources);
