/*
 * Turns the cells of the terrain coefficient table into text and back, recomputes a row's
 * adjustment coefficient after an edit, and exchanges the rows with a side file. Quota rows refer
 * to a terrain row by its one-based place, 0 meaning none, while the positions passed in here
 * count from zero. Each change of the rows' order must therefore be matched by a pass over the
 * quota rows. For an import, the changes and losses are worked out while both tables are still
 * whole, put into the question, and only then does TakeInTerrainRows renumber the quota rows and
 * move the rows over.
 */
#include "app/editors/TerrainRules.h"

#include "app/model/GeneratedTables.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SideFiles.h"
#include "app/model/SummaryNames.h"
#include "app/model/TableLinks.h"
#include "app/model/TerrainTable.h"
#include "app/views/CellText.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The terrains of the increase and share columns, in order, as the grid's headings name them.
constexpr const char* kTerrainsOfColumns[5] = {"丘陵", "山地", "高山", "泥沼", "河网"};

// What the terrain adds to the row: its increase × the line's share of it × 0.01.
double TerrainAddition(const dxxs& row, int terrain) {
    // An increase of 30 on a share of 20.0 percent adds 30 × 20 × 0.01 = 6.
    return double(row.m_nIncreases[size_t(terrain)]) * row.m_fProportions[size_t(terrain)] * 0.01;
}

// The sum is left unrounded; StoreTerrainCell checks its range and rounds it once, at the end.
double TerrainSum(const dxxs& row) {
    double sum = 0;
    for (int terrain = 0; terrain < 5; ++terrain)
        sum += TerrainAddition(row, terrain);
    return sum;
}

// The rows of the table as a record of their own: the side file holds them alone.
class TerrainRowsRecord : public CObject {
public:
    // Only a reference is kept, so the table must outlive the record.
    explicit TerrainRowsRecord(dxxsb& table) : m_table(table) {}
    void Serialize(CArchive& ar) override { m_table.SerializeRows(ar); }

private:
    dxxsb& m_table;
};

// The table holds the rows of `from` from now on, and numbers new rows after theirs.
void TakeRows(dxxsb& table, dxxsb& from) {
    // The two tables must be different objects, since the old rows are deleted before the new ones
    // are taken. Append copies the pointers and RemoveAll then drops them from `from`, which
    // leaves each row in one table only.
    for (int i = 0; i < table.m_arrDxxs.GetSize(); ++i)
        delete table.m_arrDxxs[i];
    table.m_arrDxxs.RemoveAll();
    table.m_arrDxxs.Append(from.m_arrDxxs);
    from.m_arrDxxs.RemoveAll();
    // The next id only ever rises: with 12 as the next id and a highest incoming id of 40 it
    // becomes 41. A row with the id INT_MAX is passed over, because adding 1 would overflow.
    for (int i = 0; i < table.m_arrDxxs.GetSize(); ++i)
        if (table.m_arrDxxs[i]->m_nId < INT_MAX)
            table.m_nNextId = std::max(table.m_nNextId, table.m_arrDxxs[i]->m_nId + 1);
}

// The figures a row holds as the grid shows them, each with the field it stands in:
// "丘陵地形增加系数" "10", "山地地形比例" "5.0", in the grid's order.
std::vector<std::pair<CString, CString>> TerrainFigures(const dxxs& row) {
    // Ten entries, five increases and then five shares, in the same order for any row.
    // ReplacedTerrainRowText relies on this to compare two rows entry by entry.
    std::vector<std::pair<CString, CString>> figures;
    for (int terrain = 0; terrain < 5; ++terrain)
        figures.emplace_back(CString(kTerrainsOfColumns[terrain]) + "地形增加系数",
                             FormattedNumber("%.0f", row.m_nIncreases[size_t(terrain)]));
    for (int terrain = 0; terrain < 5; ++terrain)
        figures.emplace_back(CString(kTerrainsOfColumns[terrain]) + "地形比例",
                             FormattedNumber("%.1f", row.m_fProportions[size_t(terrain)]));
    return figures;
}

// "第 12 行“自定义运输”将删去": a row by its place and its name, or one without a name by what it
// holds ("第 12 行（丘陵地形增加系数 10）将删去"); empty for a row that holds nothing.
CString RemovedTerrainRowText(const dxxs& row, int position) {
    CString text;
    text.Format("第 %d 行", position + 1);
    const CString name(SummaryObjectName(row.m_strName.view()));
    if (!name.IsEmpty())
        return text + "“" + name + "”将删去";
    CString held;
    // The test is on the figure as shown, not as stored: a share of 0.04 reads "0.0" and is not
    // listed.
    for (const auto& [field, figure] : TerrainFigures(row))
        if (std::atof(figure.c_str()) != 0)
            held += (held.IsEmpty() ? "" : "，") + field + " " + figure;
    // The number text is named only when no figure is, so that a row holding nothing else is still
    // reported before it goes.
    if (held.IsEmpty() && !row.m_strNo.IsEmpty())
        held = "序号“" + row.m_strNo + "”";
    return held.IsEmpty() ? CString() : text + "（" + held + "）将删去";
}

// "第 3 行“基础工程”：丘陵地形比例 20.0 → 30.0": what the file's row of its name writes over, as
// the grid shows it; empty when it shows the same.
CString ReplacedTerrainRowText(const dxxs& held, const dxxs& given, int position) {
    CString changes;
    // Compares texts, so a difference too small for the grid to show is no change. Each later
    // entry is set off with a comma.
    auto change = [&changes](const CString& field, const CString& from, const CString& to) {
        if (from != to)
            changes += (changes.IsEmpty() ? "" : "，") + field + " " + from + " → " + to;
    };
    if (held.m_strNo != given.m_strNo)
        change("序号", "“" + held.m_strNo + "”", "“" + given.m_strNo + "”");
    const auto before = TerrainFigures(held);
    const auto after = TerrainFigures(given);
    // Both lists have the same fields at the same index, so the name is taken from the first.
    for (size_t f = 0; f < before.size(); ++f)
        change(before[f].first, before[f].second, after[f].second);
    // The coefficient follows the figures: named alone when the file holds it otherwise.
    if (changes.IsEmpty())
        change("地形调整系数", FormattedNumber("%.2f", held.m_fAdjustCoef),
               FormattedNumber("%.2f", given.m_fAdjustCoef));
    if (changes.IsEmpty())
        return CString();
    CString text;
    text.Format("第 %d 行“%s”：", position + 1,
                CString(SummaryObjectName(held.m_strName.view())).c_str());
    return text + changes;
}

} // namespace

// Columns map to a terrain by subtracting their group's first column: 5 is the increase of terrain
// 2, 10 its share and 15 what the two add.
CString TerrainCellText(const dxxs& row, int col) {
    if (col == 1)
        return row.m_strNo;
    if (col == 2)
        return row.m_strName;
    if (col >= 3 && col <= 7)
        return WholeCellText(row.m_nIncreases[size_t(col - 3)]);
    if (col >= 8 && col <= 12)
        return NumberCellText("%.1f", row.m_fProportions[size_t(col - 8)]);
    // The adjustment is kept to two decimals, and every figure of it shows so.
    if (col >= 13 && col <= 17)
        return NumberCellText("%.2f", TerrainAddition(row, col - 13));
    if (col == 18)
        return NumberCellText("%.2f", row.m_fAdjustCoef);
    return CString();
}

// Works in the order read, round, check, store, sum. The row is written before the sum is known,
// so the last check has to be able to undo the write.
bool StoreTerrainCell(dxxs& row, int col, const CString& text, CString& shown, CString* refusal) {
    if (col == 1 || col == 2) {
        (col == 1 ? row.m_strNo : row.m_strName) = text;
        shown = text;
        return true;
    }
    if (col < 3 || col > 12)
        return false;
    const bool increase = col <= 7;
    // Column 9, for instance, is a share: 9 - 8 = 1, which gives the field name "山地地形比例".
    const int terrain = increase ? col - 3 : col - 8;
    const CString field =
        CString(kTerrainsOfColumns[terrain]) + (increase ? "地形增加系数" : "地形比例");
    // Reads the cell back from the row, so the row must hold its old figures again before this is
    // called.
    auto refuse = [&](const char* beyond) {
        shown = TerrainCellText(row, col);
        if (refusal)
            *refusal = FigureBeyondRangeText(field, beyond);
        return false;
    };
    double typed = 0;
    CString notNumber;
    if (!ReadNumberCell(NumberCell::number, field, text, typed, &notNumber)) {
        shown = TerrainCellText(row, col);
        if (refusal)
            *refusal = notNumber;
        return false;
    }
    // The value is taken from the rounded text, so what is stored is what is shown: an increase
    // typed as 12.6 becomes "13" and is stored as 13.
    const CString written = FormattedNumber(increase ? "%.0f" : "%.1f", typed);
    const double value = std::atof(written.c_str());
    // The bound of 1e18 comes first because converting a double beyond the range of long long is
    // undefined. Written as a negation, the test also refuses a value that is not a number.
    if (increase && !(std::fabs(value) < 1e18 && FitsWholeField(static_cast<long long>(value))))
        return refuse("");
    if (!increase && !FitsFloatField(value))
        return refuse("");
    // Copies for the way back, should the sum turn out not to fit.
    const auto increases = row.m_nIncreases;
    const auto proportions = row.m_fProportions;
    if (increase)
        row.m_nIncreases[size_t(terrain)] = int(value);
    else
        row.m_fProportions[size_t(terrain)] = float(value);
    const double sum = TerrainSum(row);
    if (!FitsFloatField(sum)) {
        // Restored before refuse, which reads the shown text from the row.
        row.m_nIncreases = increases;
        row.m_fProportions = proportions;
        return refuse("地形调整系数合计");
    }
    shown = written;
    // An increase of 7 on a share of 12.3 gives 0.861, kept as 0.86.
    row.m_fAdjustCoef = float(std::atof(FormattedNumber("%.2f", sum).c_str()));
    return true;
}

// The cells are stored into `trial`, so a refused one leaves `row` as it was. Trial and row are
// compared over columns 1 to 18, the computed ones included, to tell whether the line changed
// anything.
PastedLineEdit StorePastedTerrainRow(dxxs& row, const std::vector<PastedCell>& cells) {
    dxxs trial(row);
    return StorePastedColumns(
        trial, cells, StoreTerrainCell,
        [&] { return ReadsOtherwise(trial, row, 1, kTerrainColumnCount - 1, TerrainCellText); },
        [&] { row.CopyFrom(trial); });
}

// For any column outside 13 to 17 the answer is the text of the total in column 18.
CString TerrainComputedAfterEdit(const dxxs& row, int col) {
    return TerrainCellText(row, col >= 13 && col <= 17 ? col : 18);
}

// A row inserted at position 4 gets the number 5. Quota rows naming 5 or more move up by one;
// those naming 4 or less, or 0 for none, stay.
void TerrainRowInserted(CLombDoc& doc, int position) {
    ForEachQuotaRow(doc, [position](de& row, xm&) {
        if (row.m_nTerrainRow > position)
            ++row.m_nTerrainRow;
    });
}

int QuotaRowsOnTerrainRow(CLombDoc& doc, int position) {
    return CountTableLinks(doc, TableLinkKind::terrainRow, position + 1);
}

// Deleting position 4 removes number 5: quota rows naming 5 go to 0, those naming 6 go to 5. The
// equal case is tested first, so that a link to the deleted row is not passed on to its neighbour.
int TerrainRowDeleted(CLombDoc& doc, int position) {
    int orphaned = 0;
    const int deleted = position + 1;
    ForEachQuotaRow(doc, [&](de& row, xm&) {
        if (row.m_nTerrainRow == deleted) {
            row.m_nTerrainRow = 0;
            ++orphaned;
        } else if (row.m_nTerrainRow > deleted) {
            --row.m_nTerrainRow;
        }
    });
    return orphaned;
}

void WriteTerrainRows(const CString& path, dxxsb& table) {
    TerrainRowsRecord rows(table);
    WriteSideFile(path, rows);
}

// Walks the quota rows, not the table, so a terrain row no quota row uses does not appear. Changes
// stand in the order in which the quota rows first meet them.
std::vector<TerrainRowChange> TerrainImportChanges(CLombDoc& doc, const dxxsb& imported) {
    const auto& rows = doc.m_dxxsb.m_arrDxxs;
    std::vector<TerrainRowChange> changes;
    // For each table row the index of its entry in `changes`, or -1 while it has none. Several
    // quota rows on one terrain row thus share one entry and raise its count.
    std::vector<int> changeOfRow(size_t(rows.GetSize()), -1);
    ForEachQuotaRow(doc, [&](de& quota, xm&) {
        const int position = quota.m_nTerrainRow;
        // A quota row with no terrain row (0), or with a number past the table's end, has nothing
        // to lose.
        if (position < 1 || position > rows.GetSize())
            return;
        int& change = changeOfRow[size_t(position - 1)];
        if (change < 0) {
            const dxxs& row = *rows[position - 1];
            // The match is a one-based place in the imported rows, as the quota rows keep it; 0 or
            // less means no row of that name.
            const int matched = TerrainRowNamed(imported, row.m_strName);
            const float after = matched > 0 ? imported.m_arrDxxs[matched - 1]->m_fAdjustCoef : 0;
            // Leaves the index at -1, so each further quota row on this terrain row comes to the
            // same answer again.
            if (matched > 0 && after == row.m_fAdjustCoef)
                return;
            change = int(changes.size());
            changes.push_back({row.m_strName, row.m_fAdjustCoef, after, matched > 0, 0});
        }
        ++changes[size_t(change)].quotaRows;
    });
    return changes;
}

// Pairs the rows by name and by turn. The result is text for the question only; neither table is
// changed.
std::vector<CString> TerrainImportLosses(const dxxsb& table, const dxxsb& imported) {
    // The file's rows of each name, in order: the table's rows of a name take them in turn.
    std::map<std::string, std::vector<const dxxs*>> given;
    // Unnamed rows of the file are left out, so an unnamed row of the table never finds a partner
    // and is reported as removed.
    for (int q = 0; q < imported.m_arrDxxs.GetSize(); ++q) {
        const std::string_view name = SummaryObjectName(imported.m_arrDxxs[q]->m_strName.view());
        if (!name.empty())
            given[std::string(name)].push_back(imported.m_arrDxxs[q]);
    }
    std::map<std::string, size_t> taken;
    std::vector<CString> losses;
    for (int p = 0; p < table.m_arrDxxs.GetSize(); ++p) {
        const dxxs& row = *table.m_arrDxxs[p];
        const std::string name(SummaryObjectName(row.m_strName.view()));
        const auto rows = given.find(name);
        // The turn counts how many rows of this name came before. With two table rows of a name
        // and one in the file, the first gets turn 0 and is compared, the second gets turn 1 and
        // is reported as removed.
        const size_t turn = name.empty() ? 0 : taken[name]++;
        const CString text = rows != given.end() && turn < rows->second.size()
                                 ? ReplacedTerrainRowText(row, *rows->second[turn], p)
                                 : RemovedTerrainRowText(row, p);
        if (!text.IsEmpty())
            losses.push_back(text);
    }
    return losses;
}

// Either list may be empty; with both empty the text is just the statement and the closing
// question.
CString TerrainImportQuestion(const std::vector<TerrainRowChange>& changes,
                              const std::vector<CString>& losses) {
    CString text = "导入的地形系数表将替换本文档的地形系数表";
    if (!changes.empty())
        text += "，下列定额的地形调整将改变：";
    for (const TerrainRowChange& change : changes) {
        text += "\n“" + change.name + "”：";
        if (change.kept)
            text += FormattedNumber("%.2f", change.before) + "% → " +
                    FormattedNumber("%.2f", change.after) + "%";
        else
            text += "导入的表中没有这一行，不再调整";
        text.AppendFormat("（%d条定额）", change.quotaRows);
    }
    if (!losses.empty()) {
        // With no changes listed the losses continue the opening sentence after a comma; otherwise
        // they start a line of their own.
        text += changes.empty() ? "，" : "\n";
        text += "本表中下列内容将被改写或删去：\n" + QuestionLines(losses, "行");
        // Trailing line breaks are cut, because the closing question brings its own.
        text.TrimRight("\n");
    }
    text += "\n是否导入？";
    return text;
}

// The order matters: the new places are found by name while both tables still have their rows,
// then the quota rows are renumbered, and last the rows move. TakeRows deletes the old rows and
// empties `imported`, after which no name could be matched.
void TakeInTerrainRows(CLombDoc& doc, dxxsb& imported) {
    dxxsb& table = doc.m_dxxsb;
    // Indexed by old position from zero, holding the new one-based number. If old row 3 is row 7
    // of the file, moved[2] is 7.
    std::vector<int> moved(size_t(table.m_arrDxxs.GetSize()), kNoTerrainRow);
    for (int p = 0; p < table.m_arrDxxs.GetSize(); ++p)
        moved[size_t(p)] = TerrainRowNamed(imported, table.m_arrDxxs[p]->m_strName);
    // Each quota row is rewritten once from the finished map, so a new number is never taken for
    // an old one.
    ForEachQuotaRow(doc, [&](de& quota, xm&) {
        const int position = quota.m_nTerrainRow;
        quota.m_nTerrainRow = position >= 1 && position <= int(moved.size())
                                  ? moved[size_t(position - 1)]
                                  : kNoTerrainRow;
    });
    TakeRows(table, imported);
}

// Loads into a table of its own, so that an exception from reading or a file with too few rows
// comes before the first change to `table`. The quota rows' links are not touched here;
// TakeInTerrainRows is what moves them.
bool ReadTerrainRows(CFile& file, dxxsb& table) {
    dxxsb loaded;
    TerrainRowsRecord rows(loaded);
    ReadSideFile(file, rows);
    if (loaded.m_arrDxxs.GetSize() < kBuiltInTerrainRows)
        return false;
    TakeRows(table, loaded);
    return true;
}
