/*
 * Holds the layout of a user-designed report: it edits the columns, works out the header tree from
 * them, and reads and writes the layout through an archive. The columns are one flat list linked
 * by parent ids, in which a parent stands before its children; IndexColumns turns that list into
 * levels, widths and leaf order, and the size queries rebuild it on every call. Loading bounds the
 * numbers, refuses a broken tree and then raises the next free column id. The leaf styles in
 * m_leaves are a separate copy, so RebuildLeaves has to run after the columns change.
 */
#include "app/printing/Report.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Printing.h"

#include <algorithm>
#include <climits>
#include <utility>

// The runtime class lets the archive create an object from the class name stored in the file,
// which the columns depend on. Renaming TableHeader would therefore make existing files
// unreadable.
IMPLEMENT_SERIAL(PrintObject, CObject, 0)
IMPLEMENT_SERIAL(TableTitle, CObject, 0)
IMPLEMENT_SERIAL(TableBrow, CObject, 0)
IMPLEMENT_SERIAL(TableFooter, CObject, 0)
IMPLEMENT_SERIAL(PageHeader, CObject, 0)
IMPLEMENT_SERIAL(PageFooter, CObject, 0)
IMPLEMENT_SERIAL(TableHeader, CObject, 0)
IMPLEMENT_SERIAL(Report, CObject, 0)

namespace {

// No count is written for the three parts, so another array size would shift everything after them
// in existing files.
void SerializeReportParts(CArchive& ar, PrintObject (&parts)[3]) {
    for (PrintObject& part : parts)
        part.Serialize(ar);
}

template <class Band>
void SerializePageBand(CArchive& ar, Band& band) {
    // The fields carry no names in the file: the storing and the loading branch must list them in
    // the same order and with the same types.
    if (ar.IsStoring())
        ar << band.m_wSpare << unsigned(band.m_lineColor) << band.m_nLineWidth << band.m_bShown
           << band.m_bSeparator << band.m_bSpanToTable;
    else {
        unsigned color = 0;
        ar >> band.m_wSpare >> color >> band.m_nLineWidth >> band.m_bShown >> band.m_bSeparator >>
            band.m_bSpanToTable;
        band.m_lineColor = color;
    }
    SerializeReportParts(ar, band.m_parts);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parts

void PrintObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strText << m_strFaceName << m_nSize << m_bBold << m_bItalic << m_bUnderline
           << unsigned(m_color);
        return;
    }
    unsigned color = 0;
    ar >> m_strText >> m_strFaceName >> m_nSize >> m_bBold >> m_bItalic >> m_bUnderline >> color;
    m_color = color;
    // Bounded on loading only, since the number comes from a file. The sign survives, because the
    // range runs from minus to plus kMostFontSize.
    m_nSize = BoundedFontSize(m_nSize);
}

// The text is left out on purpose of the name: a cell can take another's look and keep its own
// words.
void PrintObject::CopyStyle(const PrintObject& other) {
    m_strFaceName = other.m_strFaceName;
    m_nSize = other.m_nSize;
    m_bBold = other.m_bBold;
    m_bItalic = other.m_bItalic;
    m_bUnderline = other.m_bUnderline;
    m_color = other.m_color;
}

void TableTitle::Serialize(CArchive& ar) {
    SerializeReportParts(ar, m_parts);
}

void TableBrow::Serialize(CArchive& ar) {
    SerializeReportParts(ar, m_parts);
}

void TableFooter::Serialize(CArchive& ar) {
    SerializeReportParts(ar, m_parts);
}

void PageHeader::Serialize(CArchive& ar) {
    SerializePageBand(ar, *this);
}

void PageFooter::Serialize(CArchive& ar) {
    SerializePageBand(ar, *this);
}

TableHeader::TableHeader() {
    m_header.m_strText = "新建列";
}

// The default constructor runs first, so a column made with ids also starts with the caption
// "新建列".
TableHeader::TableHeader(int id, int parentId) : TableHeader() {
    m_nId = id;
    m_nParentId = parentId;
}

int BoundedColumnWidth(int width) {
    // A negative width becomes 0 and one above the limit becomes the limit, so a damaged file
    // yields a usable column instead of an error.
    return std::clamp(width, 0, kMostColumnWidth);
}

int BoundedMillimetres(int mm) {
    return std::clamp(mm, 0, kMostPageMillimetres);
}

int BoundedFontSize(int size) {
    return std::clamp(size, -kMostFontSize, kMostFontSize);
}

// Takes over what the body cells need and leaves the ids, the group flag and the header cell at
// their defaults. The copy's caption is thus "新建列", not the source's, and the body's text is not
// copied either.
std::unique_ptr<TableHeader> TableHeader::StyleCopy(const TableHeader& column) {
    auto copy = std::make_unique<TableHeader>();
    copy->m_nBodyAlign = column.m_nBodyAlign;
    copy->m_nWidth = BoundedColumnWidth(column.m_nWidth);
    copy->m_bodyBack = column.m_bodyBack;
    copy->m_strSpare = column.m_strSpare;
    copy->m_body.CopyStyle(column.m_body);
    return copy;
}

void TableHeader::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nId << m_nParentId << unsigned(m_headerBack) << unsigned(m_bodyBack) << m_nWidth
           << m_bGroup << m_strSpare << m_nBodyAlign << m_nHeaderAlign;
    } else {
        unsigned headerBack = 0, bodyBack = 0;
        ar >> m_nId >> m_nParentId >> headerBack >> bodyBack >> m_nWidth >> m_bGroup >>
            m_strSpare >> m_nBodyAlign >> m_nHeaderAlign;
        m_headerBack = headerBack;
        m_bodyBack = bodyBack;
        // The bound also applies to a group, though IndexColumns ignores a group's own width until
        // its group flag is cleared.
        m_nWidth = BoundedColumnWidth(m_nWidth);
    }
    m_header.Serialize(ar);
    m_body.Serialize(ar);
}

// ---------------------------------------------------------------------------------------------
// Report

Report::Report() = default;

// A preview still showing this report goes first.
Report::~Report() {
    // The frame has to be closed before the template is deleted, as an open preview still depends
    // on both the template and this report. The report owns the template, and deleting a null one
    // does nothing.
    ClosePreviewFrame();
    delete m_pPreviewTemplate;
}

void Report::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nReserved << m_nDistanceA << m_nDistanceB << m_nDistanceC << m_nDistanceD
           << m_nDistanceE << m_nBodyRowHeightMm;
        m_title.Serialize(ar);
        m_brow.Serialize(ar);
        // The columns are written with their count and as objects with class information, unlike
        // the title, brow and footnote, which are written in place by their own Serialize.
        ar.WriteCount(m_columns.size());
        for (const auto& column : m_columns)
            ar.WriteObject(column.get());
        m_footnote.Serialize(ar);
        return;
    }
    ar >> m_nReserved >> m_nDistanceA >> m_nDistanceB >> m_nDistanceC >> m_nDistanceD >>
        m_nDistanceE >> m_nBodyRowHeightMm;
    // The six lengths are bounded in one loop; m_nReserved is read just before them but kept as it
    // stands.
    for (int* length : {&m_nDistanceA, &m_nDistanceB, &m_nDistanceC, &m_nDistanceD, &m_nDistanceE,
                        &m_nBodyRowHeightMm})
        *length = BoundedMillimetres(*length);
    m_title.Serialize(ar);
    m_brow.Serialize(ar);
    const DWORD count = ar.ReadCount();
    m_columns.clear();
    for (DWORD i = 0; i < count; ++i) {
        // An archive can hold a reference to an object it has already read. Accepting one would
        // put the same column under two unique_ptrs and delete it twice, so a reference is
        // refused, as is a null object.
        bool wasReference = false;
        CObject* object = ar.ReadObject(RUNTIME_CLASS(TableHeader), &wasReference);
        if (!object || wasReference)
            ar.ThrowError(CArchiveException::badIndex, "报表格式文件中的列不是一个新列");
        m_columns.emplace_back(static_cast<TableHeader*>(object));
    }
    m_footnote.Serialize(ar);
    // The tree can be checked only once the whole list is there. The throw leaves this report
    // filled but unchecked, so the caller must discard it, as ReadReportFrom does.
    if (const CString fault = CheckColumnTree(); !fault.IsEmpty())
        ar.ThrowError(CArchiveException::genericException, fault);
    // If the highest id loaded is 7, the next column gets at least 8; without this a new column
    // could repeat a loaded id.
    RaiseNextColumnId();
}

// Gives the position in m_columns, not in the header, and -1 for an unknown id. The position is
// good only until a column is inserted or removed.
int Report::FindColumn(int id) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->m_nId == id)
            return static_cast<int>(i);
    return -1;
}

TableHeader* Report::GetColumn(int id) const {
    const int index = FindColumn(id);
    // The report keeps ownership. The pointer survives growth of the list, because the list holds
    // pointers, and ends when the column is removed.
    return index < 0 ? nullptr : m_columns[size_t(index)].get();
}

// An empty text means the tree passed. The order of the tests matters: ids are proved unique
// before IndexColumns looks up parents by them.
CString Report::CheckColumnTree() const {
    CString fault;
    std::vector<int> ids;
    ids.reserve(m_columns.size() + 1);
    for (const auto& column : m_columns) {
        if (column->m_nParentId == column->m_nId) {
            fault.Format("报表格式中的列 %d 以自身为上级列。", column->m_nId);
            return fault;
        }
        ids.push_back(column->m_nId);
    }
    // With the root's id in the list, a column that uses it shows up as a duplicate too. For ids
    // 4, 2, 4 the sorted list has two 4s side by side, and 4 is reported.
    ids.push_back(kReportRootId);
    std::sort(ids.begin(), ids.end());
    if (auto twice = std::adjacent_find(ids.begin(), ids.end()); twice != ids.end()) {
        fault.Format("报表格式中有重复的列编号 %d。", *twice);
        return fault;
    }
    const ColumnTree tree = IndexColumns();
    if (tree.maxLevel <= kMostHeaderLevels)
        return fault;
    // The first column too deep stands right below the deepest level allowed.
    const auto deep = std::find_if(tree.level.begin(), tree.level.end(),
                                   [](int level) { return level > kMostHeaderLevels; });
    fault.Format("报表格式中的列 %d 在表头的第 %d 层，表头最多 %d 层。",
                 m_columns[size_t(deep - tree.level.begin())]->m_nId, *deep, kMostHeaderLevels);
    return fault;
}

ColumnTree Report::IndexColumns() const {
    // The per-column vectors run parallel to m_columns, so one index serves them all. A column
    // starts as a leaf on level 1 with no width, and the passes below correct that.
    const size_t count = m_columns.size();
    ColumnTree tree;
    tree.children.resize(count);
    tree.level.assign(count, 1);
    tree.leafCount.assign(count, 1);
    tree.width.assign(count, 0);
    tree.leavesBefore.assign(count, 0);
    tree.widthBefore.assign(count, 0);
    // Parents by id, looked up in the ids sorted; a repeated id (only in a tree never checked)
    // names its first column.
    std::vector<std::pair<int, int>> indexOf;
    indexOf.reserve(count);
    for (size_t i = 0; i < count; ++i)
        indexOf.emplace_back(m_columns[i]->m_nId, int(i));
    std::sort(indexOf.begin(), indexOf.end());
    for (size_t i = 0; i < count; ++i) {
        // INT_MIN sorts before any position, so the search lands on the first entry with the
        // parent's id. A parent counts only if it stands earlier in the list: its level is then
        // already known, and no circle of parents can form. A column whose parent is not found
        // that way joins neither the top level nor any group, and so is not shown.
        const int parentId = m_columns[i]->m_nParentId;
        if (parentId == kReportRootId) {
            tree.topLevel.push_back(int(i));
        } else if (const auto parent = std::lower_bound(indexOf.begin(), indexOf.end(),
                                                        std::pair<int, int>(parentId, INT_MIN));
                   parent != indexOf.end() && parent->first == parentId &&
                   size_t(parent->second) < i) {
            tree.children[size_t(parent->second)].push_back(int(i));
            tree.level[i] = tree.level[size_t(parent->second)] + 1;
        }
        tree.maxLevel = std::max(tree.maxLevel, tree.level[i]);
    }
    // Children stand after their parents: from the last column back, a group's children are
    // counted before it.
    for (size_t i = count; i-- > 0;) {
        const TableHeader& column = *m_columns[i];
        // The group flag decides, not the presence of children. A column without the flag is one
        // leaf with its own width, while a flagged group with no children has 0 leaves and width
        // 0.
        if (!column.m_bGroup) {
            tree.width[i] = BoundedColumnWidth(column.m_nWidth);
            continue;
        }
        int leaves = 0;
        long long width = 0;
        for (int child : tree.children[i]) {
            leaves += tree.leafCount[size_t(child)];
            width += tree.width[size_t(child)];
        }
        tree.leafCount[i] = leaves;
        tree.width[i] = width;
    }
    // The header depth first, without recursion: a chain of groups may be as deep as the file
    // is long.
    struct Level {
        const std::vector<int>* columns;
        size_t next;
    };
    // Each entry is a list of siblings and the next one to visit. The pointers stay good because
    // tree.children is not resized after the start.
    std::vector<Level> open{{&tree.topLevel, 0}};
    int leavesSoFar = 0;
    long long widthSoFar = 0;
    while (!open.empty()) {
        Level& level = open.back();
        if (level.next == level.columns->size()) {
            open.pop_back();
            continue;
        }
        // The step forward comes before any push: adding to the stack may move its entries, and
        // the reference "level" must not be used after that.
        const size_t i = size_t((*level.columns)[level.next++]);
        tree.shown.push_back(int(i));
        // Both running sums are noted before the column adds itself. For a group with leaves 30
        // and 20 wide, followed by a leaf 50 wide, leavesBefore is 0, 0, 1, 2 and widthBefore is
        // 0, 0, 30, 50; the total comes to 100.
        tree.leavesBefore[i] = leavesSoFar;
        tree.widthBefore[i] = widthSoFar;
        if (m_columns[i]->m_bGroup) {
            open.push_back({&tree.children[i], 0});
            continue;
        }
        tree.leaves.push_back(int(i));
        ++leavesSoFar;
        widthSoFar += tree.width[i];
    }
    tree.totalWidth = widthSoFar;
    return tree;
}

int Report::GetColumnDepth(int id) const {
    const int index = FindColumn(id);
    // An unknown id counts as level 1, whereas the width and leaf queries answer 0 for it. Code
    // that needs several of these figures should call IndexColumns once and read them from the
    // result.
    return index < 0 ? 1 : IndexColumns().level[size_t(index)];
}

int Report::GetMaxDepth() const {
    return IndexColumns().maxLevel;
}

long long Report::GetColumnWidth(int id) const {
    const int index = FindColumn(id);
    return index < 0 ? 0 : IndexColumns().width[size_t(index)];
}

long long Report::GetTotalWidth() const {
    return IndexColumns().totalWidth;
}

int Report::GetColumnLeafCount(int id) const {
    const int index = FindColumn(id);
    return index < 0 ? 0 : IndexColumns().leafCount[size_t(index)];
}

int Report::GetTotalCols() const {
    return int(IndexColumns().leaves.size());
}

// Entry i of m_leaves belongs to the i-th leaf of the header from left to right. The old entries
// are destroyed, so pointers to them must not be kept across this call.
void Report::RebuildLeaves() {
    m_leaves.clear();
    for (int index : IndexColumns().leaves)
        m_leaves.push_back(TableHeader::StyleCopy(*m_columns[size_t(index)]));
}

void Report::ClearGroupFlag(int id) {
    if (TableHeader* column = GetColumn(id))
        column->m_bGroup = 0;
}

TableHeader* Report::AddChildColumn(int parentId) {
    // Appending keeps the child behind its parent, as IndexColumns needs. The parent's group flag
    // is not set here; until the caller sets it, the parent counts as a leaf and the child is not
    // shown.
    m_columns.push_back(std::make_unique<TableHeader>(m_nNextColumnId++, parentId));
    return m_columns.back().get();
}

TableHeader* Report::AddSiblingColumn(int parentId, int afterId) {
    auto column = std::make_unique<TableHeader>(m_nNextColumnId++, parentId);
    TableHeader* added = column.get();
    // Siblings appear in list order, so the place right after afterId puts the new column next to
    // it: after the column at index 0 it goes in at index 1. An unknown afterId sends it to the
    // end.
    const int after = FindColumn(afterId);
    if (after < 0)
        m_columns.push_back(std::move(column));
    else
        m_columns.insert(m_columns.begin() + after + 1, std::move(column));
    return added;
}

bool Report::RemoveColumn(int id) {
    const int index = FindColumn(id);
    if (index < 0)
        return false;
    // A column that still has children is refused, since they would lose their parent and drop out
    // of the header. A whole group is removed from its deepest columns upward.
    for (const auto& column : m_columns)
        if (column->m_nParentId == id)
            return false;
    // Read before the erase, which destroys the column.
    const int parent = m_columns[size_t(index)]->m_nParentId;
    m_columns.erase(m_columns.begin() + index);
    const bool parentHasChildren =
        std::any_of(m_columns.begin(), m_columns.end(),
                    [parent](const auto& column) { return column->m_nParentId == parent; });
    // A group that lost its last child turns back into a leaf with its own stored width. If the
    // parent is the root there is no such column, and ClearGroupFlag does nothing.
    if (!parentHasChildren)
        ClearGroupFlag(parent);
    return true;
}

void Report::RaiseNextColumnId() {
    // The next id is raised but not lowered, so ids handed out earlier are not given again.
    for (const auto& column : m_columns)
        m_nNextColumnId = std::max(m_nNextColumnId, column->m_nId + 1);
}

CString Report::GetCellText(int row, int leaf) const {
    // The leaf is checked against the length of its own row, so rows may differ in length; a cell
    // outside the rows reads as empty text.
    if (row < 0 || size_t(row) >= m_bodyRows.size() || leaf < 0 ||
        size_t(leaf) >= m_bodyRows[size_t(row)].size())
        return CString();
    return m_bodyRows[size_t(row)][size_t(leaf)];
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

std::unique_ptr<Report> ReadReportFrom(CFile& file, CString* error) {
    auto report = std::make_unique<Report>();
    try {
        // The archive lives inside the try block, so it is gone before the error is handled. A
        // report read halfway is freed with its unique_ptr, and the caller gets null with the
        // reason in "error", if one was passed.
        CArchive ar(&file, CArchive::load, 4096);
        report->Serialize(ar);
        ar.Close();
    } catch (const CException& e) {
        if (error)
            *error = e.GetErrorMessage();
        return nullptr;
    }
    return report;
}

} // namespace

std::unique_ptr<Report> ReadReportFile(const CString& path, CString* error) {
    CFile file;
    CFileException opened;
    // shareDenyWrite keeps other programs from changing the file during the read.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &opened)) {
        if (error)
            *error = opened.GetErrorMessage();
        return nullptr;
    }
    return ReadReportFrom(file, error);
}

std::unique_ptr<Report> ReadReportBytes(const BYTE* data, size_t size, CString* error) {
    // The size is cut at 0x7FFFFFFF so that it fits the UINT the memory file takes.
    CMemFile file(data, static_cast<UINT>(std::min<size_t>(size, 0x7FFFFFFF)));
    return ReadReportFrom(file, error);
}

bool WriteReportFile(Report& report, const CString& path, CString* error) {
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        try {
            CArchive ar(&file, CArchive::store, 4096);
            report.Serialize(ar);
            // The archive has to be closed before the file, as closing it writes out what is still
            // in its buffer.
            ar.Close();
            file.Close();
        } catch (...) {
            // Abort closes the file without raising an error of its own, so the first exception is
            // the one that reaches the outer handler and the caller's text.
            file.Abort();
            throw;
        }
    } catch (const CException& e) {
        if (error)
            *error = e.GetErrorMessage();
        return false;
    }
    return true;
}

std::vector<BYTE> ReportBytes(Report& report) {
    CMemFile file;
    {
        // The inner block ends the archive before the bytes are taken; otherwise the last buffered
        // part could be absent from them. Exceptions are not caught here and go to the caller.
        CArchive ar(&file, CArchive::store);
        report.Serialize(ar);
        ar.Close();
    }
    return file.Bytes();
}
