// The sample estimate ("*.tnd"): a document template's source with the figures of one project -
// header particulars, the route's terrain mix, quota rows taken from the sample quota library,
// material tables of materials from the sample materials library, towers with their components
// and earthwork, and the earthwork and transport tables generated from them - built through the
// data classes' own operations and the earthwork volumes' own formulas, and calculated, so that
// every figure it stores is the one the program computes.
#include "tools/lombgen/Generators.h"

#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace lombgen {

namespace {

// The transport-table lookups over the vocabulary's source, as the program's system tables give
// them.
class VocabularyLookups : public TransportTableLookups {
public:
    // Copies the three sections, so later lookups do not go back to the vocabulary.
    explicit VocabularyLookups(const Vocabulary& vocabulary)
        : m_categories(vocabulary.Entries("运输类别")), m_packing(vocabulary.Entries("包装系数")),
          m_components(vocabulary.Entries("构件类型")) {}

    int GetTransportCategoryCount() const override { return int(m_categories.size()); }
    // The index is not checked; callers stay within 0 and the count minus one.
    CString GetTransportCategoryKey(int index) const override {
        return m_categories[size_t(index)].first;
    }
    // An unknown name finds no text to convert and gives code 0, not an error.
    int GetTransportCategoryCode(const CString& name) const override {
        return crt::atoi(ValueOf(m_categories, name.str()).c_str());
    }
    // The reverse lookup compares the code's decimal text with the stored values; without a match
    // the name is empty.
    CString GetTransportCategoryName(int code) const override {
        for (const auto& [name, value] : m_categories) {
            if (value == std::to_string(code))
                return name;
        }
        return CString();
    }
    float GetPackingCoefficient(int code) const override {
        // This section is keyed by the category's code, not its name: code 3 is looked up as "3".
        // A missing or zero coefficient becomes 1.
        const float coefficient =
            static_cast<float>(crt::atof(ValueOf(m_packing, std::to_string(code)).c_str()));
        return coefficient == 0 ? 1.0f : coefficient;
    }
    int GetComponentTypeCode(const CString& type) const override {
        return crt::atoi(ValueOf(m_components, type.str()).c_str());
    }

private:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // A plain scan in which the first entry of a name wins; no match gives an empty string, which
    // the callers turn into 0 or a default.
    static std::string ValueOf(const Entries& entries, const std::string& key) {
        for (const auto& [name, value] : entries) {
            if (name == key)
                return value;
        }
        return std::string();
    }

    Entries m_categories;
    Entries m_packing;
    Entries m_components;
};

// The earthwork formulas' lookups over the vocabulary's source, as the program's system tables
// give them: a soil's class, the class's working margin and slope coefficient by depth.
class VocabularyEarthworkLookups : public EarthworkLookups {
public:
    // Keeps a reference, so the vocabulary must outlive this object.
    explicit VocabularyEarthworkLookups(const Vocabulary& vocabulary) : m_vocabulary(vocabulary) {}

    float GetOperatingMargin(const CString& soil) const override {
        return ClassNumber("操作裕度", soil);
    }
    float GetSlopeCoefficient(const CString& soil, float depth) const override {
        // The depth picks the section, and a limit belongs to the shallower band: 2.0 uses the
        // first, 3.5 the second and 3.6 the third.
        return ClassNumber(depth <= 2.0f ? "放坡系数1" : depth <= 3.5f ? "放坡系数2" : "放坡系数3", soil);
    }
    int GetVolumeFormulaCode(const CString& calcKind) const override {
        return crt::atoi(ValueOf("方量计算公式", calcKind.str()).c_str());
    }

private:
    std::string ValueOf(const std::string& section, const std::string& key) const {
        for (const auto& [name, value] : m_vocabulary.Entries(section)) {
            if (name == key)
                return value;
        }
        return std::string();
    }
    // Two lookups in a row: the soil's name gives its class in 土质, and the class is the key in the
    // given section.
    float ClassNumber(const std::string& section, const CString& soil) const {
        return static_cast<float>(crt::atof(ValueOf(section, ValueOf("土质", soil.str())).c_str()));
    }

    const Vocabulary& m_vocabulary;
};

// Empty parts are kept: "1;2" gives two parts, "1;" gives "1" and an empty one, and an empty text
// gives one empty part.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        // When no separator is left, find returns npos and min cuts it to the text's end; start
        // then passes the size and the loop stops.
        const size_t end = std::min(text.find(';', start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The formula code of the calculation kind whose pit volume is typed (手工输入).
constexpr int kTypedVolumeFormula = 6;

float ToFloat(const std::string& text, const std::string& where) {
    return static_cast<float>(ToDouble(text, where));
}

// Fills a document that already holds the template's settings and project items. The source refers
// to things by code, path or id, so each step indexes what it reads in a map and later steps look
// their references up there. New objects go into the document's arrays; the maps only point to
// them.
class SampleReader {
public:
    SampleReader(const SectionedText& text, const Vocabulary& vocabulary, CLombDoc& doc)
        : m_text(text), m_vocabulary(vocabulary), m_doc(doc), m_lookups(vocabulary),
          m_earthwork(vocabulary) {}

    // The order matters. Quota rows need the libraries and the item index, transport tables need
    // the material tables, and earthwork tables need towers that already carry their earthwork.
    void Read() {
        ReadHeader();
        ReadLibraries();
        IndexItems();
        ReadTerrainMix();
        ReadQuotaRows();
        ReadMaterialTables();
        ReadTowers();
        ReadEarthworkTables();
        ReadTransportTables();
    }

private:
    void ReadHeader() {
        const std::string section = "文档";
        docinfo& header = m_doc.m_docinfo;
        // Pairs each key with the header field it fills, so a new text field needs only a row
        // here.
        const std::pair<const char*, CString*> fields[] = {
            {"检索编号", &header.m_strIndexNo},    {"建设单位", &header.m_strOwnerOrg},
            {"设计单位", &header.m_strDesignOrg},  {"施工单位", &header.m_strBuilderOrg},
            {"编制单位", &header.m_strCompilerOrg}, {"编制人", &header.m_strCompiler},
            {"审核人", &header.m_strReviewer},     {"负责人", &header.m_strManager},
            {"编制日期", &header.m_strCompileDate},
        };
        for (const auto& [key, field] : fields)
            *field = m_text.Value(section, key);
        header.m_fLineLength = ToFloat(m_text.Value(section, "线路长度"), m_text.Path());
        // The codes of "dek.dat" by which the pickers open the sample's libraries.
        m_doc.m_strQuotaLib = m_text.Value(section, "定额库代码").c_str();
        m_doc.m_strMaterialLib = m_text.Value(section, "材料库代码").c_str();
    }

    // Builds both libraries in memory from their own sources, not from generated files, and
    // indexes them by code. Their folders are given relative to the folder of the sample's source.
    void ReadLibraries() {
        const std::string folder = FolderOf(m_text.Path()) + "/";
        BuildQuotaLibrary(folder + m_text.Value("文档", "定额库"), m_vocabulary, m_quotaLibrary);
        // Quota codes are unique across chapters, as the library build checks, so no entry
        // replaces another.
        for (int c = 0; c < m_quotaLibrary.m_arrDeml.GetSize(); ++c) {
            const deml& chapter = *m_quotaLibrary.m_arrDeml[c];
            for (int q = 0; q < chapter.m_arrDexm.GetSize(); ++q)
                m_quotas[chapter.m_arrDexm[q]->m_strQuotaNo.str()] = chapter.m_arrDexm[q];
        }
        BuildMaterialsLibrary(folder + m_text.Value("文档", "材料库"), m_vocabulary,
                              m_materialsLibrary);
        for (int n = 0; n < m_materialsLibrary.m_arrZcml.GetSize(); ++n) {
            const zcml& node = *m_materialsLibrary.m_arrZcml[n];
            for (int m = 0; m < node.m_arrZcjg.GetSize(); ++m)
                m_materials[node.m_arrZcjg[m]->m_strCode.str()] = node.m_arrZcjg[m];
        }
    }

    // Items are named by the sequence labels on their way down: "一/5/(1)".
    void IndexItems() {
        // A sub-project's label only starts the paths; the sub-project itself gets no entry.
        for (int k = 0; k < m_doc.m_arrZxm.GetSize(); ++k) {
            const zxm& subProject = *m_doc.m_arrZxm[k];
            IndexItems(subProject.m_xms, subProject.m_strSeq.str());
        }
    }
    // Descends depth first and stores every level, not just the leaves: label "5" under "一" gives
    // "一/5", and its child "(1)" gives "一/5/(1)".
    void IndexItems(const xms& items, const std::string& path) {
        for (int i = 0; i < items.GetSize(); ++i) {
            xm* item = items.GetAt(i);
            const std::string itemPath = path + "/" + item->m_strSeq.str();
            m_items[itemPath] = item;
            IndexItems(item->m_xms, itemPath);
        }
    }
    // With leaf set, an item that has children is refused, as quota rows and material tables hang
    // on leaves here. Fail must not return, since the code after it uses the found entry.
    xm& Item(const SourceLine& line, const std::string& path, bool leaf) {
        auto found = m_items.find(path);
        if (found == m_items.end())
            m_text.Fail(line, "no project item " + path);
        if (leaf && !found->second->IsLeaf())
            m_text.Fail(line, path + " has child items");
        return *found->second;
    }
    // Finds a material by code or fails on the given source line; the reference points into
    // m_materialsLibrary.
    const zcjg& Material(const SourceLine& line, const std::string& code) {
        auto found = m_materials.find(code);
        if (found == m_materials.end())
            m_text.Fail(line, "no material " + code + " in the materials library");
        return *found->second;
    }

    // The route's share of each terrain class, for every row; the row's adjustment is the sum of
    // increase × share, kept to two decimals as the terrain view keeps it.
    void ReadTerrainMix() {
        const auto& lines = m_text.Lines("地形比例");
        // One mix serves the whole route, so neither a missing nor a second row is accepted.
        if (lines.size() != 1)
            throw SourceError(m_text.Path() + ": [地形比例] needs one row");
        const auto f = m_text.Fields(lines[0], 5);
        for (int r = 0; r < m_doc.m_dxxsb.m_arrDxxs.GetSize(); ++r) {
            dxxs& row = *m_doc.m_dxxsb.m_arrDxxs[r];
            double adjustment = 0;
            for (size_t c = 0; c < 5; ++c) {
                row.m_fProportions[c] = ToFloat(f[c], m_text.Where(lines[0]));
                // Both factors are percentages, so the product is scaled by 0.01: increases of 20
                // and 40 with shares of 50 each give 10 + 20 = 30. The sum is kept in double and
                // rounded once at the end.
                adjustment += row.m_nIncreases[c] * double{row.m_fProportions[c]} * 0.01;
            }
            row.m_fAdjustCoef = static_cast<float>(crt::RoundTo(adjustment, 2));
        }
    }

    // Turns each line into a quota row on a leaf item, made from the library's quota and then
    // given the line's own quantity, mark and optional overrides.
    void ReadQuotaRows() {
        for (const SourceLine& line : m_text.Lines("定额")) {
            const auto f = m_text.Fields(line, 6);
            const std::string where = m_text.Where(line);
            xm& item = Item(line, f[0], true);
            auto quota = m_quotas.find(f[1]);
            if (quota == m_quotas.end())
                m_text.Fail(line, "no quota " + f[1] + " in the quota library");
            // Passes the document's own id counter; the unique_ptr holds the row until the item
            // takes it, because later fields may still fail to parse.
            std::unique_ptr<de> row(quota->second->MakeQuotaRow(&m_doc.m_nNextDeId));
            row->m_fQuantity = ToFloat(f[2], where);
            row->m_strMark = f[3];
            // A blank field leaves the labour coefficient as MakeQuotaRow set it, instead of
            // making it 0.
            if (!f[4].empty())
                row->m_fLabourCoef = ToFloat(f[4], where);
            // Naming a material moves the row into the 含装材 category and brings in that material's
            // budget price, loss and unit weight.
            if (!f[5].empty()) {
                const zcjg& material = Material(line, f[5]);
                row->m_nCategory = m_vocabulary.Code("定额类别", "含装材", where);
                row->m_fInstallMaterialPrice = material.m_fBudgetPrice;
                row->m_fInstallMaterialLoss = material.m_fLoss;
                row->m_fUnitWeight = material.m_fUnitWeight;
            }
            item.m_arrDe.Add(row.release());
        }
    }

    // Copies a library material into a new line for a material table or a tower component; the
    // caller passes it on to the owning array. The plan price comes from the material's base
    // price, and the quantity fills both quantity fields.
    static zzcl* MaterialLine(const zcjg& material, float quantity) {
        zzcl* line = new zzcl;
        line->m_strCode = material.m_strCode;
        line->m_strName = material.m_strName;
        line->m_strUnit = material.m_strUnit;
        line->m_fQuantity = quantity;
        line->m_fLoss = material.m_fLoss;
        line->m_nTransportCategory = material.m_nTransportCategory;
        line->m_fBudgetPrice = material.m_fBudgetPrice;
        line->m_fPlanPrice = material.m_fBasePrice;
        line->m_fMarketPrice = material.m_fMarketPrice;
        line->m_fUnitWeight = material.m_fUnitWeight;
        line->m_fExtraQuantity = quantity;
        return line;
    }

    // Reads three sections in turn: the tables, their lines, and the links from items to tables.
    // Lines and links look tables up by id, so all tables must exist first.
    void ReadMaterialTables() {
        for (const SourceLine& line : m_text.Lines("材料表")) {
            const auto f = m_text.Fields(line, 4);
            const std::string where = m_text.Where(line);
            const int id = ToInt(f[0], where);
            if (id <= 0 || m_tables.count(id))
                m_text.Fail(line, "material table id not positive or repeated");
            // The code itself is not used; the call is there to fail when the name is not in the
            // vocabulary.
            m_vocabulary.Code("构件类型", f[2], where);
            auto table = std::make_unique<clb>(id, CString(f[1]));
            table->m_strCategory = f[2];
            table->m_fCoef = ToFloat(f[3], where);
            m_tables[id] = table.get();
            m_doc.m_arrClb.Add(table.release());
            // Keeps the next free id above every id read: after tables 7 and 3 it is at least 8.
            m_doc.m_nNextClbId = std::max(m_doc.m_nNextClbId, id + 1);
        }
        for (const SourceLine& line : m_text.Lines("材料表明细")) {
            const auto f = m_text.Fields(line, 3);
            Table(line, f[0]).m_arrZzcl.Add(
                MaterialLine(Material(line, f[1]), ToFloat(f[2], m_text.Where(line))));
        }
        for (const SourceLine& line : m_text.Lines("项目材料表")) {
            const auto f = m_text.Fields(line, 2);
            // The item stores the table's id, not a pointer, so several items can share one table.
            Item(line, f[0], true).m_nClbId = Table(line, f[1]).m_nId;
        }
        // Totals wait until all lines are in, since lines of different tables may be mixed in the
        // source.
        for (const auto& [id, table] : m_tables)
            table->CalcTotals();
    }
    clb& Table(const SourceLine& line, const std::string& id) {
        auto found = m_tables.find(ToInt(id, m_text.Where(line)));
        if (found == m_tables.end())
            m_text.Fail(line, "no material table " + id);
        return *found->second;
    }

    // Reads the towers, then their components, then their earthwork. The last two find their tower
    // by id, and the earthwork also takes over its base count.
    void ReadTowers() {
        for (const SourceLine& line : m_text.Lines("杆塔")) {
            const auto f = m_text.Fields(line, 18);
            const std::string where = m_text.Where(line);
            const int id = ToInt(f[0], where);
            if (id <= 0 || m_towers.count(id))
                m_text.Fail(line, "tower id not positive or repeated");
            auto tower = std::make_unique<gt>(id, CString(f[2]));
            tower->m_strNo = f[1];
            // The lookups for type and nature only check the names; what the tower stores is the
            // text.
            m_vocabulary.Code("杆塔类型", f[3], where);
            tower->m_strType = f[3];
            m_vocabulary.Code("杆塔性质", f[4], where);
            tower->m_strNature = f[4];
            tower->m_nBaseCount = ToInt(f[5], where);
            int terrainBases = 0;
            for (size_t t = 0; t < 6; ++t) {
                tower->m_nTerrainBaseCounts[t] = ToInt(f[6 + t], where);
                terrainBases += tower->m_nTerrainBaseCounts[t];
            }
            // The six terrain counts must split the bases exactly: 5 bases may be 3 + 2, but not 3
            // + 1.
            if (terrainBases != tower->m_nBaseCount)
                m_text.Fail(line, "the bases per terrain do not add up to the base count");
            tower->m_fBaseWeight = ToFloat(f[12], where);
            tower->m_fSpan = ToFloat(f[13], where);
            tower->m_fHeight = ToFloat(f[14], where);
            tower->m_strTerrain = f[15];
            tower->m_strGeology = f[16];
            tower->m_strRemark = f[17];
            m_towers[id] = tower.get();
            m_doc.m_arrGt.Add(tower.release());
            // Moves the counter past the ids given in the source, so a tower added later gets an
            // unused one.
            m_doc.m_nNextGtId = std::max(m_doc.m_nNextGtId, id + 1);
        }
        // Lines of one component follow each other.
        for (const SourceLine& line : m_text.Lines("杆塔构件")) {
            const auto f = m_text.Fields(line, 7);
            const std::string where = m_text.Where(line);
            gt& tower = Tower(line, f[0]);
            // Only the tower's last component is a candidate for taking the line.
            gj* component = tower.m_arrGj.GetSize() ? tower.m_arrGj[tower.m_arrGj.GetSize() - 1]
                                                    : nullptr;
            // A change of type or name starts a new component: lines A, A, B make two, and another
            // A after B makes a third. Unit and quantity come from the component's first line; on
            // the lines that follow those columns are not read.
            if (!component || component->m_strType != f[1] || component->m_strName != f[2]) {
                m_vocabulary.Code("构件类型", f[1], where);
                component = new gj;
                component->m_strType = f[1];
                component->m_strName = f[2];
                component->m_strUnit = f[3];
                component->m_fQuantity = ToFloat(f[4], where);
                tower.m_arrGj.Add(component);
            }
            component->m_arrZzcl.Add(MaterialLine(Material(line, f[5]), ToFloat(f[6], where)));
        }
        for (const SourceLine& line : m_text.Lines("杆塔土石方")) {
            const auto f = m_text.Fields(line, 12);
            const std::string where = m_text.Where(line);
            gt& tower = Tower(line, f[0]);
            // Checks the three names against the vocabulary before they are stored as text,
            // because the volume lookups would silently give 0 for an unknown one.
            m_vocabulary.Code("方量计算公式", f[1], where);
            m_vocabulary.Code("方量类型", f[2], where);
            m_vocabulary.Code("土质", f[4], where);
            auto item = std::make_unique<tsf>();
            item->m_strCalcType = f[1];
            item->m_strVolumeType = f[2];
            item->m_strName = f[3];
            item->m_strSoil = f[4];
            item->m_fLength = ToFloat(f[5], where);
            item->m_fWidth = ToFloat(f[6], where);
            item->m_fHeight = ToFloat(f[7], where);
            // A pit's volume is typed only for a kind without a formula; the others compute it.
            const bool typedVolume = m_earthwork.GetVolumeFormulaCode(item->m_strCalcType) == kTypedVolumeFormula;
            // The two are equal in exactly the two faulty cases: a typed kind with a blank volume,
            // and a computed kind with one filled in.
            if (typedVolume == f[8].empty())
                m_text.Fail(line, typedVolume ? "the pit volume of 手工输入 is missing"
                                              : "the pit volume is computed from the formula: leave it empty");
            if (typedVolume)
                item->m_fPitVolume = ToFloat(f[8], where);
            item->m_fRampVolume = ToFloat(f[9], where);
            item->m_nPitsPerBase = ToInt(f[10], where);
            // Must be set before the next step, which multiplies by it: 1.25 per base at 4 bases
            // is kept as 5.00.
            item->m_nBaseCount = tower.m_nBaseCount;
            // The peak and base-face volume is given per base and kept for every base.
            item->m_fPeakVolume = static_cast<float>(
                crt::RoundTo(ToDouble(f[11], where) * item->m_nBaseCount, 2));
            // Per pit, per base and in total as the earthwork grid computes them.
            if (!ComputeEarthworkVolumes(*item, m_earthwork))
                m_text.Fail(line, "the volumes are too large");
            // Added only after its volumes are computed, as the earthwork tables are later built
            // from the tower.
            tower.m_arrTsf.Add(item.release());
        }
    }
    // Resolves a tower id used in another section; an id that has not been read fails on the line
    // that names it.
    gt& Tower(const SourceLine& line, const std::string& id) {
        auto found = m_towers.find(ToInt(id, m_text.Where(line)));
        if (found == m_towers.end())
            m_text.Fail(line, "no tower " + id);
        return *found->second;
    }

    // Each line names a table and its towers as a list such as "1;2"; the table takes in the
    // earthwork of each tower in that order.
    void ReadEarthworkTables() {
        for (const SourceLine& line : m_text.Lines("土石方表")) {
            const auto f = m_text.Fields(line, 3);
            const int id = ToInt(f[0], m_text.Where(line));
            auto table = std::make_unique<tsfb>(id, CString(f[1]));
            for (const std::string& tower : SplitList(f[2]))
                table->AddTowerEarthwork(Tower(line, tower), FALSE);
            m_doc.m_arrTsfb.Add(table.release());
            m_doc.m_nNextTsfbId = std::max(m_doc.m_nNextTsfbId, id + 1);
        }
    }

    // Builds the tables from lists of material tables, then fills in station and distances per
    // transport category.
    void ReadTransportTables() {
        // Local, because only the distance lines below refer to these tables by id.
        std::map<int, zlyslb*> tables;
        for (const SourceLine& line : m_text.Lines("运输量表")) {
            const auto f = m_text.Fields(line, 3);
            const int id = ToInt(f[0], m_text.Where(line));
            auto table = std::make_unique<zlyslb>(id, CString(f[1]));
            // The lines are reset before the first material table is added and arranged after the
            // last one.
            table->ResetLines(m_lookups);
            for (const std::string& materials : SplitList(f[2]))
                table->AddMaterialTable(Table(line, materials), m_lookups);
            table->ArrangeLines(m_lookups);
            tables[id] = table.get();
            m_doc.m_arrZlyslb.Add(table.release());
            m_doc.m_nNextZlyslbId = std::max(m_doc.m_nNextZlyslbId, id + 1);
        }
        for (const SourceLine& line : m_text.Lines("运输距离")) {
            const auto f = m_text.Fields(line, 7);
            const std::string where = m_text.Where(line);
            auto table = tables.find(ToInt(f[0], where));
            if (table == tables.end())
                m_text.Fail(line, "no transport table " + f[0]);
            ysl* found = nullptr;
            // Stops at the first line with the category's name. The distance lines look for lines
            // of finished tables, so they are read after every table has been arranged.
            for (int l = 0; !found && l < table->second->m_arrYsl.GetSize(); ++l) {
                if (table->second->m_arrYsl[l]->m_strCategory == f[1])
                    found = table->second->m_arrYsl[l];
            }
            if (!found)
                m_text.Fail(line, "the transport table has no line " + f[1]);
            found->m_strStation = f[2];
            found->m_fManpowerDistance = ToFloat(f[3], where);
            found->m_fTruckDistance = ToFloat(f[4], where);
            found->m_fTractorDistance = ToFloat(f[5], where);
            found->m_fShipDistance = ToFloat(f[6], where);
        }
    }

    const SectionedText& m_text;
    const Vocabulary& m_vocabulary;
    CLombDoc& m_doc;
    VocabularyLookups m_lookups;
    VocabularyEarthworkLookups m_earthwork;
    // The two libraries own the quotas and materials that the maps below point to, so they must
    // stay unchanged once indexed.
    CDeglDoc m_quotaLibrary;
    CZcglDoc m_materialsLibrary;
    std::map<std::string, const dexm*> m_quotas;
    std::map<std::string, const zcjg*> m_materials;
    // Points at items inside the document; the project tree must not be rebuilt while the reader
    // is in use.
    std::map<std::string, xm*> m_items;
    std::map<int, clb*> m_tables;
    std::map<int, gt*> m_towers;
};

} // namespace

// Reads the same source twice: first as a template, which creates the project items, fee tables
// and terrain rows, then for the sample's figures, which attach to them.
void WriteSample(const std::string& sourcePath, const Vocabulary& vocabulary,
                 const std::string& outPath) {
    const SectionedText source(sourcePath);
    CLombDoc doc;
    ReadTemplateSource(source, vocabulary, doc);
    // The reader is a temporary, so its libraries and maps are gone before the costs are
    // calculated; the figures have to be in the document by then.
    SampleReader(source, vocabulary, doc).Read();
    // The sample holds the totals the program computes: none may be past what it can hold, and
    // every fee formula reads.
    if (const CostFaults faults = doc.CalculateCosts())
        throw SourceError(sourcePath + ": " + CostFaultMessage(faults).str());
    // Reached only when the calculation reports no fault, so a failed run writes no file.
    StoreImage(doc, outPath);
}

} // namespace lombgen
