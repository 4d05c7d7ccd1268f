// Writes an estimate table of many records through the XLS or CSV exporter, as an export run
// hands it over: a title, the grid's column titles, then one grid row per record (a code, a quota
// name, a unit, a quantity, a unit price and an amount, the numbers typed), and prints the
// export's time and the process's peak memory.
#include "engine/output/tests/ExportDriver.h"

#include "reuse/NumberFormat.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

using namespace exporttest;

namespace {

const char* const kNames[] = {"挖填土方", "混凝土基础", "铁塔组立", "导线架设", "接地装置",
                              "绝缘子串安装", "光缆架设", "跨越架搭拆", "基础护坡", "杆塔标志牌"};
const char* const kUnits[] = {"m³", "t", "km", "基", "组"};

// An amount as the report shows it: thousands separators, two decimals.
CString Money(double value) {
    static const FVReuse::CFVNumberFormat format = [] {
        FVReuse::CFVNumberFormat f;
        f.Parse("#,##0.00");
        return f;
    }();
    return format.Format(value);
}

FakeControl Field(IFont* font, FVFieldType type, FVTextAlign align) {
    FakeControl control;
    control.type = fvctFieldBox;
    control.dataType = type;
    control.font = font;
    control.align = align;
    control.dock = fvdsFill;
    return control;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "xls") != 0 && std::strcmp(argv[1], "csv") != 0)) {
        std::fprintf(stderr, "usage: export_table <xls|csv> <rows> <file>\n");
        return 2;
    }
    const bool xls = std::strcmp(argv[1], "xls") == 0;
    const long rows = std::atol(argv[2]);

    CComPtr<IFont> font = MakeFont("宋体", 9);
    CComPtr<IFont> titleFont = MakeFont("黑体", 16, true);
    ExportDocument document;
    document.reportFont = font;
    document.gridFont = font;
    const int widths[] = {60, 200, 50, 90, 100, 120};
    int x = 0;
    document.edges.push_back({0, 0, fvcekFirstGridColumn});
    for (int c = 0; c < 6; ++c) {
        x += widths[c];
        document.edges.push_back({x, c + 1, c == 5 ? fvcekGridRight : fvcekGridColumn});
    }

    FakeSection report;
    FakeSection grid;
    grid.grid = true;
    grid.lines = {true, true, 0};
    FakeControl title;
    title.text = "110kV送电线路工程 安装工程预算表";
    title.font = titleFont;
    title.align = fvtaMiddleCenter;
    const TableSection titleSection{&report, RowKind::report, {36}, {{&title, 0, 0, 1, 6}}};
    const char* captions[] = {"序号", "项目名称", "单位", "数量", "单价", "合价"};
    std::vector<FakeControl> headings(6);
    TableSection headingSection{&grid, RowKind::grid, {24}, {}};
    for (int c = 0; c < 6; ++c) {
        headings[size_t(c)].text = captions[c];
        headings[size_t(c)].font = font;
        headings[size_t(c)].align = fvtaMiddleCenter;
        headingSection.cells.push_back({&headings[size_t(c)], 0, c});
    }
    // One set of controls shows every record, as the control layouts of a run do.
    FakeControl code = Field(font, fvftInteger, fvtaMiddleCenter);
    FakeControl name = Field(font, fvftString, fvtaMiddleLeft);
    FakeControl unit = Field(font, fvftString, fvtaMiddleCenter);
    FakeControl quantity = Field(font, fvftFloat, fvtaMiddleRight);
    FakeControl price = Field(font, fvftCurrency, fvtaMiddleRight);
    FakeControl amount = Field(font, fvftCurrency, fvtaMiddleRight);
    const TableSection record{&grid, RowKind::grid, {20},
                              {{&code, 0, 0}, {&name, 0, 1}, {&unit, 0, 2},
                               {&quantity, 0, 3}, {&price, 0, 4}, {&amount, 0, 5}}};

    CComPtr<IFVExportOption> option = MakeOption(xls ? fvetXLS : fvetCSV, argv[3]);
    const auto start = std::chrono::steady_clock::now();
    ExportRun run(option, document);
    run.Prepare({&titleSection, &headingSection, &record}, nullptr);
    run.Run({Step::section, &titleSection});
    run.Run({Step::beginGrid, nullptr});
    run.Run({Step::section, &headingSection});
    for (long i = 0; i < rows; ++i) {
        const double q = double(i % 97) * 0.25 + 1;
        const double p = double(i % 1000) * 3.5 + 12.75;
        code.text = std::to_string(i + 1).c_str();
        code.value = CComVariant(LONG(i + 1));
        name.text = (std::string(kNames[i % 10]) + " " + std::to_string(i % 500)).c_str();
        unit.text = kUnits[i % 5];
        quantity.value = CComVariant(q);
        quantity.text = Money(q);
        price.value = CComVariant(p);
        price.text = Money(p);
        amount.value = CComVariant(q * p);
        amount.text = Money(q * p);
        run.Run({Step::section, &record});
    }
    run.Run({Step::endGrid, nullptr});
    run.Finish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %ld rows: %.3f s, peak memory %.1f MB\n", argv[1], rows, seconds,
                double(usage.ru_maxrss) / 1024);
    return 0;
}
