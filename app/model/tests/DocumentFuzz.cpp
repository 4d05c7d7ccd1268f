// Reads arbitrary bytes as each outside file of the model: a budget document, a quota library
// and a materials library. Whatever loads must store, and load again to the same image. A
// document's generated tables are checked against what they were made from and updated: a
// tower's bases per terrain and an earthwork table are in step after their update.
#include "app/model/EarthworkTables.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/GeneratedEarthworkTables.h"
#include "app/model/GeneratedTables.h"
#include "app/model/GeneratedTowerFigures.h"
#include "app/model/GeneratedWeightTables.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/model/tests/ListedTransportLookups.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

template <class T> std::vector<BYTE> Store(T& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Bytes();
}

template <class T> void Load(const BYTE* data, size_t size, T& object) {
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

template <class T> void ReadStoreRead(const uint8_t* data, size_t size) {
    std::vector<BYTE> image;
    try {
        T object;
        Load(data, size, object);
        image = Store(object);
    } catch (const CException&) {
        return;
    }

    T again;
    Load(image.data(), image.size(), again);
    if (Store(again) != image)
        std::abort();
}

// The tower's earthwork items as bytes, every figure to the bit.
std::string EarthworkImage(const gt& tower) {
    std::string image;
    for (int i = 0; i < tower.m_arrTsf.GetSize(); ++i) {
        const tsf& item = *tower.m_arrTsf[i];
        for (const void* field : {static_cast<const void*>(&item.m_nBaseCount),
                                  static_cast<const void*>(&item.m_fTotalVolume),
                                  static_cast<const void*>(&item.m_fPeakVolume)})
            image.append(static_cast<const char*>(field), 4);
    }
    return image;
}

void CheckGeneratedTables(const uint8_t* data, size_t size) {
    CLombDoc doc;
    try {
        Load(data, size, doc);
    } catch (const CException&) {
        return;
    }
    // Transport categories and component types of a system table for the checks.
    const ListedTransportLookups lookups(
        {{"塔材", 45}, {"金具", 41}, {"水泥", 61}}, 41, 1.1f, [](const CString& type) {
            return type.IsEmpty() ? 0 : 1 + int(std::hash<std::string>()(type.str()) % 7);
        });
    StaleGeneratedTables(doc, lookups);
    std::vector<const gt*> towers;
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i) {
        gt& tower = *doc.m_arrGt[i];
        towers.push_back(&tower);
        TerrainBasesReplacements(tower, doc.m_dxxsb);
        UpdateTerrainBases(tower, doc.m_dxxsb);
        if (!TerrainBasesInStep(tower))
            std::abort();
        TowerEarthworkReplacements(tower);
        UpdateTowerEarthwork(tower);
        TowerEarthworkStaleText(tower);
        // A count typed digit by digit and typed back: rows that follow it are as they were.
        const int count = tower.m_nBaseCount;
        const bool following = TowerEarthworkInStep(tower);
        const std::string before = EarthworkImage(tower);
        EarthworkFollowingBases rows(tower);
        for (int typed : {count / 10, 0, count == INT_MAX ? 1 : count + 1, count}) {
            tower.m_nBaseCount = typed;
            rows.Follow(tower);
        }
        if (following && EarthworkImage(tower) != before)
            std::abort();
    }
    for (int i = 0; i < doc.m_arrTsfb.GetSize(); ++i) {
        tsfb& table = *doc.m_arrTsfb[i];
        EarthworkTableCheck check = CheckEarthworkTable(table, doc);
        const std::vector<const gt*> held = HeldTowers(check, towers);
        TowerBlocksReplacements(table, check, held);
        RemakeTowerBlocks(table, check, held);
        check = CheckEarthworkTable(table, doc);
        EarthworkTableReplacements(table, check);
        UpdateEarthworkTable(table, check);
        if (CheckEarthworkTable(table, doc).Updatable())
            std::abort();
    }
    std::vector<clb*> materialTables;
    for (int i = 0; i < doc.m_arrClb.GetSize(); ++i)
        materialTables.push_back(doc.m_arrClb[i]);
    for (int i = 0; i < doc.m_arrZlyslb.GetSize(); ++i) {
        zlyslb& table = *doc.m_arrZlyslb[i];
        WeightTableCheck check = CheckWeightTable(table, doc, lookups);
        WeightTableTypedData(table, check, lookups);
        MaterialTablesReplacements(table, check, materialTables, lookups);
        ReplaceMaterialTables(table, check, materialTables, lookups);
        check = CheckWeightTable(table, doc, lookups);
        WeightTableReplacements(table, check, lookups);
        UpdateWeightTable(table, check, lookups);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadStoreRead<CLombDoc>(data, size);
    CheckGeneratedTables(data, size);
    ReadStoreRead<CDeglDoc>(data, size);
    ReadStoreRead<CZcglDoc>(data, size);
    return 0;
}
