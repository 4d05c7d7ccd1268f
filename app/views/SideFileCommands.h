// The "导出" and "导入" commands of a table's side file, which the table views share: the file
// dialog in the kind's folder, the atomic write, and a table read into the document with its
// node and hint. Failures are told in a message box and change nothing.
#pragma once

#include "app/model/TableLists.h"

#include "platform/base/CString.h"

#include <functional>

class CLombDoc;
class CObject;
class CWnd;

// What the dialogs of a kind of side file show.
struct SideFileDialog {
    const char* extension; // added to a name typed without one
    const char* filter;
    const CString& folder; // where the dialog starts
};

// Asks where to write the record's side file, proposing the name (a table's or a cell's, made a
// plain file name), and writes it; a write that fails keeps the file that was there.
void ExportSideFile(CWnd* owner, CObject& record, const SideFileDialog& dialog,
                    const CString& proposedName);
// Asks for a side file of the kind and adds the table it holds to the document's list under a
// new id, its node under the list's group node (`group`, the list itself); marks the document
// modified and announces the table; `showAdded`, when given, then shows it in the owner. A table
// named as one the estimate holds is told (TellWhenNameHeld). Null when nothing was chosen or
// the file holds no table.
CObject* ImportSideFileTable(CWnd* owner, CLombDoc& doc, TableKind kind, const CObject* group,
                             const SideFileDialog& dialog,
                             const std::function<void()>& showAdded = {});
// A table the estimate has just taken in from outside (a side file, another estimate): when
// another table of its list has its name, the user is told, since the list and the tree then
// show both under one name. NameHeldText is what the user is told; empty when no other table
// has the name.
void TellWhenNameHeld(CLombDoc& doc, TableKind kind, const CObject* table);
CString NameHeldText(CLombDoc& doc, TableKind kind, const CObject* table);
