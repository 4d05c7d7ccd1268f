/*
 * Adds the titles of the child frame's docking panes and the prompts and tooltips of its commands,
 * then the drag-and-drop resources.
 */
#include "app/shell/ChildFrameIds.h"
#include "app/shell/DragDropSource.h"
#include "app/shell/ShellResources.h"

#include "platform/ui/Resources.h"

void AddChildFrameResources(ui::ModuleResources& resources) {
    // insert keeps a string that is already there, so this table never overrides another's text.
    // Pane titles are a single part; most command strings hold the prompt before the line break
    // and the tooltip after it.
    resources.strings.insert({
        {IDP_QUOTA_EDITOR, "定额编辑器"},
        {IDP_QUOTA_SELECT, "套用定额"},
        {IDP_MATERIAL_SELECT, "套用装材"},
        {ID_REPORT_GENERATOR, "报表生成器"},
        {ID_CALC_PROJECT_COSTS, "计算工程费用\n计算"},
        {ID_VIEW_COVER_AND_NOTES, "编辑、打印[封面]、[编制说明]、[经济技术指标]\n封面、编制说明、经济技术指标"},
        {ID_VIEW_TOGGLE_TREE, "显示或隐藏导航目录\n显示/隐藏目录"},
        {ID_VIEW_QUOTA_LIBRARY, "显示或隐藏定额选择窗口\n显隐定额套用窗口"},
        {ID_APPLY_QUOTA, "显示或隐藏定额选择窗口\n套用定额"},
        {ID_VIEW_MATERIAL_LIBRARY, "显示或隐藏装置性材料选择窗口\n显隐装材套用窗口"},
        {ID_SELECT_MATERIAL, "显示或隐藏装材选择窗口\n选择装材"},
        {ID_VIEW_QUOTA_EDITOR, "显示或隐藏定额编辑器窗口\n定额编辑器"},
        {ID_FILE_PRINT_REPORT, "报表预览、打印、导出\n报表输出"},
        {ID_VIEW_SIDE_MATERIAL, "在当前窗口的右下方显示或隐藏其对应的[装置性材料]窗口\n同屏显示[装材]窗口"},
        {ID_VIEW_SIDE_FEES, "当前窗口的右下方显示或隐藏其相应[取费计算]窗口\n同屏显示[取费计算]窗口"},
    });
    AddDragDropResources(resources);
}
