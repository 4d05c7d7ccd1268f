#include "app/common/CommonResources.h"

#include "app/common/CommonIds.h"

#include "platform/ui/Resources.h"

void AddCommonResources(ui::ModuleResources& resources) {
    (void)resources;
}
