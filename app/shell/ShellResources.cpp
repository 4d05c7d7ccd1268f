/*
 * Gathers the window resources of the shell and the parts under it into one object, which each
 * part's function extends by reference, and registers the result as one module.
 */
#include "app/shell/ShellResources.h"

#include "app/common/CommonResources.h"
#include "app/editors/EditorsResources.h"
#include "app/printing/PrintingResources.h"
#include "app/shell/AppResources.h"
#include "app/shell/ShellIds.h"
#include "app/views/ViewsResources.h"

#include "platform/ui/Resources.h"

namespace {

// The placeholder view's form: an empty child form.
ui::DialogTemplate PlaceholderForm() {
    ui::DialogTemplate form;
    form.style = WS_CHILD;
    form.cx = 187;
    form.cy = 99;
    return form;
}

} // namespace

void AddShellResources(ui::ModuleResources& resources) {
    // Assigning by id replaces a form already stored under it.
    resources.dialogs[ui::ResourceName(int(IDD_LOMB_FORM))] = PlaceholderForm();
    AddAppResources(resources);
    AddChildFrameResources(resources);
}

ui::ModuleResources ProgramResources() {
    // Every call builds a new set, so changing the returned one affects no other.
    ui::ModuleResources resources;
    AddShellResources(resources);
    AddPrintingResources(resources);
    AddCommonResources(resources);
    AddViewsResources(resources);
    AddEditorsResources(resources);
    return resources;
}

void RegisterProgramResources() {
    ui::RegisterResources("lomb", ProgramResources(), true);
}
