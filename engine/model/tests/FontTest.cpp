// Fonts with inheritance, and the "Font" block.
#include "ReportTestSupport.h"

#include "platform/gdi/FontObject.h"

using namespace fvtest;

namespace {

// A report with its own font and the font of a page header in it, the pair that inheritance runs
// between. The report is made by its member initialiser, so it exists before the constructor body
// asks for the fonts.
struct ReportFonts {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVFont> reportFont;
    CComPtr<IFVFont> sectionFont;

    ReportFonts() {
        report->get_Font(&reportFont);
        CComPtr<IFVPageHeader> header;
        report->InsertPageHeader(&header);
        header->get_Font(&sectionFont);
    }
};

// Copies the face into a std::string, so the result does not depend on the BSTR freed on return.
std::string FaceOf(IFVFont* font) {
    CComBSTR name;
    EXPECT_EQ(font->get_Name(&name), S_OK);
    return std::string(name.view());
}

// Makes an OLE font to hand in. The size is a CY, which counts ten-thousandths of a point: 97500
// is 9.75 points. The cast is needed because FONTDESC takes a non-const name.
CComPtr<IFont> MakeFont(const char* face, LONGLONG size, SHORT weight) {
    FONTDESC description;
    description.lpstrName = const_cast<char*>(face);
    description.cySize.int64 = size;
    description.sWeight = weight;
    CComPtr<IFont> font;
    EXPECT_EQ(OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font)),
              S_OK);
    return font;
}

} // namespace

TEST(FontTest, SectionFontInheritsUntilOnePropertyChanges) {
    ReportFonts fonts;
    // A font that inherits has no OLE font of its own and answers null, yet its face can be read
    // through the parent.
    CComPtr<IFont> own;
    fonts.sectionFont->get_OleFont(&own);
    EXPECT_FALSE(own);
    EXPECT_EQ(FaceOf(fonts.sectionFont), "宋体");

    // Setting one property detaches the whole font, not just that property. VARIANT_TRUE is -1 but
    // reads back as 1.
    ASSERT_EQ(fonts.sectionFont->put_Bold(VARIANT_TRUE), S_OK);
    VARIANT_BOOL bold = 0;
    fonts.sectionFont->get_Bold(&bold);
    EXPECT_EQ(bold, 1);
    fonts.reportFont->put_Name(CComBSTR("黑体"));
    fonts.reportFont->put_Point(20);
    // Detached with the face and size it had; later changes of the report font do not reach it.
    EXPECT_EQ(FaceOf(fonts.sectionFont), "宋体");
    SHORT point = 0;
    // Still 9 although the report font is at 20 points by now.
    fonts.sectionFont->get_Point(&point);
    EXPECT_EQ(point, 9);

    // Null inherits again; the report font has no parent to inherit from.
    EXPECT_EQ(fonts.sectionFont->put_OleFont(nullptr), S_OK);
    EXPECT_EQ(FaceOf(fonts.sectionFont), "黑体");
    // Refused, and the report font keeps the face it had.
    EXPECT_EQ(fonts.reportFont->put_OleFont(nullptr), E_INVALIDARG);
    EXPECT_EQ(FaceOf(fonts.reportFont), "黑体");
}

TEST(FontTest, PointsAreWholeAndOleFontsAreCopied) {
    ReportFonts fonts;
    CComPtr<IFont> given = MakeFont("Arial", 105000, 400);
    ASSERT_EQ(fonts.sectionFont->put_OleFont(given), S_OK);
    SHORT point = 0;
    fonts.sectionFont->get_Point(&point);
    EXPECT_EQ(point, 10); // 10.5 points
    // Renaming the font that was handed in must not reach the section font, which works on its own
    // copy.
    given->put_Name(CComBSTR("Tahoma"));
    EXPECT_EQ(FaceOf(fonts.sectionFont), "Arial");
    fonts.sectionFont->put_Point(9);
    fonts.sectionFont->get_Point(&point);
    EXPECT_EQ(point, 9);
    // -1 and 1 are both true.
    fonts.sectionFont->put_Italic(1);
    VARIANT_BOOL italic = 0;
    fonts.sectionFont->get_Italic(&italic);
    EXPECT_EQ(italic, 1);
}

TEST(FontTest, FontBlockWritesWhatDiffersFromItsDefaults) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVFont> font;
    report->get_Font(&font);

    struct Case {
        const char* face;
        LONGLONG size;
        SHORT weight;
        const char* block;
    };
    // Size and weight are left out at 97500 and 700. Weight 700 shows as Bold=T, while 400 is
    // written as a number and has no Bold line. 120000 is 12 points.
    const Case cases[] = {
        {"Arial", 97500, 700, "\tObject Font\n\t\tName='Arial'\n\t\tBold=T\n\tEnd\n"},
        {"Arial", 97500, 400, "\tObject Font\n\t\tName='Arial'\n\t\tWeight=400\n\tEnd\n"},
        {"Arial", 120000, 400,
         "\tObject Font\n\t\tName='Arial'\n\t\tSize=120000,0\n\t\tWeight=400\n\tEnd\n"},
    };
    for (const Case& c : cases) {
        font->put_OleFont(MakeFont(c.face, c.size, c.weight));
        const std::string text = SaveText(report);
        EXPECT_NE(text.find(c.block), std::string::npos) << text;
        // And reads back the same.
        CComPtr<IFolvoReport> copy = CreateReport();
        // A fresh report, so what it saves can come from the text alone.
        ASSERT_TRUE(LoadText(copy, text));
        EXPECT_EQ(SaveText(copy), text);
    }

    // A block of only a name is a 9.75-point font of weight 700.
    ASSERT_TRUE(LoadText(report, "Object Report\nVersion='2.0'\n"
                                 "Object Font\nName='Arial'\nEnd\nEnd\n"));
    // Fetched anew, so the checks below look at the font the report has after the load.
    font.Release();
    report->get_Font(&font);
    CComPtr<IFont> loaded;
    font->get_OleFont(&loaded);
    ASSERT_TRUE(loaded);
    CY size{};
    SHORT weight = 0;
    loaded->get_Size(&size);
    loaded->get_Weight(&weight);
    EXPECT_EQ(size.int64, 97500);
    EXPECT_EQ(weight, 700);

    // A block whose font cannot be made fails the load.
    EXPECT_FALSE(LoadText(report, "Object Report\nVersion='2.0'\n"
                                  "Object Font\nSize=0,0\nEnd\nEnd\n"));
}
