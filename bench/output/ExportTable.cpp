// Exports a long estimate form through the report's ExportDirect, as the application does: the
// report is built through its interfaces (a title, then a grid of six columns as wide as the
// body: a code, a quota name, a unit, a quantity, a unit price, an amount and a date, the numbers
// and dates typed),
// its records come through the FetchRecord event, and the data run, the page generation passes
// and the writing of the file all count. Prints the time and the process's peak memory.
// Usage: export_table <xls|csv> <records> <file>
#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"
#include "engine/samples/LargeReport.h"

#include "fvegn30/fvegn30.h"

#include "reuse/Messages.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/gdi/Printer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

namespace {

const char* const kNames[] = {"挖填土方", "混凝土基础", "铁塔组立", "导线架设", "接地装置",
                              "绝缘子串安装", "光缆架设", "跨越架搭拆", "基础护坡", "杆塔标志牌"};
const char* const kUnits[] = {"m³", "t", "km", "基", "组"};

struct Column {
    const char* name;
    FVFieldType type;
    double width; // inches
    const char* format;
    FVTextAlign align;
};
const Column kColumns[] = {
    {"序号", fvftInteger, 0.5, "0", fvtaMiddleCenter},
    {"项目名称", fvftString, 2.1, "", fvtaMiddleLeft},
    {"单位", fvftString, 0.5, "", fvtaMiddleCenter},
    {"数量", fvftFloat, 0.9, "0.00", fvtaMiddleRight},
    {"单价", fvftCurrency, 1.1, "#,##0.00", fvtaMiddleRight},
    {"合价", fvftCurrency, 1.3, "#,##0.00", fvtaMiddleRight},
    {"日期", fvftDateTime, 1.1, "yyyy-MM-dd", fvtaMiddleCenter},
};

CY Currency(double value) {
    return CY{static_cast<LONGLONG>(std::llround(value * 10000))};
}

// A record's values: a code, a quota name, a unit, a quantity, a unit price, its amount and a day
// of 2024 (45292 is its first).
void FillRecord(fvegn::CFVRecordset& recordset, long i) {
    const double quantity = double(i % 97) * 0.25 + 1;
    const double price = double(i % 1000) * 3.5 + 12.75;
    recordset.FieldAt(0)->put_AsInteger(LONG(i + 1));
    const std::string name = std::string(kNames[i % 10]) + " " + std::to_string(i % 500);
    recordset.FieldAt(1)->put_AsString(CComBSTR(name.c_str()));
    recordset.FieldAt(2)->put_AsString(CComBSTR(kUnits[i % 5]));
    recordset.FieldAt(3)->put_AsFloat(quantity);
    recordset.FieldAt(4)->put_AsCurrency(Currency(price));
    recordset.FieldAt(5)->put_AsCurrency(Currency(quantity * price));
    recordset.FieldAt(6)->put_AsDateTime(DATE(45292 + i % 366));
}

// The form, in inches, on 8.5 x 11 inch paper with half-inch margins: a 7.5-inch body that the
// grid's columns fill.
CComPtr<fvegn::CFolvoReport> BuildReport() {
    fvegn::CFolvoReport* created = nullptr;
    CreateComObject(&created);
    CComPtr<fvegn::CFolvoReport> report;
    report.Attach(created);
    report->put_Unit(fvmuInch);
    report->put_Title(CComBSTR("送电线路安装工程预算表"));
    report->put_PrintAsDesignPaper(TRUE);
    report->put_DesignPaperWidth(8.5);
    report->put_DesignPaperLength(11);
    for (auto put : {&IFolvoReport::put_DesignLeftMargin, &IFolvoReport::put_DesignRightMargin,
                     &IFolvoReport::put_DesignTopMargin, &IFolvoReport::put_DesignBottomMargin})
        (report.p->*put)(0.5);
    CComPtr<IFVFont> font;
    report->get_Font(&font);
    font->put_Name(CComBSTR("宋体"));
    font->put_Point(9);

    CComPtr<IFVReportHeader> header;
    report->InsertReportHeader(&header);
    header->put_Height(0.5);
    CComPtr<IFVControls> controls;
    header->get_Controls(&controls);
    CComPtr<IFVControl> title;
    controls->Add(fvctStaticBox, &title);
    title->SetBounds(0, 0.1, 7.5, 0.4);
    CComPtr<IFVStaticBox> titleBox;
    title->get_AsStaticBox(&titleBox);
    titleBox->put_Text(CComBSTR("110kV 送电线路工程 安装工程预算表"));
    titleBox->put_TextAlign(fvtaMiddleCenter);

    CComPtr<IFVDetailGrid> grid;
    report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    for (const Column& c : kColumns) {
        CComPtr<IFVField> field;
        recordset->AddField(CComBSTR(c.name), c.type, &field);
        if (*c.format)
            field->put_Format(CComBSTR(c.format));
        CComPtr<IFVColumn> column;
        grid->AddColumn(CComBSTR(c.name), CComBSTR(c.name), CComBSTR(c.name), c.width, &column);
        CComPtr<IFVColumnContentCell> cell;
        column->get_ContentCell(&cell);
        cell->put_TextAlign(c.align);
    }
    CComPtr<IFVColumnContent> content;
    grid->get_ColumnContent(&content);
    content->put_Height(0.22);
    CComPtr<IFVColumnTitle> columnTitle;
    grid->get_ColumnTitle(&columnTitle);
    columnTitle->put_Height(0.3);
    return report;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "xls") != 0 && std::strcmp(argv[1], "csv") != 0)) {
        std::fprintf(stderr, "usage: export_table <xls|csv> <records> <file>\n");
        return 2;
    }
    const bool xls = std::strcmp(argv[1], "xls") == 0;
    gdi::SetCupsEnabled(false);
    FVReuse::SetMessageBoxHandler([](const CString& text, const CString&, UINT) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    });

    const auto start = std::chrono::steady_clock::now();
    CComPtr<fvegn::CFolvoReport> report = BuildReport();
    CComPtr<fvegn::samples::RecordSupplier> supplier;
    CreateComObject(&supplier);
    supplier->report = report;
    supplier->records = std::atol(argv[2]);
    supplier->fill = FillRecord;
    CComPtr<IConnectionPoint> point;
    report->FindConnectionPoint(DIID__IFolvoReportEvents, &point);
    DWORD cookie = 0;
    point->Advise(static_cast<IDispatch*>(supplier.p), &cookie);
    const HRESULT hr = report->ExportDirect(xls ? fvetXLS : fvetCSV, CComBSTR(argv[3]), FALSE);
    point->Unadvise(cookie);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %ld records: %.3f s, peak memory %.1f MB\n", argv[1], supplier->records,
                seconds, double(usage.ru_maxrss) / 1024);
    return SUCCEEDED(hr) ? 0 : 1;
}
