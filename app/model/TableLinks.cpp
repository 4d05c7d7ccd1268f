// Every item's link of a kind is visited through one function; a link is cleared when no table
// of its id remains, and the holders are named for the message.
#include "app/model/TableLinks.h"

#include "app/model/LombDoc.h"
#include "app/model/SummaryNames.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace {

// The number of each kind that stands for none.
int NoneOf(TableLinkKind kind) {
    return kind == TableLinkKind::terrainRow ? kNoTerrainRow : kNoTableLink;
}

int* ItemLink(xm& item, TableLinkKind kind) {
    return kind == TableLinkKind::feeTable ? &item.m_nQfbId : &item.m_nClbId;
}

// Visits the links of one kind: an item's table, or each quota row's terrain row.
void ForEachLink(CLombDoc& doc, TableLinkKind kind, const std::function<void(int&)>& visit) {
    if (kind == TableLinkKind::terrainRow)
        ForEachQuotaRow(doc, [&](de& row, xm&) { visit(row.m_nTerrainRow); });
    else
        ForEachItem(doc, [&](xm& item) { visit(*ItemLink(item, kind)); });
}

bool SameName(const CString& a, const CString& b) {
    const std::string_view trimmed = SummaryObjectName(a.view());
    return !trimmed.empty() && trimmed == SummaryObjectName(b.view());
}

// Each table's name under its id; the first table of an id is the one a link names.
template <class Table>
std::map<int, CString> NamesById(const CTypedPtrArray<CObArray, Table*>& tables) {
    std::map<int, CString> names;
    for (int i = 0; i < tables.GetSize(); ++i)
        names.emplace(tables[i]->m_nId, tables[i]->m_strName);
    return names;
}

template <class Table>
const Table* TableNamed(const CTypedPtrArray<CObArray, Table*>& tables, const CString& name) {
    for (int i = 0; i < tables.GetSize(); ++i)
        if (SameName(tables[i]->m_strName, name))
            return tables[i];
    return nullptr;
}

const char* KindCaption(TableLinkKind kind) {
    switch (kind) {
    case TableLinkKind::feeTable:
        return "取费方案";
    case TableLinkKind::materialTable:
        return "装材表";
    case TableLinkKind::terrainRow:
        break;
    }
    return "地形调整类型";
}

// "“name”" where the name is known, else the number as the link carried it.
CString TableCaption(const ClearedLink& link) {
    CString text = KindCaption(link.kind);
    if (!link.table.IsEmpty())
        text += "“" + link.table + "”";
    else if (link.kind == TableLinkKind::terrainRow)
        text.AppendFormat("（第%d行）", link.number);
    else
        text.AppendFormat("（编号%d）", link.number);
    return text;
}

// "项目“A”、“B”、“C”" and, beyond the first three, "等N个".
CString HolderList(const std::vector<CString>& holders) {
    constexpr size_t kNamed = 3;
    CString text = "项目";
    for (size_t i = 0; i < holders.size() && i < kNamed; ++i)
        text += CString(i > 0 ? "、" : "") + "“" + holders[i] + "”";
    if (holders.size() > kNamed)
        text.AppendFormat("等%d个", int(holders.size()));
    return text;
}

} // namespace

void ForEachItem(xms& items, const std::function<void(xm&)>& visit) {
    for (int i = 0; i < items.GetSize(); ++i) {
        xm& item = *items.GetAt(i);
        visit(item);
        ForEachItem(item.m_xms, visit);
    }
}

void ForEachItem(CLombDoc& doc, const std::function<void(xm&)>& visit) {
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k)
        ForEachItem(doc.m_arrZxm[k]->m_xms, visit);
}

void ForEachQuotaRow(CLombDoc& doc, const std::function<void(de&, xm&)>& visit) {
    ForEachItem(doc, [&](xm& item) {
        for (int r = 0; r < item.m_arrDe.GetSize(); ++r)
            visit(*item.m_arrDe[r], item);
    });
}

int CountTableLinks(CLombDoc& doc, TableLinkKind kind, int number) {
    int count = 0;
    ForEachLink(doc, kind, [&](int& link) { count += link == number ? 1 : 0; });
    return count;
}

int ClearTableLinks(CLombDoc& doc, TableLinkKind kind, int number) {
    int count = 0;
    ForEachLink(doc, kind, [&](int& link) {
        if (link != number)
            return;
        link = NoneOf(kind);
        ++count;
    });
    return count;
}

int TerrainRowNamed(const dxxsb& terrain, const CString& name) {
    for (int p = 0; p < terrain.m_arrDxxs.GetSize(); ++p)
        if (SameName(terrain.m_arrDxxs[p]->m_strName, name))
            return p + 1;
    return kNoTerrainRow;
}

TableNames::TableNames(const CLombDoc& doc)
    : feeTables(NamesById(doc.m_arrQfb)), materialTables(NamesById(doc.m_arrClb)) {
    for (int p = 0; p < doc.m_dxxsb.m_arrDxxs.GetSize(); ++p)
        terrainRows.push_back(doc.m_dxxsb.m_arrDxxs[p]->m_strName);
}

TableLinkMatch::TableLinkMatch(const CLombDoc& source, const CLombDoc& target)
    : m_source(TableNames(source)), m_bSameEstimate(&source == &target), m_target(target) {}

TableLinkMatch::TableLinkMatch(const TableNames& source, const CLombDoc& target)
    : m_source(source), m_bSameEstimate(source == TableNames(target)), m_target(target) {}

TableLinkMatch::TableLinkMatch(const CLombDoc& target) : m_target(target) {}

void TableLinkMatch::Match(xm& item) {
    if (KeepsLinks())
        return;
    item.m_nQfbId = MatchTable(TableLinkKind::feeTable, &CLombDoc::m_arrQfb, item.m_nQfbId, item);
    item.m_nClbId =
        MatchTable(TableLinkKind::materialTable, &CLombDoc::m_arrClb, item.m_nClbId, item);
    for (int r = 0; r < item.m_arrDe.GetSize(); ++r)
        Match(*item.m_arrDe[r], item);
    for (int i = 0; i < item.m_xms.GetSize(); ++i)
        Match(*item.m_xms.GetAt(i));
}

void TableLinkMatch::Match(zxm& subProject) {
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i)
        Match(*subProject.m_xms.GetAt(i));
}

void TableLinkMatch::Match(de& row, const xm& holder) {
    if (KeepsLinks())
        return;
    row.m_nTerrainRow = MatchTerrainRow(row.m_nTerrainRow, holder);
}

void TableLinkMatch::Clear(TableLinkKind kind, const CString& table, int number,
                           const xm& holder) {
    m_cleared.push_back({kind, table, number, holder.m_strName});
}

template <class Find> int TableLinkMatch::Matched(TableLinkKind kind, int number, Find find) {
    const auto key = std::make_pair(kind, number);
    auto known = m_matched.find(key);
    if (known == m_matched.end())
        known = m_matched.emplace(key, find()).first;
    return known->second;
}

// A link is cleared when the source names a table by it that the target does not hold; one that
// names no table at the source names none here either.
template <class Table>
int TableLinkMatch::MatchTable(TableLinkKind kind, OwnedRows<Table> CLombDoc::*tables, int id,
                               const xm& holder) {
    if (!m_source) {
        if (id > 0)
            Clear(kind, CString(), id, holder);
        return kNoTableLink;
    }
    const std::map<int, CString>& names =
        kind == TableLinkKind::feeTable ? m_source->feeTables : m_source->materialTables;
    const auto named = names.find(id);
    if (named == names.end())
        return kNoTableLink;
    const int matched = Matched(kind, id, [&] {
        const Table* table = TableNamed(m_target.*tables, named->second);
        return table ? table->m_nId : kNoTableLink;
    });
    if (matched == kNoTableLink)
        Clear(kind, named->second, id, holder);
    return matched;
}

int TableLinkMatch::MatchTerrainRow(int position, const xm& holder) {
    // The name of the row the link names where the work comes from; a file knows the built-in
    // rows' names alone.
    CString name;
    if (m_source) {
        const std::vector<CString>& rows = m_source->terrainRows;
        if (position < 1 || size_t(position) > rows.size())
            return kNoTerrainRow;
        name = rows[size_t(position - 1)];
    } else {
        if (position < 1)
            return kNoTerrainRow;
        if (position <= kBuiltInTerrainRowCount)
            name = BuiltInTerrainRows()[size_t(position - 1)].name;
    }
    const int matched = Matched(TableLinkKind::terrainRow, position,
                                [&] { return TerrainRowNamed(m_target.m_dxxsb, name); });
    if (matched == kNoTerrainRow)
        Clear(TableLinkKind::terrainRow, CString(SummaryObjectName(name.view())), position, holder);
    return matched;
}

CString TableLinkMatch::ClearedText() const {
    if (m_cleared.empty())
        return CString();
    // One line a table, in the order first met; the items that held it, each once, and how many
    // quota rows for a terrain row.
    struct Line {
        const ClearedLink* link;
        std::vector<CString> holders;
        int links = 0;
    };
    std::vector<Line> lines;
    for (const ClearedLink& link : m_cleared) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& each) {
            return each.link->kind == link.kind && each.link->number == link.number;
        });
        if (line == lines.end())
            line = lines.insert(lines.end(), Line{&link, {}, 0});
        ++line->links;
        if (std::find(line->holders.begin(), line->holders.end(), link.holder) ==
            line->holders.end())
            line->holders.push_back(link.holder);
    }
    CString text = m_source ? "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，"
                              "计算时不再计入，请重新选择："
                            : "交换文件只记有所用表的编号，没有表名，下列引用对应不到本文档的表，"
                              "已清除，计算时不再计入，请重新选择：";
    for (const Line& line : lines) {
        text += "\n" + TableCaption(*line.link) + "：";
        if (line.link->kind == TableLinkKind::terrainRow)
            text.AppendFormat("%d条定额，在", line.links);
        text += HolderList(line.holders);
    }
    return text;
}
