// The shell's window resources (dialogs, menus, strings, toolbars, pictures), added to the
// program's resource module "lomb"; the program and the tests register the module.
#pragma once

namespace ui {
struct ModuleResources;
}

void AddShellResources(ui::ModuleResources& resources);
// The child frame's and the navigation tree's part: command strings, pane titles, tree images.
void AddChildFrameResources(ui::ModuleResources& resources);
// The program's resources: the shell's and those of the libraries under it (printing, common
// parts, editing views).
ui::ModuleResources ProgramResources();
// Registers them as the resource module "lomb", as the program runs with it.
void RegisterProgramResources();
