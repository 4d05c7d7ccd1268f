// Reads arbitrary bytes as a "*.rep" file. A file that does not read is refused with a message
// the user reads in Chinese. A file that reads must answer every column-tree query, lay out its
// leaves, and write bytes that read back to a report writing the same bytes (texts and lengths
// may be stored in other forms than the ones read).
#include "app/printing/Report.h"

#include "platform/mfc/tests/ChineseMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CString refused;
    std::unique_ptr<Report> report = ReadReportBytes(data, size, &refused);
    if (!report) {
        if (!chinese_message::ReadsInChinese(refused.view()))
            std::abort();
        return 0;
    }
    // Each query indexes the whole tree: asked of every column of a long file, they would make
    // an input cost the square of its columns. Columns spread over the file answer them all.
    const size_t count = report->m_columns.size();
    const size_t step = std::max<size_t>(1, count / 8);
    for (size_t i = 0; i < count; i += step) {
        const int id = report->m_columns[i]->m_nId;
        report->GetColumnDepth(id);
        report->GetColumnWidth(id);
        report->GetColumnLeafCount(id);
    }
    report->GetMaxDepth();
    report->GetTotalWidth();
    report->RebuildLeaves();
    if (int(report->m_leaves.size()) != report->GetTotalCols())
        std::abort();
    // The whole tree laid out once: every shown column once, the leaves' widths summing up.
    const ColumnTree tree = report->IndexColumns();
    long long width = 0;
    for (int leaf : tree.leaves)
        width += tree.width[size_t(leaf)];
    if (width != tree.totalWidth || tree.shown.size() > count)
        std::abort();
    const std::vector<BYTE> written = ReportBytes(*report);
    std::unique_ptr<Report> again = ReadReportBytes(written.data(), written.size(), nullptr);
    if (!again || ReportBytes(*again) != written)
        std::abort();
    return 0;
}
