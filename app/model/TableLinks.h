// Links to tables by number. A project item names its fee table (取费方案) and its material table
// (装材表) by the table's id, and its rate scheme (费率方案) by a code of the system's [费率方案];
// a quota row names its terrain row (地形调整类型) by the row's 1-based position in the
// estimate's terrain table. A number that names no table stands for none.
//
// Within one estimate the numbers are the links. Work that goes into another estimate keeps the
// tables it had by their names: each link is matched in the target by the name of the table it
// names where the work comes from, and a link without a match there is cleared and told. The
// rate scheme is the system's, the same in every estimate, and travels as it is.
#pragma once

#include "app/model/OwnedRows.h"

#include "platform/base/CString.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CLombDoc;
class de;
class dxxsb;
class xm;
class xms;
class zxm;

enum class TableLinkKind { feeTable, materialTable, terrainRow };

// What a cleared link names: none. The item list's empty entry stores -1 for the tables, and a
// quota row without terrain adjustment holds 0.
constexpr int kNoTableLink = -1;
constexpr int kNoTerrainRow = 0;

// Every project item below the list or in the estimate, each before its sub-items.
void ForEachItem(xms& items, const std::function<void(xm&)>& visit);
void ForEachItem(CLombDoc& doc, const std::function<void(xm&)>& visit);
// Every quota row of the estimate, with the item that holds it.
void ForEachQuotaRow(CLombDoc& doc, const std::function<void(de&, xm&)>& visit);

// The links of the estimate to one table: a fee or material table by its id, a terrain row by
// its position. Counting them, and making each name none (the count it cleared).
int CountTableLinks(CLombDoc& doc, TableLinkKind kind, int number);
int ClearTableLinks(CLombDoc& doc, TableLinkKind kind, int number);

// The position (1-based) of the first terrain row whose name, blanks trimmed, is `name`; 0 for
// none and for an empty name, which names no row.
int TerrainRowNamed(const dxxsb& terrain, const CString& name);

// The names of an estimate's tables as its links name them: fee and material tables by id (the
// first table of an id), terrain rows by position (the first row is 1, at index 0). Work copied
// out of an estimate carries them, so that it keeps its tables by name wherever it is taken in,
// whatever becomes of that estimate meanwhile.
struct TableNames {
    TableNames() = default;
    explicit TableNames(const CLombDoc& doc);
    bool operator==(const TableNames&) const = default;

    std::map<int, CString> feeTables;
    std::map<int, CString> materialTables;
    std::vector<CString> terrainRows;
};

// A link that work taken into an estimate could not keep: what it named (the table's name where
// the work came from, empty when only its number is known, and the number) and the project item
// that held it (for a quota row, the row's item).
struct ClearedLink {
    TableLinkKind kind = TableLinkKind::feeTable;
    CString table;
    int number = 0;
    CString holder;
};

// The links of work taken into the target estimate, matched there. Each link of the work given
// to Match names the target's table of the same name afterwards, or none.
class TableLinkMatch {
public:
    // Work from another open estimate: by the names of the tables it names there. Work from the
    // target itself keeps its links.
    TableLinkMatch(const CLombDoc& source, const CLombDoc& target);
    // Work copied out of an estimate whose tables had these names. Where the target names its
    // tables exactly so, it is taken for the estimate the work came from and the links stay.
    TableLinkMatch(const TableNames& source, const CLombDoc& target);
    // Work from an exchange file, which carries the numbers alone. A fee or material table
    // cannot be told by its number, so its link is cleared; a terrain row among the built-in
    // ones is the built-in row of that number, as the quota library numbers them, and is found
    // in the target by that row's name; any other terrain row is cleared.
    explicit TableLinkMatch(const CLombDoc& target);

    // The item, its sub-items and all their quota rows; the sub-project's items.
    void Match(xm& item);
    void Match(zxm& subProject);
    // A quota row held by `holder`.
    void Match(de& row, const xm& holder);

    const std::vector<ClearedLink>& Cleared() const { return m_cleared; }
    // The message that names the cleared links, one line for each table; empty when none was.
    CString ClearedText() const;

private:
    template <class Table>
    int MatchTable(TableLinkKind kind, OwnedRows<Table> CLombDoc::*tables, int id,
                   const xm& holder);
    // Whether the links stay as they are: the work comes from the target itself.
    bool KeepsLinks() const { return m_bSameEstimate; }
    int MatchTerrainRow(int position, const xm& holder);
    // The target's number of the link, kept from the first time it was matched.
    template <class Find> int Matched(TableLinkKind kind, int number, Find find);
    void Clear(TableLinkKind kind, const CString& table, int number, const xm& holder);

    std::optional<TableNames> m_source; // none for a file
    bool m_bSameEstimate = false;
    const CLombDoc& m_target;
    std::map<std::pair<TableLinkKind, int>, int> m_matched;
    std::vector<ClearedLink> m_cleared;
};
