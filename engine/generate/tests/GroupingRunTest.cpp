// Two grouping levels through the whole data run, as the application drives it: a sink advised on
// the report made by its ProgID appends every record in FetchRecord; then the grid's rows, the
// group instances, the summaries over values with nulls and what every text box shows on each row
// are checked, with the data positioned on each row as page filling and the display viewer do.
#include "engine/generate/tests/DataRunSupport.h"

#include "fvegn30/FVParameters.h"
#include "fvegn30/FVRecordset.h"

#include "reuse/tests/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The type only chooses what is made; the caller turns the returned control into the interface it
// needs with a get_As call. The name is what Shown later finds the box by.
CComPtr<IFVControl> Add(IFVSection* section, FVControlType type, const char* name) {
    CComPtr<IFVControls> controls;
    section->get_Controls(&controls);
    CComPtr<IFVControl> control;
    EXPECT_EQ(controls->Add(type, &control), S_OK);
    control->put_Name(CComBSTR(name));
    return control;
}

// Every summary reads the same field and differs only in its function and section. The two
// decimals apply to counts too, so a count of 3 reads "3.00".
void AddSummary(IFVSection* section, const char* name, FVSummaryFun function) {
    CComPtr<IFVSummaryBox> box;
    Add(section, fvctSummaryBox, name)->get_AsSummaryBox(&box);
    box->put_DataField(CComBSTR("Amount"));
    box->put_SummaryFun(function);
    box->put_Format(CComBSTR("0.00"));
}

std::string Shown(IFolvoReport* report, const char* name) {
    CComPtr<IFVControl> control;
    report->ControlByName(CComBSTR(name), &control);
    CComPtr<IFVTextBox> box;
    if (!control || FAILED(control->get_AsTextBox(&box)))
        return "<none>";
    CComBSTR text;
    box->get_DisplayText(&text);
    return std::string(text.view());
}

// The number is 1-based while a row's group index starts at 0, so callers add one.
template <class I> CComPtr<I> ItemOf(IFVGroups* groups, LONG number) {
    CComPtr<I> item;
    groups->_ItemByNumber(number, &item);
    return item;
}

// An amount without a value leaves the field unset in the posted record, which is how the null
// records are made.
struct Record {
    const char* dept;
    const char* team;
    std::optional<double> amount;
};

} // namespace

TEST(GroupingRunTest, TwoGroupLevelsThroughTheDataRun) {
    MessageBoxRecorder boxes;
    fvtest::InProcessReports registered;
    CComPtr<IFolvoReport> report = registered.Create();
    ASSERT_TRUE(report);
    // The data run is started and ended on the implementation object; the rest of the test goes
    // through the interfaces an application uses.
    fvegn::CFolvoReport* object = fvtest::ReportObject(report);
    ASSERT_NE(object, nullptr);

    CComPtr<IFVDetailGrid> grid;
    report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> records;
    grid->get_Recordset(&records);
    for (auto [name, type] : {std::pair{"Dept", fvftString}, std::pair{"Team", fvftString},
                              std::pair{"Amount", fvftFloat}}) {
        CComPtr<IFVField> field;
        records->AddField(CComBSTR(name), type, &field);
        if (type == fvftFloat)
            field->put_Format(CComBSTR("0.00"));
    }
    // Team gets no column, yet it is grouped by: a grouping field need not be shown in the grid.
    grid->AddColumn(CComBSTR("DeptColumn"), CComBSTR("部门"), CComBSTR("Dept"), 3, nullptr);
    grid->AddColumn(CComBSTR("AmountColumn"), CComBSTR("金额"), CComBSTR("Amount"), 3, nullptr);
    // The parameter carries a value from the group end handler into the department footer, through
    // the box DeptStage.
    CComPtr<IFVParameter> stage;
    report->AddParameter(CComBSTR("Stage"), fvptString, &stage);

    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    CComPtr<IFVGroup> byDept;
    // The order of adding sets the nesting: ByDept becomes group index 0, the outer one, and
    // ByTeam index 1 inside it.
    groups->Add(&byDept);
    byDept->put_Name(CComBSTR("ByDept"));
    byDept->put_ByFields(CComBSTR("Dept"));
    CComPtr<IFVGroup> byTeam;
    groups->Add(&byTeam);
    byTeam->put_Name(CComBSTR("ByTeam"));
    byTeam->put_ByFields(CComBSTR("Team"));

    CComPtr<IFVGroupHeader> deptHeader;
    byDept->get_Header(&deptHeader);
    CComPtr<IFVFieldBox> deptBox;
    Add(deptHeader, fvctFieldBox, "DeptHead")->get_AsFieldBox(&deptBox);
    deptBox->put_DataField(CComBSTR("Dept"));
    CComPtr<IFVGroupFooter> deptFooter;
    byDept->get_Footer(&deptFooter);
    AddSummary(deptFooter, "DeptSum", fvsfSum);
    AddSummary(deptFooter, "DeptAvg", fvsfAvg);
    AddSummary(deptFooter, "DeptMin", fvsfMin);
    AddSummary(deptFooter, "DeptMax", fvsfMax);
    AddSummary(deptFooter, "DeptCount", fvsfCount);
    CComPtr<IFVStaticBox> stageBox;
    Add(deptFooter, fvctStaticBox, "DeptStage")->get_AsStaticBox(&stageBox);
    stageBox->put_Parameter(CComBSTR("Stage"));
    CComPtr<IFVGroupFooter> teamFooter;
    byTeam->get_Footer(&teamFooter);
    AddSummary(teamFooter, "TeamSum", fvsfSum);
    CComPtr<IFVSystemVarBox> teamRows;
    Add(teamFooter, fvctSystemVarBox, "TeamRows")->get_AsSystemVarBox(&teamRows);
    // At the team footers this is expected to give 2, 1 and 3, the number of records in each team
    // instance, null amounts included.
    teamRows->put_SystemVar(fvsvGroup2RowNo);
    teamRows->put_Format(CComBSTR("0"));
    CComPtr<IFVMemoBox> memo;
    Add(teamFooter, fvctMemoBox, "TeamMemo")->get_AsMemoBox(&memo);
    // The sum in the text has a format of its own, so the first team reads 10.0 here and 10.00 in
    // TeamSum.
    memo->put_Text(CComBSTR("[#Team#] 小计 [#Sum(Amount):0.0#]"));

    CComPtr<IFVReportFooter> footer;
    report->InsertReportFooter(&footer);
    AddSummary(footer, "AllSum", fvsfSum);
    AddSummary(footer, "AllAvg", fvsfAvg);
    AddSummary(footer, "AllMin", fvsfMin);
    AddSummary(footer, "AllCount", fvsfCount);

    // Record 2 changes the team only, record 3 both fields. D2 starts with a null, so its minimum
    // is 5 only if the null is passed over and not taken as 0.
    const Record input[] = {
        {"D1", "T1", 10}, {"D1", "T1", std::nullopt},
        {"D1", "T2", 20}, {"D2", "T3", std::nullopt},
        {"D2", "T3", 5},  {"D2", "T3", 7},
    };
    CComPtr<fvtest::EventSink> sink = fvtest::MakeSink();
    ASSERT_TRUE(sink);
    // Looks the field up by name in the report's records on each call, so it reads or writes
    // whichever record they stand on at that moment.
    const auto field = [&](const char* name) {
        CComPtr<IFVFields> fields;
        records->get_Fields(&fields);
        CComPtr<IFVField> found;
        fields->get_Item(CComVariant(name), &found);
        return found;
    };
    std::vector<std::string> stagesAtEnd;
    sink->handler = [&](DISPID event, DISPPARAMS* params) {
        if (event == DISPID_FVREPORT_FETCHRECORD) {
            // The application's way: every record in one call, the end flag left as it is.
            for (const Record& record : input) {
                records->Append();
                field("Dept")->put_AsString(CComBSTR(record.dept));
                field("Team")->put_AsString(CComBSTR(record.team));
                if (record.amount)
                    field("Amount")->put_AsFloat(*record.amount);
                records->Post();
            }
            return;
        }
        if (event != DISPID_FVREPORT_GROUPEND)
            return;
        // At a group's end the records stand on its last one, the last group's too.
        if (fvtest::EventSink::Sender<IFVGroup>(params) != byDept)
            return;
        LONG recordNo = -1;
        records->get_RecordNo(&recordNo);
        CComBSTR dept;
        field("Dept")->get_AsString(&dept);
        // The department and the record number together show where the records stood: "D1@2" means
        // that D1 ended on record 2, not on record 3, where D2 begins.
        const std::string value = std::string(dept.view()) + "@" + std::to_string(recordNo);
        stage->put_AsString(CComBSTR(value.c_str()));
        stagesAtEnd.push_back(value);
    };
    // Advised before PrepareData, since the records come only from the handler. It is declared
    // after the locals that the handler captures by reference, so it is destroyed before them.
    fvtest::Advised advised(report, sink);

    object->PrepareData();
    EXPECT_EQ(stagesAtEnd, (std::vector<std::string>{"D1@2", "D2@5"}));

    // Every row as page filling and the display viewer see it, with the data positioned on it.
    const std::vector<std::string> expected = {
        "H0.0 DeptHead=D1",
        "H1.0",
        "R0 D1 10.00",
        "R1 D1 ",
        "F1.0 TeamSum=10.00 TeamRows=2 TeamMemo=T1 小计 10.0",
        "H1.1",
        "R2 D1 20.00",
        "F1.1 TeamSum=20.00 TeamRows=1 TeamMemo=T2 小计 20.0",
        "F0.0 DeptSum=30.00 DeptAvg=10.00 DeptMin=10.00 DeptMax=20.00 DeptCount=3.00 "
        "DeptStage=D1@2",
        "H0.1 DeptHead=D2",
        "H1.2",
        "R3 D2 ",
        "R4 D2 5.00",
        "R5 D2 7.00",
        "F1.2 TeamSum=12.00 TeamRows=3 TeamMemo=T3 小计 12.0",
        "F0.1 DeptSum=12.00 DeptAvg=4.00 DeptMin=5.00 DeptMax=7.00 DeptCount=3.00 "
        "DeptStage=D2@5",
    };
    // Indexed by group index. The team header has no boxes, so its rows are the bare "H1.0",
    // "H1.1" and "H1.2".
    const std::vector<const char*> headerBoxes[] = {{"DeptHead"}, {}};
    const std::vector<const char*> footerBoxes[] = {
        {"DeptSum", "DeptAvg", "DeptMin", "DeptMax", "DeptCount", "DeptStage"},
        {"TeamSum", "TeamRows", "TeamMemo"}};
    LONG rowCount = 0;
    grid->_GetRowCount(&rowCount);
    std::vector<std::string> shown;
    for (LONG row = 0; row < rowCount; ++row) {
        // For a record row this is the record number, for a header or footer the instance number.
        // Instances are counted through the whole run, so D2's only team is 1.2, not 1.0.
        LONG dataNo = -1;
        FVDetailGridRowType type{};
        LONG groupIndex = -1;
        ASSERT_EQ(grid->_GetRowInfo(row, &dataNo, &type, &groupIndex), S_OK);
        if (type == fvgrtRecord) {
            // What the content cells' field boxes show on the record.
            records->MoveTo(dataNo);
            std::string text = "R" + std::to_string(dataNo);
            for (const char* name : {"DeptColumn", "AmountColumn"}) {
                CComPtr<IFVColumn> column;
                report->ColumnByName(CComBSTR(name), &column);
                CComPtr<IFVColumnContentCell> cell;
                column->get_ContentCell(&cell);
                CComPtr<IFVFieldBox> box;
                cell->_GetFieldBox(&box);
                CComBSTR shownText;
                box->get_DisplayText(&shownText);
                // The space is added even before an empty text, so the null amount of record 1
                // gives "R1 D1 " with a space at its end.
                text += " " + std::string(shownText.view());
            }
            shown.push_back(text);
            continue;
        }
        // The group's dataset on the instance, the records on its first or last record.
        CComPtr<IFVGroup> group = ItemOf<IFVGroup>(groups, groupIndex + 1);
        CComPtr<IFVRecordset> dataset;
        group->get__Dataset(&dataset);
        ASSERT_TRUE(dataset);
        // The instance must be chosen before its bounds are read. For the row F1.2 this goes to
        // instance 2, whose EndNo is 5, and the records then move to record 5. DeptStage depends
        // on the instance too: F0.0 still shows D1@2 although the handler wrote D2@5 later.
        dataset->MoveTo(dataNo);
        CComPtr<IFVFields> datasetFields;
        dataset->get_Fields(&datasetFields);
        CComPtr<IFVField> bound;
        datasetFields->get_Item(CComVariant(type == fvgrtGroupHeader ? "BeginNo" : "EndNo"),
                                &bound);
        LONG recordNo = -1;
        bound->get_AsInteger(&recordNo);
        records->MoveTo(recordNo);
        std::string text = (type == fvgrtGroupHeader ? "H" : "F") + std::to_string(groupIndex) +
                           "." + std::to_string(dataNo);
        const auto& names =
            type == fvgrtGroupHeader ? headerBoxes[groupIndex] : footerBoxes[groupIndex];
        for (const char* name : names)
            text += std::string(" ") + name + "=" + Shown(report, name);
        shown.push_back(text);
    }
    // Comparing the whole list also catches missing, extra or misplaced rows: 6 records, 2
    // departments and 3 teams with a header and footer each make 16.
    EXPECT_EQ(shown, expected);

    // The report's own summaries run over all records; null records count for Avg and Count.
    EXPECT_EQ(Shown(report, "AllSum"), "42.00");
    // The amounts add up to 42 and are divided by all 6 records, not by the 4 that have a value.
    EXPECT_EQ(Shown(report, "AllAvg"), "7.00");
    EXPECT_EQ(Shown(report, "AllMin"), "5.00");
    EXPECT_EQ(Shown(report, "AllCount"), "6.00");

    // The rows and boxes are read before this call, because the groups give no dataset once it has
    // run.
    object->UnprepareData();
    CComPtr<IFVRecordset> dataset;
    byDept->get__Dataset(&dataset);
    EXPECT_FALSE(dataset);
    EXPECT_TRUE(boxes.shown.empty());
}
