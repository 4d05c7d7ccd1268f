// Reads arbitrary bytes as an earthwork table file "*.tfb", as a tower's import and a table's
// append do: what reads must store and read again to the same image; every cell of every item
// stored with typed texts must keep the volumes finite; and the items moved into a tower (as the
// import does) are freed once, by the tower.
#include "app/common/tests/PayloadSupport.h"
#include "app/editors/EarthworkRules.h"
#include "app/model/EarthworkTables.h"
#include "app/model/SideFiles.h"
#include "app/model/Towers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

using payloadtest::ImageOf;

namespace {

void RequireFiniteVolumes(const tsf& item) {
    if (!std::isfinite(item.m_fPitVolume) || !std::isfinite(item.m_fBaseVolume) ||
        !std::isfinite(item.m_fTotalVolume))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsfb table;
    try {
        ReadSideImage(data, size, table);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const std::string image = ImageOf(table);
    tsfb again;
    ReadSideImage(reinterpret_cast<const BYTE*>(image.data()), image.size(), again);
    if (ImageOf(again) != image)
        std::abort();

    gt tower;
    tower.m_strType = "双杆(带拉线)";
    for (int i = 0; i < table.m_arrTsf.GetSize() && i < 64; ++i) {
        tsf& item = *table.m_arrTsf[i];
        const bool finiteBefore = RecalcEarthworkVolumes(item);
        for (int col = 1; col < kEarthworkColumnCount; ++col)
            for (const char* typed : {"1e38", "3000000000", "-2.5", "电杆坑", ""}) {
                const EarthworkEdit edit = StoreEarthworkCell(item, col, typed, &tower);
                if (finiteBefore && edit.stored)
                    RequireFiniteVolumes(item);
            }
        ApplyVolumeTypeDefaults(item, nullptr);
    }
    tower.m_arrTsf.Append(table.m_arrTsf);
    table.m_arrTsf.RemoveAll();
    return 0;
}
