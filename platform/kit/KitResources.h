// The toolkit's own resources (the prompts of its commands, its captions), found by the
// framework's lookup after the program's (ResourceLookup.h). Registered on first use.
#pragma once

#include "platform/base/Types.h"

// Toolkit string numbers.
constexpr UINT XTP_IDS_CUSTOMIZE_NEWMENU = 9314;
constexpr UINT XTP_IDS_CUSTOMIZE_ALLCOMMANDS = 9337;
constexpr UINT XTP_IDD_PAGE_OPTIONS = 9339;
constexpr UINT XTP_IDD_PAGE_TOOLBARS = 9341;
constexpr UINT XTP_IDD_PAGE_COMMANDS = 9342;
constexpr UINT XTP_IDS_CUSTOMIZE_BUILTINMENUS = 9350;
constexpr UINT XTP_IDS_CUSTOMIZE_CAPTION = 9353;

void XTPEnsureResources();
