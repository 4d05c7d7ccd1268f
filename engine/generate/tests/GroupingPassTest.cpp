// The grouping pass over records put straight into the detail grid's recordset: where groups
// break, the order of the group events, the row lists, the instances' first and last records, and
// the summaries over values with nulls.
#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"

#include "engine/generate/Recordset.h"

#include "reuse/tests/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace fvegn;

namespace {

class CEventSink : public CDispatchSink {
public:
    CEventSink() : CDispatchSink(DIID__IFolvoReportEvents) {}
    std::function<void(DISPID, IDispatch*)> onEvent;

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS* params) override {
        VARIANTARG* sender = DispArgument(params, 0);
        if (onEvent)
            onEvent(member, sender && sender->vt == VT_DISPATCH ? sender->pdispVal : nullptr);
        return S_OK;
    }
};

using Row = std::vector<std::optional<std::string>>;

// A report with a grid whose recordset has string fields of the given names.
struct GroupingFixture {
    CComPtr<CFolvoReport> report;
    // Held: a handler may take the grid from the report.
    CComPtr<CFVDetailGrid> grid;
    CComPtr<CFVRecordset> records;
    CComPtr<CEventSink> sink;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    // "+A" and "-A" for the begin and end of an instance of group A, "*" for a record.
    std::string events;

    explicit GroupingFixture(std::initializer_list<const char*> fields) {
        EXPECT_EQ(CreateComObject(&report), S_OK);
        report->InsertDetailGrid(nullptr);
        grid = report->DetailGrid();
        records = grid->Recordset();
        for (const char* name : fields)
            records->AddNewField(name, fvftString);
        EXPECT_EQ(CreateComObject(&sink), S_OK);
        report->FindConnectionPoint(DIID__IFolvoReportEvents, &point);
        point->Advise(sink->GetUnknown(), &cookie);
        sink->onEvent = [this](DISPID event, IDispatch* sender) { Record(event, sender); };
    }
    ~GroupingFixture() {
        grid->ReleaseGroups();
        records->DestroyRecordStore();
        point->Unadvise(cookie);
    }

    CFVGroup* AddGroup(const char* name, const char* byFields) {
        CFVGroup* group = nullptr;
        EXPECT_EQ(grid->Groups()->AddGroup(&group), S_OK);
        group->SetName(name);
        group->put_ByFields(CComBSTR(byFields));
        return group;
    }

    // Prepares the groups, stores the records (a missing value is null) and runs the pass.
    void Run(const std::vector<Row>& rows) {
        ASSERT_EQ(grid->PrepareGroups(), S_OK);
        records->CreateRecordStore();
        for (const Row& row : rows) {
            records->AppendRecord();
            for (size_t i = 0; i < row.size(); ++i) {
                if (row[i])
                    records->FieldAt(i)->put_AsString(CComBSTR(std::string_view(*row[i])));
            }
            ASSERT_EQ(records->PostRecord(), S_OK);
        }
        grid->RunGroupingPass();
    }

    // The row list: "R0" for record 0, "H" or "F" with the group ordinal and instance number.
    std::string RowList() const {
        std::string text;
        for (const CFVDetailGrid::Row& row : grid->Rows()) {
            if (!text.empty())
                text += " ";
            if (row.type == fvgrtRecord)
                text += "R" + std::to_string(row.dataNo);
            else
                text += (row.type == fvgrtGroupHeader ? "H" : "F") +
                        std::to_string(row.groupIndex) + "." + std::to_string(row.dataNo);
        }
        return text;
    }

    // The first and last records of every instance of the group: "0-1 2-3".
    static std::string Instances(CFVGroup* group) {
        std::string text;
        CFVRecordset* dataset = group->Dataset();
        for (dataset->First(); !dataset->IsEof(); dataset->Next()) {
            LONG begin = -1;
            LONG end = -1;
            dataset->FindField("BeginNo")->get_AsInteger(&begin);
            dataset->FindField("EndNo")->get_AsInteger(&end);
            if (!text.empty())
                text += " ";
            text += std::to_string(begin) + "-" + std::to_string(end);
        }
        return text;
    }

private:
    void Record(DISPID event, IDispatch* sender) {
        CComBSTR name;
        CComPtr<IFVGroup> group;
        if (sender && SUCCEEDED(sender->QueryInterface(&group)))
            group->get_Name(&name);
        if (event == DISPID_FVREPORT_GROUPBEGIN)
            events += "+" + std::string(name.view());
        else if (event == DISPID_FVREPORT_GROUPEND)
            events += "-" + std::string(name.view());
        else if (event == DISPID_FVREPORT_PROCESSRECORD)
            events += "*";
    }
};

CComPtr<CFVField> NumberField(std::optional<double> value) {
    CFVField* field = nullptr;
    EXPECT_EQ(CFVField::Create(&field), S_OK);
    CComPtr<CFVField> held;
    held.Attach(field);
    held->SetType(fvftFloat);
    if (value)
        held->put_AsFloat(*value);
    else
        held->Clear();
    return held;
}

} // namespace

TEST(GroupingPassTest, AnOuterBreakEndsAndBeginsEveryGroupInsideIt) {
    GroupingFixture run({"Dept", "Team"});
    CFVGroup* dept = run.AddGroup("A", "Dept");
    CFVGroup* team = run.AddGroup("B", "Team");
    run.Run({{"d1", "t1"}, {"d1", "t1"}, {"d2", "t1"}, {"d2", "t2"}});

    // Team does not change at record 2, but Dept does: B ends first and begins after A.
    EXPECT_EQ(run.events, "+A+B***-B-A+A+B*-B+B-B-A");
    EXPECT_EQ(run.RowList(), "H0.0 H1.0 R0 R1 F1.0 F0.0 H0.1 H1.1 R2 F1.1 H1.2 R3 F1.2 F0.1");
    // Every instance ends at its last record, the last one too (not past the records).
    EXPECT_EQ(GroupingFixture::Instances(dept), "0-1 2-3");
    EXPECT_EQ(GroupingFixture::Instances(team), "0-1 2-2 3-3");
    EXPECT_EQ(dept->InstanceCount(), 2);
}

TEST(GroupingPassTest, PageGroupsAndHiddenSectionsAddNoRows) {
    GroupingFixture run({"Dept"});
    CFVGroup* page = run.AddGroup("P", "Dept");
    page->put_PageGroup(TRUE);
    CFVGroup* dept = run.AddGroup("D", "Dept;NoSuchField");
    // A header that is visible but 0 high shows nothing; the footer does.
    dept->Header()->put_Height(0);
    run.Run({{"x"}, {"x"}, {"y"}});

    // The page group gets no runner: the other group is number 0.
    EXPECT_EQ(run.events, "+D***-D+D-D");
    EXPECT_EQ(run.RowList(), "R0 R1 F0.0 R2 F0.1");
    LONG count = -1;
    run.grid->_GetOccupyColumnGroupCount(&count);
    EXPECT_EQ(count, 0);
}

TEST(GroupingPassTest, OccupyingHeadersListTheRowsBesideThem) {
    GroupingFixture run({"Dept", "Team"});
    CFVGroup* outer = run.AddGroup("O", "Dept");
    outer->Header()->put_OccupyColumn(TRUE);
    outer->Header()->put_Height(0); // any height occupies
    CFVGroup* inner = run.AddGroup("I", "Team");
    inner->Header()->put_OccupyColumn(TRUE);
    inner->Header()->put_IncludeFooter(TRUE);
    run.Run({{"d1", "t1"}, {"d1", "t2"}, {"d2", "t2"}});

    EXPECT_EQ(run.RowList(), "R0 F1.0 R1 F1.1 F0.0 R2 F1.2 F0.1");
    // Without IncludeFooter the footer row stays outside; with it, inside.
    const std::vector<std::vector<LONG>> expected = {
        {0, 0, 3}, {1, 0, 1}, {1, 2, 3}, {0, 5, 6}, {1, 5, 6}};
    LONG count = 0;
    run.grid->_GetOccupyColumnGroupCount(&count);
    ASSERT_EQ(count, static_cast<LONG>(expected.size()));
    for (LONG i = 0; i < count; ++i) {
        LONG group = -1;
        LONG begin = -1;
        LONG end = -1;
        run.grid->_GetOccupyColumnGroupInfo(i, &group, &begin, &end);
        EXPECT_EQ((std::vector<LONG>{group, begin, end}), expected[static_cast<size_t>(i)])
            << "entry " << i;
    }
}

TEST(GroupingPassTest, EmptyRecordsetFiresNothing) {
    GroupingFixture run({"Dept"});
    run.AddGroup("A", "Dept");
    run.Run({});
    EXPECT_EQ(run.events, "");
    EXPECT_EQ(run.RowList(), "");
}

TEST(GroupingPassTest, StartNewGroupFromAnEventBreaksAtTheRecord) {
    struct Case {
        int atRecord; // 1-based: the ProcessRecord event that asks for a new instance
        const char* instances;
        const char* rows;
    };
    // At the first record the instance begins there anyway: nothing ends, no record is lost.
    for (const Case& c : {Case{3, "0-1 2-3", "H0.0 R0 R1 F0.0 H0.1 R2 R3 F0.1"},
                          Case{1, "0-3", "H0.0 R0 R1 R2 R3 F0.0"}}) {
        GroupingFixture run({"Dept"});
        CFVGroup* all = run.AddGroup("All", "");
        int records = 0;
        HRESULT started = E_UNEXPECTED;
        run.sink->onEvent = [&](DISPID event, IDispatch*) {
            if (event == DISPID_FVREPORT_PROCESSRECORD && ++records == c.atRecord)
                started = run.grid->StartNewGroup(CComVariant("all"));
        };
        run.Run({{"a"}, {"a"}, {"a"}, {"a"}});
        EXPECT_EQ(started, S_OK);
        EXPECT_EQ(GroupingFixture::Instances(all), c.instances) << "at record " << c.atRecord;
        EXPECT_EQ(run.RowList(), c.rows) << "at record " << c.atRecord;
        // Outside the pass the grid refuses.
        EXPECT_EQ(run.grid->StartNewGroup(CComVariant("all")), E_FAIL);
    }
}

TEST(GroupingPassTest, SummariesCountNullRecordsButTakeNoNullValue) {
    struct Case {
        FVSummaryFun function;
        std::vector<std::optional<double>> values;
        double expected;
    };
    const Case cases[] = {
        {fvsfSum, {10, std::nullopt, 20}, 30},
        {fvsfAvg, {10, std::nullopt, 20}, 10}, // 30 / 3: the null record counts
        {fvsfCount, {10, std::nullopt, 20}, 3},
        // Min and Max start from the first value that is not null, not from 0.
        {fvsfMin, {std::nullopt, 5, 7}, 5},
        {fvsfMax, {std::nullopt, -5, -7}, -5},
        {fvsfMin, {std::nullopt, std::nullopt}, 0},
        {fvsfAvg, {}, 0},
    };
    for (const Case& c : cases) {
        double accumulator = 99;
        std::vector<SummaryEntry> summaries(1);
        summaries[0].function = c.function;
        summaries[0].accumulator = &accumulator;
        ResetSummaries(summaries);
        for (const std::optional<double>& value : c.values) {
            CComPtr<CFVField> field = NumberField(value);
            summaries[0].source = field.p;
            AccumulateSummaries(summaries);
        }
        FinishSummaries(summaries, static_cast<LONG>(c.values.size()));
        EXPECT_DOUBLE_EQ(accumulator, c.expected) << "function " << c.function;
    }
}

TEST(GroupingPassTest, HandlersMayLetTheGridItsGroupsAndFieldsGoWhileThePassRuns) {
    MessageBoxRecorder boxes;
    GroupingFixture run({"Dept"});
    run.AddGroup("A", "Dept");
    CFVGroup* inner = run.AddGroup("B", "");
    CComPtr<IFVControls> controls;
    inner->Footer()->get_Controls(&controls);
    CComPtr<IFVControl> summary;
    controls->Add(fvctSummaryBox, &summary);
    int records = 0;
    run.sink->onEvent = [&](DISPID event, IDispatch*) {
        if (event != DISPID_FVREPORT_PROCESSRECORD || ++records != 2)
            return;
        run.grid->Groups()->RemoveAll();
        run.records->RemoveAllFields();
        controls->RemoveAll();
        run.report->DeleteDetailGrid();
    };
    run.Run({{"a"}, {"b"}, {"b"}, {"c"}});
    // The pass went on to the end without the report and its events: every record is listed.
    EXPECT_EQ(records, 2);
    std::string recordRows;
    for (const CFVDetailGrid::Row& row : run.grid->Rows()) {
        if (row.type == fvgrtRecord)
            recordRows += std::to_string(row.dataNo);
    }
    EXPECT_EQ(recordRows, "0123");
    EXPECT_EQ(run.report->DetailGrid(), nullptr);
}
