// Resource and command ids of the child frame and the navigation tree.
#pragma once

// Docking panes of the child frame; their titles are the strings of the same numbers.
constexpr unsigned IDP_QUOTA_EDITOR = 112;   // 定额编辑器
constexpr unsigned IDP_QUOTA_SELECT = 129;   // 套用定额
constexpr unsigned IDP_MATERIAL_SELECT = 130; // 套用装材

// Commands of the child frame.
constexpr unsigned ID_REPORT_GENERATOR = 32771;
constexpr unsigned ID_CALC_PROJECT_COSTS = 32774;
constexpr unsigned ID_VIEW_COVER_AND_NOTES = 32798;
constexpr unsigned ID_VIEW_TOGGLE_TREE = 32804;
constexpr unsigned ID_VIEW_QUOTA_LIBRARY = 32805;
constexpr unsigned ID_VIEW_MATERIAL_LIBRARY = 32806;
constexpr unsigned ID_APPLY_QUOTA = 32819;
constexpr unsigned ID_SELECT_MATERIAL = 32820;
constexpr unsigned ID_FILE_PRINT_REPORT = 32845;
constexpr unsigned ID_VIEW_SIDE_MATERIAL = 32846;
constexpr unsigned ID_VIEW_SIDE_FEES = 32849;
constexpr unsigned ID_VIEW_QUOTA_EDITOR = 32875;
