// The estimate-printing dialogs' window resources (the report print dialog, the print object
// picker, the print columns, load-report and continuous printing dialogs), added to the program's
// resource module "lomb"; the program and the tests register the module.
#pragma once

namespace ui {
struct ModuleResources;
}

void AddPrintingResources(ui::ModuleResources& resources);
// The own report's dialogs (OwnReportResources.cpp); AddPrintingResources adds them too.
void AddOwnReportResources(ui::ModuleResources& resources);
