// The budget application lomb: registers the program's window resources and runs the
// application object.
#include "app/shell/LombApp.h"
#include "app/shell/ShellResources.h"

CLombApp theApp;

int main(int argc, char** argv) {
    RegisterProgramResources();
    return AfxWinMain(argc, argv);
}
