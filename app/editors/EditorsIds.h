// Resource and control ids of the table editors' pages.
#pragma once

// The material table view's pages.
constexpr unsigned IDD_ZC_ATTR_PAGE = 111; // "名称及属性"
constexpr unsigned IDC_ZC_NAME = 1001;
constexpr unsigned IDC_ZC_REMARK = 1002;
constexpr unsigned IDC_ZC_TYPE = 1003;

// 112 is the sub-project page's template; the resource module holds one dialog per number.
constexpr unsigned IDD_ZC_SUM_PAGE = 116; // "装材量汇总"
constexpr unsigned IDC_ZC_GRID = 1010;
constexpr unsigned IDC_ZC_LOCKED = 1011;
constexpr unsigned IDC_ZC_LOCKED_SPIN = 1012;
constexpr unsigned IDC_ZC_TOTAL = 1013;
constexpr unsigned IDC_ZC_PRICE_DIFF = 1014;
constexpr unsigned IDC_ZC_OWNER_SUPPLIED = 1015;
constexpr unsigned IDC_ZC_WEIGHT = 1016;
constexpr unsigned IDC_ZC_CALCULATE = 1017;

// The tower view's pages.
constexpr unsigned IDD_GT_INFO_PAGE = 113;  // "杆塔信息"
constexpr unsigned IDD_GT_EARTH_PAGE = 114; // "土石方量"
constexpr unsigned IDD_GT_PARTS_PAGE = 115; // "构件组成"

constexpr unsigned IDC_GT_NAME = 1217;
constexpr unsigned IDC_GT_NUMBER = 1218;
constexpr unsigned IDC_GT_FOUNDATIONS = 1219;
constexpr unsigned IDC_GT_SPAN = 1220;
constexpr unsigned IDC_GT_TYPE = 1221;
constexpr unsigned IDC_GT_TERRAIN = 1222;
constexpr unsigned IDC_GT_GEOLOGY = 1223;
constexpr unsigned IDC_GT_REMARK = 1224;
constexpr unsigned IDC_GT_NATURE = 1225;
constexpr unsigned IDC_GT_BASE_WEIGHT = 1226; // 单基重量 (t)
constexpr unsigned IDC_GT_HEIGHT = 1495;
// The bases per terrain that no longer add up to the base count, and the button that splits it.
constexpr unsigned IDC_GT_STALE_TEXT = 1496;
constexpr unsigned IDC_GT_STALE_UPDATE = 1497;
// The weight per base apart from the components', and the button that takes theirs.
constexpr unsigned IDC_GT_WEIGHT_STALE_TEXT = 1227;
constexpr unsigned IDC_GT_WEIGHT_STALE_UPDATE = 1228;

constexpr unsigned IDC_GJ_IMPORT = 1230;
constexpr unsigned IDC_GJ_NEW = 1231;
constexpr unsigned IDC_GJ_INSERT = 1232;
constexpr unsigned IDC_GJ_DELETE = 1233;
constexpr unsigned IDC_GJ_EXPORT = 1240;
constexpr unsigned IDC_ZZCL_NEW = 1241;
constexpr unsigned IDC_ZZCL_DELETE = 1242;
constexpr unsigned IDC_ZZCL_SELECT = 1243;
constexpr unsigned IDC_GJ_GRID = 1244;
constexpr unsigned IDC_ZZCL_GRID = 1245;
constexpr unsigned IDC_ZZCL_APPEND = 1246;
constexpr unsigned IDC_ZZCL_CONCRETE = 1247;
constexpr unsigned IDC_ZZCL_INSERT = 1279;

// The tower's earthwork page.
constexpr unsigned IDC_GT_EARTH_GRID = 1229;
constexpr unsigned IDC_GT_EARTH_NEW = 1417;
constexpr unsigned IDC_GT_EARTH_INSERT = 1418;
constexpr unsigned IDC_GT_EARTH_DELETE = 1419;
constexpr unsigned IDC_GT_EARTH_IMPORT = 1420;
constexpr unsigned IDC_GT_EARTH_EXPORT = 1421;
// Rows of a count the tower no longer has, and the button that brings them to its base count.
constexpr unsigned IDC_GT_EARTH_STALE_TEXT = 1422;
constexpr unsigned IDC_GT_EARTH_STALE_UPDATE = 1423;

// The tower and material-table choice dialogs.
constexpr unsigned IDD_EARTHWORK_TOWERS = 195; // "土石方量表生成"
constexpr unsigned IDD_WEIGHT_TABLES = 196;    // "生成工地运输重量计算表"
constexpr unsigned IDC_CHOICE_TREE = 1440;
constexpr unsigned IDC_CHOICE_REPLACE = 1441; // the first of the two mode buttons
constexpr unsigned IDC_CHOICE_APPEND = 1442;
constexpr unsigned IDC_CHOICE_MERGE = 1443;

// The earthwork table view.
constexpr unsigned IDD_TSFB_VIEW = 121;
constexpr unsigned IDC_TSFB_NAME = 1307;
constexpr unsigned IDC_TSFB_REMARK = 1308;
constexpr unsigned IDC_TSFB_APPEND = 1309;
constexpr unsigned IDC_TSFB_NEW = 1310;
constexpr unsigned IDC_TSFB_INSERT = 1311;
constexpr unsigned IDC_TSFB_DELETE = 1312;
constexpr unsigned IDC_TSFB_GRID = 1314;
constexpr unsigned IDC_TSFB_GENERATE = 1315;
// What no longer matches the towers' earthwork, and the button that makes it again.
constexpr unsigned IDC_TSFB_STALE_TEXT = 1498;
constexpr unsigned IDC_TSFB_STALE_UPDATE = 1499;

// The terrain coefficient view.
constexpr unsigned IDD_DXXS_VIEW = 103;
constexpr unsigned IDC_DXXS_FROZEN = 1001;
constexpr unsigned IDC_DXXS_FROZEN_SPIN = 1002;
constexpr unsigned IDC_DXXS_NEW = 1003;
constexpr unsigned IDC_DXXS_INSERT = 1004;
constexpr unsigned IDC_DXXS_DELETE = 1005;
constexpr unsigned IDC_DXXS_GRID = 1006;
constexpr unsigned IDC_DXXS_IMPORT = 1009;
constexpr unsigned IDC_DXXS_PREVIEW = 1010;
constexpr unsigned IDC_DXXS_EXPORT = 1062;

// The weight and transport view and its distance dialog.
constexpr unsigned IDD_ZLYSLB_VIEW = 122;
constexpr unsigned IDC_ZLYSLB_NAME = 1316;
constexpr unsigned IDC_ZLYSLB_REMARK = 1317;
constexpr unsigned IDC_ZLYSLB_TAB = 1318;
constexpr unsigned IDC_ZLYSLB_NEW = 1319;
constexpr unsigned IDC_ZLYSLB_INSERT = 1320;
constexpr unsigned IDC_ZLYSLB_DELETE = 1321;
constexpr unsigned IDC_ZLYSLB_GENERATE = 1322;
constexpr unsigned IDC_ZLYSLB_WEIGHT_GRID = 1323;
constexpr unsigned IDC_ZLYSLB_TRANSPORT_GRID = 1324;
constexpr unsigned IDC_ZLYSLB_DISTANCES = 1325;
constexpr unsigned IDC_ZLYSLB_REMARK_LABEL = 1429;
constexpr unsigned IDC_ZLYSLB_NAME_LABEL = 1430;
// What no longer matches the material tables, and the button that makes the weights again.
constexpr unsigned IDC_ZLYSLB_STALE_TEXT = 1431;
constexpr unsigned IDC_ZLYSLB_STALE_UPDATE = 1432;
constexpr unsigned IDD_TRANSPORT_DIST = 197;
constexpr unsigned IDC_DIST_MANPOWER = 1436;
constexpr unsigned IDC_DIST_TRUCK = 1437;
constexpr unsigned IDC_DIST_TRACTOR = 1438;
constexpr unsigned IDC_DIST_SHIP = 1439;
