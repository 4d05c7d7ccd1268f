// What an open data run refuses: loading a template and Clear, except from the Initialize
// event's handler.
#include "engine/model/FolvoReport.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVRecordset.h"

#include "reuse/tests/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

using fvegn::CFolvoReport;

namespace {

// Hands the id of each event to a callback that a test can set at any time. Because the callback
// runs inside the event, the test can call back into the report while its run is still in that
// phase.
class CEventSink : public CDispatchSink {
public:
    CEventSink() : CDispatchSink(DIID__IFolvoReportEvents) {}
    std::function<void(DISPID)> onEvent;

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS*) override {
        // Calling an empty std::function throws, so events that arrive before a test has set its
        // handler are skipped here.
        if (onEvent)
            onEvent(member);
        return S_OK;
    }
};

// Ties a new report to a new sink for the length of one test. The cookie that Advise returns is
// the key the destructor needs to end that connection.
struct RunFixture {
    CComPtr<CFolvoReport> report;
    CComPtr<CEventSink> sink;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;

    RunFixture() {
        EXPECT_EQ(CreateComObject(&report), S_OK);
        EXPECT_EQ(CreateComObject(&sink), S_OK);
        EXPECT_EQ(report->FindConnectionPoint(DIID__IFolvoReportEvents, &point), S_OK);
        EXPECT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);
    }
    // The destructor body runs before the members are released, so the connection point and the
    // sink are still held while the connection is ended.
    ~RunFixture() { point->Unadvise(cookie); }
};

bool Load(CFolvoReport* report, const char* text) {
    BOOL loaded = FALSE;
    // The HRESULT is not looked at. The flag starts as FALSE, so a call that fails without writing
    // it counts as a refused load.
    report->LoadFromStr(CComBSTR(text), &loaded);
    return loaded != FALSE;
}

// The name differs from the "running" that a test below sets, so reading the name back shows
// whether this template was really loaded.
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
    // Both results start at values the checks reject, so the test also fails if the Initialize
    // event never reaches the handler.
    bool loaded = false;
    HRESULT cleared = E_UNEXPECTED;
    run.sink->onEvent = [&](DISPID event) {
        if (event != DISPID_FVREPORT_INITIALIZE)
            return;
        // Clear goes before the load, so the name checked at the end is the one the load left
        // behind.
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
    // These start as the opposite of what is expected, so a ProcessBegin event that never arrives
    // cannot pass for a refusal.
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
    // One box comes from Load and one from Clear, with the same text. The count also shows that
    // the handler got through only once: a second ProcessBegin from the nested run would add more
    // boxes.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "报表正在运行中，不能重新载入模板数据。");
    EXPECT_EQ(boxes.shown[1].text, "报表正在运行中，不能重新载入模板数据。");
    // PrepareData was called twice, but only the outer call raised Initialize.
    EXPECT_EQ(initializations, 1);

    // Each PrepareData needs its own UnprepareData. The count goes from 2 to 1 here, which leaves
    // the run open, and reaches 0 with the second call.
    run.report->UnprepareData();
    EXPECT_TRUE(run.report->IsRunOpen()); // the nested run is still counted
    run.report->UnprepareData();
    EXPECT_FALSE(run.report->IsRunOpen());
    EXPECT_TRUE(Load(run.report, kNamed));
}

TEST(RunStateTest, PicturesLoadedInARunGoToTheRecordOnlyInsideTheGridRows) {
    // A 2 x 2 bitmap.
    const char* hex = "424D46000000000000003600000028000000020000000200000001001800000000"
                      "0010000000000000000000000000000000000000007677"
                      "78797A7B7C7D7E7F808182838485";
    const std::string path =
        (std::filesystem::temp_directory_path() / "fvegn30_run_picture.bmp").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    // Takes two digits at a time as one byte, so "42" is written as 0x42. Testing p[1] as well
    // keeps the loop from reading past the end of the string.
    for (const char* p = hex; p[0] && p[1]; p += 2)
        std::fputc(std::stoi(std::string(p, 2), nullptr, 16), file);
    std::fclose(file);

    MessageBoxRecorder boxes;
    RunFixture run;
    CComPtr<IFVDetailGrid> grid;
    run.report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    recordset->AddField(CComBSTR("Name"), fvftString, nullptr);
    CComPtr<IFVColumn> column;
    grid->AddColumn(CComBSTR("A"), CComBSTR("甲"), CComBSTR(""), 2, &column);
    // A picture box in the column's title cell (drawn once per page) and one in its content cell
    // (drawn once per record).
    const auto addBox = [](IFVColumnCell* cell) {
        cell->put_FreeCell(TRUE);
        CComPtr<IFVControls> controls;
        cell->get_Controls(&controls);
        CComPtr<IFVControl> control;
        controls->Add(fvctPictureBox, &control);
        CComPtr<IFVPictureBox> box;
        control->get_AsPictureBox(&box);
        return box;
    };
    CComPtr<IFVColumnTitleCell> titleCell;
    column->get_TitleCell(&titleCell);
    CComPtr<IFVColumnContentCell> contentCell;
    column->get_ContentCell(&contentCell);
    CComPtr<IFVPictureBox> titleBox = addBox(titleCell);
    CComPtr<IFVPictureBox> contentBox = addBox(contentCell);
    run.sink->onEvent = [&](DISPID event) {
        if (event != DISPID_FVREPORT_FETCHRECORD)
            return;
        // Gives the run three records, at positions 0 to 2, so both moves below land on a record
        // that exists.
        for (int i = 0; i < 3; ++i) {
            recordset->Append();
            recordset->Post();
        }
    };
    run.report->PrepareData();
    // The current record decides where a picture loaded into the content box goes, so the move has
    // to come before the loads.
    ASSERT_EQ(recordset->MoveTo(2), S_OK);
    ASSERT_EQ(titleBox->LoadFromFile(CComBSTR(path.c_str())), S_OK);
    ASSERT_EQ(contentBox->LoadFromFile(CComBSTR(path.c_str())), S_OK);

    // A null runtime picture means that the box has nothing to show at the current record.
    const auto shown = [](IFVPictureBox* box) {
        CComPtr<IPicture> picture;
        box->get__RuntimePicture(&picture);
        return picture != nullptr;
    };
    EXPECT_TRUE(shown(titleBox));
    EXPECT_TRUE(shown(contentBox));
    recordset->MoveTo(0);
    EXPECT_TRUE(shown(titleBox)); // a title belongs to no record
    // The picture was loaded at record 2, so the content box is empty at record 0.
    EXPECT_FALSE(shown(contentBox));
    run.report->UnprepareData();
    std::remove(path.c_str());
    EXPECT_TRUE(boxes.shown.empty());
}
