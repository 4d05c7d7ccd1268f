// What an open data run refuses: loading a template and Clear, except from the Initialize
// event's handler.
#include "engine/model/FolvoReport.h"

#include "reuse/tests/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using fvegn::CFolvoReport;

namespace {

class CEventSink : public CDispatchSink {
public:
    CEventSink() : CDispatchSink(DIID__IFolvoReportEvents) {}
    std::function<void(DISPID)> onEvent;

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS*) override {
        if (onEvent)
            onEvent(member);
        return S_OK;
    }
};

struct RunFixture {
    CComPtr<CFolvoReport> report;
    CComPtr<CEventSink> sink;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;

    RunFixture() {
        CFolvoReport* created = nullptr;
        EXPECT_EQ(CreateComObject(&created), S_OK);
        report.Attach(created);
        CEventSink* made = nullptr;
        EXPECT_EQ(CreateComObject(&made), S_OK);
        sink.Attach(made);
        EXPECT_EQ(report->FindConnectionPoint(DIID__IFolvoReportEvents, &point), S_OK);
        EXPECT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);
    }
    ~RunFixture() { point->Unadvise(cookie); }
};

bool Load(CFolvoReport* report, const char* text) {
    BOOL loaded = FALSE;
    report->LoadFromStr(CComBSTR(text), &loaded);
    return loaded != FALSE;
}

const char* kNamed = "Object Report\nVersion='2.0'\nName='loaded'\nEnd\n";

std::string NameOf(CFolvoReport* report) {
    CComBSTR name;
    report->get_Name(&name);
    return std::string(name.view());
}

} // namespace

TEST(RunStateTest, InitializeHandlerMayReloadAndClear) {
    MessageBoxRecorder boxes;
    RunFixture run;
    bool loaded = false;
    HRESULT cleared = E_UNEXPECTED;
    run.sink->onEvent = [&](DISPID event) {
        if (event != DISPID_FVREPORT_INITIALIZE)
            return;
        cleared = run.report->Clear();
        loaded = Load(run.report, kNamed);
    };
    run.report->PrepareData();
    run.report->UnprepareData();
    EXPECT_EQ(cleared, S_OK);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(NameOf(run.report), "loaded");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(RunStateTest, OpenRunRefusesLoadAndClearElsewhere) {
    MessageBoxRecorder boxes;
    RunFixture run;
    run.report->put_Name(CComBSTR("running"));
    bool loaded = true;
    HRESULT cleared = S_OK;
    int initializations = 0;
    run.sink->onEvent = [&](DISPID event) {
        if (event == DISPID_FVREPORT_INITIALIZE)
            ++initializations;
        if (event != DISPID_FVREPORT_PROCESSBEGIN)
            return;
        loaded = Load(run.report, kNamed);
        cleared = run.report->Clear();
        run.report->PrepareData(); // a nested run only counts
    };
    run.report->PrepareData();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(cleared, E_FAIL);
    EXPECT_EQ(NameOf(run.report), "running");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "报表正在运行中，不能重新载入模板数据。");
    EXPECT_EQ(boxes.shown[1].text, "报表正在运行中，不能重新载入模板数据。");
    EXPECT_EQ(initializations, 1);

    run.report->UnprepareData();
    EXPECT_TRUE(run.report->IsRunOpen()); // the nested run is still counted
    run.report->UnprepareData();
    EXPECT_FALSE(run.report->IsRunOpen());
    EXPECT_TRUE(Load(run.report, kNamed));
}
