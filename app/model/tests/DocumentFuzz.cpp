// Reads arbitrary bytes as each outside file of the model: a budget document, a quota library
// and a materials library. Whatever loads must store, and load again to the same image. A
// document's generated tables are checked against what they were made from and updated: a
// tower's bases per terrain and an earthwork table are in step after their update.
#include "app/model/EarthworkTables.h"
#include "app/model/GeneratedTables.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/model/tests/ListedTransportLookups.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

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
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i) {
        TerrainBasesReplacements(*doc.m_arrGt[i], doc.m_dxxsb);
        UpdateTerrainBases(*doc.m_arrGt[i], doc.m_dxxsb);
        if (!TerrainBasesInStep(*doc.m_arrGt[i]))
            std::abort();
    }
    for (int i = 0; i < doc.m_arrTsfb.GetSize(); ++i) {
        tsfb& table = *doc.m_arrTsfb[i];
        const EarthworkTableCheck check = CheckEarthworkTable(table, doc);
        EarthworkTableReplacements(table, check);
        UpdateEarthworkTable(table, check);
        if (CheckEarthworkTable(table, doc).Updatable())
            std::abort();
    }
    for (int i = 0; i < doc.m_arrZlyslb.GetSize(); ++i) {
        zlyslb& table = *doc.m_arrZlyslb[i];
        const WeightTableCheck check = CheckWeightTable(table, doc, lookups);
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
