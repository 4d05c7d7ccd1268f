// The large estimate form that the benchmarks print and the viewers' demo shows: 9 columns of
// Chinese text and figures, one group level (a sub-project every 48 records, with a header and a
// footer with its total), a page header with the title and "page n of m", on A4. Records come
// through the FetchRecord event as the application supplies them.
#pragma once

#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"

#include "fvegn30/fvegn30.h"

#include "platform/com/ConnectionPoint.h"

#include <cstdio>
#include <functional>
#include <string>

namespace fvegn::samples {

inline const char* const kColumns[9] = {"序号", "项目名称", "单位",   "数量", "单价",
                                        "合价", "人工费",   "材料费", "分部"};

// The record's values, in column order.
inline void RecordValues(long record, std::string (&values)[9]) {
    const long part = record / 48;
    values[0] = std::to_string(record + 1);
    values[1] = "铁塔组立 " + std::to_string(record % 97) + " 号";
    values[2] = record % 3 ? "基" : "吨";
    values[3] = std::to_string(record % 17 + 1) + ".000";
    values[4] = std::to_string(1200 + record % 250) + ".50";
    values[5] = std::to_string((record % 17 + 1) * (1200 + record % 250)) + ".00";
    values[6] = std::to_string(300 + record % 71) + ".25";
    values[7] = std::to_string(800 + record % 113) + ".75";
    values[8] = "第" + std::to_string(part + 1) + "分部";
}

// Appends and posts the records in the one FetchRecord call, as the application's event sink
// does; fill sets the fields of a record (by default the large form's values, as texts).
class RecordSupplier : public CDispatchSink {
public:
    RecordSupplier() : CDispatchSink(DIID__IFolvoReportEvents) {}
    fvegn::CFolvoReport* report = nullptr;
    long records = 0;
    std::function<void(fvegn::CFVRecordset& recordset, long record)> fill =
        [](fvegn::CFVRecordset& recordset, long record) {
            std::string values[9];
            RecordValues(record, values);
            for (size_t i = 0; i < 9; ++i)
                recordset.FieldAt(i)->put_AsString(CComBSTR(values[i].c_str()));
        };

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS*) override {
        fvegn::CFVRecordset* recordset = report->Recordset();
        if (member != DISPID_FVREPORT_FETCHRECORD || !recordset)
            return S_OK;
        for (long record = 0; record < records; ++record) {
            recordset->Append();
            fill(*recordset, record);
            recordset->Post();
        }
        return S_OK;
    }
};

inline CComPtr<IFVControl> AddBox(IFVSection* section, FVControlType type, double left,
                                  double width) {
    CComPtr<IFVControls> controls;
    section->get_Controls(&controls);
    CComPtr<IFVControl> control;
    controls->Add(type, &control);
    control->SetBounds(left, 0.1, left + width, 0.6);
    return control;
}

// The report, in centimetres, with its records supplier advised.
class LargeReport {
public:
    explicit LargeReport(long records) {
        fvegn::CFolvoReport* created = nullptr;
        CreateComObject(&created);
        report.Attach(created);
        report->put_Title(CComBSTR("送电线路安装工程预算表"));

        CComPtr<IFVPageHeader> header;
        report->InsertPageHeader(&header);
        header->put_Height(1.2);
        CComPtr<IFVStaticBox> title;
        AddBox(header, fvctStaticBox, 0, 10)->get_AsStaticBox(&title);
        title->put_Text(CComBSTR("送电线路安装工程预算表"));
        CComPtr<IFVMemoBox> pageOf;
        AddBox(header, fvctMemoBox, 11, 5)->get_AsMemoBox(&pageOf);
        pageOf->put_Text(
            CComBSTR("第[#SystemVar(PageNumber):0#]页 共[#SystemVar(PageCount):0#]页"));

        CComPtr<IFVDetailGrid> grid;
        report->InsertDetailGrid(&grid);
        CComPtr<IFVRecordset> recordset;
        grid->get_Recordset(&recordset);
        for (const char* name : kColumns) {
            CComPtr<IFVField> field;
            recordset->AddField(CComBSTR(name), fvftString, &field);
            grid->AddColumn(CComBSTR(name), CComBSTR(name), CComBSTR(name),
                            name == kColumns[1] ? 3.2 : 1.6, nullptr);
        }
        CComPtr<IFVColumnContent> content;
        grid->get_ColumnContent(&content);
        content->put_Height(0.5);
        CComPtr<IFVColumnTitle> columnTitle;
        grid->get_ColumnTitle(&columnTitle);
        columnTitle->put_RepeatStyle(fvrsOnPage);

        CComPtr<IFVGroups> groups;
        grid->get_Groups(&groups);
        CComPtr<IFVGroup> group;
        groups->Add(&group);
        group->put_ByFields(CComBSTR("分部"));
        CComPtr<IFVGroupHeader> groupHeader;
        group->get_Header(&groupHeader);
        groupHeader->put_Height(0.6);
        CComPtr<IFVFieldBox> part;
        AddBox(groupHeader, fvctFieldBox, 0, 6)->get_AsFieldBox(&part);
        part->put_DataField(CComBSTR("分部"));
        CComPtr<IFVGroupFooter> groupFooter;
        group->get_Footer(&groupFooter);
        groupFooter->put_Height(0.6);
        CComPtr<IFVMemoBox> total;
        AddBox(groupFooter, fvctMemoBox, 0, 10)->get_AsMemoBox(&total);
        total->put_Text(CComBSTR("[#分部#] 小计：[#Sum(合价):0.00#] 元"));

        CreateComObject(&supplier);
        supplier->report = report;
        supplier->records = records;
        report->FindConnectionPoint(DIID__IFolvoReportEvents, &point);
        point->Advise(static_cast<IDispatch*>(supplier.p), &cookie);
    }
    ~LargeReport() { point->Unadvise(cookie); }
    LargeReport(const LargeReport&) = delete;
    LargeReport& operator=(const LargeReport&) = delete;

    // The same table as CSV (UTF-8), one line per record after the column names.
    static bool WriteCsv(const char* path, long records) {
        FILE* file = std::fopen(path, "wb");
        if (!file)
            return false;
        std::string line;
        for (size_t i = 0; i < 9; ++i)
            line += std::string(i ? "," : "") + kColumns[i];
        std::fprintf(file, "%s\n", line.c_str());
        std::string values[9];
        for (long record = 0; record < records; ++record) {
            RecordValues(record, values);
            line.clear();
            for (size_t i = 0; i < 9; ++i)
                line += (i ? "," : "") + values[i];
            std::fprintf(file, "%s\n", line.c_str());
        }
        return std::fclose(file) == 0;
    }

    CComPtr<fvegn::CFolvoReport> report;
    CComPtr<RecordSupplier> supplier;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
};

} // namespace fvegn::samples
