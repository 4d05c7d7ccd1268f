// The budget application lomb: registers the program's window resources and runs the
// application object.
#include "app/common/CommonResources.h"
#include "app/printing/PrintingResources.h"
#include "app/shell/LombApp.h"
#include "app/shell/ShellResources.h"
#include "app/views/ViewsResources.h"

#include "platform/ui/Resources.h"

CLombApp theApp;

int main(int argc, char** argv) {
    ui::ModuleResources resources;
    AddShellResources(resources);
    AddPrintingResources(resources);
    AddCommonResources(resources);
    AddViewsResources(resources);
    ui::RegisterResources("lomb", std::move(resources), true);
    return AfxWinMain(argc, argv);
}
