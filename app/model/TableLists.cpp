// Each table kind is one entry of a table of kinds: its list, id counter, side folder and the
// item link that names it; the edits are written once over that.
#include "app/model/TableLists.h"

#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SideFiles.h"
#include "app/model/SystemData.h"

#include "platform/base/File.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {

// Edits the document's five table lists through one class, which owns no tables but holds a
// reference to the document and a kind. The kind picks the list, the id counter and, through
// WithTableClass, the concrete class that a generic lambda then works on. Tables are addressed by
// index, and At does the range check. New, copied and imported tables take their ids from the
// kind's counter in the document. Deletion clears the items' links and the document's pointers to
// a table before destroying it. The entries below must stay in the order of TableKind, because
// InfoOf uses the kind as the index.
constexpr TableKindInfo kTableKinds[] = {
    {"GtJsbGrid", "新建杆塔", "杆塔库 (*.gtk)|*.gtk||", "杆塔库 (*.gtk)|*.gtk|所有文件 (*.*)|*.*||", "gtk",
     "杆塔"},
    {"ZcJsbGrid", "新建装材表", "装置性材料表 (*.zcb)|*.zcb||",
     "装置性材料表 (*.zcb)|*.zcb|所有文件 (*.*)|*.*||", "zcb", "装材表"},
    {"JsbGrid", "新建土石方量计算表", "土石方计算表 (*.tfb)|*.tfb||",
     "土石方计算表 (*.tfb)|*.tfb|所有文件 (*.*)|*.*||", "tfb", "土石方量计算表"},
    {"JsbGrid", "新建重量及工地运输量计算表", "重量运输量计算表 (*.zyb)|*.zyb||",
     "重量运输量计算表 (*.zyb)|*.zyb|所有文件 (*.*)|*.*||", "zyb", "重量及工地运输量计算表"},
    {"JsbGrid", "新建取费方案", "取费表 (*.qfb)|*.qfb||", "取费表 (*.qfb)|*.qfb|所有文件 (*.*)|*.*||", "qfb",
     "取费方案"},
};

// What the five table classes share, reached by kind.
template <class T> struct CalcTableOps {
    static T* New(int id, const CString& name) { return new T(id, name); }
    static T* Copy(int id, const T& source) { return new T(id, source); }
    static CString& Name(T& table) { return table.m_strName; }
    static CString& Remark(T& table) { return table.m_strRemark; }
};

// The cast is unchecked: the index must be in range and T must be the class of the list's kind.
// Callers get T from WithTableClass or test the kind first.
template <class T> T& CalcTableAt(CObArray& tables, int index) {
    return *static_cast<T*>(tables.GetAt(index));
}

// Turns the run-time kind into a compile-time class. The null pointer passed to f carries only its
// type and must not be dereferenced. The return type is deduced, so f has to return the same type
// for all five classes; lambdas that create or import tables therefore spell out CObject*.
template <class F> auto WithTableClass(TableKind kind, F&& f) {
    switch (kind) {
    case TableKind::towers:
        return f(static_cast<gt*>(nullptr));
    case TableKind::materialTables:
        return f(static_cast<clb*>(nullptr));
    case TableKind::earthworkTables:
        return f(static_cast<tsfb*>(nullptr));
    case TableKind::transportTables:
        return f(static_cast<zlyslb*>(nullptr));
    case TableKind::feeTables:
    default:
        return f(static_cast<qfb*>(nullptr));
    }
}

// The id of a table of any kind.
int CalcTableId(TableKind kind, const CObject& table) {
    // The table must really be of this kind, since the cast below checks nothing.
    return WithTableClass(kind, [&](auto* of) {
        using T = std::remove_pointer_t<decltype(of)>;
        return static_cast<const T&>(table).m_nId;
    });
}

// The link of a project item to a table of the kind: the fee table's or the material table's
// id; null for kinds no item names.
int* ItemLinkOf(TableKind kind, xm& item) {
    if (kind == TableKind::feeTables)
        return &item.m_nQfbId;
    if (kind == TableKind::materialTables)
        return &item.m_nClbId;
    return nullptr;
}

// Walks depth first, an item before its sub-items, which gives the outline order. The place grows
// by one name per level: sub-project "A", item "B" and sub-item "C" give "A/B/C". Only fee and
// material tables may be asked for, because ItemLinkOf returns null for the other kinds and its
// result is dereferenced here.
void CollectTableUsers(TableKind kind, int id, const xms& items, const CString& above,
                       std::vector<TableList::User>& users) {
    for (int i = 0; i < items.GetSize(); ++i) {
        xm& item = *items.GetAt(i);
        CString name = item.m_strName;
        // Trims a copy, so the item's stored name keeps its blanks.
        name.Trim();
        const CString place = above + "/" + name;
        if (*ItemLinkOf(kind, item) == id)
            users.push_back({&item, place});
        CollectTableUsers(kind, id, item.m_xms, place, users);
    }
}

} // namespace

const TableKindInfo& InfoOf(TableKind kind) {
    return kTableKinds[int(kind)];
}

const CString& SideFolderOf(TableKind kind) {
    switch (kind) {
    case TableKind::towers:
        return g_strTowerLibDir;
    case TableKind::materialTables:
        return g_strMaterialLibDir;
    case TableKind::earthworkTables:
        return g_strEarthworkDir;
    case TableKind::transportTables:
        return g_strTransportDir;
    case TableKind::feeTables:
    default:
        return g_strFeeLibDir;
    }
}

TableList::TableList(CLombDoc& doc, TableKind kind) : m_doc(doc), m_kind(kind) {}

CObArray& TableList::Tables() const {
    switch (m_kind) {
    case TableKind::towers:
        return m_doc.m_arrGt;
    case TableKind::materialTables:
        return m_doc.m_arrClb;
    case TableKind::earthworkTables:
        return m_doc.m_arrTsfb;
    case TableKind::transportTables:
        return m_doc.m_arrZlyslb;
    case TableKind::feeTables:
    default:
        return m_doc.m_arrQfb;
    }
}

// Returns a pointer so that callers advance the document's own counter, which keeps later ids from
// repeating those already handed out.
int* TableList::Counter() const {
    switch (m_kind) {
    case TableKind::towers:
        return &m_doc.m_nNextGtId;
    case TableKind::materialTables:
        return &m_doc.m_nNextClbId;
    case TableKind::earthworkTables:
        return &m_doc.m_nNextTsfbId;
    case TableKind::transportTables:
        return &m_doc.m_nNextZlyslbId;
    case TableKind::feeTables:
    default:
        return &m_doc.m_nNextQfbId;
    }
}

const CObject* TableList::ListObject() const {
    return &Tables();
}

int TableList::Count() const {
    return Tables().GetSize();
}

CObject* TableList::At(int index) const {
    // Null for a negative index or one past the end; the other methods rely on this to reject a
    // bad index.
    return index >= 0 && index < Count() ? Tables().GetAt(index) : nullptr;
}

int TableList::IndexOf(const CObject* table) const {
    for (int i = 0; i < Count(); ++i)
        if (Tables().GetAt(i) == table)
            return i;
    return -1;
}

// On FALSE the text is left as the caller passed it.
bool TableList::FieldText(int index, const CString& field, CString& text) const {
    if (!At(index))
        return false;
    // The row number is computed from the position and not stored, so index 0 shows "1" and the
    // numbers follow every move.
    if (field == "#") {
        text.Format("%d", index + 1);
        return true;
    }
    return WithTableClass(m_kind, [&](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        T& table = CalcTableAt<T>(Tables(), index);
        if (field == "名称") {
            text = CalcTableOps<T>::Name(table);
            return true;
        }
        if (field == "备注") {
            text = CalcTableOps<T>::Remark(table);
            return true;
        }
        // The constexpr test drops this block for the other classes, so m_nBaseCount need only
        // exist in gt.
        if constexpr (std::is_same_v<T, gt>) {
            if (field == "数量") {
                // A count of 0 shows as an empty cell.
                text.Empty();
                if (table.m_nBaseCount != 0)
                    text.Format("%d", table.m_nBaseCount);
                return true;
            }
        }
        if constexpr (std::is_same_v<T, clb>) {
            if (field == "类型") {
                text = table.m_strCategory;
                return true;
            }
        }
        return false;
    });
}

// FALSE covers a bad index, a field that is not stored here and a text equal to the stored one, so
// only TRUE means a change. A tower's "数量" is not taken here; it goes through StoreFoundations.
bool TableList::StoreField(int index, const CString& field, const CString& text) {
    if (!At(index))
        return false;
    return WithTableClass(m_kind, [&](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        T& table = CalcTableAt<T>(Tables(), index);
        CString* stored = field == "名称"   ? &CalcTableOps<T>::Name(table)
                          : field == "备注" ? &CalcTableOps<T>::Remark(table)
                                            : nullptr;
        if constexpr (std::is_same_v<T, clb>) {
            if (field == "类型")
                stored = &table.m_strCategory;
        }
        if (stored) {
            // Compared exactly: a difference in blanks alone counts as a change.
            if (*stored == text)
                return false;
            *stored = text;
            return true;
        }
        return false;
    });
}

bool TableList::StoreFoundations(int index, int count) {
    if (m_kind != TableKind::towers || !At(index))
        return false;
    // The tower's earthwork rows of its count follow it.
    return SetTowerBaseCount(CalcTableAt<gt>(Tables(), index), count);
}

std::vector<TableList::User> TableList::ItemsUsing(int index) const {
    std::vector<User> users;
    const CObject* table = At(index);
    if (!table || (m_kind != TableKind::feeTables && m_kind != TableKind::materialTables))
        return users;
    const int id = CalcTableId(m_kind, *table);
    // With two tables of id 4, deleting one must not unlink the items, because the other still
    // answers to that id. The empty result makes DeleteAt leave their links alone.
    for (int i = 0; i < Count(); ++i)
        if (i != index && CalcTableId(m_kind, *At(i)) == id)
            return users;
    for (int i = 0; i < m_doc.m_arrZxm.GetSize(); ++i) {
        const zxm& subProject = *m_doc.m_arrZxm[i];
        CString name = subProject.m_strName;
        name.Trim();
        CollectTableUsers(m_kind, id, subProject.m_xms, name, users);
    }
    return users;
}

int TableList::CountNamed(const CString& name) const {
    int named = 0;
    for (int i = 0; i < Count(); ++i) {
        CString each;
        FieldText(i, "名称", each);
        // Adds 1 for a match and 0 otherwise; the comparison is exact.
        named += each == name;
    }
    return named;
}

CObject* TableList::InsertNew(int index) {
    int* counter = Counter();
    CObject* table = WithTableClass(m_kind, [&](auto* kind) -> CObject* {
        using T = std::remove_pointer_t<decltype(kind)>;
        return CalcTableOps<T>::New((*counter)++, InfoOf(m_kind).newName);
    });
    // An index of -1 or Count() has no table, so the new one goes to the end.
    if (At(index))
        Tables().InsertAt(index, table);
    else
        Tables().Add(table);
    return table;
}

CObject* TableList::CopyAt(int index) {
    if (!At(index))
        return nullptr;
    // Fetched only after the index test, so a failed copy uses up no id.
    int* counter = Counter();
    CObject* copy = WithTableClass(m_kind, [&](auto* kind) -> CObject* {
        using T = std::remove_pointer_t<decltype(kind)>;
        return CalcTableOps<T>::Copy((*counter)++, CalcTableAt<T>(Tables(), index));
    });
    Tables().InsertAt(index + 1, copy);
    return copy;
}

// The links are cleared while the table is still in the list, since ItemsUsing finds its id by
// index. Dereferencing ItemLinkOf is valid because ItemsUsing returns no users for kinds without a
// link.
bool TableList::DeleteAt(int index) {
    CObject* table = At(index);
    if (!table)
        return false;
    // No item goes on naming a table that is gone.
    for (const User& user : ItemsUsing(index))
        *ItemLinkOf(m_kind, *user.item) = 0;
    // The document's selection never names a destroyed table.
    const auto forget = [table](auto*& current) {
        if (current == table)
            current = nullptr;
    };
    forget(m_doc.m_pCurGt);
    forget(m_doc.m_pCurClb);
    forget(m_doc.m_pCurTsfb);
    forget(m_doc.m_pCurZlyslb);
    forget(m_doc.m_pCurQfb);
    if (m_doc.m_pInsertTarget == table)
        m_doc.m_pInsertTarget = nullptr;
    // RemoveAt only takes the pointer out of the list, so the object is deleted separately.
    Tables().RemoveAt(index);
    delete table;
    return true;
}

bool TableList::DeleteAll() {
    const int count = Count();
    // Runs from the end so that the remaining indexes stay valid. Where tables share an id, the
    // last of them to go is alone with it, and its deletion clears the links.
    for (int i = count - 1; i >= 0; --i)
        DeleteAt(i);
    return count > 0;
}

// The target is the position after the table has been taken out: moving 1 to 3 in A B C D E gives
// A C D B E. Only the pointer moves, so ids and item links are unaffected.
bool TableList::Move(int from, int to) {
    const int count = Count();
    // Clamped before the comparison, so with five tables moving 4 to 9 becomes 4 to 4 and reports
    // no change.
    to = std::clamp(to, 0, count - 1);
    if (!At(from) || from == to)
        return false;
    CObject* table = Tables().GetAt(from);
    Tables().RemoveAt(from);
    Tables().InsertAt(to, table);
    return true;
}

CObject* TableList::Import(CFile& file) {
    int* counter = Counter();
    return WithTableClass(m_kind, [&](auto* kind) -> CObject* {
        using T = std::remove_pointer_t<decltype(kind)>;
        // If reading throws, neither the counter nor the list has been touched yet.
        std::unique_ptr<T> table = ReadSideRecord<T>(file);
        // Replaces the id stored in the file, which could already belong to another table here.
        table->m_nId = (*counter)++;
        // The towers an earthwork table's captions hold by id are those of the estimate it was
        // written from.
        if constexpr (std::is_same_v<T, tsfb>)
            table->ForgetTowerIds();
        // Ownership passes from the smart pointer to the document's list.
        T* added = table.release();
        Tables().Add(added);
        return added;
    });
}

void TableList::Export(int index, const CString& path) const {
    // An index without a table writes nothing and reports nothing.
    if (CObject* table = At(index))
        WriteSideFile(path, *table);
}
