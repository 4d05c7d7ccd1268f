// What the data-run tests share: a report made by its ProgID whose data run the test can start
// (the output entry points that start it in the product come with the output module), and an
// event sink advised on it as the application advises its own.
#pragma once

#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ImplCast.h"
#include "engine/model/tests/ReportTestSupport.h"

#include "fvegn30/fvegn30.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComServer.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fvtest {

// Makes the ProgID create reports of this test's own copy of the engine, so that the test can
// reach the report object behind the interface and run its data run.
class InProcessReports {
public:
    InProcessReports() {
        CComPtr<IUnknown> factory;
        EXPECT_EQ(
            GetClassObjectOf<fvegn::CFolvoReport>(IID_IUnknown, reinterpret_cast<void**>(&factory)),
            S_OK);
        EXPECT_EQ(CoRegisterClassObject(CLSID_FolvoReport, factory, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
    }
    ~InProcessReports() { CoRevokeClassObject(m_cookie); }
    InProcessReports(const InProcessReports&) = delete;
    InProcessReports& operator=(const InProcessReports&) = delete;

    CComPtr<IFolvoReport> Create() {
        CComPtr<IFolvoReport> report;
        EXPECT_EQ(report.CoCreateInstance(kFolvoReportProgId), S_OK);
        return report;
    }

private:
    DWORD m_cookie = 0;
};

inline fvegn::CFolvoReport* ReportObject(IFolvoReport* report) {
    return fvegn::ImplementationOf<fvegn::CFolvoReport>(report);
}

// Records every event and hands it to the test's handler.
class EventSink : public CDispatchSink {
public:
    EventSink() : CDispatchSink(DIID__IFolvoReportEvents) {}

    std::vector<DISPID> events;
    std::function<void(DISPID event, DISPPARAMS* params)> handler;

    // The FetchRecord end flag of the event being handled.
    static VARIANT_BOOL* EofFlag(DISPPARAMS* params) {
        VARIANT* flag = DispArgument(params, 0);
        return flag && flag->vt == (VT_BYREF | VT_BOOL) ? flag->pboolVal : nullptr;
    }
    // The object argument of the event being handled.
    template <class I> static CComPtr<I> Sender(DISPPARAMS* params) {
        VARIANT* sender = DispArgument(params, 0);
        CComPtr<I> object;
        if (sender && sender->vt == VT_DISPATCH && sender->pdispVal)
            sender->pdispVal->QueryInterface(&object);
        return object;
    }

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS* params) override {
        events.push_back(member);
        if (handler)
            handler(member, params);
        return S_OK;
    }
};

// A sink advised on a report for the lifetime of the object.
class Advised {
public:
    Advised(IFolvoReport* report, EventSink* sink) {
        CComQIPtr<IConnectionPointContainer> container(report);
        EXPECT_TRUE(container);
        EXPECT_EQ(container->FindConnectionPoint(DIID__IFolvoReportEvents, &m_point), S_OK);
        EXPECT_EQ(m_point->Advise(static_cast<IDispatch*>(sink), &m_cookie), S_OK);
    }
    ~Advised() { m_point->Unadvise(m_cookie); }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

private:
    CComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

inline CComPtr<EventSink> MakeSink() {
    CComPtr<EventSink> sink;
    EXPECT_EQ(CreateComObject(&sink), S_OK);
    return sink;
}

// A report with a detail grid and a report header, made by its ProgID.
struct RunFixture {
    InProcessReports reports;
    CComPtr<IFolvoReport> report = reports.Create();
    fvegn::CFolvoReport* object = ReportObject(report);
    CComPtr<IFVRecordset> recordset;
    CComPtr<IFVControls> controls;
    CComPtr<EventSink> sink = MakeSink();

    RunFixture() {
        CComPtr<IFVDetailGrid> grid;
        EXPECT_EQ(report->InsertDetailGrid(&grid), S_OK);
        grid->get_Recordset(&recordset);
        CComPtr<IFVReportHeader> header;
        report->InsertReportHeader(&header);
        header->get_Controls(&controls);
    }
    LONG RecordCount() {
        LONG count = -1;
        recordset->get_RecordCount(&count);
        return count;
    }
    size_t Count(DISPID event) const {
        return static_cast<size_t>(std::count(sink->events.begin(), sink->events.end(), event));
    }
};

inline std::string Text(const CComBSTR& text) {
    return std::string(text.view());
}

inline std::string DisplayTextOf(IFVTextBox* box) {
    CComBSTR text;
    EXPECT_EQ(box->get_DisplayText(&text), S_OK);
    return Text(text);
}

} // namespace fvtest
