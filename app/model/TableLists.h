// The document's five lists of calculation tables (towers, material tables, earthwork tables,
// weight and transport tables, fee tables), edited as one kind of list: new tables under the
// kind's counter and name, copies under new ids, deletions, moves and side files. The caller
// marks the document modified and keeps the tree in step.
//
// A project item names its fee table and its material table by id, so moving or deleting a
// table leaves the other tables' items as they were; a deleted table's items name none.
#pragma once

#include "platform/base/CString.h"

#include <memory>
#include <vector>

class CFile;
class CLombDoc;
class CObject;
class CObArray;
class xm;

enum class TableKind { towers, materialTables, earthworkTables, transportTables, feeTables };

// What differs by kind: the grid layout, the new table's name, the side file's filters.
struct TableKindInfo {
    const char* layout;
    const char* newName;
    const char* exportFilter;
    const char* importFilter;
    const char* extension;
    const char* noun; // what messages call a table of the kind
};
const TableKindInfo& InfoOf(TableKind kind);
// The side-file folder of the kind (from "sysset.dat").
const CString& SideFolderOf(TableKind kind);

class TableList {
public:
    TableList(CLombDoc& doc, TableKind kind);

    TableKind Kind() const { return m_kind; }
    // The document's list itself, as the tree names its group node.
    const CObject* ListObject() const;
    int Count() const;
    CObject* At(int index) const;
    int IndexOf(const CObject* table) const;

    // The grid's fields: "名称", "备注", a tower's "数量" (foundations), a material table's
    // "类型" (component type). FALSE for a field the kind does not have.
    bool FieldText(int index, const CString& field, CString& text) const;
    // Stores the typed text of a text field; TRUE when the table holds another value now.
    bool StoreField(int index, const CString& field, const CString& text);
    // Stores a tower's foundations, read from the typed "数量" by the view, its earthwork rows
    // of that count following (SetTowerBaseCount); TRUE when the tower holds another count now,
    // FALSE too for a table that is no tower.
    bool StoreFoundations(int index, int count);

    // A project item that uses a table, and where it stands: the names of its sub-project, of
    // the items above it and its own, joined by "/".
    struct User {
        xm* item;
        CString place;
    };
    // The project items that use table `index` (a fee table or a material table), in outline
    // order; none for the other kinds, which no item names, and none while another table of the
    // list holds the same id (the items keep a table then).
    std::vector<User> ItemsUsing(int index) const;
    // How many tables of the list are named `name`.
    int CountNamed(const CString& name) const;

    // A new table named by the kind, under the kind's next id, before `index` (appended when the
    // index is not a table's).
    CObject* InsertNew(int index);
    // A copy of table `index` under a new id, right after it; null when there is no such table.
    CObject* CopyAt(int index);
    // Destroys table `index` with everything in it; the items that used it (ItemsUsing) use
    // none afterwards. FALSE when there is none.
    bool DeleteAt(int index);
    bool DeleteAll();
    // Table `from` moved to `to` (below 0 counts as 0): the table itself, keeping its id.
    bool Move(int from, int to);
    // A table read from a side file joins the list's end under a new id, keeping its stored
    // name. Throws the framework's archive exception when the file does not hold one; then
    // nothing joins.
    CObject* Import(CFile& file);
    // Writes table `index` to the side file (atomically); throws the framework's exceptions.
    void Export(int index, const CString& path) const;

private:
    CObArray& Tables() const;
    int* Counter() const;

    CLombDoc& m_doc;
    TableKind m_kind;
};
