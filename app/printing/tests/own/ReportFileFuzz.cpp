// Reads arbitrary bytes as a "*.rep" file. A file that reads must answer every column-tree query,
// lay out its leaves, and write bytes that read back to a report writing the same bytes (texts
// and lengths may be stored in other forms than the ones read).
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
    std::unique_ptr<Report> again = ReadReportBytes(written.data(), written.size(), nullptr);
    if (!again || ReportBytes(*again) != written)
        std::abort();
    return 0;
}
