// Reads arbitrary bytes as a tower component file "*.gjk", as an import or an append does: what
// reads must store and read again to the same image, and its lines must append to another
// component, to a material table (one column, one value per line) and take the concrete lines.
#include "app/common/tests/PayloadSupport.h"
#include "app/editors/TowerRules.h"
#include "app/model/MaterialTables.h"
#include "app/model/SideFiles.h"
#include "app/model/Towers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

using payloadtest::ImageOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gj component;
    try {
        ReadSideImage(data, size, component);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const std::string image = ImageOf(component);
    gj again;
    ReadSideImage(reinterpret_cast<const BYTE*>(image.data()), image.size(), again);
    if (ImageOf(again) != image)
        std::abort();

    gj target;
    target.AppendComponentMaterials(component);
    if (target.m_arrZzcl.GetSize() != component.m_arrZzcl.GetSize())
        std::abort();
    clb table;
    table.AppendComponent(component);
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        if (table.m_arrDjl[c]->m_arrValues.GetSize() != table.m_arrZzcl.GetSize())
            std::abort();
    ConcreteMortarFigures figures;
    figures.concreteVolume = 1;
    figures.haulWater = true;
    AppendConcreteMortarLines(again, figures);
    for (int col = 0; col <= 10 && again.m_arrZzcl.GetSize() > 0; ++col)
        ComponentLineCellText(*again.m_arrZzcl[0], col);
    return 0;
}
