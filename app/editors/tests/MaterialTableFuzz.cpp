// Reads arbitrary bytes as a material table file "*.zcb", as an import or an append does: what
// reads must store and read again to the same image, and every line operation of the editors on
// it (a drop into a table of three columns, a drag carrier, inserts, moves, deletes, the append
// into a component and into another table) must keep each column at one value per line.
#include "app/common/tests/PayloadSupport.h"
#include "app/editors/MaterialLineRules.h"
#include "app/model/MaterialTables.h"
#include "app/model/SideFiles.h"
#include "app/model/Towers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

using payloadtest::ImageOf;

namespace {

void RequireParallelColumns(const clb& table) {
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        if (table.m_arrDjl[c]->m_arrValues.GetSize() != table.m_arrZzcl.GetSize())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clb table;
    try {
        ReadSideImage(data, size, table);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    RequireParallelColumns(table);
    const std::string image = ImageOf(table);
    clb again;
    ReadSideImage(reinterpret_cast<const BYTE*>(image.data()), image.size(), again);
    if (ImageOf(again) != image)
        std::abort();

    clb target;
    for (int c = 0; c < 3; ++c)
        target.m_arrDjl.Add(new djl);
    InsertMaterialLine(target, -1);
    DropMaterialLines(target, table, 0, nullptr);
    RequireParallelColumns(target);
    const int count = table.m_arrZzcl.GetSize();
    if (count > 0) {
        std::unique_ptr<clb> carrier = MaterialLinesCarrier(table, 0, count - 1);
        RequireParallelColumns(*carrier);
        const RowBlock own{0, count / 2};
        DropMaterialLines(table, *carrier, -2, &own);
        MoveMaterialLine(table, 0, count - 1);
        CopyMaterialLine(table, count - 1);
        DeleteMaterialLine(table, 0);
        RequireParallelColumns(table);
    }
    table.CalcExtraQuantity(-1);
    table.CalcTotals();
    gj component;
    component.AppendTableMaterials(table);
    target.AppendTable(table);
    RequireParallelColumns(target);
    return 0;
}
