// Every edit works on the document's typed arrays in place, and forgets the document's current
// records that a deletion took away.
#include "app/model/ProjectLists.h"

#include "app/model/LombDoc.h"
#include "app/model/SubProjectOrder.h"
#include "app/model/SummaryNames.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

// Searches the item, its m_arrDe entries and its nested items at any depth. Only addresses are
// compared, so `record` may point to a record of another type, which simply matches nothing.
bool ItemHolds(const xm& item, const void* record) {
    if (&item == record)
        return true;
    for (int i = 0; i < item.m_arrDe.GetSize(); ++i)
        if (item.m_arrDe[i] == record)
            return true;
    for (int i = 0; i < item.m_xms.GetSize(); ++i)
        if (ItemHolds(*item.m_xms.GetAt(i), record))
            return true;
    return false;
}

bool SubProjectHolds(const zxm& subProject, const void* record) {
    if (&subProject == record)
        return true;
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i)
        if (ItemHolds(*subProject.m_xms.GetAt(i), record))
            return true;
    return false;
}

// The removed record must still be alive here, since `holds` walks its whole tree. Each pointer is
// tested by itself: removing an item can clear m_pCurXm and m_pCurDe while m_pCurZxm stays,
// because ItemHolds never meets a zxm.
template <class Removed, class Holds>
void ForgetHeldRecords(CLombDoc& doc, const Removed& removed, Holds holds) {
    if (doc.m_pCurZxm && holds(removed, doc.m_pCurZxm))
        doc.m_pCurZxm = nullptr;
    if (doc.m_pCurXm && holds(removed, doc.m_pCurXm))
        doc.m_pCurXm = nullptr;
    if (doc.m_pCurDe && holds(removed, doc.m_pCurDe))
        doc.m_pCurDe = nullptr;
}

// The name of a copy made beside its source: the next of "name(复制)", "name(复制2)" ... that no
// record of the estimate holds, as copies dropped or pasted into it are named.
CString CopyName(const CLombDoc& doc, const CString& name) {
    // With `marked` true even a free name gets the suffix: "A" gives "A(复制)", and "A(复制2)" when
    // that is held.
    return RecordNames(doc).Take(name, "复制", true);
}

} // namespace

void ForgetCurrentRecords(CLombDoc& doc, const zxm& removed) {
    ForgetHeldRecords(doc, removed, SubProjectHolds);
}

void ForgetCurrentRecords(CLombDoc& doc, const xm& removed) {
    ForgetHeldRecords(doc, removed, ItemHolds);
}

zxm* InsertNewSubProject(CLombDoc& doc, int index) {
    return InsertRowAt(doc.m_arrZxm, index,
                       new zxm(doc.m_nNextZxmId++, "", "新建扩大单位工程", 0, ""));
}

zxm* CopySubProject(CLombDoc& doc, int index) {
    if (!IsRowOf(doc.m_arrZxm, index))
        return nullptr;
    auto* copy =
        new zxm(&doc.m_nNextZxmId, &doc.m_nNextXmId, &doc.m_nNextDeId, doc.m_arrZxm[index]);
    copy->m_strName = CopyName(doc, copy->m_strName);
    // `index` is a valid row, so index + 1 is at most the size, and a copy of the last row lands
    // at the end.
    doc.m_arrZxm.InsertAt(index + 1, copy);
    return copy;
}

bool DeleteSubProject(CLombDoc& doc, int index) {
    if (!IsRowOf(doc.m_arrZxm, index))
        return false;
    // Has to come before DestroyRow, which deletes the record this call walks.
    ForgetCurrentRecords(doc, *doc.m_arrZxm[index]);
    return DestroyRow(doc.m_arrZxm, index);
}

bool DeleteAllSubProjects(CLombDoc& doc) {
    for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
        ForgetCurrentRecords(doc, *doc.m_arrZxm[i]);
    return DestroyAllRows(doc.m_arrZxm);
}

// `to` is the row's position once it has been taken out, unlike a drop target: in A B C, moving
// row 0 to 2 gives B C A, while dropping it before row 2 gives B A C.
bool MoveSubProject(CLombDoc& doc, int from, int to) {
    return MoveRowTo(doc.m_arrZxm, from, to);
}

RowDrop DropSubProjects(CLombDoc& doc, const OwnedRows<zxm>& dropped, int target,
                        const RowBlockDrag* own, ArrivingWork* arriving) {
    // Rows from elsewhere dropped below the last row go where AppendedSubProjectPlace puts them.
    // The list's own block keeps kDropBelowLastRow, which DropRows takes as the end.
    if (target == kDropBelowLastRow && !IsOwnRowBlock(doc.m_arrZxm, &doc, own))
        target = AppendedSubProjectPlace(doc);
    // DropRows calls this only when rows come in, not when the list's own block moves, and makes
    // every copy before inserting the first.
    return DropRows(doc.m_arrZxm, &doc, dropped.GetSize(), target, own, [&](int i) {
        auto* copy = new zxm(&doc.m_nNextZxmId, &doc.m_nNextXmId, &doc.m_nNextDeId, dropped[i]);
        if (arriving)
            arriving->Take(*copy);
        return copy;
    });
}

xm* InsertNewItem(CLombDoc& doc, xms& list, int index) {
    return InsertRowAt(list.m_arrXm, index, new xm(doc.m_nNextXmId++, "新建单位工程"));
}

xm* CopyItem(CLombDoc& doc, xms& list, int index) {
    if (!IsRowOf(list.m_arrXm, index))
        return nullptr;
    auto* copy = new xm(&doc.m_nNextXmId, &doc.m_nNextDeId, list.GetAt(index));
    copy->m_strName = CopyName(doc, copy->m_strName);
    list.m_arrXm.InsertAt(index + 1, copy);
    return copy;
}

bool DeleteItem(CLombDoc& doc, xms& list, int index) {
    if (!IsRowOf(list.m_arrXm, index))
        return false;
    ForgetCurrentRecords(doc, *list.GetAt(index));
    return DestroyRow(list.m_arrXm, index);
}

bool DeleteAllItems(CLombDoc& doc, xms& list) {
    for (int i = 0; i < list.GetSize(); ++i)
        ForgetCurrentRecords(doc, *list.GetAt(i));
    return DestroyAllRows(list.m_arrXm);
}

bool MoveItem(xms& list, int from, int to) {
    return MoveRowTo(list.m_arrXm, from, to);
}

// `owner` must be the object the drag recorded as its owner; with another one, a move of the
// list's own rows would be taken for a drop and insert copies.
RowDrop DropItems(CLombDoc& doc, xms& list, const CObject* owner, const OwnedRows<xm>& dropped,
                  int target, const RowBlockDrag* own, ArrivingWork* arriving) {
    return DropRows(list.m_arrXm, owner, dropped.GetSize(), target, own, [&](int i) {
        auto* copy = new xm(&doc.m_nNextXmId, &doc.m_nNextDeId, dropped[i]);
        if (arriving)
            arriving->Take(*copy);
        return copy;
    });
}

RecordNames::RecordNames(const CLombDoc& doc) : m_held(doc) {}

// A name is held when the estimate's formulas could read another record by it: a record's name,
// or a record's name, a point and a kind.
bool RecordNames::Holds(const CString& name) const {
    // Trimmed as in Take, so names that differ only in outer blanks count as the same.
    const std::string_view trimmed = SummaryObjectName(name.view());
    return m_held.Publishes(trimmed) || m_taken.contains(std::string(trimmed));
}

// Each try starts again from `name`, so suffixes do not pile up within one call. Unmarked, a free
// name comes back unchanged; with "A" held, two calls for "A" give "A(复制)" and then "A(复制2)".
CString RecordNames::Take(const CString& name, const char* word, bool marked) {
    CString taken = name;
    for (int n = 1; (marked && n == 1) || Holds(taken); ++n) {
        taken = name + "(" + word;
        if (n > 1)
            taken.AppendFormat("%d", n);
        taken += ")";
    }
    // The record may not be in the document yet, so the name is kept here for later calls to see.
    m_taken.emplace(SummaryObjectName(taken.view()));
    return taken;
}

ArrivingWork::ArrivingWork(CLombDoc& doc, TableLinkMatch links, const char* word, bool marked)
    : m_names(doc), m_links(std::move(links)), m_word(word), m_marked(marked) {}

ArrivingWork::ArrivingWork(CLombDoc& doc, const CLombDoc* origin)
    : ArrivingWork(doc, origin ? TableLinkMatch(*origin, doc) : TableLinkMatch(doc), "复制",
                   false) {}

// Marked, so every record taken gets "(导入)" even when its name is free.
ArrivingWork ArrivingWork::FromFile(CLombDoc& doc) {
    return ArrivingWork(doc, TableLinkMatch(doc), "导入", true);
}

ArrivingWork ArrivingWork::FromClipboard(CLombDoc& doc, const TableNames* origin) {
    return ArrivingWork(doc, origin ? TableLinkMatch(*origin, doc) : TableLinkMatch(doc), "复制",
                        false);
}

// One ArrivingWork should serve all records of an arrival, since m_names keeps their new names
// apart. Only the sub-project's own name is changed here, not those of its items.
void ArrivingWork::Take(zxm& subProject) {
    subProject.m_strName = m_names.Take(subProject.m_strName, m_word, m_marked);
    m_links.Match(subProject);
}

void ArrivingWork::Take(xm& item) {
    item.m_strName = m_names.Take(item.m_strName, m_word, m_marked);
    m_links.Match(item);
}
