// An estimate whose tables stand elsewhere than another's: its fee tables, material tables and
// terrain rows in reverse order, each table under the id (each row at the place) of the one it
// changed places with, and every link of its items and quota rows following its table. It
// computes the same figures as before, while a link kept by number would name another table.
#pragma once

#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <map>
#include <string>
#include <vector>

namespace rearranged {

// Reverses the tables; old id -> new id.
template <class Table> std::map<int, int> ReverseTables(CTypedPtrArray<CObArray, Table*>& tables) {
    const int count = tables.GetSize();
    std::vector<Table*> order;
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        order.push_back(tables[count - 1 - i]);
        ids.push_back(tables[i]->m_nId);
    }
    std::map<int, int> moved;
    for (int i = 0; i < count; ++i) {
        moved[order[size_t(i)]->m_nId] = ids[size_t(i)];
        order[size_t(i)]->m_nId = ids[size_t(i)];
        tables[i] = order[size_t(i)];
    }
    return moved;
}

inline void FollowItems(xms& items, const std::map<int, int>& fees,
                        const std::map<int, int>& materials, int terrainRows) {
    for (int i = 0; i < items.GetSize(); ++i) {
        xm& item = *items.GetAt(i);
        if (auto fee = fees.find(item.m_nQfbId); fee != fees.end())
            item.m_nQfbId = fee->second;
        if (auto material = materials.find(item.m_nClbId); material != materials.end())
            item.m_nClbId = material->second;
        for (int r = 0; r < item.m_arrDe.GetSize(); ++r) {
            int& row = item.m_arrDe[r]->m_nTerrainRow;
            if (row >= 1 && row <= terrainRows)
                row = terrainRows + 1 - row;
        }
        FollowItems(item.m_xms, fees, materials, terrainRows);
    }
}

inline void RearrangeTables(CLombDoc& doc) {
    const std::map<int, int> fees = ReverseTables(doc.m_arrQfb);
    const std::map<int, int> materials = ReverseTables(doc.m_arrClb);
    auto& rows = doc.m_dxxsb.m_arrDxxs;
    const int terrainRows = rows.GetSize();
    for (int i = 0; i < terrainRows / 2; ++i) {
        dxxs* first = rows[i];
        rows[i] = rows[terrainRows - 1 - i];
        rows[terrainRows - 1 - i] = first;
    }
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k)
        FollowItems(doc.m_arrZxm[k]->m_xms, fees, materials, terrainRows);
}

// The estimate written as a budget document file.
inline void WriteEstimate(CLombDoc& doc, const std::string& path) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = &doc;
    doc.Serialize(ar);
    ar.Close();
    file.Close();
}

} // namespace rearranged
