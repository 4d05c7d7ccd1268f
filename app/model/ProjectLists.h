// Edits of the estimate's outline: the document's sub-projects, and the project items of a
// sub-project or of an item. New records and copies take their ids from the document's
// counters; a copy made beside its source is named as copies dropped in are, with the next free
// "(复制)", "(复制2)" ... after its name (RecordNames). A record is destroyed with everything below
// it, and the document's current records no longer point into it. The caller marks the document
// modified and announces the change to the views.
#pragma once

#include "app/model/OwnedRows.h"
#include "app/model/SummaryNames.h"
#include "app/model/TableLinks.h"

#include "platform/base/CString.h"

#include <string>
#include <unordered_set>

class ArrivingWork;
class CLombDoc;
class CObject;
class xm;
class xms;
class zxm;

// A new sub-project "新建扩大单位工程" with a new id, inserted before entry `index` (outside the
// list: appended).
zxm* InsertNewSubProject(CLombDoc& doc, int index);
// A copy of sub-project `index` with new ids for it, its items and their quota rows, inserted
// right after it and named with the next free "(复制)" mark; null when there is no such entry.
zxm* CopySubProject(CLombDoc& doc, int index);
bool DeleteSubProject(CLombDoc& doc, int index);
bool DeleteAllSubProjects(CLombDoc& doc);
// Moves sub-project `from` to position `to`, keeping it and everything in it; FALSE when there
// is no entry `from` or it stays where it is.
bool MoveSubProject(CLombDoc& doc, int from, int to);
// Sub-projects dropped before entry `target` (-2: after the last) by the rule of DropRows: the
// document's own dragged block (its owner the document) moves; other drops insert copies of the
// dropped sub-projects with new ids, each taken by `arriving` (when given) before it goes in.
// Copies dropped after the last go where appended sub-projects go (AppendedSubProjectPlace).
RowDrop DropSubProjects(CLombDoc& doc, const OwnedRows<zxm>& dropped, int target,
                        const RowBlockDrag* own, ArrivingWork* arriving = nullptr);

// The same for a list of project items; a new item is "新建单位工程". The dragged block's owner
// is the sub-project or item that holds the list.
xm* InsertNewItem(CLombDoc& doc, xms& list, int index);
xm* CopyItem(CLombDoc& doc, xms& list, int index);
bool DeleteItem(CLombDoc& doc, xms& list, int index);
bool DeleteAllItems(CLombDoc& doc, xms& list);
bool MoveItem(xms& list, int from, int to);
RowDrop DropItems(CLombDoc& doc, xms& list, const CObject* owner, const OwnedRows<xm>& dropped,
                  int target, const RowBlockDrag* own, ArrivingWork* arriving = nullptr);

// The names of an estimate's sub-projects and items as its summary formulas read them (blanks
// trimmed), so that a sub-project or item that comes in takes a name of its own: a formula that
// names the estimate's own record must not read the newcomer instead.
class RecordNames {
public:
    explicit RecordNames(const CLombDoc& doc);
    // `name` when no record has it, else the first of "name(word)", "name(word2)", "name(word3)"
    // ... that none has; with `marked`, always one of those. The name given counts as held from
    // then on.
    CString Take(const CString& name, const char* word, bool marked = false);

private:
    bool Holds(const CString& name) const;
    SummaryNames m_held;                   // the estimate's records
    std::unordered_set<std::string> m_taken; // names given since
};

// Copies of records that come into an estimate from another place: dragged in from another
// estimate or from another list of this one, or read from an exchange file. Each sub-project or
// item taken keeps a name of its own there (RecordNames: "(复制)" after a name the estimate holds;
// "(导入)" after every name read from a file), and the links of everything taken are matched
// (TableLinkMatch); within one estimate they stay as they are.
class ArrivingWork {
public:
    // Copies dragged in from `origin`; an origin that is not known (null) gives its links as a
    // file does.
    ArrivingWork(CLombDoc& doc, const CLombDoc* origin);
    // Copies read from an exchange file.
    static ArrivingWork FromFile(CLombDoc& doc);
    // Copies pasted from the clipboard, copied out of an estimate whose tables had these names;
    // records whose origin is not known (null: another program's) give their links as a file
    // does.
    static ArrivingWork FromClipboard(CLombDoc& doc, const TableNames* origin);

    void Take(zxm& subProject);
    void Take(xm& item);
    // A quota row that joins the item.
    void Take(de& row, const xm& holder) { m_links.Match(row, holder); }

    // The message naming the links that could not be kept; empty when every one was.
    CString ClearedText() const { return m_links.ClearedText(); }

private:
    ArrivingWork(CLombDoc& doc, TableLinkMatch links, const char* word, bool marked);

    RecordNames m_names;
    TableLinkMatch m_links;
    const char* m_word;
    bool m_marked;
};

// The document's current sub-project, project item and quota row no longer point into a record
// that is about to be destroyed.
void ForgetCurrentRecords(CLombDoc& doc, const zxm& removed);
void ForgetCurrentRecords(CLombDoc& doc, const xm& removed);
