// The parameters, the recordset and its fields in the template text and in the designer's
// transfer of single objects, through a report made by the engine server.
#include "engine/model/tests/ReportTestSupport.h"

#include "platform/com/TaskMem.h"

using namespace fvtest;

namespace {

// The blocks as a template of an older version may hold them: TrueText and FalseText in place
// of a boolean format, an integer parameter whose value has a fraction.
const std::string kHeader = "Object Report\n"
                            "\tVersion='2.0'\n"
                            "\tTitle='FolvoReport'\n";
// The recordset block around the boolean field's format keys, which older versions wrote in
// their own way; the same in both texts.
const std::string kRecordsetStart = "\tObject DetailGrid\n"
                                    "\t\tObject Recordset\n"
                                    "\t\t\tConnectionString=\n"
                                    "Provider=SQLite;\n"
                                    "Data Source=定额.db\n"
                                    "^~MLT@EOF\n"
                                    "\t\t\tQuerySQL=\n"
                                    "SELECT * FROM 材料\n"
                                    "^~MLT@EOF\n"
                                    "\t\t\tSkipQuery=T\n"
                                    "\t\t\tItems Field\n"
                                    "\t\t\t\tItem\n"
                                    "\t\t\t\t\tName='Amount'\n"
                                    "\t\t\t\t\tType=Currency\n"
                                    "\t\t\t\t\tFormat='#,##0.00'\n"
                                    "\t\t\t\tEnd\n"
                                    "\t\t\t\tItem\n"
                                    "\t\t\t\t\tName='Done'\n"
                                    "\t\t\t\t\tType=Boolean\n";
// Begins by closing the Done item that kRecordsetStart leaves open, so each text can put its own
// format keys in between. The last item holds no keys at all and still counts as a field. The
// final End closes the Recordset, not the DetailGrid around it; kOlderBlocks adds that one itself,
// while kWritten stops before it so that it matches whatever the grid writes after its recordset.
const std::string kRecordsetEnd = "\t\t\t\tEnd\n"
                                  "\t\t\t\tItem\n"
                                  "\t\t\t\t\tName='Picture'\n"
                                  "\t\t\t\t\tType=Binary\n"
                                  "\t\t\t\tEnd\n"
                                  "\t\t\t\tItem\n"
                                  "\t\t\t\tEnd\n"
                                  "\t\t\tEnd\n"
                                  "\t\tEnd\n";
// Each parameter tests one conversion. The text value holds a line break as two \r characters,
// which is written back unchanged. Signed has its two texts joined as '已签:未签' and its 'True'
// written as '-1'. Count goes from '2.5' to '2'. Day's value is no date, so it loads as empty and
// its Value key is gone from the written text.
const std::string kOlderBlocks = "\tItems Parameter\n"
                                 "\t\tItem\n"
                                 "\t\t\tName='工程名称'\n"
                                 "\t\t\tValue='第一行\r\r第二行'\n"
                                 "\t\tEnd\n"
                                 "\t\tItem\n"
                                 "\t\t\tName='Signed'\n"
                                 "\t\t\tDataType=Boolean\n"
                                 "\t\t\tTrueText='已签'\n"
                                 "\t\t\tFalseText='未签'\n"
                                 "\t\t\tValue='True'\n"
                                 "\t\tEnd\n"
                                 "\t\tItem\n"
                                 "\t\t\tName='Count'\n"
                                 "\t\t\tDataType=Integer\n"
                                 "\t\t\tFormat='#,##0'\n"
                                 "\t\t\tValue='2.5'\n"
                                 "\t\tEnd\n"
                                 "\t\tItem\n"
                                 "\t\t\tName='Day'\n"
                                 "\t\t\tDataType=DateTime\n"
                                 "\t\t\tValue='not a date'\n"
                                 "\t\tEnd\n"
                                 "\tEnd\n" +
                                 kRecordsetStart +
                                 "\t\t\t\t\tTrueText='是'\n"
                                 "\t\t\t\t\tFalseText='否'\n" +
                                 kRecordsetEnd + "\tEnd\n";
// What the same report writes.
const std::string kWritten = "\tItems Parameter\n"
                             "\t\tItem\n"
                             "\t\t\tName='工程名称'\n"
                             "\t\t\tValue='第一行\r\r第二行'\n"
                             "\t\tEnd\n"
                             "\t\tItem\n"
                             "\t\t\tName='Signed'\n"
                             "\t\t\tDataType=Boolean\n"
                             "\t\t\tFormat='已签:未签'\n"
                             "\t\t\tValue='-1'\n"
                             "\t\tEnd\n"
                             "\t\tItem\n"
                             "\t\t\tName='Count'\n"
                             "\t\t\tDataType=Integer\n"
                             "\t\t\tFormat='#,##0'\n"
                             "\t\t\tValue='2'\n"
                             "\t\tEnd\n"
                             "\t\tItem\n"
                             "\t\t\tName='Day'\n"
                             "\t\t\tDataType=DateTime\n"
                             "\t\tEnd\n"
                             "\tEnd\n" +
                             kRecordsetStart + "\t\t\t\t\tFormat='是:否'\n" + kRecordsetEnd;

// The text is copied into a std::string because the BSTR is freed when the local wrapper goes out
// of scope.
std::string Name(IFVParameter* parameter) {
    CComBSTR name;
    parameter->get_Name(&name);
    return std::string(name.view());
}

// Used on new and on loaded reports alike. For a loaded one the tests rely on InsertDetailGrid
// handing back the grid that is already there, since they read the loaded query and fields through
// it.
CComPtr<IFVRecordset> RecordsetOf(IFolvoReport* report) {
    CComPtr<IFVDetailGrid> grid;
    report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    return recordset;
}

// EXPECT rather than ASSERT, because the fatal GoogleTest macros can't be used in a function that
// returns a value. After a failed lookup the test goes on, so a caller that uses the pointer in a
// loop checks it first.
CComPtr<IFVParameter> ParameterOf(IFolvoReport* report, const char* name) {
    CComPtr<IFVParameter> parameter;
    EXPECT_EQ(report->ParameterByName(CComBSTR(name), &parameter), S_OK);
    return parameter;
}

TEST(TemplateTest, ParametersAndRecordsetReadAndWriteBack) {
    // Set up before the load so that a message raised while reading the odd values would be
    // recorded; the fraction and the bad date must both load silently.
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(LoadText(report, kHeader + kOlderBlocks + "End\n"));
    EXPECT_TRUE(boxes.shown.empty());

    const std::string written = SaveText(report);
    // A substring search, as the saved text also has the report's own keys around these blocks.
    EXPECT_NE(written.find(kWritten), std::string::npos) << written;
    // What was written reads back to the same text.
    CComPtr<IFolvoReport> again = CreateReport();
    ASSERT_TRUE(LoadText(again, written));
    // The whole text is compared here, so a second round trip must change nothing, including the
    // parts kWritten leaves out.
    EXPECT_EQ(SaveText(again), written);

    struct Expected {
        const char* name;
        VARTYPE type;
        const char* display;
    };
    // The lower-case "signed" also checks that parameter names are matched without regard to case.
    // The stored \r\r comes out as one \r\n in the display text, and an empty DateTime displays as
    // an empty string.
    for (const Expected& e : {Expected{"工程名称", VT_BSTR, "第一行\r\n第二行"},
                              // Formats take effect at the next data run.
                              Expected{"signed", VT_BOOL, "是"}, Expected{"Count", VT_I4, "2"},
                              Expected{"Day", VT_EMPTY, ""}}) {
        SCOPED_TRACE(e.name);
        CComPtr<IFVParameter> parameter = ParameterOf(again, e.name);
        // Stops the test before a null pointer is used, as ParameterOf only records its failure.
        ASSERT_TRUE(parameter);
        CComVariant value;
        parameter->get_Value(&value);
        EXPECT_EQ(value.vt, e.type);
        CComBSTR display;
        parameter->get_DisplayText(&display);
        EXPECT_EQ(std::string(display.view()), e.display);
    }
    // The fraction rounds to even when the text becomes an integer.
    CComPtr<IFVParameter> count = ParameterOf(again, "Count");
    // This report was loaded from the written text, where Count is already '2'; the change from
    // 2.5 took place in the first report. Starting from 0 makes a getter that stores nothing fail
    // the check.
    LONG value = 0;
    count->get_AsInteger(&value);
    EXPECT_EQ(value, 2);

    CComPtr<IFVRecordset> recordset = RecordsetOf(again);
    CComBSTR query;
    recordset->get_QuerySQL(&query);
    EXPECT_EQ(std::string(query.view()), "SELECT * FROM 材料");
    CComPtr<IFVFields> fields;
    recordset->get_Fields(&fields);
    LONG fieldCount = 0;
    fields->get_Count(&fieldCount);
    // Amount, Done, Picture and the item without keys.
    EXPECT_EQ(fieldCount, 4);
}

TEST(TemplateTest, NewRecordsetWritesNoKeys) {
    CComPtr<IFolvoReport> report = CreateReport();
    // Called only for its effect of inserting the grid; the returned recordset is not needed.
    RecordsetOf(report);
    const std::string written = SaveText(report);
    EXPECT_NE(written.find("\tObject DetailGrid\n\t\tObject Recordset\n\t\tEnd\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("Items Parameter"), std::string::npos);
}

// The designer moves single objects between reports through the proxy report's buffers.
TEST(TemplateTest, DesignerTransferOfRecordsetFieldAndParameter) {
    CComPtr<IFolvoReport> source = CreateReport();
    ASSERT_TRUE(LoadText(source, kHeader + kOlderBlocks + "End\n"));
    CComPtr<IFVRecordset> recordset = RecordsetOf(source);
    CComPtr<IFVFields> fields;
    recordset->get_Fields(&fields);
    CComPtr<IFVField> amount;
    // A string index makes the lookup go by name instead of by position.
    fields->get_Item(CComVariant("Amount"), &amount);
    CComPtr<IFVParameter> signedParameter = ParameterOf(source, "Signed");

    // _ObjSave takes no destination, so it depends on a transfer having been opened by
    // _ObjSaveBegin on the proxy; before that it has nowhere to write.
    EXPECT_EQ(recordset->_ObjSave(), E_UNEXPECTED) << "outside a transfer";
    CComPtr<IFolvoReport> proxy;
    ASSERT_EQ(source->_CreateProxyReport(&proxy), S_OK);
    // The order matters from here on: begin, save the objects, end to obtain the buffer, then
    // begin, load and end on the reading side, and destroy the proxy last.
    ASSERT_EQ(proxy->_ObjSaveBegin(), S_OK);
    EXPECT_EQ(recordset->_ObjSave(), S_OK);
    EXPECT_EQ(amount->_ObjSave(), S_OK);
    EXPECT_EQ(signedParameter->_ObjSave(), S_OK);
    BYTE* data = nullptr;
    ULONG size = 0;
    ASSERT_EQ(proxy->_ObjSaveEnd(&data, &size), S_OK);
    // Copied because the buffer is freed below, while its content is still checked at the end of
    // the test.
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CComPtr<IFolvoReport> target = CreateReport();
    CComPtr<IFVRecordset> targetRecordset = RecordsetOf(target);
    CComPtr<IFVField> targetField;
    // The name and type differ from those of the saved field, so the later checks pass only if
    // loading overwrites both. The parameter below is set up in the same way.
    targetRecordset->AddField(CComBSTR("Old"), fvftInteger, &targetField);
    CComPtr<IFVParameter> targetParameter;
    target->AddParameter(CComBSTR("Old"), fvptFloat, &targetParameter);
    ASSERT_EQ(proxy->_ObjLoadBegin(data, size), S_OK);
    // Freed before anything is loaded, so the proxy must not depend on the caller's buffer after
    // _ObjLoadBegin returns.
    CoTaskMemFree(data);
    // The loads name no object, so they must follow the order of the saves: recordset, field,
    // parameter. Loading the recordset replaces its fields, which leaves targetField outside the
    // collection, kept alive by its pointer; its own load therefore doesn't alter the recordset's
    // saved text.
    EXPECT_EQ(targetRecordset->_ObjLoad(), S_OK);
    EXPECT_EQ(targetField->_ObjLoad(), S_OK);
    EXPECT_EQ(targetParameter->_ObjLoad(), S_OK);
    // Starts as FALSE so that the check passes only if the call reports the end, meaning the three
    // loads used up all that was saved.
    BOOL eof = FALSE;
    proxy->_ObjLoadEof(&eof);
    EXPECT_TRUE(eof);
    ASSERT_EQ(proxy->_ObjLoadEnd(), S_OK);
    ASSERT_EQ(proxy->_DestroyProxyReport(), S_OK);

    // The recordset's fields were replaced; the loose field and parameter took the definitions.
    EXPECT_EQ(SaveText(target).find(kWritten.substr(kWritten.find("\tObject DetailGrid"))) !=
                  std::string::npos,
              true)
        << SaveText(target);
    // Read through the pointer obtained before the transfer, which shows that the existing object
    // was changed in place.
    CComBSTR name;
    targetField->get_Name(&name);
    EXPECT_EQ(std::string(name.view()), "Amount");
    FVFieldType type{};
    targetField->get_FieldType(&type);
    EXPECT_EQ(type, fvftCurrency);
    EXPECT_EQ(Name(targetParameter), "Signed");
    CComBSTR format;
    targetParameter->get_Format(&format);
    // The source had only TrueText and FalseText, so the joined format shows that the transfer
    // carries the converted definition.
    EXPECT_EQ(std::string(format.view()), "已签:未签");
    // The transfer buffer holds keys in the same readable form as the template text.
    EXPECT_NE(bytes.find("Type=Currency"), std::string::npos);
}

} // namespace
