// Reads arbitrary bytes as a summary budget exchange file, as an import does: what reads must
// store and read again to the same records, and the copies a document takes in must store too.
#include "app/common/tests/PayloadSupport.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/views/SummaryBudgetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using payloadtest::ImageOf;

namespace {

// The records' images, each through an archive of its own.
std::string RecordImages(const SubProjectRecords& records) {
    std::string images;
    for (const auto& record : records)
        images += ImageOf(*record);
    return images;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SubProjectRecords records;
    try {
        records = ReadSummaryBudgetImage(data, size);
    } catch (const CException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::vector<zxm*> all;
    for (const auto& record : records)
        all.push_back(record.get());
    CMemFile stored;
    StoreSummaryBudget(stored, all);
    const std::vector<BYTE> bytes = stored.Bytes();
    const SubProjectRecords again = ReadSummaryBudgetImage(bytes.data(), bytes.size());
    if (again.size() != records.size() || RecordImages(again) != RecordImages(records))
        std::abort();
    CLombDoc doc;
    ArrivingWork arriving = ArrivingWork::FromFile(doc);
    for (const auto& record : records)
        ImageOf(*MakeImportedSubProject(doc, *record, arriving));
    arriving.ClearedText();
    return 0;
}
