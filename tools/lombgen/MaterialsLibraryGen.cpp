// A materials library from its CSV sources.
#include "tools/lombgen/Generators.h"

#include "app/model/MaterialsLibrary.h"

#include <map>
#include <memory>
#include <set>

namespace lombgen {

namespace {

// For columns that may be left blank; anything else must still parse as a number.
float ToFloatOrZero(const std::string& text, const std::string& where) {
    return text.empty() ? 0.0f : static_cast<float>(ToDouble(text, where));
}

} // namespace

// Reads the nodes first and then hangs each material on its node, found by id. Any fault in the
// sources ends the build with a SourceError that names the file and row.
void BuildMaterialsLibrary(const std::string& folder, const Vocabulary& vocabulary,
                           CZcglDoc& library) {
    SectionedText about(folder + "/library.txt");
    CsvTable nodes = ReadCsv(folder + "/nodes.csv");
    CsvTable materials = ReadCsv(folder + "/materials.csv");
    // Fields are taken by position below, so the column counts are checked before any row is used.
    if (nodes.header.size() != 4 || materials.header.size() != 13)
        throw SourceError(folder + ": unexpected columns");

    library.m_strName = about.Value("", "名称");
    library.m_strText = about.Value("", "说明");

    // The catalogue tree is rebuilt by looking for a node's children after it in the list.
    std::map<int, zcml*> byId;
    for (const auto& [line, f] : nodes.rows) {
        const std::string where = nodes.Where(line);
        auto node = std::make_unique<zcml>();
        node->m_nId = ToInt(f[0], where);
        node->m_nParentId = ToInt(f[1], where);
        node->m_strName = f[2];
        node->m_strText = f[3];
        // Id 0 is kept out because a parent id of 0 marks a node at the top.
        if (node->m_nId == 0 || byId.count(node->m_nId))
            throw SourceError(where + ": node id 0 or repeated");
        // A node enters byId only after this check, so it cannot be its own parent and the tree
        // cannot hold a cycle.
        if (node->m_nParentId != 0 && !byId.count(node->m_nParentId))
            throw SourceError(where + ": the parent node must come before its children");
        // The map only borrows the pointer; the next line hands the node to the library. Materials
        // are added through this pointer later.
        byId[node->m_nId] = node.get();
        library.m_arrZcml.Add(node.release());
    }

    std::set<std::string> codes;
    int nextId = 1;
    for (const auto& [line, f] : materials.rows) {
        const std::string where = materials.Where(line);
        auto node = byId.find(ToInt(f[0], where));
        if (node == byId.end())
            throw SourceError(where + ": no node " + f[0]);
        // Codes must be unique in the whole library, not just within a node, since the sample
        // generator finds materials by code alone.
        if (!codes.insert(f[1]).second)
            throw SourceError(where + ": material " + f[1] + " repeated");
        auto entry = std::make_unique<zcjg>();
        // Numbered from 1 in file order across all nodes, so inserting a row shifts the ids after
        // it.
        entry->m_nId = nextId++;
        entry->m_strCode = f[1];
        entry->m_strName = f[2];
        entry->m_strUnit = f[3];
        entry->m_fUnitWeight = static_cast<float>(ToDouble(f[4], where));
        entry->m_fBasePrice = static_cast<float>(ToDouble(f[5], where));
        entry->m_fBudgetPrice = static_cast<float>(ToDouble(f[6], where));
        entry->m_fMarketPrice = static_cast<float>(ToDouble(f[7], where));
        entry->m_fLoss = static_cast<float>(ToDouble(f[8], where));
        entry->m_nTransportCategory = ToInt(f[9], where);
        if (!vocabulary.HasCode("运输类别", entry->m_nTransportCategory))
            throw SourceError(where + ": transport category " + f[9] + " is not in 运输类别");
        entry->m_strConvUnit = f[10];
        // Only the last two figures may be blank and then count as 0; the weight, prices and loss
        // above must be given.
        entry->m_fConvRatio = ToFloatOrZero(f[11], where);
        entry->m_fConvDensity = ToFloatOrZero(f[12], where);
        node->second->m_arrZcjg.Add(entry.release());
    }
}

// The output is opened only after the whole library has been built, so an error in the sources
// leaves an existing file as it was.
void WriteMaterialsLibrary(const std::string& folder, const Vocabulary& vocabulary,
                           const std::string& outPath) {
    CZcglDoc library;
    BuildMaterialsLibrary(folder, vocabulary, library);
    StoreImage(library, outPath);
}

} // namespace lombgen
