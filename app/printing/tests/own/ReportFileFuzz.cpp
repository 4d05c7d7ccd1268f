// Reads arbitrary bytes as a "*.rep" file. A file that reads must answer every column-tree query,
// lay out its leaves and write back to the same bytes it was read from, up to its end.
#include "app/printing/Report.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Report> report = ReadReportBytes(data, size, nullptr);
    if (!report)
        return 0;
    for (const auto& column : report->m_columns) {
        report->GetColumnDepth(column->m_nId);
        report->GetColumnWidth(column->m_nId);
        report->GetColumnLeafCount(column->m_nId);
    }
    report->GetMaxDepth();
    report->GetTotalWidth();
    report->RebuildLeaves();
    if (int(report->m_leaves.size()) != report->GetTotalCols())
        std::abort();
    const std::vector<BYTE> written = ReportBytes(*report);
    if (written.size() > size || !std::equal(written.begin(), written.end(), data))
        std::abort();
    return 0;
}
