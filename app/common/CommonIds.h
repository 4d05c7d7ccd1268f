// Resource, command and control ids of the shared editing parts.
#pragma once

// The tabbed view's tab control.
constexpr unsigned IDC_PROPERTY_TABCTRL = 29029;

// The formatting rich edit: its context menu and the images of the menu's commands.
constexpr unsigned IDR_RICHTEXT_MENU = 312;
constexpr unsigned IDR_RICHTEXT_MENU_IMAGES = 313;
constexpr unsigned ID_RICHTEXT_FONT = 32840;
constexpr unsigned ID_RICHTEXT_BOLD = 32841;
constexpr unsigned ID_RICHTEXT_ITALIC = 32842;
constexpr unsigned ID_RICHTEXT_UNDERLINE = 32843;
constexpr unsigned ID_RICHTEXT_COLOR = 32844;
constexpr unsigned ID_RICHTEXT_LEFT = 32845;
constexpr unsigned ID_RICHTEXT_CENTER = 32846;
constexpr unsigned ID_RICHTEXT_RIGHT = 32847;
constexpr unsigned ID_RICHTEXT_BULLET = 32848;
// The macro variables of the context menu, in menu order.
constexpr unsigned ID_MACRO_PROJECT_NAME = 32853;   // 工程名称
constexpr unsigned ID_MACRO_INDEX_NO = 32852;       // 检索编号
constexpr unsigned ID_MACRO_COST_TYPE = 32854;      // 造价类型
constexpr unsigned ID_MACRO_DATE = 32856;           // 编制日期
constexpr unsigned ID_MACRO_COMPILER_UNIT = 32859;  // 编制单位
constexpr unsigned ID_MACRO_COMPILER = 32861;       // 编制人
constexpr unsigned ID_MACRO_REVIEWER = 32862;       // 审核人
constexpr unsigned ID_MACRO_RESPONSIBLE = 32863;    // 负责人
constexpr unsigned ID_MACRO_OWNER_UNIT = 32860;     // 建设单位
constexpr unsigned ID_MACRO_DESIGN_UNIT = 32858;    // 设计单位
constexpr unsigned ID_MACRO_BUILDER_UNIT = 32857;   // 施工单位
constexpr unsigned ID_MACRO_LINE_LENGTH = 32865;    // 线路长度
constexpr unsigned ID_MACRO_TRANSFORMER = 32866;    // 变压器容量
constexpr unsigned ID_MACRO_VOLTAGE = 32864;        // 电压等级
constexpr unsigned ID_MACRO_TOTAL = 32855;          // 总造价(元)
constexpr unsigned ID_MACRO_UNIT_COST = 32867;      // 单位投资(元)
constexpr unsigned ID_MACRO_TOTAL_WAN = 32896;      // 总造价(万元)
constexpr unsigned ID_MACRO_UNIT_COST_WAN = 32897;  // 单位投资(万元)

// The text-format toolbar and its two combo boxes.
constexpr unsigned IDR_TEXT_FORMAT_BAR = 129;
constexpr unsigned IDC_FONTNAME = 32784;
constexpr unsigned IDC_FONTSIZE = 32785;
// Its buttons: RTF import and export, the character effects and colour, the paragraph
// alignments and bullets (cut, copy and paste are the framework's).
constexpr unsigned ID_NOTES_IMPORT_RTF = 32850;
constexpr unsigned ID_NOTES_EXPORT_RTF = 32851;
constexpr unsigned ID_CHAR_BOLD = 32773;
constexpr unsigned ID_CHAR_ITALIC = 32775;
constexpr unsigned ID_CHAR_UNDERLINE = 32776;
constexpr unsigned ID_CHAR_STRIKEOUT = 32777;
constexpr unsigned ID_CHAR_COLOR = 32778;
constexpr unsigned ID_PARA_LEFT = 32780;
constexpr unsigned ID_PARA_CENTER = 32781;
constexpr unsigned ID_PARA_RIGHT = 32782;
constexpr unsigned ID_PARA_BULLET = 32783;

// The formula editor "计算公式维护器".
constexpr unsigned IDD_FORMULA_VAR = 273;
constexpr unsigned IDC_FORMULA_TAB = 1608;
constexpr unsigned IDC_FORMULA_TREE = 1612;
constexpr unsigned IDC_FORMULA_VARS = 1613;
constexpr unsigned IDC_FORMULA_EDIT = 1615;
constexpr unsigned IDC_FORMULA_GLOBALS = 1616;
constexpr unsigned IDC_KEY_PLUS = 1062; // 1062 to 1068: + - × / ^ ( )
constexpr unsigned IDC_KEY_MINUS = 1063;
constexpr unsigned IDC_KEY_TIMES = 1064;
constexpr unsigned IDC_KEY_DIVIDE = 1065;
constexpr unsigned IDC_KEY_POWER = 1066;
constexpr unsigned IDC_KEY_LPAREN = 1067;
constexpr unsigned IDC_KEY_RPAREN = 1068;
constexpr unsigned IDC_KEY_3 = 1069; // 1069 to 1074: the digits 3 to 8
constexpr unsigned IDC_KEY_8 = 1074;
constexpr unsigned IDC_KEY_1 = 1075;
constexpr unsigned IDC_KEY_2 = 1077;
constexpr unsigned IDC_KEY_9 = 1078;
constexpr unsigned IDC_KEY_POINT = 1079;
constexpr unsigned IDC_KEY_0 = 1080;

// The exchange-file dialogs.
constexpr unsigned IDD_IMPORT_DATA = 291;
constexpr unsigned IDB_EXCHANGE = 292;
constexpr unsigned IDD_EXCHANGE_EXPORT = 293;
constexpr unsigned IDC_EXCHANGE_FIRST = 1330;
constexpr unsigned IDC_EXCHANGE_SECOND = 1331;
constexpr unsigned IDC_EXCHANGE_FILE = 1673;
constexpr unsigned IDC_EXCHANGE_BROWSE = 1674;

// The concrete and mortar conversion dialog "混凝土和砂浆换算".
constexpr unsigned IDD_CONCRETE_MORTAR = 306;
constexpr unsigned IDC_CM_CONCRETE_VOLUME = 1740;
constexpr unsigned IDC_CM_CONCRETE_MIX = 1741;
constexpr unsigned IDC_CM_MORTAR_VOLUME = 1743;
constexpr unsigned IDC_CM_MORTAR_MIX = 1744;
constexpr unsigned IDC_CM_CONCRETE_PROPORTION = 1750; // 1750 to 1753: cement, sand, stone, water
constexpr unsigned IDC_CM_CONCRETE_USAGE = 1754;      // 1754 to 1757
constexpr unsigned IDC_CM_MORTAR_PROPORTION = 1760;   // 1760 to 1762: cement, sand, water
constexpr unsigned IDC_CM_MORTAR_USAGE = 1763;        // 1763 to 1765
constexpr unsigned IDC_CM_ADD_WATER = 1766;
