// Resource and control ids of the table editors' pages.
#pragma once

// The material table view's pages.
constexpr unsigned IDD_ZC_ATTR_PAGE = 111; // "名称及属性"
constexpr unsigned IDC_ZC_NAME = 1001;
constexpr unsigned IDC_ZC_REMARK = 1002;
constexpr unsigned IDC_ZC_TYPE = 1003;

constexpr unsigned IDD_ZC_SUM_PAGE = 112; // "装材量汇总"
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
constexpr unsigned IDC_GT_HEIGHT = 1495;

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
