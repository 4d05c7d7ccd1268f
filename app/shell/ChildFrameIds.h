// Resource and command ids of the child frame and the navigation tree.
#pragma once

// Docking panes of the child frame; their titles are the strings of the same numbers.
constexpr unsigned IDP_QUOTA_EDITOR = 112;   // 定额编辑器
constexpr unsigned IDP_QUOTA_SELECT = 129;   // 套用定额
constexpr unsigned IDP_MATERIAL_SELECT = 130; // 套用装材

// The navigation tree's node images: bitmaps 206-226, 235, 236, 227-234, 237-241, 262-269, 242,
// 243 make images 0 to 45 in that order.
constexpr unsigned TreeImageBitmapId(int image) {
    if (image <= 20)
        return 206 + unsigned(image);
    if (image <= 22)
        return 235 + unsigned(image - 21);
    if (image <= 30)
        return 227 + unsigned(image - 23);
    if (image <= 35)
        return 237 + unsigned(image - 31);
    if (image <= 43)
        return 262 + unsigned(image - 36);
    return 242 + unsigned(image - 44);
}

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
