// A template that uses every section kind, fonts and every control kind with values other than
// their defaults reads and writes back to the same text.
#include "ReportTestSupport.h"

#include "platform/com/TaskMem.h"

using namespace fvtest;

namespace {

// The picture: a 2 x 2 bitmap of 70 bytes.
const char* const kPicture = "\t\t\t\t\tPicture=70\n"
                             "424D46000000000000003600000028000000020000000200000001001800000000"
                             "001000000000000000000000000000\n"
                             "0000000000007677"
                             "78797A7B7C7D7E7F808182838485\n";

// Builds the template in exactly the form the writer produces, since the test compares whole
// strings. A property added here must stand where the writer puts it, with the writer's
// indentation and number format, and must differ from its default, because defaults are left out
// on saving. Absent lines are tested as well: the SummaryBox has no Name and the Line control's
// font gives just a name and Bold, so neither may gain lines on the way through.
std::string FullTemplate() {
    // Lengths are in inches because of the Unit line: the paper width 7.16535 is 18.2 cm and the
    // height 10.1181 is 25.7 cm. Flags are T or F, and option sets are names joined by a bar in
    // square brackets. Font sizes are points times 10000 in the first number, so 120000 is 12
    // points and 105000 is 10.5. The report, the first section and its first box each carry a
    // different font, so a font that lands on the wrong object changes the text.
    std::string text = "Object Report\n"
                       "\tVersion='2.0'\n"
                       "\tName='分部工程概算表'\n"
                       "\tTitle='表三'\n"
                       "\tUnit=inch\n"
                       "\tAlignToGrid=F\n"
                       "\tGridColsPerUnit=10\n"
                       "\tGridRowsPerUnit=8\n"
                       "\tBackColor=0x00f0f0f0\n"
                       "\tShowGrid=F\n"
                       "\tPageDivideCount=2\n"
                       "\tPageDivideSpacing=0.5\n"
                       "\tPageDivideLine=T\n"
                       "\tPrintAsDesignPaper=T\n"
                       "\tSharePrintSetupOptions=[PaperMargin|PaperOrientation]\n"
                       "\tObject Font\n"
                       "\t\tName='Arial'\n"
                       "\t\tSize=120000,0\n"
                       "\t\tBold=T\n"
                       "\t\tItalic=T\n"
                       "\t\tUnderline=T\n"
                       "\t\tStrikethrough=T\n"
                       "\t\tWeight=800\n"
                       "\t\tCharset=1\n"
                       "\tEnd\n"
                       "\tObject Printer\n"
                       "\t\tName='B5'\n"
                       "\t\tSize=13\n"
                       "\t\tWidth=7.16535\n"
                       "\t\tHeight=10.1181\n"
                       "\t\tOriention=Landscape\n"
                       "\t\tLeftMargin=0.5\n"
                       "\t\tTopMargin=0.6\n"
                       "\t\tRightMargin=0.7\n"
                       "\t\tBottomMargin=0.8\n"
                       "\tEnd\n"
                       "\tItems Section\n"
                       "\t\tItem\n"
                       "\t\t\tType=PageHeader\n"
                       "\t\t\tName='页眉'\n"
                       "\t\t\tVisible=F\n"
                       "\t\t\tCanGrow=T\n"
                       "\t\t\tCanShrink=T\n"
                       "\t\t\tBackColor=White\n"
                       "\t\t\tHeight=1.5\n"
                       "\t\t\tObject Font\n"
                       "\t\t\t\tName='宋体'\n"
                       "\t\t\t\tSize=105000,0\n"
                       "\t\t\t\tWeight=400\n"
                       "\t\t\t\tCharset=134\n"
                       "\t\t\tEnd\n"
                       "\t\t\tItems Control\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=StaticBox\n"
                       "\t\t\t\t\tName='标题'\n"
                       "\t\t\t\t\tTag='t1'\n"
                       "\t\t\t\t\tBackColor=Yellow\n"
                       "\t\t\t\t\tBackStyle=Normal\n"
                       "\t\t\t\t\tForeColor=Red\n"
                       "\t\t\t\t\tObject Font\n"
                       "\t\t\t\t\t\tName='黑体'\n"
                       "\t\t\t\t\t\tSize=150000,0\n"
                       "\t\t\t\t\t\tWeight=400\n"
                       "\t\t\t\t\t\tCharset=134\n"
                       "\t\t\t\t\tEnd\n"
                       "\t\t\t\t\tBorderStyles=[DrawLeft|DrawTop|DrawRight|DrawBottom]\n"
                       "\t\t\t\t\tBorderColor=Blue\n"
                       "\t\t\t\t\tBorderWidth=2\n"
                       "\t\t\t\t\tAnchor=[Left|Right]\n"
                       "\t\t\t\t\tAlignColumnSide=Left\n"
                       "\t\t\t\t\tCenter=Both\n"
                       "\t\t\t\t\tAlignColumn='金额'\n"
                       "\t\t\t\t\tLeft=0.1\n"
                       "\t\t\t\t\tTop=0.2\n"
                       "\t\t\t\t\tWidth=3\n"
                       "\t\t\t\t\tHeight=0.4\n"
                       "\t\t\t\t\tVisible=F\n"
                       "\t\t\t\t\tPrintType=Form\n"
                       "\t\t\t\t\tCanGrow=T\n"
                       "\t\t\t\t\tCanShrink=T\n"
                       "\t\t\t\t\tWordWrap=T\n"
                       "\t\t\t\t\tEndEllipsis=T\n"
                       "\t\t\t\t\tTextAlign=TopCenter\n"
                       "\t\t\t\t\tText='两行\r\r文字'\n"
                       "\t\t\t\t\tParameter='工程名称'\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=MemoBox\n"
                       "\t\t\t\t\tName='说明'\n"
                       "\t\t\t\t\tDock=Top\n"
                       "\t\t\t\t\tHeight=1\n"
                       "\t\t\t\t\tTextAlign=BottomRight\n"
                       "\t\t\t\t\tText='合计：[#Sum(Amount):0.00#] 元'\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=FieldBox\n"
                       "\t\t\t\t\tName='金额'\n"
                       "\t\t\t\t\tDock=Left\n"
                       "\t\t\t\t\tWidth=2\n"
                       "\t\t\t\t\tWordWrap=T\n"
                       "\t\t\t\t\tDataField='Amount'\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=SummaryBox\n"
                       "\t\t\t\t\tLeft=1\n"
                       "\t\t\t\t\tWidth=1.2\n"
                       "\t\t\t\t\tHeight=0.25\n"
                       "\t\t\t\t\tDataField='Amount'\n"
                       "\t\t\t\t\tSummaryFun=Max\n"
                       "\t\t\t\t\tFormat='#,##0.00'\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=SystemVarBox\n"
                       "\t\t\t\t\tWidth=1.5\n"
                       "\t\t\t\t\tHeight=0.25\n"
                       "\t\t\t\t\tFormat='yyyy-MM-dd'\n"
                       "\t\t\t\t\tSystemVar=CurrentDateTime\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\tEnd\n"
                       "\t\tEnd\n"
                       "\t\tItem\n"
                       "\t\t\tType=ReportHeader\n"
                       "\t\t\tName='表头'\n"
                       "\t\t\tHeight=2\n"
                       "\t\t\tItems Control\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=ShapeBox\n"
                       "\t\t\t\t\tWidth=1\n"
                       "\t\t\t\t\tHeight=1\n"
                       "\t\t\t\t\tShapeType=Line\n"
                       "\t\t\t\t\tPenColor=Green\n"
                       "\t\t\t\t\tPenWidth=3\n"
                       "\t\t\t\t\tPenStyle=DashDot\n"
                       "\t\t\t\t\tFillColor=Silver\n"
                       "\t\t\t\t\tFillStyle=Normal\n"
                       "\t\t\t\t\tLineType=BottomLeftToTopRight\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=ShapeBox\n"
                       "\t\t\t\t\tWidth=1\n"
                       "\t\t\t\t\tHeight=0.5\n"
                       "\t\t\t\t\tCornerDx=8\n"
                       "\t\t\t\t\tCornerDy=6\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=Line\n"
                       "\t\t\t\t\tObject Font\n"
                       "\t\t\t\t\t\tName='Tahoma'\n"
                       "\t\t\t\t\t\tBold=T\n"
                       "\t\t\t\t\tEnd\n"
                       "\t\t\t\t\tLeft=0.5\n"
                       "\t\t\t\t\tTop=0.25\n"
                       "\t\t\t\t\tWidth=4\n"
                       "\t\t\t\t\tHeight=0.125\n"
                       "\t\t\t\t\tPenColor=0x00123456\n"
                       "\t\t\t\t\tPenWidth=2\n"
                       "\t\t\t\t\tPenStyle=Dot\n"
                       "\t\t\t\t\tL2R=F\n"
                       "\t\t\t\t\tU2D=F\n"
                       "\t\t\t\tEnd\n"
                       "\t\t\tEnd\n"
                       "\t\t\tKeepTogether=T\n"
                       "\t\t\tNewPage=Before\n"
                       "\t\t\tRepeatOnPage=T\n"
                       "\t\tEnd\n"
                       "\t\tItem\n"
                       "\t\t\tType=ReportFooter\n"
                       "\t\t\tItems Control\n"
                       "\t\t\t\tItem\n"
                       "\t\t\t\t\tType=PictureBox\n"
                       "\t\t\t\t\tName='Logo'\n"
                       "\t\t\t\t\tWidth=1\n"
                       "\t\t\t\t\tHeight=1\n"
                       "\t\t\t\t\tAlignment=TopLeft\n"
                       "\t\t\t\t\tSizeMode=Stretch\n"
                       "\t\t\t\t\tDataField='Photo'\n";
    // The picture belongs inside the PictureBox item, after its DataField line and before the End
    // that opens the next piece. Its first line gives the number of bytes, not of digits: 96 hex
    // digits and then 44 make 48 + 22 = 70 bytes. If the data is replaced, the count and the line
    // breaks must be changed with it, or the saved text will no longer match.
    text += kPicture;
    // The RTF value is the one that spans raw lines: it starts after the line RTF= and runs to the
    // line ^~MLT@EOF, without the indentation of the lines around it. The empty line and the two
    // leading spaces before the font table are there to show that such whitespace survives. The
    // SubReport writes CanGrow=F where other controls write CanGrow=T, because the value that
    // differs from the default is the one written. The PageFooter carries just a type and a name,
    // so its default height must stay unwritten.
    text += "\t\t\t\tEnd\n"
            "\t\t\t\tItem\n"
            "\t\t\t\t\tType=RichTextBox\n"
            "\t\t\t\t\tWidth=5\n"
            "\t\t\t\t\tHeight=2\n"
            "\t\t\t\t\tCanGrow=T\n"
            "\t\t\t\t\tCanShrink=T\n"
            "\t\t\t\t\tDataField='Notes'\n"
            "\t\t\t\t\tRTF=\n"
            "{\\rtf1\\ansi\\deff0\n"
            "\n"
            "  {\\fonttbl{\\f0 \\'cb\\'ce\\'cc\\'e5;}}\n"
            "\\f0 编制说明 [#Title#]\\par\n"
            "}\n"
            "^~MLT@EOF\n"
            "\t\t\t\tEnd\n"
            "\t\t\t\tItem\n"
            "\t\t\t\t\tType=SubReport\n"
            "\t\t\t\t\tWidth=4\n"
            "\t\t\t\t\tHeight=1\n"
            "\t\t\t\t\tCanGrow=F\n"
            "\t\t\t\t\tCanShrink=T\n"
            "\t\t\t\tEnd\n"
            "\t\t\tEnd\n"
            "\t\t\tKeepTogether=T\n"
            "\t\t\tPrintAtBottom=T\n"
            "\t\t\tNewPage=BeforeAfter\n"
            "\t\t\tRepeatOnPage=T\n"
            "\t\tEnd\n"
            "\t\tItem\n"
            "\t\t\tType=PageFooter\n"
            "\t\t\tName='页脚'\n"
            "\t\tEnd\n"
            "\tEnd\n"
            "End\n";
    return text;
}

} // namespace

// Runs the template through both ways of saving, as a string and as bytes in memory, and then
// reads a few properties. Comparing text alone would not notice a value that is read into the
// wrong property and written back from that same place, which is why the properties are checked
// too.
TEST(RoundTripTest, EverySectionFontAndControlKindComesBackAsWritten) {
    // Created before the load so that a message box raised by the engine is answered and recorded
    // instead of waiting for a user. The list is expected to be empty after loading.
    MessageBoxes boxes;
    const std::string text = FullTemplate();
    CComPtr<IFolvoReport> report = CreateReport();
    // An assertion rather than an expectation, because nothing below means anything if the
    // template was not read.
    ASSERT_TRUE(LoadText(report, text));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(SaveText(report), text);

    // And through a file, with its CR LF line ends and GB bytes.
    BYTE* data = nullptr;
    ULONG count = 0;
    BOOL ok = FALSE;
    // The engine allocates the buffer and the caller owns it from here on. It has to last until
    // LoadFromMemory has returned and is then released with CoTaskMemFree, the COM task
    // allocator's counterpart.
    ASSERT_EQ(report->SaveToMemory(&data, &count, &ok), S_OK);
    // A fresh report takes the bytes, so nothing left in the first one can make the comparison
    // succeed.
    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_EQ(copy->LoadFromMemory(data, count, &ok), S_OK);
    CoTaskMemFree(data);
    // The variable was last written by LoadFromMemory, so this is the result of the load. The copy
    // is saved after the buffer has been freed, so its content cannot depend on that memory.
    EXPECT_TRUE(ok);
    // Compared with the original template, not with the first report's output, so both routes are
    // held to the same text.
    EXPECT_EQ(SaveText(copy), text);

    // Spot checks that the values arrived where they belong.
    CComPtr<IFVControl> title;
    // The lookup names no section: the control is found from the report although it sits inside
    // the page header. The HRESULT is not looked at, so the pointer is asserted before it is used.
    report->ControlByName(CComBSTR("标题"), &title);
    ASSERT_TRUE(title);
    CComPtr<IFVStaticBox> staticBox;
    // The general control interface has no text property in use here; the typed interface of the
    // same control gives access to it.
    title->get_AsStaticBox(&staticBox);
    CComBSTR value;
    staticBox->get_Text(&value);
    // In the template the line break is written as two carriage returns, since a line feed would
    // end the property's line. Reading turns the second one back into a line feed, so the program
    // sees the usual CR LF pair.
    EXPECT_EQ(value, "两行\r\n文字");
    CComPtr<IFVFont> font;
    title->get_Font(&font);
    SHORT point = 0;
    font->get_Point(&point);
    // The box's own font has Size=150000,0, and 150000 / 10000 = 15. The section's font would give
    // 10.5 and the report's 12, so 15 also shows that the font was attached to the box.
    EXPECT_EQ(point, 15);
    CComPtr<IFVTextBox> textBox;
    // The same control seen through another interface, which carries the alignment.
    title->get_AsTextBox(&textBox);
    FVTextAlign align{};
    textBox->get_TextAlign(&align);
    EXPECT_EQ(align, fvtaTopCenter);
    double spacing = 0;
    report->get_PageDivideSpacing(&spacing);
    // An exact comparison is fine because 0.5 has an exact binary form. It also shows that loading
    // takes the number as inches: a conversion from centimetres would have made it about 0.197.
    EXPECT_EQ(spacing, 0.5);
    CComPtr<IFVReportFooter> footer;
    // Index 1 counts among report footers; this one is the third section of the template.
    report->get_ReportFooter(Index(1), &footer);
    FVNewPageStyle newPage{};
    footer->get_NewPage(&newPage);
    // BeforeAfter differs from the report header's Before, so a value taken from the wrong section
    // would be noticed.
    EXPECT_EQ(newPage, fvnpsBeforeAfter);
}
