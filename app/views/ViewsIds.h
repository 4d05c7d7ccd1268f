// Resource, command and control ids of the estimate's editing views.
#pragma once

#include "app/views/RecordCommandIds.h"

// The pages of the project item view: the item, its sub-items, its quota rows.
constexpr unsigned IDD_XM_PAGE = 117;
constexpr unsigned IDD_XM_LIST_PAGE = 287;
constexpr unsigned IDD_DE_ROWS_PAGE = 285;

// The quota-row page's grid.
constexpr unsigned IDC_DE_GRID = 1653;

// The quota editor pane: its template, the frame that marks the grid's place, and the grid.
constexpr unsigned IDD_DE_EDITOR_PANE = 323;
constexpr unsigned IDC_DE_EDITOR_FRAME = 1730;
constexpr unsigned IDC_DE_EDITOR_GRID = 107;

// The item page's controls.
constexpr unsigned IDC_XM_SEQ = 1470;
constexpr unsigned IDC_XM_NAME = 1246;
constexpr unsigned IDC_XM_FORMULA = 1262;
constexpr unsigned IDC_XM_FORMULA_BUTTON = 1617;
constexpr unsigned IDC_XM_FEE_TABLE = 1261;
constexpr unsigned IDC_XM_RATE_SCHEME = 1742;
constexpr unsigned IDC_XM_MATERIAL_TABLE = 1247;
constexpr unsigned IDC_XM_CATEGORY = 1250;
constexpr unsigned IDC_XM_NO_ROLLUP = 1252;
constexpr unsigned IDC_XM_USE_FORMULA = 1263;
constexpr unsigned IDC_XM_NOTE = 1251;
// The money block, a row at a time: installation, labour, material, machine.
constexpr unsigned IDC_XM_QUOTA_INSTALL = 1447;   // 定额合计 1447 to 1450
constexpr unsigned IDC_XM_TERRAIN_INSTALL = 1451; // 地形调整 1451 to 1454
constexpr unsigned IDC_XM_FEE_ADJ_INSTALL = 1455; // 取费调整 1455 to 1458
constexpr unsigned IDC_XM_BEFORE_INSTALL = 1459;  // 取费前合计 1459 to 1462
constexpr unsigned IDC_XM_INSTALL_FEE = 1269;
constexpr unsigned IDC_XM_INSTALL_MATERIAL = 1249;
constexpr unsigned IDC_XM_TOTAL = 1265;
constexpr unsigned IDC_XM_COMMISSIONING = 1625;
constexpr unsigned IDC_XM_EQUIPMENT = 1463;
constexpr unsigned IDC_XM_EQUIPMENT_FREIGHT = 1464;
constexpr unsigned IDC_XM_EQUIPMENT_PURCHASE = 1465;

// The fee table view: its form and controls.
constexpr unsigned IDD_QFB_VIEW = 109;
constexpr unsigned IDC_QFB_NAME = 1099;
constexpr unsigned IDC_QFB_NOTE = 1100;
constexpr unsigned IDC_QFB_LABOUR = 1120;
constexpr unsigned IDC_QFB_MATERIAL = 1121;
constexpr unsigned IDC_QFB_MACHINE = 1122;
constexpr unsigned IDC_QFB_REGIONAL = 1123;
constexpr unsigned IDC_QFB_GRID = 1105;
constexpr unsigned IDC_QFB_NOTE_BOX = 1734;
// Marks where the grid goes.
constexpr unsigned IDC_QFB_GRID_FRAME = 1106;

// The grids' context menu "Grid RClick", and the toolbar of the record commands whose button
// pictures its items show.
constexpr unsigned IDR_GRID_RCLICK = 295;
constexpr unsigned IDR_RECORD_TOOLBAR = 289;

// The fee calculation pane: its form and grid.
constexpr unsigned IDD_FY_BROW_VIEW = 309;
constexpr unsigned IDC_FY_GRID = 1704;

// The default library dialog.
constexpr unsigned IDD_DEFAULT_LIB = 319;
constexpr unsigned IDC_DEFAULT_QUOTA_LIB = 1025;
constexpr unsigned IDC_DEFAULT_MATERIAL_LIB = 1026;
constexpr unsigned IDC_DEFAULT_EQUIPMENT_LIB = 1027;

// The cover view's pages: the notes page with its rich-text boxes, and the project information
// page with one control per header field.
constexpr unsigned IDD_RICH_NOTES_PAGE = 297;
constexpr unsigned IDC_NOTES_BOX = 1132;
constexpr unsigned IDC_NOTES_TRANSFER = 1707;
constexpr unsigned IDD_PROJECT_INFO_PAGE = 299;
constexpr unsigned IDC_INFO_PROJECT_NAME = 1010;
constexpr unsigned IDC_INFO_LINE_LENGTH = 1011;
constexpr unsigned IDC_INFO_VOLTAGE = 1012;
constexpr unsigned IDC_INFO_OWNER = 1013;
constexpr unsigned IDC_INFO_BUILDER = 1014;
constexpr unsigned IDC_INFO_DESIGNER = 1015;
constexpr unsigned IDC_INFO_COMPILER_ORG = 1016;
constexpr unsigned IDC_INFO_COMPILER = 1017;
constexpr unsigned IDC_INFO_REVIEWER = 1018;
constexpr unsigned IDC_INFO_MANAGER = 1019;
constexpr unsigned IDC_INFO_COST_TYPE = 1020;
constexpr unsigned IDC_INFO_REMARK = 1021;
constexpr unsigned IDC_INFO_CAPACITY = 1022;
constexpr unsigned IDC_INFO_INDEX_NO = 1023;
constexpr unsigned IDC_INFO_DOC_TYPE = 1024;
constexpr unsigned IDC_INFO_DATE = 1709;

// The quota library picker (docking pane 129) and the materials library picker (pane 130).
constexpr unsigned IDD_QUOTA_SELECT = 198;
constexpr unsigned IDC_QS_TREE = 1464;
constexpr unsigned IDC_QS_LIST = 1466;
constexpr unsigned IDC_QS_NOTES = 1469;
constexpr unsigned IDC_QS_LIBRARY = 1468;
constexpr unsigned IDC_QS_ASK = 1467;
constexpr unsigned IDC_QS_SPLIT_H = 1626;
constexpr unsigned IDC_QS_SPLIT_V = 1627;
constexpr unsigned IDD_MATERIAL_SELECT = 247;
constexpr unsigned IDC_MS_TABS = 1697;
constexpr unsigned IDC_MS_TREE = 1552;
constexpr unsigned IDC_MS_CODE_LABEL = 1698;
constexpr unsigned IDC_MS_CODE = 1699;
constexpr unsigned IDC_MS_NAME_LABEL = 1700;
constexpr unsigned IDC_MS_NAME = 1701;
constexpr unsigned IDC_MS_SEARCH = 1702;
constexpr unsigned IDC_MS_ONLY_SHOWN = 1703;
constexpr unsigned IDC_MS_LIST = 1554;
constexpr unsigned IDC_MS_NOTES = 1553;
constexpr unsigned IDC_MS_LIBRARY = 1556;
constexpr unsigned IDC_MS_ASK = 1555;
constexpr unsigned IDC_MS_SPLIT_H = 1628;
constexpr unsigned IDC_MS_SPLIT_V = 1629;

// The calculation table lists: the list view's form and grid, and the placeholder of "计算列表".
constexpr unsigned IDD_JSB_VIEW = 296;
constexpr unsigned IDC_JSB_GRID = 1675;
constexpr unsigned IDD_JSLIST_VIEW = 120;
constexpr unsigned IDC_JSLIST_TABS = 1680;
constexpr unsigned IDC_JSLIST_TREE = 1681;
constexpr unsigned IDC_JSLIST_NEW = 1682; // 1682 to 1687: 新建 复制 删除 导入 导出 参数

// The sub-project view: the sub-project page "项目" and its controls.
constexpr unsigned IDD_ZXM_PAGE = 112;
constexpr unsigned IDC_ZXM_SEQ = 1216;
constexpr unsigned IDC_ZXM_NAME = 1202;
constexpr unsigned IDC_ZXM_NOTE = 1204;
constexpr unsigned IDC_ZXM_FORMULA = 1201;
constexpr unsigned IDC_ZXM_FORMULA_BUTTON = 1206;
constexpr unsigned IDC_ZXM_EXCLUDED = 1203;
constexpr unsigned IDC_ZXM_USE_FORMULA = 1205;
constexpr unsigned IDC_ZXM_TOTAL = 1207;
constexpr unsigned IDC_ZXM_BUILDING = 1585;
constexpr unsigned IDC_ZXM_INSTALL = 1217;
constexpr unsigned IDC_ZXM_OTHER = 1219;
constexpr unsigned IDC_ZXM_EQUIPMENT = 1220;

// The item list's grid.
constexpr unsigned IDC_XM_LIST_GRID = 1670;

// The sub-project summary: its form and its grid.
constexpr unsigned IDD_ZB_BROW_FORM = 284;
constexpr unsigned IDC_ZB_GRID = 1653;
