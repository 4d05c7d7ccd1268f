// What picture and rich-text boxes show while a report runs: pictures loaded per record, pictures
// of binary fields, and rich text with field and parameter references.
#include "DataRunSupport.h"

#include "engine/model/GraphicBoxes.h"

#include "reuse/RichText.h"

#include "platform/base/File.h"
#include "platform/rich/RichEdit.h"
#include "platform/rich/Rtf.h"

#include <cstdio>
#include <filesystem>

namespace fvtest {
namespace {

// A 2 x 2 bitmap of 70 bytes; `shade` sets its first pixel.
std::vector<BYTE> Bitmap(BYTE shade) {
    const char* hex = "424D46000000000000003600000028000000020000000200000001001800000000"
                      "0010000000000000000000000000000000000000007677"
                      "78797A7B7C7D7E7F808182838485";
    std::vector<BYTE> bytes;
    // Takes two hex digits per byte; testing p[1] as well ends the loop before a lone last digit.
    for (const char* p = hex; p[0] && p[1]; p += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(std::string(p, 2), nullptr, 16)));
    // Only this byte changes, so two shades give files of equal length that are still different
    // pictures.
    bytes[54] = shade;
    return bytes;
}

// Writes in binary mode, so no byte is translated as a line end. The name is fixed and the file
// stays in the temporary directory until the test removes it.
std::string WriteFile(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// A report with one detail grid and a report header, ready for boxes. Members are built in the
// order they are declared, so `reports` has to stand before `report`, and `report` before
// `object`, a plain pointer that is usable only while the report is held.
struct GridFixture {
    InProcessReports reports;
    CComPtr<IFolvoReport> report = reports.Create();
    fvegn::CFolvoReport* object = ReportObject(report);
    CComPtr<IFVRecordset> recordset;
    CComPtr<IFVControls> cellControls;
    CComPtr<IFVControls> headerControls;
    CComPtr<IFVFieldBox> nameBox; // the text box of the column's content cell

    GridFixture() {
        CComPtr<IFVDetailGrid> grid;
        report->InsertDetailGrid(&grid);
        grid->get_Recordset(&recordset);
        recordset->AddField(CComBSTR("Name"), fvftString, nullptr);
        recordset->AddField(CComBSTR("Photo"), fvftBinary, nullptr);
        CComPtr<IFVColumn> nameColumn;
        grid->AddColumn(CComBSTR("NameColumn"), CComBSTR("名称"), CComBSTR("Name"), 2, &nameColumn);
        CComPtr<IFVColumnContentCell> nameCell;
        nameColumn->get_ContentCell(&nameCell);
        nameCell->_GetFieldBox(&nameBox);
        CComPtr<IFVColumn> pictureColumn;
        grid->AddColumn(CComBSTR("PictureColumn"), CComBSTR("图"), CComBSTR(""), 2, &pictureColumn);
        CComPtr<IFVColumnContentCell> cell;
        pictureColumn->get_ContentCell(&cell);
        // The cell is made free before its controls are asked for; tests put their own boxes into
        // that collection, beside the name column bound to a field.
        cell->put_FreeCell(TRUE);
        cell->get_Controls(&cellControls);
        CComPtr<IFVReportHeader> header;
        report->InsertReportHeader(&header);
        header->get_Controls(&headerControls);
    }

    // Looks the field up anew at each call. Callers use the result unchecked, so pass only names
    // the fixture has added.
    CComPtr<IFVField> FieldNamed(const char* name) {
        CComPtr<IFVFields> fields;
        recordset->get_Fields(&fields);
        CComPtr<IFVField> field;
        fields->get_Item(CComVariant(name), &field);
        return field;
    }
};

CComPtr<IFVPictureBox> AddPictureBox(IFVControls* controls) {
    CComPtr<IFVControl> control;
    EXPECT_EQ(controls->Add(fvctPictureBox, &control), S_OK);
    CComPtr<IFVPictureBox> box;
    control->get_AsPictureBox(&box);
    return box;
}

// Having no picture is no failure: the call still gives S_OK and the pointer stays empty, which
// the tests use to check for a missing picture.
CComPtr<IPicture> RuntimePicture(IFVPictureBox* box) {
    CComPtr<IPicture> picture;
    EXPECT_EQ(box->get__RuntimePicture(&picture), S_OK);
    return picture;
}

TEST(RuntimeBoxesTest, PicturesLoadedPerRecordWhileTheReportRuns) {
    GridFixture f;
    const std::string even = WriteFile("fvegn30_even.bmp", Bitmap(0x10));
    const std::string odd = WriteFile("fvegn30_odd.bmp", Bitmap(0x20));
    CComPtr<IFVPictureBox> cellBox = AddPictureBox(f.cellControls);
    CComPtr<IFVPictureBox> headerBox = AddPictureBox(f.headerControls);
    CComPtr<EventSink> sink = MakeSink();
    // Runs inside PrepareData and captures by reference, so the boxes and paths it uses are
    // declared before it. One fetch event appends all four records; the process event then comes
    // for each record in turn.
    sink->handler = [&](DISPID event, DISPPARAMS*) {
        if (event == DISPID_FVREPORT_FETCHRECORD) {
            for (int i = 0; i < 4; ++i) {
                f.recordset->Append();
                f.FieldNamed("Name")->put_AsString(CComBSTR(("第" + std::to_string(i)).c_str()));
                f.recordset->Post();
            }
        }
        // Each record gets its picture as the grouping pass reaches it.
        if (event == DISPID_FVREPORT_PROCESSRECORD) {
            LONG recordNo = 0;
            f.recordset->get_RecordNo(&recordNo);
            const std::string& path = recordNo % 2 ? odd : even;
            EXPECT_EQ(cellBox->LoadFromFile(CComBSTR(path.c_str())), S_OK);
            EXPECT_EQ(headerBox->LoadFromFile(CComBSTR(path.c_str())), S_OK);
            // Loading a missing file right after a good one must fail without taking away the
            // picture this record just got; the checks after the run would find it gone.
            EXPECT_NE(cellBox->LoadFromFile(CComBSTR("/no/such.bmp")), S_OK);
        }
    };
    // The sink has to be connected before PrepareData, because the records come only from its
    // events.
    Advised advised(f.report, sink);
    f.object->PrepareData();

    std::vector<CComPtr<IPicture>> shown;
    // Moving back over the records shows that each kept its own picture, not merely the last one
    // loaded.
    for (LONG i = 0; i < 4; ++i) {
        f.recordset->MoveTo(i);
        shown.push_back(RuntimePicture(cellBox));
        ASSERT_TRUE(shown.back());
        CComBSTR name;
        // The text box is read at the same position, so text and picture are known to come from
        // the same record.
        CComQIPtr<IFVTextBox>(f.nameBox.p)->get_DisplayText(&name);
        EXPECT_EQ(Text(name), "第" + std::to_string(i));
    }
    // Each file was loaded once: records of one parity share the picture.
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
    // The pointers are compared, not the pixels, so equality means one shared picture object and
    // inequality two separate ones.
    EXPECT_NE(shown[0], shown[1]);
    // A box outside the grid keeps the first picture given to it in the run.
    EXPECT_EQ(RuntimePicture(headerBox), shown[0]);
    // Outside a run the box's own picture (none) is shown again.
    CComPtr<IPicture> own;
    cellBox->get_Picture(&own);
    // Loading during the run left the box's own picture alone; only the runtime picture was set.
    EXPECT_FALSE(own);
    f.object->UnprepareData();
    // UnprepareData ends the run and with it the pictures loaded for its records.
    EXPECT_FALSE(RuntimePicture(cellBox));

    std::remove(even.c_str());
    std::remove(odd.c_str());
}

TEST(RuntimeBoxesTest, PictureOfABinaryField) {
    GridFixture f;
    CComPtr<IFVPictureBox> box = AddPictureBox(f.cellControls);
    // The field is called "Photo"; the binding finds it in spite of the small first letter.
    box->put_DataField(CComBSTR("photo"));
    const std::vector<BYTE> bitmap = Bitmap(0x30);
    CComPtr<EventSink> sink = MakeSink();
    sink->handler = [&](DISPID event, DISPPARAMS*) {
        if (event != DISPID_FVREPORT_FETCHRECORD)
            return;
        f.recordset->Append();
        // The cast is needed because LoadFromMemory takes a plain pointer. `bitmap` is a const
        // object, so the bytes may only be read through it.
        f.FieldNamed("Photo")->LoadFromMemory(const_cast<BYTE*>(bitmap.data()),
                                              static_cast<LONG>(bitmap.size()));
        f.recordset->Post();
        // A second record without a photo, for the null case below.
        f.recordset->Append();
        f.recordset->Post();
    };
    Advised advised(f.report, sink);
    f.object->PrepareData();
    f.recordset->MoveTo(0);
    CComPtr<IPicture> picture = RuntimePicture(box);
    ASSERT_TRUE(picture);
    OLE_XSIZE_HIMETRIC width = 0;
    picture->get_Width(&width);
    // A width above 0 shows that the field's bytes were really decoded as an image.
    EXPECT_GT(width, 0);
    f.recordset->MoveTo(1);
    EXPECT_FALSE(RuntimePicture(box)) << "a null field has no picture";
    f.object->UnprepareData();
}

TEST(RuntimeBoxesTest, RichTextReferencesShowDisplayTexts) {
    GridFixture f;
    CComPtr<IFVParameter> title;
    f.report->AddParameter(CComBSTR("Title"), fvptString, &title);
    // Braces delimit groups in RTF, so a value pasted in raw would lose them; the name "导线\A"
    // below does the same for the backslash.
    title->put_AsString(CComBSTR("变电{站}"));
    CComPtr<IFVControl> control;
    f.headerControls->Add(fvctRichTextBox, &control);
    CComPtr<IFVRichTextBox> rich;
    control->get_AsRichTextBox(&rich);
    // A reference with this 36-character name is left in the text as written, just like the
    // unknown [#NoSuch#].
    const std::string longName(36, 'x');
    rich->put_RTF(
        CComBSTR(("{\\rtf1 [#Title#]: [#Name#] [#NoSuch#] [#" + longName + "#]}").c_str()));
    CComPtr<IFVControl> plainControl;
    f.headerControls->Add(fvctRichTextBox, &plainControl);
    CComPtr<IFVRichTextBox> plain;
    plainControl->get_AsRichTextBox(&plain);
    // Without an opening {\rtf this is plain text, yet its reference is still replaced.
    plain->put_RTF(CComBSTR("名称：[#Name#]"));
    CComPtr<IFVControl> boundControl;
    f.headerControls->Add(fvctRichTextBox, &boundControl);
    CComPtr<IFVRichTextBox> bound;
    boundControl->get_AsRichTextBox(&bound);
    // Bound to a field, this box shows the field's whole value and needs no reference in its text.
    bound->put_DataField(CComBSTR("Name"));

    CComPtr<EventSink> sink = MakeSink();
    sink->handler = [&](DISPID event, DISPPARAMS*) {
        if (event != DISPID_FVREPORT_FETCHRECORD)
            return;
        f.recordset->Append();
        f.FieldNamed("Name")->put_AsString(CComBSTR("导线\\A"));
        f.recordset->Post();
        f.recordset->Append();
        f.recordset->Post();
    };
    Advised advised(f.report, sink);
    f.object->PrepareData();
    // The boxes sit in the report header but still read the current record, so the position is set
    // before they are prepared.
    f.recordset->MoveTo(0);
    // What _Prepare leaves in the hidden window, where page generation draws it.
    const auto prepared = [](IFVRichTextBox* box) {
        // All boxes share one hidden window, so the text is read at once, before the next _Prepare
        // replaces it. The range 0 to -1 is the whole text.
        EXPECT_EQ(box->_Prepare(), S_OK);
        return rich::RichEditTextRange(FVReuse::HiddenRichEdit(), 0, -1);
    };
    EXPECT_EQ(prepared(rich), "变电{站}: 导线\\A [#NoSuch#] [#" + longName + "#]");
    EXPECT_EQ(prepared(plain), "名称：导线\\A") << "plain text is never read as RTF";
    EXPECT_EQ(prepared(bound), "导线\\A");
    f.recordset->MoveTo(1);
    EXPECT_EQ(prepared(bound), "") << "a null field leaves the box empty";
    f.object->UnprepareData();
}

// RTF writes the characters of a Chinese name as escapes, may break its source lines anywhere and
// may format parts of a name; the reference is found by the name as it reads, and its
// replacement takes the reference's formatting.
TEST(RuntimeBoxesTest, RichTextReferencesByTheirRenderedNames) {
    GridFixture f;
    CComPtr<IFVParameter> project;
    f.report->AddParameter(CComBSTR("工程"), fvptString, &project);
    project->put_AsString(CComBSTR("变电站"));
    CComPtr<IFVControl> control;
    f.headerControls->Add(fvctRichTextBox, &control);
    CComPtr<IFVRichTextBox> rich;
    control->get_AsRichTextBox(&rich);
    rich->put_RTF(CComBSTR("{\\rtf1\\ansicpg936 [#\\'b9\\'a4\\'b3\\'cc#]/[#\\u24037?\\u31243?#]/"
                           "[#\\'b9\\'a4\r\n\\'b3\\'cc#]/{\\b [#\\'b9\\'a4}\\'b3\\'cc#]}"));
    // No sink is connected and no record appended; the parameter alone supplies the text.
    f.object->PrepareData();
    EXPECT_EQ(rich->_Prepare(), S_OK);
    // Reads the window back as RTF instead of plain text, because the formatting is checked too.
    const rich::Document document = rich::ReadRtf(FVReuse::GetRichText(FALSE)).document;
    EXPECT_EQ(document.Utf8(0, document.Length()), "变电站/变电站/变电站/变电站");
    EXPECT_FALSE(document.FormatAt(0).bold);
    // Each replacement has three characters and is followed by a slash, so the fourth one starts
    // at 3 * 4 = 12.
    EXPECT_TRUE(document.FormatAt(12).bold) << "the last reference began in bold";
    f.object->UnprepareData();
}

} // namespace
} // namespace fvtest
