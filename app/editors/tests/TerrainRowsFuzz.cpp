// Reads arbitrary bytes as a terrain coefficient file "*.dxb", as the terrain view's import does:
// a file of fewer rows than the built-in ones leaves the table as it was; the import's question
// names what the rows would write over of a table, and nothing of a table holding the same rows;
// rows that read show every cell and take typed texts, and the table's rows write and read again
// to the same bytes.
#include "app/editors/TerrainRules.h"
#include "app/model/TerrainTable.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// The table's rows as the side file holds them.
std::string TerrainRowsImage(dxxsb& table) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        table.SerializeRows(ar);
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Detach();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    dxxsb table;
    table.AddRow("一", "平地", {});
    bool read = false;
    try {
        CMemFile file(data, UINT(size));
        read = ReadTerrainRows(file, table);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!read) {
        if (table.m_arrDxxs.GetSize() != 1)
            std::abort();
        return 0;
    }
    if (table.m_arrDxxs.GetSize() < kBuiltInTerrainRows)
        std::abort();
    const std::string image = TerrainRowsImage(table);
    dxxsb again;
    CMemFile copy(reinterpret_cast<const BYTE*>(image.data()), UINT(image.size()));
    if (!ReadTerrainRows(copy, again) || TerrainRowsImage(again) != image)
        std::abort();
    dxxsb held;
    held.AddRow("一", "平地", {10, 0, 0, 0, 0});
    held.AddRow("", "", {});
    (void)TerrainImportQuestion({}, TerrainImportLosses(held, table));
    if (!TerrainImportLosses(again, table).empty())
        std::abort();
    for (int i = 0; i < table.m_arrDxxs.GetSize() && i < 64; ++i) {
        dxxs& row = *table.m_arrDxxs[i];
        for (int col = 0; col < kTerrainColumnCount; ++col) {
            (void)TerrainCellText(row, col);
            CString shown;
            for (const char* typed : {"3000000000", "1e39", "12.6", "x"})
                StoreTerrainCell(row, col, typed, shown);
            (void)TerrainComputedAfterEdit(row, col);
        }
    }
    return 0;
}
