// Loading and saving a report in every form it travels in, the header check, the handling of
// damaged templates, and the designer's transfer through the proxy report.
#include "ReportTestSupport.h"

#include "platform/base/Paths.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TaskMem.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace fvtest;

namespace {

// A template with a section, a control and values other than the defaults.
const std::string kTemplate = "Object Report\n"
                              "\tVersion='2.0'\n"
                              "\tName='费用表'\n"
                              "\tTitle='报表'\n"
                              "\tObject Printer\n"
                              "\t\tName='A4'\n"
                              "\tEnd\n"
                              "\tItems Section\n"
                              "\t\tItem\n"
                              "\t\t\tType=PageHeader\n"
                              "\t\t\tName='页眉'\n"
                              "\t\t\tItems Control\n"
                              "\t\t\t\tItem\n"
                              "\t\t\t\t\tType=StaticBox\n"
                              "\t\t\t\t\tName='标题'\n"
                              "\t\t\t\t\tWidth=2.4\n"
                              "\t\t\t\t\tHeight=0.5\n"
                              "\t\t\t\t\tText='第一行\r\r第二行'\n"
                              "\t\t\t\tEnd\n"
                              "\t\t\tEnd\n"
                              "\t\tEnd\n"
                              "\tEnd\n"
                              "End\n";

// The process id keeps test runs going on at the same time from sharing a file. The name may hold
// a slash, in which case the prefix lands on the directory part.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("fvegn30-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Binary mode matters here: the callers check CR LF pairs and GB bytes, which must arrive exactly
// as written. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A length an engine object answers.
template <class Object> double LengthOfObject(Object* object, HRESULT (Object::*get)(double*)) {
    double read = 0;
    // A getter that fails is recorded without ending the test, and the caller then compares
    // whatever read holds, 0 if nothing was written.
    EXPECT_EQ((object->*get)(&read), S_OK);
    return read;
}

LONG SectionCountOf(IFolvoReport* report) {
    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    // The count starts at -1 so that a call that writes nothing cannot pass for an empty
    // collection, which answers 0.
    LONG count = -1;
    sections->get_Count(&count);
    return count;
}

std::string NameOf(IFolvoReport* report) {
    CComBSTR name;
    // The result code is not looked at, so a getter that writes nothing gives an empty string.
    report->get_Name(&name);
    return std::string(name.view());
}

} // namespace

// One saved text serves as the reference. Each form is loaded into a fresh report, and that
// report's own text is compared with it. The reference is not kTemplate itself, since a save also
// writes state the template left out.
TEST(ReportLoadSaveTest, TextRoundTripsThroughEveryForm) {
    CComPtr<IFolvoReport> source = CreateReport();
    ASSERT_TRUE(LoadText(source, kTemplate));
    const std::string text = SaveText(source);
    // The loaded report writes what it read, with the report font it was given.
    EXPECT_NE(text.find("\tName='费用表'\n\tTitle='报表'\n"), std::string::npos) << text;
    // The two carriage returns are a line break inside the quoted value. With no line feed among
    // them, the value stays on one template line.
    EXPECT_NE(text.find("Text='第一行\r\r第二行'"), std::string::npos);

    // Memory: GB bytes.
    BYTE* data = nullptr;
    ULONG count = 0;
    BOOL ok = FALSE;
    ASSERT_EQ(source->SaveToMemory(&data, &count, &ok), S_OK);
    EXPECT_TRUE(ok);
    // The bytes are copied out because they are needed again for the byte array below, after data
    // has been freed.
    const std::string bytes(reinterpret_cast<const char*>(data), count);
    // Two bytes for each of the three characters show that this form is GB and not the encoding of
    // the string passed to LoadText.
    EXPECT_NE(bytes.find("Name='\xB7\xD1\xD3\xC3\xB1\xED'"), std::string::npos); // 费用表
    CComPtr<IFolvoReport> fromMemory = CreateReport();
    ASSERT_EQ(fromMemory->LoadFromMemory(data, count, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SaveText(fromMemory), text);
    // The buffer from SaveToMemory belongs to the caller and goes back through CoTaskMemFree, here
    // only after the load has read it.
    CoTaskMemFree(data);

    // VARIANT: a BSTR out, and both a BSTR and a byte array in.
    CComVariant variant;
    ASSERT_EQ(source->SaveToVariant(&variant), S_OK);
    EXPECT_EQ(variant.vt, VT_BSTR);
    CComPtr<IFolvoReport> fromVariant = CreateReport();
    ASSERT_EQ(fromVariant->LoadFromVariant(variant, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SaveText(fromVariant), text);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* arrayData = nullptr;
    SafeArrayAccessData(array, &arrayData);
    std::memcpy(arrayData, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    CComVariant byteArray(array);
    // The array is destroyed before byteArray is loaded, so the variant has to hold a copy of its
    // own.
    SafeArrayDestroy(array);
    CComPtr<IFolvoReport> fromArray = CreateReport();
    ASSERT_EQ(fromArray->LoadFromVariant(byteArray, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SaveText(fromArray), text);
    // A variant of a type that holds no template is not a call error: the result is S_OK and only
    // the flag says that nothing loaded. The flag was TRUE from the load before, so FALSE must
    // have been written by this call.
    CComVariant number(LONG{5});
    ASSERT_EQ(fromArray->LoadFromVariant(number, &ok), S_OK);
    EXPECT_FALSE(ok);

    // File: CR LF line ends and GB bytes, read back the same.
    const std::string path = TempPath("roundtrip.rpt");
    ASSERT_EQ(source->SaveToFile(CComBSTR(path.c_str()), &ok), S_OK);
    EXPECT_TRUE(ok);
    const std::string file = ReadFile(path);
    // The 31 bytes are 13 + 2 for the header line and 14 + 2 for the tab, the version and its line
    // end.
    EXPECT_EQ(file.substr(0, 31), "Object Report\r\n\tVersion='2.0'\r\n");
    // Only line ends gain a carriage return. The pair inside the value is written as it is,
    // otherwise reading the file back would change the text.
    EXPECT_NE(file.find("Text='\xB5\xDA\xD2\xBB\xD0\xD0\r\r\xB5\xDA"), std::string::npos);
    CComPtr<IFolvoReport> fromFile = CreateReport();
    ASSERT_EQ(fromFile->LoadFromFile(CComBSTR(path.c_str()), &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SaveText(fromFile), text);
    std::remove(path.c_str());
}

// The header is the first line plus a Version line directly after it. A wrong header is refused
// silently, unlike damage further down, and still clears what the report held.
TEST(ReportLoadSaveTest, HeaderMustNameAReportOfVersion20) {
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(LoadText(report, kTemplate));

    // Another version: nothing loads, no message, an empty report.
    std::string other = kTemplate;
    // The five characters replaced include the quotes, and the first match is the report's own
    // Version line.
    other.replace(other.find("'2.0'"), 5, "'2.1'");
    EXPECT_FALSE(LoadText(report, other));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(NameOf(report), "");
    // Comparing with a new report's text covers the whole state: the sections and the printer from
    // the first load must be gone too, not just the name.
    EXPECT_EQ(SaveText(report), SaveText(CreateReport()));

    // The version without quotes reads the same.
    std::string unquoted = kTemplate;
    unquoted.replace(unquoted.find("'2.0'"), 5, "2.0");
    EXPECT_TRUE(LoadText(report, unquoted));
    EXPECT_EQ(NameOf(report), "费用表");

    // The three cases are no text at all, an outer block of another kind, and a Version that is
    // not the line right after the header. The first one runs on a report that has just loaded a
    // name, so the empty name shows that it was cleared.
    for (const char* header : {"", "Object Font\n\tVersion='2.0'\nEnd\n",
                               "Object Report\n\tName='x'\n\tVersion='2.0'\nEnd\n"}) {
        EXPECT_FALSE(LoadText(report, header)) << header;
        EXPECT_EQ(NameOf(report), "");
    }
    EXPECT_TRUE(boxes.shown.empty());

    // The flag starts TRUE so that FALSE proves it was written. A null string is a call error with
    // its own result code, while unreadable text is reported through the flag.
    BOOL ok = TRUE;
    EXPECT_EQ(report->LoadFromStr(nullptr, &ok), E_INVALIDARG);
    EXPECT_FALSE(ok);
    // Windows line ends in a string are not converted: the header line is not "Report".
    std::string crlf = kTemplate;
    // Inserting the carriage return moves the line feed to at + 1, so the search goes on from at +
    // 2. A smaller step would find the same line feed again and never end.
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.insert(at, "\r");
    EXPECT_FALSE(LoadText(report, crlf));
}

// Damage to the block structure gives up the whole load, whereas a bad line inside a sound block
// costs only that line, as the next test shows.
TEST(ReportLoadSaveTest, MalformedBlockFailsAndLeavesAnEmptyReport) {
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    // Taken before any load, this is what the report must save again after every failure.
    const std::string empty = SaveText(report);
    // In order: an unknown object, an unknown section type, an unknown control type, a missing
    // End, and a block header with too many words. Each text sets a name before the damage, so a
    // report left half loaded would differ from the empty one.
    const char* malformed[] = {
        "Object Report\nVersion='2.0'\nName='x'\nObject Detail\nEnd\nEnd\n",
        "Object Report\nVersion='2.0'\nName='x'\nItems Section\nItem\nType=Nowhere\nEnd\nEnd\n",
        ("Object Report\nVersion='2.0'\nName='x'\nItems Section\nItem\nType=PageHeader\n"
         "Items Control\nItem\nType=Gadget\nEnd\nEnd\nEnd\nEnd\nEnd\n"),
        "Object Report\nVersion='2.0'\nName='x'\n",
        "Object Report\nVersion='2.0'\nName='x'\nObject Font Extra Word\nEnd\nEnd\n",
    };
    for (const char* text : malformed) {
        // Cleared for each text, so that the count of one below belongs to this load alone.
        boxes.shown.clear();
        EXPECT_FALSE(LoadText(report, text)) << text;
        ASSERT_EQ(boxes.shown.size(), 1u) << text;
        EXPECT_EQ(boxes.shown[0].text, "遇到无法解析的数据，读入报表模板数据失败。");
        EXPECT_EQ(boxes.shown[0].caption, "FolvoReport");
        EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(SaveText(report), empty) << text;
    }
}

TEST(ReportLoadSaveTest, DamagedLinesAreDroppedWithOneMessage) {
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    // Three lines are dropped: unit=inch, Unit=parsec and Colour=red. The load still succeeds, and
    // one message quotes the first of them and gives the total of 3, counting across nested
    // blocks.
    EXPECT_TRUE(LoadText(report, "Object Report\n"
                                 "Version='2.0'\n"
                                 "unit=inch\n"   // keys match letter case
                                 "Unit=parsec\n" // not a keyword
                                 "Name='kept'\n"
                                 "ApplyGlobalPrinter=T\n" // an older key, read and ignored
                                 "Object Printer\n"
                                 "Colour=red\n"
                                 "End\n"
                                 "End\n"));
    EXPECT_EQ(NameOf(report), "kept");
    FVUnit unit{};
    report->get_Unit(&unit);
    // Neither unit line took effect, so the report stays in centimetres.
    EXPECT_EQ(unit, fvmuCm);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "遇到无法解析的数据行:'unit=inch'，本行数据被丢弃。（本次载入共丢弃 3 行）");
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_ICONINFORMATION));

    boxes.shown.clear();
    // The older key on its own raises no message, which confirms that it is not part of the count
    // of 3 above.
    EXPECT_TRUE(LoadText(report, "Object Report\nVersion='2.0'\nApplyGlobalPrinter=T\nEnd\n"));
    EXPECT_TRUE(boxes.shown.empty());
}

// Lengths past any paper (a damaged or hostile template) read as the longest length a report
// holds, 1000 of its units either way, so that every later conversion to pixels stays in range.
TEST(ReportLoadSaveTest, LengthsPastAnyPaperReadAsTheLongestLength) {
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(LoadText(report, "Object Report\n"
                                 "Version='2.0'\n"
                                 "Object Printer\n"
                                 "Width=1e300\n"
                                 "Height=-1e300\n"
                                 "LeftMargin=2.5\n"
                                 "End\n"
                                 "Object DetailGrid\n"
                                 "Items Column\n"
                                 "Item\nWidth=1e30\nEnd\n"
                                 "Item\nWidth=999.5\nEnd\n"
                                 "End\n"
                                 "End\n"
                                 "Items Section\n"
                                 "Item\n"
                                 "Type=ReportHeader\n"
                                 "Height=1e300\n"
                                 "Items Control\n"
                                 "Item\nType=StaticBox\nLeft=1e300\nTop=-5e7\nWidth=2\nEnd\n"
                                 "End\n"
                                 "End\n"
                                 "End\n"
                                 "End\n"));
    // A length out of range is still a readable line: it is limited, not dropped, so no message
    // appears.
    EXPECT_TRUE(boxes.shown.empty());
    // The printer's Width and Height are read back through the report's design paper width and
    // length. The sign survives the limit, so -1e300 becomes -1000, and the margin of 2.5 passes
    // unchanged.
    EXPECT_EQ(LengthOfObject(report.p, &IFolvoReport::get_DesignPaperWidth), 1000);
    EXPECT_EQ(LengthOfObject(report.p, &IFolvoReport::get_DesignPaperLength), -1000);
    EXPECT_EQ(LengthOfObject(report.p, &IFolvoReport::get_DesignLeftMargin), 2.5);

    CComPtr<IFVDetailGrid> grid;
    ASSERT_EQ(report->get_DetailGrid(&grid), S_OK);
    CComPtr<IFVColumns> columns;
    ASSERT_EQ(grid->get_Columns(&columns), S_OK);
    // 1e30 is cut to 1000, while 999.5, just inside the limit, must come back exactly.
    const double widths[] = {1000, 999.5};
    for (LONG i = 1; i <= 2; ++i) {
        CComPtr<IFVColumn> column;
        ASSERT_EQ(columns->get_Item(Index(i), &column), S_OK);
        // The engine's collections count from 1 and the array from 0, hence i - 1.
        EXPECT_EQ(LengthOfObject(column.p, &IFVColumn::get_Width), widths[i - 1]) << i;
    }

    CComPtr<IFVSections> sections;
    ASSERT_EQ(report->get_Sections(&sections), S_OK);
    CComPtr<IFVSection> section;
    ASSERT_EQ(sections->get_Item(Index(1), &section), S_OK);
    EXPECT_EQ(LengthOfObject(section.p, &IFVSection::get_Height), 1000);
    CComPtr<IFVControls> controls;
    ASSERT_EQ(section->get_Controls(&controls), S_OK);
    CComPtr<IFVControl> box;
    ASSERT_EQ(controls->get_Item(Index(1), &box), S_OK);
    EXPECT_EQ(LengthOfObject(box.p, &IFVControl::get_Left), 1000);
    EXPECT_EQ(LengthOfObject(box.p, &IFVControl::get_Top), -1000);
    EXPECT_EQ(LengthOfObject(box.p, &IFVControl::get_Width), 2);
}

// File errors are not call errors: each call returns S_OK, clears the flag and shows one message.
TEST(ReportLoadSaveTest, FileErrorsShowTheirMessages) {
    MessageBoxes boxes;
    CComPtr<IFolvoReport> report = CreateReport();
    // A name no new report has, so the last check can tell an untouched report from a cleared one.
    report->put_Name(CComBSTR("unchanged"));
    BOOL ok = TRUE;
    EXPECT_EQ(report->LoadFromFile(CComBSTR(""), &ok), S_OK);
    EXPECT_FALSE(ok);
    EXPECT_EQ(report->LoadFromFile(nullptr, &ok), S_OK);
    EXPECT_EQ(report->SaveToFile(nullptr, &ok), S_OK);
    EXPECT_FALSE(ok);
    // The slash puts the file in a directory that this test never creates, so both opening and
    // saving fail.
    const std::string missing = TempPath("missing/none.rpt");
    EXPECT_EQ(report->LoadFromFile(CComBSTR(missing.c_str()), &ok), S_OK);
    EXPECT_FALSE(ok);
    EXPECT_EQ(report->SaveToFile(CComBSTR(missing.c_str()), &ok), S_OK);
    EXPECT_FALSE(ok);
    // Five failing calls give five messages in call order: 0 and 1 are the loads with an empty and
    // a null name, 2 is the save with a null name, 3 and 4 are the load and the save on the
    // missing path.
    ASSERT_EQ(boxes.shown.size(), 5u);
    EXPECT_EQ(boxes.shown[0].text, "没有设定文件名，任务已经中止。");
    EXPECT_EQ(boxes.shown[2].text, "没有设定文件名，任务已经中止。");
    EXPECT_EQ(boxes.shown[3].text,
              "打开文件 '" + missing + "' 失败，检查文件名及文件路径是否正确。");
    EXPECT_EQ(boxes.shown[4].text,
              "打开文件 '" + missing + "' 失败，检查文件名及文件路径是否正确或文件为只读属性。");
    // A load that could not start leaves the report as it was.
    EXPECT_EQ(NameOf(report), "unchanged");
}

TEST(ReportLoadSaveTest, SavingReplacesTheFileWhole) {
    CComPtr<IFolvoReport> report = CreateReport();
    const std::string path = TempPath("replace.rpt");
    {
        // The enclosing block closes the stream, so the old content is on disk before the save
        // replaces it.
        std::ofstream old(path, std::ios::binary);
        old << std::string(100000, 'x');
    }
    BOOL ok = FALSE;
    ASSERT_EQ(report->SaveToFile(CComBSTR(path.c_str()), &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile(path).substr(0, 15), "Object Report\r\n");
    // The old file had 100000 bytes. Writing over its start without cutting it off would pass the
    // check above but leave the long tail.
    EXPECT_LT(ReadFile(path).size(), 1000u);
    // No temporary file stays behind.
    int files = 0;
    // Names are matched by substring, so a temporary file named after the target with something
    // added would be counted as well. The one match allowed is the target itself.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += entry.path().filename().string().find("replace.rpt") != std::string::npos;
    EXPECT_EQ(files, 1);
    std::remove(path.c_str());
}

// A transfer opens on the proxy, the objects then save or load themselves without being handed it,
// and the proxy closes it. Begin, the object calls and End must come in that order, and only one
// transfer can be open at a time.
TEST(ReportLoadSaveTest, DesignerTransferMovesObjectsThroughTheProxy) {
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(LoadText(report, kTemplate));
    const std::string text = SaveText(report);

    // Out of order: nothing open.
    BYTE* data = nullptr;
    ULONG count = 0;
    BOOL eof = FALSE;
    EXPECT_EQ(report->_ObjSaveBegin(), E_UNEXPECTED);
    EXPECT_EQ(report->_ObjSaveEnd(&data, &count), E_UNEXPECTED);
    EXPECT_EQ(report->_ObjLoadEnd(), E_UNEXPECTED);
    EXPECT_EQ(report->_ObjLoadEof(&eof), E_UNEXPECTED);
    EXPECT_EQ(report->_ObjSave(), E_UNEXPECTED);
    EXPECT_EQ(report->_ObjLoad(), E_UNEXPECTED);
    EXPECT_EQ(report->_DestroyProxyReport(), E_UNEXPECTED);

    CComPtr<IFolvoReport> proxy;
    ASSERT_EQ(report->_CreateProxyReport(&proxy), S_OK);
    CComPtr<IFolvoReport> sameProxy;
    ASSERT_EQ(report->_CreateProxyReport(&sameProxy), S_OK);
    // A second request gives the same proxy but still counts, so it takes its own
    // _DestroyProxyReport at the end of the test.
    EXPECT_TRUE(proxy.IsEqualObject(sameProxy));

    // The whole report, twice: the proxy keeps a printer for the second time.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(proxy->_ObjSaveBegin(), S_OK);
        EXPECT_EQ(proxy->_ObjSaveBegin(), E_UNEXPECTED);
        ASSERT_EQ(report->_ObjSave(), S_OK);
        ASSERT_EQ(proxy->_ObjSaveEnd(&data, &count), S_OK);
        CComPtr<IFVPrinter> printer;
        // Once the save has ended, the proxy has a printer but none of the report's sections: the
        // content left in the buffer and did not stay in the proxy.
        EXPECT_EQ(proxy->get_Printer(&printer), S_OK);
        EXPECT_TRUE(printer);
        EXPECT_EQ(SectionCountOf(proxy), 0);

        CComPtr<IFolvoReport> target = CreateReport();
        ASSERT_EQ(proxy->_ObjLoadBegin(data, count), S_OK);
        // The buffer is freed before anything is read from it, so _ObjLoadBegin must have taken
        // what it needs.
        CoTaskMemFree(data);
        EXPECT_EQ(proxy->_ObjLoadBegin(nullptr, 0), E_UNEXPECTED);
        ASSERT_EQ(proxy->_ObjLoadEof(&eof), S_OK);
        EXPECT_FALSE(eof);
        // This report never asked for a proxy, yet it reads from the open transfer. The transfer
        // is therefore not tied to the report that created the proxy.
        ASSERT_EQ(target->_ObjLoad(), S_OK);
        ASSERT_EQ(proxy->_ObjLoadEof(&eof), S_OK);
        EXPECT_TRUE(eof);
        ASSERT_EQ(proxy->_ObjLoadEnd(), S_OK);
        EXPECT_EQ(SaveText(target), text);
        // The second round saves the report that was just loaded, so a loaded copy must also work
        // as a source.
        report = target;
    }

    // One section: its block without "Item" and "Type", read into another section.
    CComPtr<IFVPageHeader> header;
    report->get_PageHeader(&header);
    ASSERT_EQ(proxy->_ObjSaveBegin(), S_OK);
    ASSERT_EQ(header->_ObjSave(), S_OK);
    ASSERT_EQ(proxy->_ObjSaveEnd(&data, &count), S_OK);
    const std::string block(reinterpret_cast<const char*>(data), count);
    // The 12 bytes are Name=' (6), two GB characters (4), the closing quote and a bare line feed.
    // The transfer does not use the file's CR LF.
    EXPECT_EQ(block.substr(0, 12), "Name='\xD2\xB3\xC3\xBC'\n"); // 页眉
    CComPtr<IFolvoReport> target = CreateReport();
    CComPtr<IFVPageHeader> copy;
    target->InsertPageHeader(&copy);
    copy->put_Height(7); // replaced by the transferred state
    ASSERT_EQ(proxy->_ObjLoadBegin(data, count), S_OK);
    CoTaskMemFree(data);
    ASSERT_EQ(copy->_ObjLoad(), S_OK);
    double height = 0;
    copy->get_Height(&height);
    // The template gives this section no Height, so 3 is the value it had without one. A 7 would
    // mean that state from before the transfer had survived.
    EXPECT_EQ(height, 3);
    const std::string copied = SaveText(target);
    EXPECT_NE(copied.find("Text='第一行\r\r第二行'"), std::string::npos) << copied;
    // The load is still open but used up, which gives E_FAIL. With no transfer open, the same call
    // on the report above gave E_UNEXPECTED.
    EXPECT_EQ(copy->_ObjLoad(), E_FAIL); // nothing left to read
    ASSERT_EQ(proxy->_ObjLoadEnd(), S_OK);

    // Two creates need two destroys, and the third finds nothing. By now report is the copy from
    // the second round, not the one that made the proxy, so the count is shared between reports.
    EXPECT_EQ(report->_DestroyProxyReport(), S_OK);
    EXPECT_EQ(report->_DestroyProxyReport(), S_OK);
    EXPECT_EQ(report->_DestroyProxyReport(), E_UNEXPECTED);
    // The pointer is still held here, but after the last destroy the proxy no longer opens a
    // transfer.
    EXPECT_EQ(proxy->_ObjSaveBegin(), E_UNEXPECTED);
}

// The transfer carries lengths whole, while template text keeps six digits: a report turned to
// inches and moved through the proxy (as an undo record moves it) holds the same doubles, saves
// the same text, and turned back to centimetres saves what the report saves turned back without
// the transfer (0.5 cm is 0.19685039370078738 in; six digits of it would come back as
// 0.499999 cm).
TEST(ReportLoadSaveTest, TheDesignerTransferKeepsLengthsWhole) {
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(LoadText(report, kTemplate));
    ASSERT_EQ(report->put_Unit(fvmuInch), S_OK);
    // Going to inches and back first puts the rounding of the conversion into the reference, so
    // the final comparison shows only what the transfer itself might change.
    ASSERT_EQ(report->put_Unit(fvmuCm), S_OK);
    const std::string inCentimetres = SaveText(report);
    EXPECT_NE(inCentimetres.find("Height=0.5\n"), std::string::npos) << inCentimetres;
    ASSERT_EQ(report->put_Unit(fvmuInch), S_OK);
    const std::string inInches = SaveText(report);
    // Changing the unit converts the lengths and not just the label: 0.5 / 2.54 is 0.19685039...,
    // written with six digits as 0.19685.
    EXPECT_NE(inInches.find("Height=0.19685\n"), std::string::npos) << inInches;

    CComPtr<IFolvoReport> proxy;
    ASSERT_EQ(report->_CreateProxyReport(&proxy), S_OK);
    ASSERT_EQ(proxy->_ObjSaveBegin(), S_OK);
    ASSERT_EQ(report->_ObjSave(), S_OK);
    BYTE* data = nullptr;
    ULONG count = 0;
    ASSERT_EQ(proxy->_ObjSaveEnd(&data, &count), S_OK);
    CComPtr<IFolvoReport> target = CreateReport();
    ASSERT_EQ(proxy->_ObjLoadBegin(data, count), S_OK);
    CoTaskMemFree(data);
    ASSERT_EQ(target->_ObjLoad(), S_OK);
    ASSERT_EQ(proxy->_ObjLoadEnd(), S_OK);
    EXPECT_EQ(report->_DestroyProxyReport(), S_OK);

    CComPtr<IFVControl> box, moved;
    ASSERT_EQ(report->ControlByName(CComBSTR("标题"), &box), S_OK);
    ASSERT_EQ(target->ControlByName(CComBSTR("标题"), &moved), S_OK);
    // The doubles are compared exactly, on purpose. Saved text could not show a loss past the
    // sixth digit.
    EXPECT_EQ(LengthOfObject(moved.p, &IFVControl::get_Height),
              LengthOfObject(box.p, &IFVControl::get_Height));
    EXPECT_EQ(LengthOfObject(moved.p, &IFVControl::get_Width),
              LengthOfObject(box.p, &IFVControl::get_Width));
    EXPECT_EQ(LengthOfObject(target.p, &IFolvoReport::get_DesignPaperLength),
              LengthOfObject(report.p, &IFolvoReport::get_DesignPaperLength));
    EXPECT_EQ(SaveText(target), inInches);
    ASSERT_EQ(target->put_Unit(fvmuCm), S_OK);
    // Turning back to centimetres makes a lost digit visible in text: 0.19685 * 2.54 is 0.499999,
    // which would no longer be written as 0.5.
    EXPECT_EQ(SaveText(target), inCentimetres);
}
