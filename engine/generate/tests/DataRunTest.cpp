// The data run as the application drives it: an event sink fills the parameters in Initialize
// and the records in FetchRecord (Append, field values, Post); then the records, the parameters
// and what every text box shows on each row are checked.
#include "DataRunSupport.h"

#include "engine/generate/Parameters.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <optional>

namespace fvtest {
namespace {

using fvegn::CFolvoReport;
using fvegn::CFVRecordset;

// The name set here is more than a label: memo expressions refer to a box by it, as in [#RowBox#],
// and Remove on the controls collection finds the box by it. The builders below start here, set
// their properties through the type's own interface, and return the text box interface, so that
// DisplayTextOf can read every kind of box the same way.
CComPtr<IFVControl> AddControl(IFVControls* controls, FVControlType type, const char* name) {
    CComPtr<IFVControl> control;
    EXPECT_EQ(controls->Add(type, &control), S_OK);
    control->put_Name(CComBSTR(name));
    return control;
}

CComPtr<IFVTextBox> AsTextBox(IFVControl* control) {
    CComPtr<IFVTextBox> box;
    EXPECT_EQ(control->get_AsTextBox(&box), S_OK);
    return box;
}

CComPtr<IFVTextBox> AddFieldBox(IFVControls* controls, const char* name, const char* field) {
    CComPtr<IFVControl> control = AddControl(controls, fvctFieldBox, name);
    CComPtr<IFVFieldBox> box;
    control->get_AsFieldBox(&box);
    box->put_DataField(CComBSTR(field));
    return AsTextBox(control);
}

CComPtr<IFVTextBox> AddMemo(IFVControls* controls, const char* name, const char* text) {
    CComPtr<IFVControl> control = AddControl(controls, fvctMemoBox, name);
    CComPtr<IFVMemoBox> memo;
    control->get_AsMemoBox(&memo);
    memo->put_Text(CComBSTR(text));
    return AsTextBox(control);
}

// The text is what the box falls back on when its parameter cannot be found. With text "（无）" and
// parameter "Client", the box shows the parameter's value until the parameter is removed, and
// "（无）" after that.
CComPtr<IFVTextBox> AddStatic(IFVControls* controls, const char* name, const char* text,
                              const char* parameter) {
    CComPtr<IFVControl> control = AddControl(controls, fvctStaticBox, name);
    CComPtr<IFVStaticBox> box;
    control->get_AsStaticBox(&box);
    box->put_Text(CComBSTR(text));
    box->put_Parameter(CComBSTR(parameter));
    return AsTextBox(control);
}

CComPtr<IFVTextBox> AddSystemVar(IFVControls* controls, const char* name, FVSystemVarType variable,
                                 const char* format) {
    CComPtr<IFVControl> control = AddControl(controls, fvctSystemVarBox, name);
    CComPtr<IFVSystemVarBox> box;
    control->get_AsSystemVarBox(&box);
    box->put_SystemVar(variable);
    box->put_Format(CComBSTR(format));
    return AsTextBox(control);
}

// Adds a group of the grid's rows that breaks on the fields.
void AddGroupByFields(IFolvoReport* report, const char* fields) {
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    CComPtr<IFVGroup> group;
    groups->Add(&group);
    group->put_ByFields(CComBSTR(fields));
}

CComPtr<IFVField> AddField(IFVRecordset* recordset, const char* name, FVFieldType type,
                           const char* format = "") {
    CComPtr<IFVField> field;
    EXPECT_EQ(recordset->AddField(CComBSTR(name), type, &field), S_OK);
    field->put_Format(CComBSTR(format));
    return field;
}

// Looks the field up by name on each call, so the caller holds no field pointer between records.
// An unknown name fails the expectation here and leaves the returned pointer unset.
CComPtr<IFVField> Field(IFVRecordset* recordset, const char* name) {
    CComPtr<IFVFields> fields;
    recordset->get_Fields(&fields);
    CComPtr<IFVField> field;
    EXPECT_EQ(fields->get_Item(CComVariant(name), &field), S_OK);
    return field;
}

// One record as the handler supplies it. An empty optional means that the handler does not write
// the field at all, which is how the test gets a record with no value in it.
struct Row {
    const char* name;
    std::optional<double> amount;
    LONG quantity;
    std::optional<bool> done;
};

// Drives one whole run and then reads each box on each of three records. The third record leaves
// Amount and Done unwritten, which separates "no value" from zero and false.
TEST(DataRunTest, SinkFeedsRecordsAndEveryBoxShowsItsRow) {
    RunFixture f;
    CComPtr<IFVParameter> project;
    f.report->AddParameter(CComBSTR("ProjectName"), fvptString, &project);
    CComPtr<IFVParameter> total;
    f.report->AddParameter(CComBSTR("Total"), fvptFloat, &total);
    total->put_Format(CComBSTR("#,##0.00"));
    AddField(f.recordset, "Name", fvftString);
    AddField(f.recordset, "Amount", fvftFloat, "0.00");
    AddField(f.recordset, "Qty", fvftInteger);
    // The format of a Boolean field holds the text for true, a colon, then the text for false: the
    // first record shows "完成" and the second "未完成".
    AddField(f.recordset, "Done", fvftBoolean, "完成:未完成");

    // The parameter is named "projectname" here but was added as "ProjectName", and a field box
    // below asks for "AMOUNT". Both must bind, so names are matched without regard to case.
    CComPtr<IFVTextBox> title = AddStatic(f.controls, "Title", "无名", "projectname");
    CComPtr<IFVTextBox> name = AddFieldBox(f.controls, "NameBox", "Name");
    CComPtr<IFVTextBox> amount = AddFieldBox(f.controls, "AmountBox", "AMOUNT");
    CComPtr<IFVTextBox> done = AddFieldBox(f.controls, "DoneBox", "Done");
    CComPtr<IFVTextBox> rowNo = AddSystemVar(f.controls, "RowBox", fvsvRowNo, "");
    // One memo covers the kinds of reference: parameter, field, expression with its own format
    // after the colon, system variable, and another box by name. On the first record Amount*Qty is
    // 12.5 * 4, shown as "50.0" by the format 0.0. On the third the missing Amount counts as 0,
    // giving "0.0". [#Missing#] names nothing and stays as written.
    CComPtr<IFVTextBox> memo = AddMemo(
        f.controls, "Memo",
        "[#ProjectName#]：[#Name#] [#Amount*Qty:0.0#] 第[#SystemVar(RowNo)#]行 合计[#Total#] "
        "[#RowBox#]/[#Missing#]");

    const Row rows[] = {
        {"电缆", 12.5, 4, true},
        {"铁塔", 3.25, 2, false},
        {"绝缘子", std::nullopt, 7, std::nullopt},
    };
    f.sink->handler = [&](DISPID event, DISPPARAMS*) {
        if (event == DISPID_FVREPORT_INITIALIZE) {
            CComPtr<IFVParameter> parameter;
            f.report->ParameterByName(CComBSTR("PROJECTNAME"), &parameter);
            parameter->put_AsString(CComBSTR("220kV 变电站"));
            total->put_AsFloat(1234.5);
            return;
        }
        if (event != DISPID_FVREPORT_FETCHRECORD)
            return;
        // The application's way: every record within one call, the end flag left as it is.
        for (const Row& row : rows) {
            // Append starts a record with empty fields, the puts fill it, and Post stores it and
            // fires BeforePostRecord. The empty start matters for the third row: Amount is not
            // written there, and 3.25 from the second row must not show through.
            EXPECT_EQ(f.recordset->Append(), S_OK);
            Field(f.recordset, "Name")->put_AsString(CComBSTR(row.name));
            if (row.amount)
                Field(f.recordset, "Amount")->put_AsFloat(*row.amount);
            Field(f.recordset, "Qty")->put_AsInteger(row.quantity);
            if (row.done)
                Field(f.recordset, "Done")->put_AsBoolean(*row.done);
            EXPECT_EQ(f.recordset->Post(), S_OK);
        }
    };
    // Declared after everything the handler captures by reference, so it is destroyed first and
    // the sink is unadvised while those variables still exist. Keep this order when adding locals
    // that the handler uses.
    Advised advised(f.report, f.sink);

    f.object->PrepareData();
    // Compared before any field box is read, because reading one fires FieldGetDisplayText into
    // the same vector. FetchRecord appears once although three records arrive: the end flag is
    // already TRUE when the handler gets it, so leaving it alone ends the fetch.
    EXPECT_EQ(
        f.sink->events,
        (std::vector<DISPID>{DISPID_FVREPORT_INITIALIZE, DISPID_FVREPORT_FETCHRECORD,
                             DISPID_FVREPORT_BEFOREPOSTRECORD, DISPID_FVREPORT_BEFOREPOSTRECORD,
                             DISPID_FVREPORT_BEFOREPOSTRECORD, DISPID_FVREPORT_PROCESSBEGIN,
                             DISPID_FVREPORT_PROCESSRECORD, DISPID_FVREPORT_PROCESSRECORD,
                             DISPID_FVREPORT_PROCESSRECORD, DISPID_FVREPORT_PROCESSEND}));
    // Fatal on purpose: the loop below moves to records 0 to 2 and indexes the expected rows by
    // them, so it means nothing with another count.
    ASSERT_EQ(f.RecordCount(), 3);
    EXPECT_EQ(DisplayTextOf(title), "220kV 变电站");

    struct Shown {
        const char* name;
        const char* amount;
        const char* done;
        const char* memo;
    };
    const Shown shown[] = {
        {"电缆", "12.50", "完成", "220kV 变电站：电缆 50.0 第1行 合计1,234.50 1/[#Missing#]"},
        {"铁塔", "3.25", "未完成", "220kV 变电站：铁塔 6.5 第2行 合计1,234.50 2/[#Missing#]"},
        {"绝缘子", "", "", "220kV 变电站：绝缘子 0.0 第3行 合计1,234.50 3/[#Missing#]"},
    };
    for (LONG i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The boxes hold no text per record; they answer for the current one. MoveTo counts from 0
        // while RowNo counts from 1, hence the i + 1 below.
        f.recordset->MoveTo(i);
        EXPECT_EQ(DisplayTextOf(name), shown[i].name);
        EXPECT_EQ(DisplayTextOf(amount), shown[i].amount);
        EXPECT_EQ(DisplayTextOf(done), shown[i].done);
        EXPECT_EQ(DisplayTextOf(rowNo), std::to_string(i + 1));
        EXPECT_EQ(DisplayTextOf(memo), shown[i].memo);

        CComVariant value;
        CComBSTR display;
        CComBSTR format;
        FVFieldType type{};
        // Export hands out the typed value beside the text, so Amount must arrive as the double
        // 12.5 and not as "12.50". For the record without an amount the type is 0, while the
        // format is still reported.
        ASSERT_EQ(amount->_FetchExportData(&value, &display, &format, &type), S_OK);
        EXPECT_EQ(Text(format), "0.00");
        if (rows[i].amount) {
            EXPECT_EQ(type, fvftFloat);
            EXPECT_EQ(value.vt, VT_R8);
            EXPECT_EQ(value.dblVal, *rows[i].amount);
        } else {
            EXPECT_EQ(type, FVFieldType(0));
        }
    }
    // Every display text of a field asked its handler first.
    EXPECT_GT(f.Count(DISPID_FVREPORT_FIELDGETDISPLAYTEXT), 0u);

    // Ending the outermost run drops the fetched records as well as closing the run, so anything
    // read from them has to be read before this call.
    f.object->UnprepareData();
    EXPECT_EQ(f.RecordCount(), 0);
    EXPECT_FALSE(f.object->IsRunOpen());
}

// Here the handler neither appends nor posts: it writes the field and answers through the end
// flag, and the run stores the record itself. With three supplied records, calls 0 to 2 write 0,
// 10 and 20 and answer FALSE, so each is stored. Call 3 writes 30 and answers TRUE, so that value
// is dropped.
TEST(DataRunTest, FetchRecordEndFlag) {
    struct Case {
        int suppliedRecords; // calls that set the flag to FALSE before one that sets TRUE
        bool touchFlag;
        bool advise;
        LONG records;
    };
    const Case cases[] = {
        {3, true, true, 3},
        {0, true, true, 0},
        {5, false, true, 0}, // a handler that never touches the flag gives nothing
        {3, true, false, 0}, // no sink: nothing fetched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suppliedRecords);
        RunFixture f;
        CComPtr<IFVField> number = AddField(f.recordset, "N", fvftInteger);
        int calls = 0;
        f.sink->handler = [&](DISPID event, DISPPARAMS* params) {
            if (event != DISPID_FVREPORT_FETCHRECORD)
                return;
            VARIANT_BOOL* eof = EventSink::EofFlag(params);
            // A fatal assertion inside a lambda leaves the lambda and not the test. That is enough
            // here, as it keeps the writes below from going through a null pointer.
            ASSERT_NE(eof, nullptr);
            // The flag comes in as TRUE on the first call, so a handler that ignores it ends the
            // fetch at once. A later call happens after an answer of FALSE, and the flag then
            // comes in as FALSE.
            EXPECT_EQ(*eof, calls == 0 ? VARIANT_TRUE : VARIANT_FALSE);
            number->put_AsInteger(10 * calls);
            if (c.touchFlag)
                *eof = calls < c.suppliedRecords ? VARIANT_FALSE : VARIANT_TRUE;
            ++calls;
        };
        // Optional so that one case can run with no sink at all. It sits after the handler's
        // captured variables, so it is gone before they are.
        std::optional<Advised> advised;
        if (c.advise)
            advised.emplace(f.report, f.sink);
        f.object->PrepareData();
        ASSERT_EQ(f.RecordCount(), c.records);
        for (LONG i = 0; i < c.records; ++i) {
            f.recordset->MoveTo(i);
            LONG value = -1;
            number->get_AsInteger(&value);
            EXPECT_EQ(value, 10 * i);
        }
        // The handler never calls Post, so these events show that records stored by the run itself
        // announce themselves as posted ones do. The case with an untouched flag is left out of
        // this check.
        if (c.advise && c.touchFlag) {
            EXPECT_EQ(f.Count(DISPID_FVREPORT_BEFOREPOSTRECORD), size_t(c.records));
        }
        f.object->UnprepareData();
    }
}

// PrepareData and UnprepareData work as a depth count. The step from 0 to 1 fires the events and
// fetches, the step from 1 to 0 drops the records, and the steps between change nothing but the
// count.
TEST(DataRunTest, RunDepthCountsNestedRunsAndIgnoresUnmatchedEnds) {
    RunFixture f;
    CComPtr<IFVField> number = AddField(f.recordset, "N", fvftInteger);
    CComPtr<EventSink> second = MakeSink();
    std::vector<std::string> order;
    f.sink->handler = [&](DISPID event, DISPPARAMS* params) {
        if (event == DISPID_FVREPORT_INITIALIZE) {
            order.push_back("first");
            // A run started from a handler only counts.
            f.object->PrepareData();
            // This matching end brings the depth from 2 back to 1 while the outer run is still in
            // Initialize. Were it taken for the end of the run, the fetch that follows would have
            // no open run.
            f.object->UnprepareData();
        }
        if (event == DISPID_FVREPORT_FETCHRECORD) {
            f.recordset->Append();
            number->put_AsInteger(1);
            f.recordset->Post();
            *EventSink::EofFlag(params) = VARIANT_TRUE;
        }
    };
    second->handler = [&](DISPID event, DISPPARAMS*) {
        if (event == DISPID_FVREPORT_INITIALIZE)
            order.push_back("second");
    };
    // The order of these two lines is part of the test: the sinks are expected to hear Initialize
    // in the order in which they were advised.
    Advised first(f.report, f.sink);
    Advised other(f.report, second);

    // Ends without a run change nothing, and the next run is a whole one.
    f.object->UnprepareData();
    f.object->UnprepareData();
    // Had the two unmatched ends taken the depth to -2, this call would reach -1 and not start a
    // run. One Initialize and one record show that the count stayed at 0.
    f.object->PrepareData();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(f.Count(DISPID_FVREPORT_INITIALIZE), 1u);
    EXPECT_EQ(f.RecordCount(), 1);

    f.object->PrepareData(); // nested: counts only
    f.object->UnprepareData();
    // The depth went 1, 2, 1, so the run is open and its record is still there. The next end
    // brings it to 0 and clears the records, and the extra one after that is ignored.
    EXPECT_TRUE(f.object->IsRunOpen());
    EXPECT_EQ(f.RecordCount(), 1);
    f.object->UnprepareData();
    EXPECT_FALSE(f.object->IsRunOpen());
    EXPECT_EQ(f.RecordCount(), 0);
    f.object->UnprepareData();

    f.object->PrepareData();
    // A run started after a full close is a fresh one: Initialize fires a second time and the
    // record is fetched again.
    EXPECT_EQ(f.Count(DISPID_FVREPORT_INITIALIZE), 2u);
    EXPECT_EQ(f.RecordCount(), 1);
    f.object->UnprepareData();
}

// Builds the report by hand because RunFixture inserts a detail grid. With no grid there is no
// recordset to fill, so FetchRecord and the record events are absent while Initialize,
// ProcessBegin and ProcessEnd still come.
TEST(DataRunTest, ReportWithoutGridStillRunsItsEvents) {
    InProcessReports reports;
    CComPtr<IFolvoReport> report = reports.Create();
    CComPtr<EventSink> sink = MakeSink();
    Advised advised(report, sink);
    ReportObject(report)->PrepareData();
    ReportObject(report)->UnprepareData();
    EXPECT_EQ(sink->events,
              (std::vector<DISPID>{DISPID_FVREPORT_INITIALIZE, DISPID_FVREPORT_PROCESSBEGIN,
                                   DISPID_FVREPORT_PROCESSEND}));
}

TEST(DataRunTest, HandlerSuppliesFieldDisplayText) {
    RunFixture f;
    CComPtr<IFVField> name = AddField(f.recordset, "Name", fvftString);
    CComPtr<IFVTextBox> box = AddFieldBox(f.controls, "NameBox", "Name");
    int nested = 0;
    f.sink->handler = [&](DISPID event, DISPPARAMS* params) {
        if (event == DISPID_FVREPORT_FETCHRECORD) {
            f.recordset->Append();
            name->put_AsString(CComBSTR("导线"));
            f.recordset->Post();
        }
        if (event == DISPID_FVREPORT_FIELDGETDISPLAYTEXT) {
            CComPtr<IFVField> sender = EventSink::Sender<IFVField>(params);
            ASSERT_TRUE(sender);
            // Asking the field from inside its own event does not fire it again.
            CComBSTR own;
            sender->get_DisplayText(&own);
            ++nested;
            // The text put on the sender during the event is what the box ends up showing. It is
            // built from the value's own text, "导线", so the expected "«导线»" proves that both the
            // inner read and the replacement worked.
            sender->put_DisplayText(CComBSTR(("«" + Text(own) + "»").c_str()));
        }
    };
    Advised advised(f.report, f.sink);
    f.object->PrepareData();
    f.recordset->First();
    EXPECT_EQ(DisplayTextOf(box), "«导线»");
    // Counts handler entries for one read of the box. The handler reads the same field itself, so
    // a second firing would raise this above 1, or recurse without end.
    EXPECT_EQ(nested, 1);
    // The supplied text is used once: without a handler the value's own text shows.
    f.sink->handler = nullptr;
    // The sink is still advised and still gets the event, but with no handler set it just records
    // it. A supplied text kept from the last read would show here as "«导线»".
    EXPECT_EQ(DisplayTextOf(box), "导线");
    f.object->UnprepareData();
}

// Removing what a box shows, even while a run is open, leaves the box showing what it shows
// without it; nothing it held is used after it has gone (the sanitizer build checks).
TEST(DataRunTest, BindingsNeverOutliveWhatTheyName) {
    RunFixture f;
    CComPtr<IFVParameter> parameter;
    f.report->AddParameter(CComBSTR("Client"), fvptString, &parameter);
    parameter->put_AsString(CComBSTR("电力公司"));
    CComPtr<IFVField> amount = AddField(f.recordset, "Amount", fvftFloat);
    CComPtr<IFVTextBox> client = AddStatic(f.controls, "ClientBox", "（无）", "Client");
    CComPtr<IFVTextBox> amountBox = AddFieldBox(f.controls, "AmountBox", "Amount");
    AddStatic(f.controls, "Note", "备注12", "");
    CComPtr<IFVTextBox> memo = AddMemo(f.controls, "Memo", "[#Client#]/[#Amount#]/[#Note#]");
    f.sink->handler = [&](DISPID event, DISPPARAMS*) {
        // The handler sees the test's own pointer by reference. Once that is released further
        // down, the second run's FetchRecord finds it null and appends nothing, so it does not
        // write to a removed field.
        if (event != DISPID_FVREPORT_FETCHRECORD || !amount)
            return;
        f.recordset->Append();
        amount->put_AsFloat(7.5);
        f.recordset->Post();
    };
    Advised advised(f.report, f.sink);
    f.object->PrepareData();
    f.recordset->First();
    EXPECT_EQ(DisplayTextOf(client), "电力公司");
    EXPECT_EQ(DisplayTextOf(amountBox), "7.5");
    EXPECT_EQ(DisplayTextOf(memo), "电力公司/7.5/备注12");

    CComPtr<IFVParameters> parameters;
    f.report->get_Parameters(&parameters);
    parameters->Remove(CComVariant("client"));
    // Drops the test's own reference, which would otherwise keep the parameter object alive and
    // hide a box that still used it.
    parameter.Release();
    f.controls->Remove(CComVariant("Note"));
    EXPECT_EQ(DisplayTextOf(client), "（无）");
    // A reference whose target has gone returns to its written form, while [#Amount#] in the same
    // memo still gives 7.5. The memo therefore resolves each name separately, at the time it is
    // read.
    EXPECT_EQ(DisplayTextOf(memo), "[#Client#]/7.5/[#Note#]");

    f.recordset->RemoveAllFields();
    amount.Release();
    // A field box without its field shows nothing, unlike the memo, which puts the reference back
    // as text.
    EXPECT_EQ(DisplayTextOf(amountBox), "");
    EXPECT_EQ(DisplayTextOf(memo), "[#Client#]/[#Amount#]/[#Note#]");
    // The fetched record is still there but its fields are not. Moving over it checks that the
    // recordset does not load values into removed fields.
    f.recordset->Next();
    f.recordset->First();
    f.object->UnprepareData();

    // The grid goes with its recordset: a box bound to its field shows nothing.
    f.object->PrepareData();
    EXPECT_EQ(f.report->DeleteDetailGrid(), S_OK);
    EXPECT_EQ(DisplayTextOf(amountBox), "");
    f.object->UnprepareData();
}

// A, B and C refer to each other in a ring. A reference that leads back to its own memo stays as
// written, so A shows "A=[#B#]" and not a partly expanded "A=B=C=[#A#]". Outside is not on the
// ring, so it takes in A's text and shows "O=A=[#B#]".
TEST(DataRunTest, MemoThatLeadsBackToItselfIsUnresolvedWhicheverIsAskedFirst) {
    for (bool firstA : {true, false}) {
        RunFixture f;
        CComPtr<IFVTextBox> a = AddMemo(f.controls, "A", "A=[#B#]");
        CComPtr<IFVTextBox> b = AddMemo(f.controls, "B", "B=[#C#]");
        CComPtr<IFVTextBox> c = AddMemo(f.controls, "C", "C=[#A#]");
        CComPtr<IFVTextBox> self = AddMemo(f.controls, "Self", "[#Self+1#]");
        CComPtr<IFVTextBox> outside = AddMemo(f.controls, "Outside", "O=[#A#]");
        // Reading Outside first enters the ring from outside before any member has been asked. The
        // same texts are expected either way, so an unresolved result met on the way must not be
        // kept in a form that depends on the entry point.
        if (!firstA) {
            EXPECT_EQ(DisplayTextOf(outside), "O=A=[#B#]");
        }
        EXPECT_EQ(DisplayTextOf(a), "A=[#B#]");
        EXPECT_EQ(DisplayTextOf(b), "B=[#C#]");
        EXPECT_EQ(DisplayTextOf(c), "C=[#A#]");
        EXPECT_EQ(DisplayTextOf(self), "[#Self+1#]");
        EXPECT_EQ(DisplayTextOf(outside), "O=A=[#B#]");
    }
}

// Each entry of shown is the row number within the group, a slash, then the number over all rows.
// Five records and two groups give seven entries: "3/3" is the first B record still numbered in
// group A, and "1/3" is the same record once group B has begun.
TEST(DataRunTest, RowNumbersWithinGroups) {
    RunFixture f;
    CComPtr<IFVField> dept = AddField(f.recordset, "Dept", fvftString);
    AddGroupByFields(f.report, "Dept");
    CComPtr<IFVTextBox> inGroup = AddSystemVar(f.controls, "InGroup", fvsvGroup1RowNo, "");
    // A grid with fewer groups than the variable names counts all rows.
    CComPtr<IFVTextBox> noGroup = AddSystemVar(f.controls, "NoGroup", fvsvGroup2RowNo, "");
    std::vector<std::string> shown;
    f.sink->handler = [&](DISPID event, DISPPARAMS*) {
        if (event == DISPID_FVREPORT_FETCHRECORD) {
            for (const char* name : {"A", "A", "B", "B", "B"}) {
                f.recordset->Append();
                dept->put_AsString(CComBSTR(name));
                f.recordset->Post();
            }
        }
        if (event == DISPID_FVREPORT_GROUPBEGIN || event == DISPID_FVREPORT_PROCESSRECORD)
            shown.push_back(DisplayTextOf(inGroup) + "/" + DisplayTextOf(noGroup));
    };
    Advised advised(f.report, f.sink);
    f.object->PrepareData();
    // ProcessRecord comes before the break test: record 2 still counts in group A.
    EXPECT_EQ(shown, (std::vector<std::string>{"1/1", "1/1", "2/2", "3/3", "1/3", "2/4", "3/5"}));
    f.object->UnprepareData();
}

// Grouping reads the records as stored, whatever a ProcessBegin handler left in the fields.
TEST(DataRunTest, GroupingStartsFromTheStoredFirstRecord) {
    // 0 stands on the first record and -1 before it, so the run may not rely on the cursor being
    // in either place when grouping begins.
    for (LONG standOn : {0L, -1L}) {
        SCOPED_TRACE(standOn);
        RunFixture f;
        CComPtr<IFVField> dept = AddField(f.recordset, "Dept", fvftString);
        CComPtr<IFVField> amount = AddField(f.recordset, "Amount", fvftFloat);
        AddGroupByFields(f.report, "Dept");
        CComPtr<IFVSummaryBox> sum;
        AddControl(f.controls, fvctSummaryBox, "Sum")->get_AsSummaryBox(&sum);
        sum->put_DataField(CComBSTR("Amount"));
        f.sink->handler = [&](DISPID event, DISPPARAMS*) {
            if (event == DISPID_FVREPORT_FETCHRECORD) {
                for (auto [name, value] : {std::pair{"A", 1.0}, {"A", 2.0}, {"B", 4.0}}) {
                    f.recordset->Append();
                    dept->put_AsString(CComBSTR(name));
                    amount->put_AsFloat(value);
                    f.recordset->Post();
                }
            }
            if (event == DISPID_FVREPORT_PROCESSBEGIN) {
                // Stands on (or before) the first record and changes what the fields hold.
                f.recordset->MoveTo(standOn);
                // These puts are not followed by Post, so they change what the fields hold and not
                // the stored record. Were they read, the keys would run B, A, B and end three
                // groups instead of two, and the sum would be 100 + 2 + 4 = 106 instead of 1 + 2 +
                // 4 = 7.
                dept->put_AsString(CComBSTR("B"));
                amount->put_AsFloat(100);
            }
        };
        Advised advised(f.report, f.sink);
        f.object->PrepareData();
        EXPECT_EQ(f.Count(DISPID_FVREPORT_GROUPEND), 2u);
        EXPECT_EQ(DisplayTextOf(CComQIPtr<IFVTextBox>(sum.p)), "7");
        f.object->UnprepareData();
    }
}

// The checks are EXPECT and not ASSERT: a fatal failure would return early and skip Disable,
// leaving the clock set for later tests. The inner block destroys the report while the virtual
// clock is still on.
TEST(DataRunTest, DatesComeFromTheClock) {
    SYSTEMTIME now{};
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 5;
    now.wHour = 9;
    now.wMinute = 5;
    now.wSecond = 7;
    virtualclock::Enable(now);
    {
        RunFixture f;
        CComPtr<IFVTextBox> box =
            AddSystemVar(f.controls, "Now", fvsvCurrentDateTime, "yyyy-MM-dd HH:mm");
        // The memo's own format follows the colon. Its single M and d give "3月5日" without leading
        // zeros, where MM and dd in the box above give "03-05".
        CComPtr<IFVTextBox> memo =
            AddMemo(f.controls, "Memo", "编制日期：[#SystemVar(CurrentDateTime):yyyy年M月d日#]");
        EXPECT_EQ(DisplayTextOf(box), "2024-03-05 09:05");
        EXPECT_EQ(DisplayTextOf(memo), "编制日期：2024年3月5日");
        CComVariant value;
        FVFieldType type{};
        box->_FetchExportData(&value, nullptr, nullptr, &type);
        EXPECT_EQ(value.vt, VT_DATE);
        EXPECT_EQ(type, fvftDateTime);
        // 24 * 3600 * 1000 is 86,400,000 milliseconds, one day. The box then shows the 6th at the
        // same time of day, so it reads the clock at each request and not when it is made.
        virtualclock::Advance(24 * 3600 * 1000);
        EXPECT_EQ(DisplayTextOf(box), "2024-03-06 09:05");
    }
    virtualclock::Disable();
}

} // namespace
} // namespace fvtest
