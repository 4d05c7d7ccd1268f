// Controls and their collection: creation and defaults, bounds, drawing order, the kinds'
// interfaces, and what each kind writes.
#include "ReportTestSupport.h"

#include "platform/com/EnumVariant.h"
#include "platform/gdi/PictureObject.h"

#include <cmath>

using namespace fvtest;

namespace {

// Each test gets its own report with one page header, and works through that header's control
// collection. The report has to be declared first, because the constructor body inserts the header
// into it and then takes the collection from the header.
struct SectionFixture {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVPageHeader> section;
    CComPtr<IFVControls> controls;

    SectionFixture() {
        report->InsertPageHeader(&section);
        section->get_Controls(&controls);
    }

    // The name is put only when one is given, so a test that passes none sees the control as the
    // collection made it. The result of the add is checked here, so callers can use the control
    // directly.
    CComPtr<IFVControl> Add(FVControlType type, const char* name = nullptr) {
        CComPtr<IFVControl> control;
        EXPECT_EQ(controls->Add(type, &control), S_OK);
        if (name)
            control->put_Name(CComBSTR(name));
        return control;
    }

    // The lines of the first control item, from "Type" to its "End".
    std::string FirstItem() {
        // The tabs directly before "Type=" tie the match to the item's own key, so a longer key
        // such as "ShapeType=" cannot match. The search for the end starts at that position, which
        // skips any "End" written earlier in the template.
        const std::string text = SaveText(report);
        const size_t start = text.find("\t\t\t\t\tType=");
        const size_t end = text.find("\t\t\t\tEnd\n", start);
        return text.substr(start, end - start);
    }

    // Joins the names from item 1 to the last into one string, so with one-letter names a whole
    // order compares as text, such as "BCA". Items are numbered from 1.
    std::string Order() {
        std::string names;
        LONG count = 0;
        controls->get_Count(&count);
        for (LONG i = 1; i <= count; ++i) {
            CComPtr<IFVControl> control;
            controls->get_Item(Index(i), &control);
            CComBSTR name;
            control->get_Name(&name);
            names += name.view();
        }
        return names;
    }
};

// A 2 x 2 picture in the BMP format, 24 bits per pixel.
std::string TinyBitmap() {
    // 70 bytes are 14 of file header, 40 of info header and 16 of pixels. A row of 2 pixels takes
    // 6 bytes and is padded to 8, and there are 2 rows.
    std::string bmp(70, '\0');
    // BMP numbers are stored low byte first, so 70 becomes 46 00 00 00 in hex whatever the byte
    // order of the machine.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 70);
    // The pixels start at 54, right after the two headers (14 + 40). The next value, 40, is the
    // size of the info header itself.
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    // The plane count and the bits per pixel are 16-bit fields. Writing the low byte is enough
    // because the string starts out filled with zeros.
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, 16);
    // The pixel bytes run from 0x76 to 0x85, all different and some above 0x7F, so a lost, swapped
    // or sign-extended byte would show.
    for (size_t i = 54; i < 70; ++i)
        bmp[i] = static_cast<char>(0x40 + i);
    return bmp;
}

} // namespace

TEST(ControlsTest, NewControlsTakeTheirDefaults) {
    SectionFixture f;
    // The unit is set before anything is added, because the sizes expected below are the defaults
    // converted to inches.
    f.report->put_Unit(fvmuInch);
    f.section->put_BackColor(0x00ABCDEF);
    // 0 and 11 lie just outside the range 1 to 10 that the font test walks through. Add accepts
    // them all the same and makes a system-variable box, as it does for 3.
    for (LONG type : {0, 3, 11}) {
        CComPtr<IFVControl> control = f.Add(FVControlType(type));
        FVControlType kind{};
        control->get_ControlType(&kind);
        EXPECT_EQ(kind, fvctSystemVarBox) << type;
    }
    CComPtr<IFVControl> box = f.Add(fvctStaticBox);
    double width = 0;
    double height = 0;
    box->get_Width(&width);
    box->get_Height(&height);
    // The factor is 1 / 2.54, so the default of 2.4 by 0.5 centimetres becomes about 0.945 by
    // 0.197 inches.
    EXPECT_DOUBLE_EQ(width, 2.4 * 0.39370078740157477);
    EXPECT_DOUBLE_EQ(height, 0.5 * 0.39370078740157477);
    OLE_COLOR color = 0;
    box->get_BackColor(&color);
    // The box was never given a colour; it answers with the one put on the section.
    EXPECT_EQ(color, 0x00ABCDEFu);
    box->get__RealViewBackColor(&color);
    EXPECT_EQ(color, 0x00ABCDEFu);
    FVAnchorStyles anchor{};
    box->get_Anchor(&anchor);
    EXPECT_EQ(anchor, fvasLeft | fvasTop);

    CComPtr<IFVControl> line = f.Add(fvctLine);
    line->get_Width(&width);
    line->get_Height(&height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    CComPtr<IUnknown> parent;
    box->get_Parent(&parent);
    // The parent is the section, not the control collection. The comparison is by object identity,
    // since two interface pointers to one COM object may differ.
    EXPECT_TRUE(CComPtr<IUnknown>(f.section).IsEqualObject(parent));
    // A system-variable box shows the page number and writes no "SystemVar".
    EXPECT_EQ(f.FirstItem().find("SystemVar="), std::string::npos);
}

TEST(ControlsTest, SetBoundsNeedsAnOrderedRectangle) {
    SectionFixture f;
    CComPtr<IFVControl> box = f.Add(fvctStaticBox);
    // The arguments are left, top, right and bottom. Here the right edge 0 lies before the left
    // edge 1, so the call is refused and the left edge stays at 0.
    EXPECT_EQ(box->SetBounds(1, 1, 0, 2), E_INVALIDARG);
    double left = -1;
    box->get_Left(&left);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(box->SetBounds(1, 1, 3, 2), S_OK);
    double width = 0;
    double height = 0;
    box->get_Width(&width);
    box->get_Height(&height);
    // The size is the difference of the edges: 3 - 1 wide and 2 - 1 high.
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
}

TEST(ControlsTest, ItemOrderIsTheDrawingOrder) {
    struct Case {
        LONG orderNo;
        const char* order;
    };
    // A is moved each time, starting from ABC. Position 2 gives BAC, and 0 or the far negative -7
    // puts it first. -1 means the last place, and 9, beyond the count, ends there too.
    for (const Case& c :
         {Case{-1, "BCA"}, Case{2, "BAC"}, Case{0, "ABC"}, Case{9, "BCA"}, Case{-7, "ABC"}}) {
        SectionFixture f;
        f.Add(fvctStaticBox, "A");
        f.Add(fvctStaticBox, "B");
        f.Add(fvctStaticBox, "C");
        // The lower-case "a" finds the control named "A", so the lookup by name ignores case.
        EXPECT_EQ(f.controls->SetItemOrder(NameIndex("a"), c.orderNo), S_OK);
        EXPECT_EQ(f.Order(), c.order) << c.orderNo;
    }
    SectionFixture f;
    CComPtr<IFVControl> a = f.Add(fvctStaticBox, "A");
    f.Add(fvctStaticBox, "B");
    f.Add(fvctStaticBox, "C");
    EXPECT_EQ(a->BringToFront(), S_OK);
    EXPECT_EQ(f.Order(), "BCA");
    EXPECT_EQ(a->SendToBack(), S_OK);
    EXPECT_EQ(f.Order(), "ABC");
    // An unknown name and a number out of range fail with different codes. 0 is out of range
    // because positions start at 1.
    EXPECT_EQ(f.controls->SetItemOrder(NameIndex("none"), 1), E_FAIL);
    EXPECT_EQ(f.controls->SetItemOrder(Index(0), 1), E_INVALIDARG);
}

TEST(ControlsTest, BringToFrontMovesTheControlItselfWhateverItsName) {
    SectionFixture f;
    CComPtr<IFVControl> first = f.Add(fvctStaticBox, "");
    CComPtr<IFVControl> second = f.Add(fvctShapeBox, "");
    CComPtr<IFVControl> third = f.Add(fvctLine, "");
    ASSERT_EQ(second->BringToFront(), S_OK);
    CComPtr<IFVControl> last;
    f.controls->get_Item(Index(3), &last);
    // Identity is compared here rather than names. The order is now first, third, second, and
    // sending the third to the back makes it third, first, second.
    EXPECT_TRUE(CComPtr<IFVControl>(second).IsEqualObject(last));
    ASSERT_EQ(third->SendToBack(), S_OK);
    CComPtr<IFVControl> front;
    f.controls->get_Item(Index(1), &front);
    EXPECT_TRUE(CComPtr<IFVControl>(third).IsEqualObject(front));
}

TEST(ControlsTest, KindInterfacesAnswerOnlyForTheirKind) {
    SectionFixture f;
    CComPtr<IFVControl> box = f.Add(fvctStaticBox);
    CComPtr<IFVShapeBox> shape;
    // Asking for another kind's interface gives E_FAIL, while asking a control without text for
    // the shared text interface, as with the line below, gives E_NOINTERFACE.
    EXPECT_EQ(box->get_AsShapeBox(&shape), E_FAIL);
    CComPtr<IFVStaticBox> staticBox;
    EXPECT_EQ(box->get_AsStaticBox(&staticBox), S_OK);
    CComPtr<IFVTextBox> textBox;
    EXPECT_EQ(box->get_AsTextBox(&textBox), S_OK);
    CComPtr<IFVControl> line = f.Add(fvctLine);
    // The held reference is given up before the pointer is passed as an out parameter again;
    // overwriting it would leak the reference.
    textBox.Release();
    EXPECT_EQ(line->get_AsTextBox(&textBox), E_NOINTERFACE);
    CComPtr<IFVLine> asLine;
    EXPECT_EQ(line->get_AsLine(&asLine), S_OK);

    // What callers set and nothing stores.
    textBox.Release();
    box->get_AsTextBox(&textBox);
    textBox->put_ShowMoneyLabel(TRUE);
    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_TRUE(LoadText(copy, SaveText(f.report)));
    CComPtr<IFVControl> loaded;
    copy->ControlByName(CComBSTR(""), &loaded);
    ASSERT_TRUE(loaded);
    CComPtr<IFVTextBox> loadedText;
    loaded->get_AsTextBox(&loadedText);
    // Starts as TRUE, so the check passes only if the getter really writes FALSE.
    BOOL label = TRUE;
    loadedText->get_ShowMoneyLabel(&label);
    EXPECT_FALSE(label);
}

TEST(ControlsTest, LineEndsFollowItsBounds) {
    SectionFixture f;
    CComPtr<IFVControl> control = f.Add(fvctLine);
    CComPtr<IFVLine> line;
    control->get_AsLine(&line);
    control->put_Left(1);
    control->put_Width(2);
    // The line runs from 1 to 3 before this. Moving X1 to 5 leaves X2 at 3, so the ends cross: the
    // left edge becomes 3, the width stays 2, and the direction is written as "L2R=F".
    ASSERT_EQ(line->put_X1(5), S_OK);
    double left = 0;
    double width = 0;
    double x1 = 0;
    double x2 = 0;
    control->get_Left(&left);
    control->get_Width(&width);
    line->get_X1(&x1);
    line->get_X2(&x2);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(x2, 3);
    EXPECT_NE(f.FirstItem().find("L2R=F"), std::string::npos);
    line->put_Y2(-1); // upwards from Y1 at 0
    double y1 = 0;
    double y2 = 0;
    line->get_Y1(&y1);
    line->get_Y2(&y2);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(y2, -1);
}

TEST(ControlsTest, KindsWriteOnlyTheKeysThatCount) {
    {
        SectionFixture f;
        CComPtr<IFVControl> control = f.Add(fvctShapeBox);
        CComPtr<IFVShapeBox> shape;
        control->get_AsShapeBox(&shape);
        shape->put_ShapeType(fvsbtRectangle);
        // The line type and the corner sizes are set on purpose although the shape is a rectangle:
        // their absence from the text then comes from the shape type, not from values left at
        // their defaults.
        shape->put_LineType(fvltTopLeftToBottomRight);
        shape->put_CornerDx(9);
        shape->put_CornerDy(9);
        const std::string item = f.FirstItem();
        EXPECT_NE(item.find("ShapeType=Rectangle"), std::string::npos);
        EXPECT_EQ(item.find("LineType"), std::string::npos) << item;
        EXPECT_EQ(item.find("Corner"), std::string::npos) << item;
    }
    {
        // A control made 0 wide keeps that width; a line, new at 0 by 0, writes none.
        SectionFixture f;
        CComPtr<IFVControl> control = f.Add(fvctStaticBox);
        control->put_Width(0);
        f.Add(fvctLine);
        const std::string text = SaveText(f.report);
        EXPECT_NE(text.find("\t\t\t\t\tWidth=0\n\t\t\t\t\tHeight=0.5\n"), std::string::npos);
        // The line break belongs to the pattern: without it the box's "Height=0.5" would match as
        // well.
        EXPECT_EQ(text.find("Height=0\n"), std::string::npos) << text;
        CComPtr<IFolvoReport> copy = CreateReport();
        ASSERT_TRUE(LoadText(copy, text));
        // Saving the loaded copy must give the same text, so both the stored zero width and the
        // sizes the line left out survive a load.
        EXPECT_EQ(SaveText(copy), text);
    }
    {
        SectionFixture f;
        CComPtr<IFVControl> control = f.Add(fvctStaticBox);
        control->put_Dock(fvdsFill);
        const std::string item = f.FirstItem();
        EXPECT_NE(item.find("Dock=Fill"), std::string::npos);
        EXPECT_EQ(item.find("Width"), std::string::npos) << item;
        EXPECT_EQ(item.find("Height"), std::string::npos) << item;
    }
    {
        // A back colour equal to the section's is not written, and after a load it is the
        // section's colour again.
        SectionFixture f;
        f.section->put_BackColor(0x00102030);
        f.Add(fvctFieldBox, "Field");
        EXPECT_EQ(f.FirstItem().find("BackColor"), std::string::npos);
        std::string text = SaveText(f.report);
        // The new colour goes in directly before the section's list of controls, after the keys
        // the section wrote itself. The field has no colour of its own in the text, so it must
        // come back with 0x00405060 and not the 0x00102030 it was saved under.
        text.insert(text.find("\t\t\tItems Control"), "\t\t\tBackColor=0x00405060\n");
        CComPtr<IFolvoReport> copy = CreateReport();
        ASSERT_TRUE(LoadText(copy, text));
        CComPtr<IFVControl> field;
        copy->ControlByName(CComBSTR("field"), &field);
        ASSERT_TRUE(field);
        OLE_COLOR color = 0;
        field->get_BackColor(&color);
        EXPECT_EQ(color, 0x00405060u);
    }
}

TEST(ControlsTest, PictureTravelsAsBinaryLines) {
    SectionFixture f;
    CComPtr<IFVControl> control = f.Add(fvctPictureBox, "Logo");
    EXPECT_EQ(f.FirstItem().find("Picture="), std::string::npos);
    CComPtr<IFVPictureBox> box;
    control->get_AsPictureBox(&box);
    std::string bmp = TinyBitmap();
    ASSERT_EQ(
        box->LoadFromMemory(reinterpret_cast<BYTE*>(bmp.data()), static_cast<LONG>(bmp.size())),
        S_OK);
    // Null data with a length is refused and the picture loaded before stays, as the text saved
    // next shows.
    EXPECT_EQ(box->LoadFromMemory(nullptr, 4), E_INVALIDARG);
    const std::string text = SaveText(f.report);
    // The key holds the number of bytes, and the bytes follow as hex on the next lines: 42 4D is
    // "BM" and 46 is the file size, 70.
    EXPECT_NE(text.find("Picture=70\n424D46"), std::string::npos) << text;

    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_TRUE(LoadText(copy, text));
    EXPECT_EQ(SaveText(copy), text);
    CComPtr<IFVControl> loaded;
    copy->ControlByName(CComBSTR("logo"), &loaded);
    CComPtr<IFVPictureBox> loadedBox;
    loaded->get_AsPictureBox(&loadedBox);
    CComPtr<IPicture> picture;
    loadedBox->get_Picture(&picture);
    ASSERT_TRUE(picture);
    OLE_XSIZE_HIMETRIC width = 0;
    picture->get_Width(&width);
    // The width is in hundredths of a millimetre: 2 * 2540 / 96 is 52.9, rounded to 53.
    EXPECT_EQ(width, 53); // 2 pixels at 96 per inch
}

TEST(ControlsTest, SubReportRefusesReportsThatHoldItsOwn) {
    SectionFixture outer;
    CComPtr<IFVControl> control = outer.Add(fvctSubReport);
    CComPtr<IFVSubReport> sub;
    control->get_AsSubReport(&sub);
    // The shortest ring is refused first: a report inside a control of its own.
    EXPECT_EQ(sub->put_Report(outer.report), E_INVALIDARG);

    SectionFixture inner;
    CComPtr<IFVControl> innerControl = inner.Add(fvctSubReport);
    CComPtr<IFVSubReport> innerSub;
    innerControl->get_AsSubReport(&innerSub);
    ASSERT_EQ(sub->put_Report(inner.report), S_OK);
    // The inner report may not hold the outer one, which holds it.
    EXPECT_EQ(innerSub->put_Report(outer.report), E_INVALIDARG);
    // Only the ring is refused. An unrelated report is accepted after the failed call, and null
    // detaches it again.
    EXPECT_EQ(innerSub->put_Report(CreateReport()), S_OK);
    EXPECT_EQ(innerSub->put_Report(nullptr), S_OK);

    // Not stored in the template.
    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_TRUE(LoadText(copy, SaveText(outer.report)));
    EXPECT_EQ(SaveText(copy), SaveText(outer.report));
    sub->put_Report(nullptr); // nothing keeps the reports alive in a ring
}

TEST(ControlsTest, EveryKindReadsTheFontBlockItWrites) {
    SectionFixture f;
    for (LONG type = 1; type <= 10; ++type) {
        CComPtr<IFVControl> control = f.Add(FVControlType(type));
        CComPtr<IFVFont> font;
        control->get_Font(&font);
        // Changing the font name gives every control a font setting to write. A kind that wrote it
        // but did not read it back would make the second save differ from the first.
        font->put_Name(CComBSTR("Arial"));
    }
    const std::string text = SaveText(f.report);
    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_TRUE(LoadText(copy, text));
    EXPECT_EQ(SaveText(copy), text);
}

TEST(ControlsTest, CollectionItemsByNumberAndName) {
    SectionFixture f;
    // The names are the reverse of the positions, so a lookup that confused a name with a number
    // would return the wrong control.
    f.Add(fvctStaticBox, "2");
    f.Add(fvctStaticBox, "1");
    CComPtr<IFVControl> control;
    ASSERT_EQ(f.controls->get_Item(NameIndex("2"), &control), S_OK);
    CComBSTR name;
    control->get_Name(&name);
    EXPECT_EQ(name, "2");
    control.Release();
    // A number is taken as a position even when it arrives as a double: 2.0 gives the second item,
    // whose name is "1".
    CComVariant two(2.0);
    ASSERT_EQ(f.controls->get_Item(two, &control), S_OK);
    control->get_Name(&name);
    EXPECT_EQ(name, "1");
    control.Release();
    // Past the end, get_Item answers E_FAIL but Remove answers E_INVALIDARG.
    EXPECT_EQ(f.controls->get_Item(Index(3), &control), E_FAIL);
    EXPECT_EQ(f.controls->Remove(Index(3)), E_INVALIDARG);
    CComVariant null;
    // A null variant is neither a number nor a name, and both calls refuse it as a bad argument.
    null.vt = VT_NULL;
    EXPECT_EQ(f.controls->get_Item(null, &control), E_INVALIDARG);
    EXPECT_EQ(f.controls->Remove(null), E_INVALIDARG);

    CComPtr<IUnknown> enumerator;
    ASSERT_EQ(f.controls->get__NewEnum(&enumerator), S_OK);
    CComQIPtr<IEnumVARIANT> items(enumerator.p);
    ASSERT_TRUE(items);
    CComVariant item;
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(1, &item, &fetched), S_OK);
    // The enumerator hands out each item as an IDispatch pointer, the form that scripting clients
    // expect.
    EXPECT_EQ(item.vt, VT_DISPATCH);

    ASSERT_EQ(f.controls->Remove(NameIndex("2")), S_OK);
    LONG count = 0;
    f.controls->get_Count(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(f.controls->RemoveAll(), S_OK);
    f.controls->get_Count(&count);
    EXPECT_EQ(count, 0);
}
