// The budget application lomb: registers the program's window resources and runs the
// application object.
#include "app/shell/LombApp.h"
#include "app/shell/ShellResources.h"

#include "platform/ui/Resources.h"

CLombApp theApp;

int main(int argc, char** argv) {
    ui::ModuleResources resources;
    AddProgramResources(resources);
    ui::RegisterResources("lomb", std::move(resources), true);
    return AfxWinMain(argc, argv);
}
