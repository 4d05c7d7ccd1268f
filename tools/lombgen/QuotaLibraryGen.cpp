// A quota library from its CSV sources. A quota's labour, material and machine prices are the
// sums of its consumption lines (quantity x unit price), and its base price their sum, so the
// prices and their composition cannot disagree. The lines themselves are not part of the file.
#include "tools/lombgen/Generators.h"

#include "app/model/QuotaLibrary.h"

#include "platform/base/CrtFormat.h"

#include <map>
#include <memory>
#include <set>

namespace lombgen {

namespace {

// Prices are kept to three decimals, as the pickers show them.
double RoundPrice(double value) {
    // Rounds by printing and reading back: 2.71828 becomes "2.718" and then 2.718.
    return crt::atof(crt::Format("%.3f", value).c_str());
}

// Running totals for one quota; the zero defaults let the first line simply add to them.
struct Prices {
    double labour = 0;
    double material = 0;
    double machine = 0;
};

// Adds up the consumption lines per quota code. The lines of one quota need not stand together,
// and a line for an unknown quota is an error, so a mistyped code cannot drop out of the sums.
std::map<std::string, Prices> SumLines(const CsvTable& lines,
                                       const std::set<std::string>& quotaCodes) {
    std::map<std::string, Prices> sums;
    for (const auto& [line, f] : lines.rows) {
        const std::string where = lines.Where(line);
        if (!quotaCodes.count(f[0]))
            throw SourceError(where + ": no quota " + f[0]);
        // Quantity times unit price, unrounded: 2.5 x 4 adds 10. Rounding waits until the sums are
        // complete.
        const double amount = ToDouble(f[5], where) * ToDouble(f[6], where);
        // Creates the entry on the quota's first line; a quota without lines therefore has no
        // entry at all, which the caller checks for.
        Prices& p = sums[f[0]];
        if (f[1] == "人工")
            p.labour += amount;
        else if (f[1] == "材料")
            p.material += amount;
        else if (f[1] == "机械")
            p.machine += amount;
        else
            throw SourceError(where + ": kind \"" + f[1] + "\" is not 人工, 材料 or 机械");
    }
    return sums;
}

} // namespace

// Works in three passes: chapters, then the quota codes with the sums of their lines, then the
// quotas themselves. A SourceError stops the build at the first row that breaks a rule.
void BuildQuotaLibrary(const std::string& folder, const Vocabulary& vocabulary,
                       CDeglDoc& library) {
    SectionedText about(folder + "/library.txt");
    CsvTable chapters = ReadCsv(folder + "/chapters.csv");
    CsvTable quotas = ReadCsv(folder + "/quotas.csv");
    CsvTable lines = ReadCsv(folder + "/quota_lines.csv");
    // Rows are read by column position, so a file with other columns is refused before any row is
    // used.
    if (chapters.header.size() != 4 || quotas.header.size() != 9 || lines.header.size() != 7)
        throw SourceError(folder + ": unexpected columns");

    library.m_strName = about.Value("", "名称");
    library.m_strText = about.Value("", "说明");

    // Chapters: ids unique and not 0, each parent stored before its children.
    std::map<int, deml*> byId;
    for (const auto& [line, f] : chapters.rows) {
        const std::string where = chapters.Where(line);
        auto chapter = std::make_unique<deml>();
        chapter->m_nId = ToInt(f[0], where);
        chapter->m_nParentId = ToInt(f[1], where);
        chapter->m_strName = f[2];
        chapter->m_strText = f[3];
        // 0 is the parent id of a top chapter and so cannot be a chapter's own id.
        if (chapter->m_nId == 0 || byId.count(chapter->m_nId))
            throw SourceError(where + ": chapter id 0 or repeated");
        // The chapter is not in the map yet when this is tested, so naming itself as parent fails
        // too.
        if (chapter->m_nParentId != 0 && !byId.count(chapter->m_nParentId))
            throw SourceError(where + ": the parent chapter must come before its children");
        byId[chapter->m_nId] = chapter.get();
        library.m_arrDeml.Add(chapter.release());
    }

    std::set<std::string> codes;
    // A pass of its own, because SumLines needs the full set of codes to recognise lines that
    // belong to no quota.
    for (const auto& [line, f] : quotas.rows) {
        if (!codes.insert(f[1]).second)
            throw SourceError(quotas.Where(line) + ": quota " + f[1] + " repeated");
    }
    const std::map<std::string, Prices> prices = SumLines(lines, codes);

    int nextId = 1;
    for (const auto& [line, f] : quotas.rows) {
        const std::string where = quotas.Where(line);
        auto chapter = byId.find(ToInt(f[0], where));
        if (chapter == byId.end())
            throw SourceError(where + ": no chapter " + f[0]);
        auto quota = std::make_unique<dexm>();
        // Ids follow the order of the file over all chapters, not within each chapter.
        quota->m_nId = nextId++;
        quota->m_strQuotaNo = f[1];
        quota->m_strName = f[2];
        quota->m_strUnit = f[3];
        quota->m_nTerrainRow = ToInt(f[4], where);
        // Row 0 is accepted without a table entry; any other value must be a code of the section.
        if (quota->m_nTerrainRow != 0 && !vocabulary.HasCode("地形调整", quota->m_nTerrainRow))
            throw SourceError(where + ": terrain adjustment " + f[4] + " is not in 地形调整");
        // The order matches columns 5, 6 and 7. Unlike the terrain row, these options have no
        // exempt value: 0 passes only if the section lists it.
        int* const flags[] = {&quota->m_bLabourTerrain, &quota->m_bMaterialTerrain,
                              &quota->m_bMachineTerrain};
        for (int i = 0; i < 3; ++i) {
            *flags[i] = ToInt(f[5 + static_cast<size_t>(i)], where);
            if (!vocabulary.HasCode("调整选项", *flags[i]))
                throw SourceError(where + ": terrain option " + f[5 + static_cast<size_t>(i)] +
                                  " is not in 调整选项");
        }
        quota->m_nCategory = ToInt(f[8], where);
        if (!vocabulary.HasCode("定额类别", quota->m_nCategory))
            throw SourceError(where + ": category " + f[8] + " is not in 定额类别");
        auto sum = prices.find(f[1]);
        // Without this a quota lacking lines would be stored with prices of 0.
        if (sum == prices.end())
            throw SourceError(where + ": quota " + f[1] + " has no consumption lines");
        quota->m_dLabourPrice = RoundPrice(sum->second.labour);
        quota->m_dMaterialPrice = RoundPrice(sum->second.material);
        quota->m_dMachinePrice = RoundPrice(sum->second.machine);
        // Summed from the rounded parts so that the stored figures add up: three parts of 1.0004
        // are stored as 1.000 each and give 3.000, where the raw sum 3.0012 would give 3.001.
        quota->m_dBasePrice =
            RoundPrice(quota->m_dLabourPrice + quota->m_dMaterialPrice + quota->m_dMachinePrice);
        // The chapter takes over the quota; until here the unique_ptr frees it if a check throws.
        chapter->second->m_arrDexm.Add(quota.release());
    }
}

// Builds everything before opening the output, so faulty sources do not touch an existing library
// file.
void WriteQuotaLibrary(const std::string& folder, const Vocabulary& vocabulary,
                       const std::string& outPath) {
    CDeglDoc library;
    BuildQuotaLibrary(folder, vocabulary, library);
    StoreImage(library, outPath);
}

} // namespace lombgen
