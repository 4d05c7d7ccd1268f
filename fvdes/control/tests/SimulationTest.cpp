// The simulated preview's sample records: group fields in runs, the same records on every run,
// free values sometimes unset, nothing without a detail grid, the host's own random sequence
// untouched; an engine that makes no report ending either action with a message; and dialog 267
// passing a negative margin to the display viewer.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/Simulation.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Variant.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace fvdestest {
namespace {

using namespace fvdes;

// Fields of every kind, and two group levels: the first by two fields and a name of no field.
const char* const kSampleGrid =
    "Object DetailGrid\n"
    "Object Recordset\nItems Field\n"
    "Item\nName='Dept'\nEnd\n"
    "Item\nName='Kind'\nType=Integer\nEnd\n"
    "Item\nName='Team'\nType=Float\nEnd\n"
    "Item\nName='Text'\nEnd\n"
    "Item\nName='Count'\nType=Integer\nEnd\n"
    "Item\nName='Amount'\nType=Float\nEnd\n"
    "Item\nName='Price'\nType=Currency\nEnd\n"
    "Item\nName='Done'\nType=Boolean\nEnd\n"
    "Item\nName='When'\nType=DateTime\nEnd\n"
    "End\nEnd\n"
    "Items Group\n"
    "Item\nName='G1'\nByFields='Dept;Nowhere;Kind'\nEnd\n"
    "Item\nName='G2'\nByFields='Team'\nEnd\n"
    "End\n"
    "End\n";

using SampleRecord = std::map<std::string, std::string>; // field name -> text ("" when unset)

// The field values of every record as the recordset posts it (outside a data run the engine
// keeps no records, but it announces each post).
class PostedRecordsSink : public CDispatchSink {
public:
    PostedRecordsSink() : CDispatchSink(DIID__IFolvoReportEvents) {}
    IFolvoReport* report = nullptr;
    std::vector<SampleRecord> records;

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS*) override {
        if (member == DISPID_FVREPORT_BEFOREPOSTRECORD)
            records.push_back(CurrentRecord());
        return S_OK;
    }

private:
    SampleRecord CurrentRecord() {
        SampleRecord record;
        CComPtr<IFVDetailGrid> grid;
        report->get_DetailGrid(&grid);
        CComPtr<IFVRecordset> recordset;
        grid->get_Recordset(&recordset);
        CComPtr<IFVFields> fields;
        recordset->get_Fields(&fields);
        LONG count = 0;
        fields->get_Count(&count);
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IFVField> field;
            fields->get_Item(CComVariant(i), &field);
            CComBSTR name;
            field->get_Name(&name);
            BOOL isNull = FALSE;
            field->get_IsNull(&isNull);
            CComBSTR text;
            if (!isNull)
                field->get_AsString(&text);
            record[std::string(name.view())] = isNull ? "" : "=" + std::string(text.view());
        }
        return record;
    }
};

std::vector<SampleRecord> SampleRun(DATE now) {
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(kSampleGrid));
    PostedRecordsSink* created = nullptr;
    CreateComObject(&created);
    CComPtr<PostedRecordsSink> sink;
    sink.Attach(created);
    sink->report = report;
    CComPtr<IConnectionPointContainer> container;
    report->QueryInterface(&container);
    CComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(DIID__IFolvoReportEvents, &point);
    DWORD cookie = 0;
    point->Advise(static_cast<IDispatch*>(sink.p), &cookie);
    AppendSampleRecords(report, now);
    point->Unadvise(cookie);
    return sink->records;
}

TEST(SimulatedRecords, GroupRunsAndFreeValues) {
    const std::vector<SampleRecord> records = SampleRun(46000.25);
    ASSERT_EQ(records.size(), static_cast<size_t>(kSampleRecordCount));
    // Group fields always have a value; the outer field changes only with the inner ones, and
    // keeps its value for a multiple of its multiplier (3: Dept, Kind, Team).
    int run = 1;
    for (size_t r = 1; r < records.size(); ++r) {
        const SampleRecord& a = records[r - 1];
        const SampleRecord& b = records[r];
        for (const char* name : {"Dept", "Kind", "Team"})
            EXPECT_FALSE(b.at(name).empty()) << name;
        if (a.at("Dept") != b.at("Dept")) {
            EXPECT_NE(a.at("Kind"), b.at("Kind")) << r;
            EXPECT_NE(a.at("Team"), b.at("Team")) << r;
            EXPECT_EQ(run % 3, 0) << r;
            run = 1;
        } else {
            ++run;
        }
    }
    EXPECT_EQ(records[0].at("Dept"), "=Dept 1");
    EXPECT_EQ(records[0].at("Kind"), "=1");
    // About one free value in twenty is left unset.
    int unset = 0;
    int values = 0;
    for (const SampleRecord& record : records)
        for (const char* name : {"Text", "Count", "Amount", "Price", "Done", "When"}) {
            ++values;
            unset += record.at(name).empty() ? 1 : 0;
        }
    EXPECT_GT(unset, values / 50);
    EXPECT_LT(unset, values / 10);
}

TEST(SimulatedRecords, SameRecordsOnASecondRunDatesAside) {
    std::vector<SampleRecord> first = SampleRun(46000.25);
    std::vector<SampleRecord> second = SampleRun(46003.75);
    ASSERT_EQ(first.size(), second.size());
    int datesDiffer = 0;
    for (size_t r = 0; r < first.size(); ++r) {
        if (first[r].at("When") != second[r].at("When"))
            ++datesDiffer;
        first[r].erase("When");
        second[r].erase("When");
        EXPECT_EQ(first[r], second[r]) << r;
    }
    EXPECT_GT(datesDiffer, 0);
}

// The host's pseudo-random sequence is not disturbed by a simulation in between.
TEST(SimulatedRecords, HostRandomSequenceUntouched) {
    std::srand(4711);
    const int a = std::rand();
    const int b = std::rand();
    std::srand(4711);
    EXPECT_EQ(std::rand(), a);
    SampleRun(46000.0);
    EXPECT_EQ(std::rand(), b);
}

// A design without a detail grid previews with no records: the sink sets the end flag and adds
// nothing.
TEST(SimulatedRecords, NoDetailGridGivesNoRecordsAndTheEndFlag) {
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(""));
    CFVSimulationSink* created = nullptr;
    CreateComObject(&created);
    CComPtr<CFVSimulationSink> sink;
    sink.Attach(created);
    ASSERT_EQ(sink->Advise(report), S_OK);
    VARIANT_BOOL end = FALSE;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BYREF | VT_BOOL;
    argument.pboolVal = &end;
    DISPPARAMS params{&argument, nullptr, 1, 0};
    EXPECT_EQ(sink->Invoke(DISPID_FVREPORT_FETCHRECORD, IID_NULL, 0, 0, &params, nullptr,
                           nullptr, nullptr),
              S_OK);
    EXPECT_TRUE(end);
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    EXPECT_EQ(grid, nullptr);
    sink->Unadvise();
}

// The action's whole road: a design without a detail grid previews (the engine's preview comes
// up) with no records and no message; the designed report is not touched.
TEST(SimulatedPreview, DesignWithoutDetailGridPreviewsWithoutError) {
    ui::TestDriver driver;
    DesignerFixture fixture;
    fixture.Attach(ReportText("Items Section\n" +
                              SectionText("ReportHeader", "Height=2\n",
                                          ControlText("StaticBox", "Name='S1'\nText='Total'\n")) +
                              "End\n"));
    const std::string before = TemplateOf(fixture.Report());
    bool shown = false;
    driver.WhenStalled([&] {
        HWND preview = GetActiveWindow();
        shown = preview != nullptr;
        EndDialog(preview, IDCANCEL);
    });
    ASSERT_TRUE(fixture.Core().IsActionEnabled(fvdaReportSimulatePreview));
    fixture.Core().DoAction(fvdaReportSimulatePreview);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(TemplateOf(fixture.Report()), before);
}

// The engine's report class refusing every creation, as an engine short of memory does.
class CReportClassThatRefuses : public CUnknownImpl<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override {
        if (object)
            *object = nullptr;
        return E_OUTOFMEMORY;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// While it lives, engine reports cannot be made.
class ScopedEngineReportRefusal {
public:
    ScopedEngineReportRefusal() {
        CComPtr<CReportClassThatRefuses> refusing;
        CreateComObject(&refusing);
        EXPECT_EQ(CoRegisterClassObject(CLSID_FolvoReport, refusing->GetUnknown(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
    }
    ~ScopedEngineReportRefusal() { CoRevokeClassObject(m_cookie); }
    ScopedEngineReportRefusal(const ScopedEngineReportRefusal&) = delete;
    ScopedEngineReportRefusal& operator=(const ScopedEngineReportRefusal&) = delete;

private:
    DWORD m_cookie = 0;
};

// Without a report to show, either action ends at once and says why; nothing opens and the
// designed report is not touched.
TEST(SimulatedPreview, AnEngineThatMakesNoReportEndsTheActionWithAMessage) {
    ui::TestDriver driver;
    DesignerFixture fixture;
    fixture.Attach(ReportText(kSampleGrid));
    const std::string before = TemplateOf(fixture.Report());
    for (FVDesignerAction action : {fvdaReportSimulatePreview, fvdaReportSimulateDisplay}) {
        SCOPED_TRACE(action);
        const size_t boxes = driver.MessageBoxes().size();
        {
            const ScopedEngineReportRefusal refusal;
            ASSERT_TRUE(fixture.Core().IsActionEnabled(action));
            fixture.Core().DoAction(action);
        }
        for (HWND window : ui::TopLevelWindows())
            EXPECT_FALSE(IsWindowVisible(window)) << ui::GetWindowText(window).str();
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(driver.MessageBoxes()[boxes].text, "未能创建报表对象，报表设计器不能使用。");
        EXPECT_EQ(driver.MessageBoxes()[boxes].caption, "FolvoReport");
        EXPECT_EQ(TemplateOf(fixture.Report()), before);
    }
}

TEST(SimulatedDisplay, MarginEditPassesNegativeGaps) {
    ui::TestDriver driver;
    CComPtr<IFolvoReport> report = ReportFromTemplate(ReportText(kSampleGrid));
    std::vector<SHORT> gaps;
    bool viewerFound = false;
    driver.WhenStalled([&] {
        HWND dialog = GetActiveWindow();
        IFVDisplayViewer* viewer = SimulatedDisplayViewer(dialog);
        viewerFound = viewer != nullptr;
        if (viewer) {
            SetDlgItemText(dialog, IDC_SIM_GAP, "-7");
            for (auto get : {&IFVDisplayViewer::get_LeftGap, &IFVDisplayViewer::get_RightGap,
                             &IFVDisplayViewer::get_TopGap, &IFVDisplayViewer::get_BottomGap}) {
                SHORT gap = 0;
                (viewer->*get)(&gap);
                gaps.push_back(gap);
            }
        }
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(RunSimulatedDisplayDialog(report), IDOK);
    EXPECT_TRUE(viewerFound);
    EXPECT_EQ(gaps, (std::vector<SHORT>{-7, -7, -7, -7}));
}

} // namespace
} // namespace fvdestest
