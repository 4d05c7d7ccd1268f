// The event sink through the real data run: the parameters it fills from the document header, the
// notes form, how a failure inside a generator is reported without leaving the sink, data runs
// repeated, and loading a form with its sink.
#include "PrintingTestSupport.h"

#include "app/printing/ReportCatalogue.h"

#include <climits>
#include <functional>

using namespace printtest;

namespace {

using Records = std::vector<std::string>;

// Null when the report has no detail grid, because the grid pointer then stays empty and the
// second call is skipped. The callers here dereference the result unchecked, so they need a report
// whose template has a grid.
CComPtr<IFVRecordset> RecordsetOf(IFolvoReport* report) {
    CComPtr<IFVDetailGrid> grid;
    report->get_DetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    if (grid)
        grid->get_Recordset(&recordset);
    return recordset;
}

// Takes one field out of the recordset, so that a later run meets a name it cannot find. The
// ASSERT ends this helper and not the calling test, which carries on after a failed removal.
void RemoveField(IFolvoReport* report, const char* name) {
    CComPtr<IFVFields> fields;
    RecordsetOf(report)->get_Fields(&fields);
    ASSERT_EQ(fields->Remove(CComVariant(name)), S_OK);
}

// Each case prepares a document, runs the summary form once and compares the listed parameters as
// text. Parameters a case does not list are not checked.
TEST(ReportEventSink, FillsTheParametersFromTheHeaderAsText) {
    struct Case {
        const char* name;
        std::function<void(CLombDoc&)> setUp;
        std::vector<std::pair<const char*, const char*>> expected;
    };
    const Case cases[] = {
        {"per kilometre of line",
         [](CLombDoc& doc) {
             // 5000000 over 25 km gives 200000.000元, or 20.00万元 after division by 10000. The
             // capacity is left unset and its text is expected empty, not as a zero.
             doc.m_docinfo.m_fLineLength = 25;
             doc.m_dTotalCost = 5000000;
         },
         {{"线路长度", "25.000 Km"},
          {"变压器容量", ""},
          {"总造价(元)", "5000000元"},
          {"总造价(万元)", "500.000万元"},
          {"单位投资(元)", "200000.000元"},
          {"单位投资(万元)", "20.00万元"}}},
        {"per kVA of capacity",
         [](CLombDoc& doc) {
             // With type 1 the divisor is the capacity, although a length is set too: 12345678 /
             // 630 = 19596.314, and a ten-thousandth of that is 1.96. The length is still printed.
             doc.m_nDocType = 1;
             doc.m_docinfo.m_fLineLength = 12.5f;
             doc.m_docinfo.m_fCapacity = 630;
             doc.m_dTotalCost = 12345678;
         },
         {{"线路长度", "12.500 Km"},
          {"变压器容量", "630.000 KVA"},
          {"总造价(元)", "12345678元"},
          {"总造价(万元)", "1234.568万元"},
          {"单位投资(元)", "19596.314元"},
          {"单位投资(万元)", "1.96万元"}}},
        {"no divisor for other document types or a length of 0",
         [](CLombDoc& doc) {
             // A capacity of 630 is present, yet both unit costs stay empty for type 2. The total,
             // left unset, prints as 0元 and not as an empty text.
             doc.m_nDocType = 2;
             doc.m_docinfo.m_fCapacity = 630;
         },
         {{"单位投资(元)", ""}, {"单位投资(万元)", ""}, {"总造价(元)", "0元"}}},
        // The calculation's double total: the header's float holds 20,696,000. Ten-thousands are
        // divided exactly: a float constant 0.0001 gives 199999.99995, printed 200000.000.
        {"totals beyond a float's units",
         [](CLombDoc& doc) {
             // Floats of this size lie 128 apart, so the header's copy below rounds to 2000000000.
             // The expected text ending in 50 can therefore come from the double alone.
             doc.m_dTotalCost = 2000000050;
             doc.m_docinfo.m_fTotalCost = 2000000050.0f;
         },
         {{"总造价(元)", "2000000050元"}, {"总造价(万元)", "200000.005万元"}}},
        {"header texts and the print object's caption",
         [](CLombDoc& doc) {
             doc.m_docinfo.m_strProjectName = "某110kV送电线路工程";
             doc.m_docinfo.m_strCompiler = "张工";
             doc.m_docinfo.m_strManager = "李总";
             doc.m_docinfo.m_strCompileDate = "2024年5月";
         },
         {{"工程名称", "某110kV送电线路工程"},
          {"编制人", "张工"},
          {"负责人", "李总"},
          {"编制日期", "2024年5月"},
          {"项目名称", "一、本体"}}},
    };
    for (const Case& c : cases) {
        // A new document and a new form for each case, so a text left by the case before cannot
        // pass for one filled now.
        CLombDoc doc;
        c.setUp(doc);
        FormRun run;
        run.UseTestReport(kSubProjectSummary);
        PrintSelection selection = Selection(kSubProjectSummary);
        // 项目名称 is filled from this caption, which belongs to the selection and not to the
        // document. The last case checks it.
        selection.m_strObjectCaption = "一、本体";
        run.Connect(doc, selection);
        // Called for its effect, the records themselves being ignored: the parameters are read
        // after the data run has filled them.
        run.Records();
        for (const auto& [name, text] : c.expected)
            EXPECT_EQ(run.Parameter(name), text) << c.name << ": " << name;
    }
}

TEST(ReportEventSink, FillsOnlyTheParametersTheTemplateHasAndTheTotalAsANumber) {
    CLombDoc doc;
    doc.m_docinfo.m_strProjectName = "工程";
    // An odd number above 2^24 (16777216), where floats lie 2 apart: passed through a float it
    // would arrive as 20696000, and the exact comparison below would fail.
    doc.m_dTotalCost = 20696001;
    FormRun run;
    CComPtr<IFVParameter> name, total;
    ASSERT_EQ(run.Report()->AddParameter(CComBSTR("工程名称"), fvptString, &name), S_OK);
    ASSERT_EQ(run.Report()->AddParameter(CComBSTR(kTotalParameter), fvptFloat, &total), S_OK);
    run.Connect(doc, Selection(0)); // a kind without records
    run.Records();
    EXPECT_EQ(run.Parameter("工程名称"), "工程");
    EXPECT_EQ(run.Parameter("编制人"), "<none>");
    double value = 0;
    total->get_AsFloat(&value);
    EXPECT_EQ(value, 20696001.0);
    // The parameters this report lacks are passed over without a message, unlike a missing record
    // field or notes box, which the tests below expect to be reported.
    EXPECT_TRUE(run.Messages().empty());
}

TEST(ReportEventSink, NotesFormTakesTheDocumentsNotesIntoItsRichTextBox) {
    CLombDoc doc;
    doc.m_strNotesText = "{\\rtf1 编制说明}";
    doc.m_docinfo.m_strProjectName = "工程";
    FormRun run;
    // The template is the summary's, while the selection made below names the notes. The notes are
    // filled in because of the selected kind, whatever form the template came from.
    run.UseTestReport(kSubProjectSummary);
    CComPtr<IFVReportHeader> header;
    ASSERT_EQ(run.Report()->InsertReportHeader(&header), S_OK);
    CComPtr<IFVControls> controls;
    header->get_Controls(&controls);
    CComPtr<IFVControl> control;
    ASSERT_EQ(controls->Add(fvctRichTextBox, &control), S_OK);
    // The box has to carry this name: once it is removed below, the message names 说明 as what is
    // missing.
    control->put_Name(CComBSTR("说明"));
    run.Connect(doc, Selection(kCompilationNotes));
    // The notes kind posts no records; this run fills the box and the parameters.
    EXPECT_EQ(run.Records(), Records{});
    CComPtr<IFVRichTextBox> box;
    control->get_AsRichTextBox(&box);
    CComBSTR rtf;
    box->get_RTF(&rtf);
    EXPECT_EQ(rtf.view(), "{\\rtf1 编制说明}");
    EXPECT_EQ(run.Parameter("工程名称"), "工程");

    // Without the box the parameters are still filled, and the user is told what is missing.
    controls->RemoveAll();
    run.Records();
    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_NE(run.Messages()[0].text.find("说明"), std::string::npos);
    EXPECT_EQ(run.Parameter("工程名称"), "工程");
}

TEST(ReportEventSink, AFailureStopsTheFormWithTheMissingNameAndKeepsThePostedRecords) {
    CLombDoc doc;
    tsfb* table = new tsfb(1, "土石方");
    // Every pit has a volume of 10, so its depth decides the field that takes it. The 2.5 m pit
    // goes into 3米内方量, the 4.5 m pit needs 4米上方量, and the last, 1.0 m deep, would post without
    // trouble if the run went on past the failure.
    for (float depth : {1.5f, 2.5f, 4.5f, 1.0f}) {
        tsf* pit = new tsf;
        pit->m_fHeight = depth;
        pit->m_fTotalVolume = 10;
        table->m_arrTsf.Add(pit);
    }
    doc.m_arrTsfb.Add(table);
    FormRun run;
    run.UseTestReport(kEarthworkTable);
    // The order matters: the template brings the field in, so the removal follows the loading and
    // comes before the run that would write to it.
    RemoveField(run.Report(), "4米上方量");
    run.Connect(doc, Selection(kEarthworkTable, 1, true));
    const Records records = run.Records();
    // The pits before the one deeper than 4 m; that one and the rest are not posted.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[1].find("3米内方量=10"), std::string::npos);
    // One message, the sink's: nothing reached the engine, which would add its own.
    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_NE(run.Messages()[0].text.find("4米上方量"), std::string::npos);

}

TEST(ReportEventSink, EveryRunRebuildsTheRecordsFromTheDocument) {
    CLombDoc doc;
    AddSubProject(doc, 6000, "一", "本体");
    FormRun run;
    run.UseTestReport(kSubProjectSummary);
    run.Connect(doc, Selection(kSubProjectSummary));
    EXPECT_EQ(run.Records(), Records{"序号=一 | 名称=本体"});
    AddSubProject(doc, 6001, "二", "其他");
    // The same connection runs again after the document has grown. Two records show that the list
    // was built anew: a stale list would have one, and one appended to would have three.
    EXPECT_EQ(run.Records(), (Records{"序号=一 | 名称=本体", "序号=二 | 名称=其他"}));
}

TEST(FormConnection, LoadFormSwitchesTheTemplatesQueryOffAndConnectsTheSink) {
    InProcessReports reports;
    CComPtr<IFolvoReport> report = reports.Create();
    // The template brings a query of its own with SkipQuery=F, so it would run unless loading
    // turned it off. Its two fields are the ones the summary's records fill.
    const char* const text = "Object Report\n"
                             "\tVersion='2.0'\n"
                             "\tObject Printer\n"
                             "\t\tName='A4'\n"
                             "\tEnd\n"
                             "\tObject DetailGrid\n"
                             "\t\tObject Recordset\n"
                             "\t\t\tConnectionString=\n"
                             "Data Source=/tmp/outside.db\n"
                             "^~MLT@EOF\n"
                             "\t\t\tQuerySQL=\n"
                             "SELECT name AS 序号 FROM sqlite_master\n"
                             "^~MLT@EOF\n"
                             "\t\t\tSkipQuery=F\n"
                             "\t\t\tItems Field\n"
                             "\t\t\t\tItem\n"
                             "\t\t\t\t\tName='序号'\n"
                             "\t\t\t\tEnd\n"
                             "\t\t\t\tItem\n"
                             "\t\t\t\t\tName='名称'\n"
                             "\t\t\t\tEnd\n"
                             "\t\t\tEnd\n"
                             "\t\tEnd\n"
                             "\tEnd\n"
                             "End\n";
    CLombDoc doc;
    AddSubProject(doc, 6000, "一", "本体");
    CFormConnection connection;
    ASSERT_EQ(LoadForm(report, text, &doc, Selection(kSubProjectSummary), connection), S_OK);
    // Both flags start at the opposite of the value expected, so a getter that writes nothing
    // fails the test.
    BOOL skip = FALSE;
    RecordsetOf(report)->get_SkipQuery(&skip);
    EXPECT_TRUE(skip);
    BOOL allow = TRUE;
    report->get_AllowDatabaseQuery(&allow);
    EXPECT_FALSE(allow);
    // Set up before the first data run, so that boxes shown by either run are caught for the check
    // at the end.
    fvtest::MessageBoxes boxes;
    fvtest::ReportObject(report)->PrepareData();
    // The count is read between PrepareData and UnprepareData, while the run's data is held.
    LONG count = 0;
    RecordsetOf(report)->get_RecordCount(&count);
    EXPECT_EQ(count, 1); // the sink's record, not the query's rows
    fvtest::ReportObject(report)->UnprepareData();

    // Disconnected, the report takes no records from the document.
    connection.Disconnect();
    // The count falls from 1 to 0: the record of the earlier run does not linger, and the
    // sub-project still in the document is no longer posted.
    fvtest::ReportObject(report)->PrepareData();
    RecordsetOf(report)->get_RecordCount(&count);
    EXPECT_EQ(count, 0);
    fvtest::ReportObject(report)->UnprepareData();
    EXPECT_TRUE(boxes.shown.empty());

    // Text that is no template leaves an empty report, still connected.
    EXPECT_EQ(LoadForm(report, "no template", &doc, Selection(kSubProjectSummary), connection),
              S_FALSE);
    // S_FALSE is a success code, so a caller testing with FAILED or SUCCEEDED alone takes the
    // empty report for a loaded one.
    EXPECT_TRUE(connection.IsConnected());
}

TEST(ReportCatalogue, KindsAndTemplatePathsStayInsideTheReportFolder) {
    // The number is read from the leading digits and ends at the first other character, so "12,x"
    // gives 12. A leading blank or letter gives 0, as does an empty text, and a value past the int
    // range is held at INT_MAX.
    const std::pair<const char*, int> kinds[] = {{"4", 4},   {"12,x", 12}, {"100", 100}, {"", 0},
                                                 {" 5", 0},  {"x7", 0},    {"99999999999", INT_MAX}};
    for (const auto& [text, kind] : kinds)
        EXPECT_EQ(ParseReportKind(text), kind) << text;

    // A backslash separates folders as a slash does. "a/../../b.rpt" goes down one folder and up
    // two, ending outside, so looking at the first part of a path is not enough.
    const std::pair<const char*, bool> files[] = {
        {"summary.rpt", true},   {"forms\\budget.rpt", true}, {"../sysdata/x.rpt", false},
        {"a/../../b.rpt", false}, {"/etc/passwd", false},     {"", false}};
    for (const auto& [file, inside] : files) {
        ReportCatalogueEntry entry;
        entry.m_strTemplateFile = file;
        const CString path = GetReportTemplatePath(entry);
        // An empty path is the sign of refusal, for an absolute path, one that climbs out and an
        // empty file name alike.
        EXPECT_EQ(!path.IsEmpty(), inside) << file;
    }
}

} // namespace
