// Edits of the estimate's outline: the document's sub-projects, and the project items of a
// sub-project or of an item. New records and copies take their ids from the document's
// counters; a copy carries "(复制)" after its name. A record is destroyed with everything below
// it, and the document's current records no longer point into it. The caller marks the document
// modified and announces the change to the views.
#pragma once

#include "app/model/OwnedRows.h"

class CLombDoc;
class CObject;
class xm;
class xms;
class zxm;

// A new sub-project "新建扩大单位工程" with a new id, inserted before entry `index` (outside the
// list: appended).
zxm* InsertNewSubProject(CLombDoc& doc, int index);
// A copy of sub-project `index` with new ids for it, its items and their quota rows, inserted
// right after it; null when there is no such entry.
zxm* CopySubProject(CLombDoc& doc, int index);
bool DeleteSubProject(CLombDoc& doc, int index);
bool DeleteAllSubProjects(CLombDoc& doc);
// Moves sub-project `from` to position `to`, keeping it and everything in it; FALSE when there
// is no entry `from` or it stays where it is.
bool MoveSubProject(CLombDoc& doc, int from, int to);
// Sub-projects dropped before entry `target` (-2: after the last) by the rule of DropRows: the
// document's own dragged block (its owner the document) moves; other drops insert copies of the
// dropped sub-projects with new ids.
RowDrop DropSubProjects(CLombDoc& doc, const OwnedRows<zxm>& dropped, int target,
                        const RowBlockDrag* own);

// The same for a list of project items; a new item is "新建单位工程". The dragged block's owner
// is the sub-project or item that holds the list.
xm* InsertNewItem(CLombDoc& doc, xms& list, int index);
xm* CopyItem(CLombDoc& doc, xms& list, int index);
bool DeleteItem(CLombDoc& doc, xms& list, int index);
bool DeleteAllItems(CLombDoc& doc, xms& list);
bool MoveItem(xms& list, int from, int to);
RowDrop DropItems(CLombDoc& doc, xms& list, const CObject* owner, const OwnedRows<xm>& dropped,
                  int target, const RowBlockDrag* own);

// The document's current sub-project, project item and quota row no longer point into a record
// that is about to be destroyed.
void ForgetCurrentRecords(CLombDoc& doc, const zxm& removed);
void ForgetCurrentRecords(CLombDoc& doc, const xm& removed);
