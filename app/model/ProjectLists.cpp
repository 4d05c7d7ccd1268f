#include "app/model/ProjectLists.h"

#include "app/model/LombDoc.h"

namespace {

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

template <class Removed, class Holds>
void ForgetHeldRecords(CLombDoc& doc, const Removed& removed, Holds holds) {
    if (doc.m_pCurZxm && holds(removed, doc.m_pCurZxm))
        doc.m_pCurZxm = nullptr;
    if (doc.m_pCurXm && holds(removed, doc.m_pCurXm))
        doc.m_pCurXm = nullptr;
    if (doc.m_pCurDe && holds(removed, doc.m_pCurDe))
        doc.m_pCurDe = nullptr;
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
    copy->m_strName += "(复制)";
    doc.m_arrZxm.InsertAt(index + 1, copy);
    return copy;
}

bool DeleteSubProject(CLombDoc& doc, int index) {
    if (!IsRowOf(doc.m_arrZxm, index))
        return false;
    ForgetCurrentRecords(doc, *doc.m_arrZxm[index]);
    return DestroyRow(doc.m_arrZxm, index);
}

bool DeleteAllSubProjects(CLombDoc& doc) {
    for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
        ForgetCurrentRecords(doc, *doc.m_arrZxm[i]);
    return DestroyAllRows(doc.m_arrZxm);
}

bool MoveSubProject(CLombDoc& doc, int from, int to) {
    return MoveRowTo(doc.m_arrZxm, from, to);
}

RowDrop DropSubProjects(CLombDoc& doc, const OwnedRows<zxm>& dropped, int target,
                        const RowBlockDrag* own) {
    return DropRows(doc.m_arrZxm, &doc, dropped.GetSize(), target, own, [&](int i) {
        return new zxm(&doc.m_nNextZxmId, &doc.m_nNextXmId, &doc.m_nNextDeId, dropped[i]);
    });
}

xm* InsertNewItem(CLombDoc& doc, xms& list, int index) {
    return InsertRowAt(list.m_arrXm, index, new xm(doc.m_nNextXmId++, "新建单位工程"));
}

xm* CopyItem(CLombDoc& doc, xms& list, int index) {
    if (!IsRowOf(list.m_arrXm, index))
        return nullptr;
    auto* copy = new xm(&doc.m_nNextXmId, &doc.m_nNextDeId, list.GetAt(index));
    copy->m_strName += "(复制)";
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

RowDrop DropItems(CLombDoc& doc, xms& list, const CObject* owner, const OwnedRows<xm>& dropped,
                  int target, const RowBlockDrag* own) {
    return DropRows(list.m_arrXm, owner, dropped.GetSize(), target, own, [&](int i) {
        return new xm(&doc.m_nNextXmId, &doc.m_nNextDeId, dropped[i]);
    });
}
