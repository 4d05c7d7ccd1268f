/*
 * Builds the toolkit's strings and three customize pages in memory and registers them as one
 * resource module. XTPEnsureResources must run before they are looked up; code that relies on
 * them, such as the property grid's constructor, calls it first, and repeated calls do nothing
 * more.
 */
#include "platform/kit/KitResources.h"

#include "platform/kit/CommandBars.h"
#include "platform/kit/TabClient.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ListBox.h"

namespace {

ui::DialogTemplate Page(const char* caption, std::vector<ui::DialogItemTemplate> items) {
    ui::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL;
    page.cx = 220;
    page.cy = 140;
    page.caption = caption;
    page.items = std::move(items);
    return page;
}

} // namespace

void XTPEnsureResources() {
    // A static local is initialised once, even with several threads calling, so the module is
    // registered a single time.
    static const bool registered = [] {
        ui::ModuleResources resources;
        // In a command's string the text before the newline is the prompt and the text after it
        // the tooltip; a leading newline gives a tooltip without a prompt.
        resources.strings = {
            {XTP_ID_WORKSPACE_MOVEPREVIOUS, "\n移动到上一Tab组"},
            {XTP_ID_WORKSPACE_MOVENEXT, "\n移动到下一Tab组"},
            {XTP_ID_WORKSPACE_NEWHORIZONTAL, "\n新水平Tab组"},
            {XTP_ID_WORKSPACE_NEWVERTICAL, "\n新垂直Tab组"},
            {XTP_IDS_CUSTOMIZE_NEWMENU, "新菜单"},
            {XTP_IDS_CUSTOMIZE_ALLCOMMANDS, "所有命令"},
            {XTP_IDS_CUSTOMIZE_BUILTINMENUS, "内置菜单"},
            {XTP_IDS_CUSTOMIZE_CAPTION, "自定义"},
            {XTP_ID_CUSTOMIZE, "自定义工具栏和命令\n自定义"},
        };
        constexpr DWORD kList = LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        // The list ends at 7 + 206 = 213 and 18 + 115 = 133, which leaves a margin of 7 in the
        // page of 220 by 140.
        resources.dialogs.emplace(
            static_cast<int>(XTP_IDD_PAGE_TOOLBARS),
            Page("工具栏", {ui::LText("工具栏(&A):", -1, 7, 7, 150, 9),
                            ui::ListBox(1000, 7, 18, 206, 115, kList)}));
        resources.dialogs.emplace(
            static_cast<int>(XTP_IDD_PAGE_COMMANDS),
            Page("命令", {ui::LText("类别(&G):", -1, 7, 7, 80, 9),
                          ui::ListBox(1000, 7, 18, 80, 115, kList),
                          ui::LText("命令(&D):", -1, 94, 7, 119, 9),
                          ui::ListBox(1001, 94, 18, 119, 115, kList)}));
        resources.dialogs.emplace(
            static_cast<int>(XTP_IDD_PAGE_OPTIONS),
            Page("选项", {ui::AutoCheckBox("在工具栏上显示屏幕提示(&T)", 1002, 7, 7, 200, 10)}));
        AfxAddResourceModule(ui::RegisterResources("platform_kit", std::move(resources)));
        return true;
    }();
    (void)registered;
}
