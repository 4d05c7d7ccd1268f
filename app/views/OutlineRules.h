// The rules of the outline's grids that need no window: the cells of the sub-project summary
// ("ZbGrid", one row per sub-project) and of the project-item list ("ZxmGrid", one row per item
// of a sub-project or an item), by the column's data field. Numbers of 0 show empty except the
// row number.
#pragma once

#include "app/views/PastedLine.h"
#include "app/views/TableChoices.h"

#include "platform/base/CString.h"

#include <functional>
#include <vector>

class CLombDoc;
class xm;
class zxm;

// What storing a typed text did.
struct OutlineCellEdit {
    bool stored = false;  // the field takes typed text (whether or not its value changed)
    bool retitle = false; // the record's node caption may read otherwise
    bool reimage = false; // the record's node image may be another
    CString refusal;      // why the text was not taken, for the user; the record is unchanged
};

// "#" (the 1-based row), "序号", "名称", "公式", "说明", "合计", and the columns "建筑", "设备",
// "安装", "其它". FALSE for a field the summary does not show.
bool SubProjectCellText(const zxm& subProject, int row, const CString& field, CString& text);
// Code, name, formula and note take the text; the totals are the calculation's. A formula is
// taken only when it reads and every name in it is one the document's sub-projects and items
// publish (CheckSummaryFormula); else the refusal says why and where.
OutlineCellEdit StoreSubProjectCellText(zxm& subProject, const CString& field, const CString& text,
                                        const CLombDoc& doc);

// The document's tables as the item list offers them; the empty entry of each stores -1.
struct ItemTableChoices {
    TableChoices feeTables;
    TableChoices materialTables;
};
ItemTableChoices ItemTableChoicesOf(const CLombDoc& doc);

// "#", "类别" (the name of the item's kind in [项目属性]), "序号", "名称", "公式", "费用" (the total),
// "说明", "取费方案" and "装材表" (the entry of the item's table, empty when no table has its id),
// "费率方案" (the name of its scheme in [费率方案]). FALSE for a field the list does not show.
bool ItemCellText(const xm& item, int row, const CString& field, const CLombDoc& doc,
                  CString& text);
// Code, name, formula and note take the text (a formula as a sub-project's does); kind and rate
// scheme the code of the name typed or chosen; fee and material table the id of the entry
// chosen (the empty entry: none, -1), or of the first table named as the entry names its table
// (an entry from another estimate, where the table stands at another place). A name or entry
// that is none of the choices changes nothing.
OutlineCellEdit StoreItemCellText(xm& item, const CString& field, const CString& text,
                                  const ItemTableChoices& choices, const CLombDoc& doc);

// The flag behind the "不计算" check box: a sub-project left out of the calculation, an item not
// summed into its parent. Null for another field.
int* ExcludedFlag(zxm& subProject, const CString& field);
int* ExcludedFlag(xm& item, const CString& field);

// Store a pasted line into the record's row as one edit (PastedLine.h): texts by the rules
// above, the "不计算" box toggled, tried on a copy of the row's own fields (never the record's
// items or rows). The record takes them over only when every cell was taken; `stored` says
// whether it holds other values now, and a refusal names the column: also a kind, rate scheme,
// fee table or material table that is none of the choices, and a table shown missing
// (kMissingTableChoice) anywhere but onto a row whose table is missing too, which keeps its link.
// Read-only cells store nothing.
OutlineCellEdit StorePastedSubProjectRow(zxm& subProject, const std::vector<PastedCell>& cells,
                                         const CLombDoc& doc);
OutlineCellEdit StorePastedItemRow(xm& item, const std::vector<PastedCell>& cells,
                                   const ItemTableChoices& choices, const CLombDoc& doc);
// The record's own fields as they are now (those a pasted line may change), and what puts them
// back into the same record: a paste's undo.
std::function<void()> KeepOutlineRowFields(zxm& subProject);
std::function<void()> KeepOutlineRowFields(xm& item);
