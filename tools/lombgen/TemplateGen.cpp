// A document template ("*.tmt"): a budget document holding the fee tables, the terrain table and
// the skeleton of the estimate (sub-projects and project items with their fee tables, rate
// schemes and summary formulas) that a new document of its kind starts from.
#include "tools/lombgen/Generators.h"

#include "app/model/LombDoc.h"

#include <array>
#include <map>
#include <memory>
#include <set>

namespace lombgen {

namespace {

// Fills one document from one source. m_tables is built by ReadFeeTables and then resolves the fee
// table ids used by fee items and project items. Both constructor arguments are held by reference
// and must outlive the reader.
class TemplateReader {
public:
    TemplateReader(const SectionedText& text, const Vocabulary& vocabulary)
        : m_text(text), m_vocabulary(vocabulary) {}

    // ReadFeeTables has to run before ReadFeeItems and ReadStructure, which reject an id that is
    // not yet in m_tables. An error can leave doc partly filled, since the steps write into it
    // directly.
    void Read(CLombDoc& doc) {
        ReadDocument(doc);
        ReadFeeTables(doc);
        ReadFeeItems(doc);
        ReadTerrainRows(doc);
        ReadStructure(doc);
    }

private:
    void ReadDocument(CLombDoc& doc) {
        const std::string section = "文档";
        doc.m_nDocType = ToInt(m_text.Value(section, "文档类型"), m_text.Path() + " [文档]");
        if (!m_vocabulary.HasCode("文档类型", doc.m_nDocType))
            throw SourceError(m_text.Path() + ": 文档类型 is not in the document types");
        doc.m_docinfo.m_strProjectName = m_text.Value(section, "工程名称");
        doc.m_docinfo.m_strVoltage = m_text.Value(section, "电压等级");
        doc.m_docinfo.m_strCostType = m_text.Value(section, "造价类型");
        // The notes file is named relative to the template's own folder, so "data/x/a.tmt" with
        // "n.txt" reads "data/x/n.txt".
        const std::string notes = FolderOf(m_text.Path()) + "/" + m_text.Value(section, "编制说明");
        doc.m_strNotesText = TextToRtf(ReadFile(notes));
    }

    void ReadFeeTables(CLombDoc& doc) {
        for (const SourceLine& line : m_text.Lines("取费表")) {
            const auto f = m_text.Fields(line, 7);
            const std::string where = m_text.Where(line);
            const int id = ToInt(f[0], where);
            if (id <= 0 || m_tables.count(id))
                m_text.Fail(line, "fee table id not positive or repeated");
            auto table = std::make_unique<qfb>(id, CString(f[1]));
            table->m_fLabourAdjustRate = static_cast<float>(ToDouble(f[2], where));
            table->m_fMaterialAdjustRate = static_cast<float>(ToDouble(f[3], where));
            table->m_fMachineAdjustRate = static_cast<float>(ToDouble(f[4], where));
            table->m_fRegionalLabourRate = static_cast<float>(ToDouble(f[5], where));
            table->m_strRemark = f[6];
            // The plain pointer is kept before ownership passes to the document, so that fee items
            // can be added to the table later.
            m_tables[id] = table.get();
            doc.m_arrQfb.Add(table.release());
            // Keeps the next free id above the ids read, whatever their order: starting from 1,
            // ids 3 and then 1 leave it at 4.
            if (id >= doc.m_nNextQfbId)
                doc.m_nNextQfbId = id + 1;
        }
    }

    // Items reach the document through the tables in m_tables, so the document parameter is not
    // needed. Lines of different tables may be mixed, because each item goes to the table its
    // first field names.
    void ReadFeeItems(CLombDoc&) {
        std::map<int, std::set<std::string>> codes;
        std::map<int, int> totals;
        for (const SourceLine& line : m_text.Lines("取费项目")) {
            const auto f = m_text.Fields(line, 11);
            const std::string where = m_text.Where(line);
            auto table = m_tables.find(ToInt(f[0], where));
            if (table == m_tables.end())
                m_text.Fail(line, "no fee table " + f[0]);
            auto item = std::make_unique<qf>();
            item->m_strSeq = f[1];
            item->m_strName = f[2];
            item->m_strCode = f[3];
            item->m_strFormula = f[4];
            item->m_fInstallRate = static_cast<float>(ToDouble(f[5], where));
            item->m_fEarthworkRate = static_cast<float>(ToDouble(f[6], where));
            item->m_nClassMark = m_vocabulary.Code("归类标记", f[7], where);
            item->m_bTotal = ToFlag(f[8], where);
            item->m_bAnnualPriceDiff = ToFlag(f[9], where);
            item->m_strExplanation = f[10];
            // The set is per table, so two tables may share a code. The second member of insert's
            // result is false when the code was already there.
            if (f[3].empty() || !codes[table->first].insert(f[3]).second)
                m_text.Fail(line, "fee code empty or repeated in its table");
            totals[table->first] += item->m_bTotal;
            table->second->m_arrQf.Add(item.release());
        }
        // Walks the tables rather than totals, so a table with no items is caught too: totals[id]
        // creates a 0 for it, which is not 1. The check has to wait for the last line because the
        // flags are summed.
        for (const auto& [id, table] : m_tables) {
            if (totals[id] != 1)
                throw SourceError(m_text.Path() + ": fee table " + std::to_string(id) +
                                  " needs exactly one total item");
        }
    }

    // The built-in rows a new document receives, with the names the quota libraries refer to.
    void ReadTerrainRows(CLombDoc& doc) {
        const std::vector<std::string> names = m_vocabulary.Names("地形调整");
        const auto& lines = m_text.Lines("地形调整系数");
        // Equal counts make names[i] valid below and, with the name check on each row, hold the
        // rows to the vocabulary's order.
        if (lines.size() != names.size())
            throw SourceError(m_text.Path() + ": [地形调整系数] needs one row per 地形调整 name");
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto f = m_text.Fields(lines[i], 7);
            if (f[1] != names[i])
                m_text.Fail(lines[i], "row name differs from 地形调整: " + names[i]);
            std::array<int, 5> values{};
            for (size_t k = 0; k < values.size(); ++k)
                values[k] = ToInt(f[2 + k], m_text.Where(lines[i]));
            doc.m_dxxsb.AddRow(CString(f[0]), CString(f[1]), values);
        }
    }

    // Rebuilds a tree from flat lines: level 0 opens a sub-project, level 1 adds an item to it,
    // and level 2 adds an item under the latest level-1 item. Levels 0, 1, 2, 2, 1 give one
    // sub-project with two items, the first holding two more. Ids follow file order.
    void ReadStructure(CLombDoc& doc) {
        // Sub-projects are numbered so that the code shown for them ("F" and id - 5999) counts
        // from F1.
        doc.m_nNextZxmId = 6000;
        doc.m_nNextXmId = 1;
        zxm* project = nullptr;
        xm* parent = nullptr;
        for (const SourceLine& line : m_text.Lines("工程")) {
            const auto f = m_text.Fields(line, 8);
            const std::string where = m_text.Where(line);
            const int level = ToInt(f[0], where);
            const std::string& formula = f[6];
            if (level == 0) {
                auto sub = std::make_unique<zxm>(doc.m_nNextZxmId++, CString(f[1]), CString(f[2]),
                                                 0, CString(formula));
                sub->m_strNote = f[7];
                project = sub.get();
                // Forgets the previous sub-project's item, so a level-2 line directly after this
                // one is rejected instead of landing in the wrong sub-project.
                parent = nullptr;
                doc.m_arrZxm.Add(sub.release());
                continue;
            }
            if (level != 1 && level != 2)
                m_text.Fail(line, "level must be 0, 1 or 2");
            if (!project || (level == 2 && !parent))
                m_text.Fail(line, "an item needs a sub-project (and a level-1 item) above it");
            auto item = std::make_unique<xm>(doc.m_nNextXmId++, CString(f[2]));
            item->m_strSeq = f[1];
            item->m_nKind = m_vocabulary.Code("项目属性", f[3], where);
            // An empty field leaves m_nQfbId as construction set it; a given id must name a table
            // read earlier.
            if (!f[4].empty()) {
                item->m_nQfbId = ToInt(f[4], where);
                if (!m_tables.count(item->m_nQfbId))
                    m_text.Fail(line, "no fee table " + f[4]);
            }
            // An empty scheme is stored as 0 without asking the vocabulary.
            item->m_nRateScheme = f[5].empty() ? 0 : m_vocabulary.Code("费率方案", f[5], where);
            item->m_strFormula = formula;
            item->m_bFormula = formula.empty() ? 0 : 1;
            item->m_strNote = f[7];
            if (level == 1) {
                // Taken before release() empties item, so that the level-2 lines that follow can
                // be added under it.
                parent = item.get();
                project->m_xms.Add(item.release());
            } else {
                parent->m_xms.Add(item.release());
            }
        }
    }

    const SectionedText& m_text;
    const Vocabulary& m_vocabulary;
    std::map<int, qfb*> m_tables; // owned by the document
};

} // namespace

void ReadTemplateSource(const SectionedText& source, const Vocabulary& vocabulary, CLombDoc& doc) {
    TemplateReader(source, vocabulary).Read(doc);
}

void WriteTemplate(const std::string& sourcePath, const Vocabulary& vocabulary,
                   const std::string& outPath) {
    CLombDoc doc;
    // A malformed source throws here, before StoreImage runs, so nothing is stored to outPath from
    // a half-read document.
    ReadTemplateSource(SectionedText(sourcePath), vocabulary, doc);
    StoreImage(doc, outPath);
}

} // namespace lombgen
