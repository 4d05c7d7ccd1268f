// The report object as the application and the designer reach it: created by its ProgID from
// the registered engine server, its properties, structure and lookups.
#include "ReportTestSupport.h"

#include <cmath>

using namespace fvtest;

namespace {

// Adds a section through the report's Sections collection and hands back the owning pointer. A
// null name skips put_Name, so the section keeps whatever name Add gave it. HRESULTs go through
// EXPECT, so a failure is reported without ending the calling test.
CComPtr<IFVSection> AddSection(IFolvoReport* report, FVSectionType type, const char* name) {
    CComPtr<IFVSections> sections;
    EXPECT_EQ(report->get_Sections(&sections), S_OK);
    CComPtr<IFVSection> section;
    EXPECT_EQ(sections->Add(type, &section), S_OK);
    if (name)
        section->put_Name(CComBSTR(name));
    return section;
}

// Copies the characters into a std::string, so the result outlives the BSTR freed on return. Typed
// header and footer pointers can be passed too, since their interfaces derive from IFVSection.
std::string NameOf(IFVSection* section) {
    CComBSTR name;
    section->get_Name(&name);
    return std::string(name.view());
}

LONG SectionCount(IFolvoReport* report) {
    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    LONG count = 0;
    sections->get_Count(&count);
    return count;
}

} // namespace

// Compares the whole text, so a default that starts to be written, or a changed line order, fails
// here. With no sections added, no Items Section block is expected.
TEST(ReportTest, NewReportWritesVersionTitleFontAndPrinter) {
    CComPtr<IFolvoReport> report = CreateReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(SaveText(report), "Object Report\n"
                                "\tVersion='2.0'\n"
                                "\tTitle='FolvoReport'\n"
                                "\tObject Font\n"
                                "\t\tName='宋体'\n"
                                "\t\tWeight=400\n"
                                "\t\tCharset=134\n"
                                "\tEnd\n"
                                "\tObject Printer\n"
                                "\t\tName='A4'\n"
                                "\tEnd\n"
                                "End\n");
    CComBSTR version;
    EXPECT_EQ(report->get_Version(&version), S_OK);
    EXPECT_EQ(version, "2.0");
    FVReportDisplayMode mode{};
    EXPECT_EQ(report->get_DisplayMode(&mode), S_OK);
    EXPECT_EQ(mode, fvrdmIdle);
    // The two getters refuse a null out pointer with different codes, E_FAIL here and E_POINTER
    // for the name, and both codes are pinned.
    EXPECT_EQ(report->get_DisplayMode(nullptr), E_FAIL);
    EXPECT_EQ(report->get_Name(nullptr), E_POINTER);
}

// Lengths start in centimetres and are multiplied by 1/2.54 on the change to inches, whether they
// were set by a caller or are still defaults.
TEST(ReportTest, UnitChangeConvertsEveryLength) {
    CComPtr<IFolvoReport> report = CreateReport();
    CComPtr<IFVSection> header = AddSection(report, fvstReportHeader, nullptr);
    CComPtr<IFVControls> controls;
    header->get_Controls(&controls);
    CComPtr<IFVControl> box;
    ASSERT_EQ(controls->Add(fvctStaticBox, &box), S_OK);
    box->put_Left(1);

    ASSERT_EQ(report->put_Unit(fvmuInch), S_OK);
    double height = 0;
    header->get_Height(&height);
    // The untouched default height of 3 cm becomes about 1.1811 inches.
    EXPECT_DOUBLE_EQ(height, 3 * 0.39370078740157477);
    double margin = 0;
    report->get_DesignLeftMargin(&margin);
    // The default design margin of 2.5 cm: 2.5 / 2.54 = 0.98425.
    EXPECT_DOUBLE_EQ(margin, 0.984251968503937);
    double left = 0;
    double width = 0;
    box->get_Left(&left);
    box->get_Width(&width);
    EXPECT_DOUBLE_EQ(left, 0.39370078740157477);
    EXPECT_DOUBLE_EQ(width, 2.4 * 0.39370078740157477);

    // The same unit again changes nothing; the converted default height is still not written.
    ASSERT_EQ(report->put_Unit(fvmuInch), S_OK);
    // Converting a second time would give about 0.465 instead of 1.1811.
    header->get_Height(&height);
    EXPECT_DOUBLE_EQ(height, 3 * 0.39370078740157477);
    const std::string text = SaveText(report);
    EXPECT_NE(text.find("Unit=inch"), std::string::npos);
    // The newline and exactly three tabs select a property of the section itself; the box's own
    // lines are indented by five tabs and cannot match.
    EXPECT_EQ(text.find("\n\t\t\tHeight="), std::string::npos) << text;

    double value = 0;
    // At 96 pixels to the inch, 96 pixels are 1 in inches and 2.54 once the unit is back to
    // centimetres.
    EXPECT_EQ(report->PixelsToUnit(96, &value), S_OK);
    EXPECT_DOUBLE_EQ(value, 1);
    report->put_Unit(fvmuCm);
    report->PixelsToUnit(96, &value);
    EXPECT_DOUBLE_EQ(value, 2.54);
}

// Sections stand in the order A, PageHeader, B. The checks below separate positions counted among
// report headers from positions counted among all sections.
TEST(ReportTest, SectionsAreFoundByKindPositionAndName) {
    CComPtr<IFolvoReport> report = CreateReport();
    AddSection(report, fvstReportHeader, "A");
    AddSection(report, fvstPageHeader, "PageHeader");
    AddSection(report, fvstReportHeader, "B");

    CComPtr<IFVReportHeader> header;
    // Index 2 means the second report header, which is the third section overall.
    ASSERT_EQ(report->get_ReportHeader(Index(2), &header), S_OK);
    EXPECT_EQ(NameOf(header), "B");
    // By COM convention an out parameter is overwritten without being released, so the old
    // reference is given up before the pointer is passed again.
    header.Release();
    // Names match without regard to case: "a" finds "A".
    ASSERT_EQ(report->get_ReportHeader(NameIndex("a"), &header), S_OK);
    EXPECT_EQ(NameOf(header), "A");
    header.Release();
    // There are three sections but two report headers, so 3 is out of range here. A name is looked
    // up among all sections: "PageHeader" is found, and the failure comes from its not being a
    // report header.
    EXPECT_EQ(report->get_ReportHeader(Index(3), &header), E_INVALIDARG);
    EXPECT_EQ(report->get_ReportHeader(NameIndex("PageHeader"), &header), E_NOINTERFACE);
    LONG count = 0;
    report->get_ReportHeaderCount(&count);
    EXPECT_EQ(count, 2);

    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    CComPtr<IFVSection> item;
    ASSERT_EQ(sections->get_Item(NameIndex("pageheader"), &item), S_OK);
    EXPECT_EQ(NameOf(item), "PageHeader");
    item.Release();
    // Positions start at 1. The error codes are part of what is tested: get_Item answers
    // E_INVALIDARG for 0 but E_FAIL past the end, while Remove answers E_INVALIDARG past the end.
    EXPECT_EQ(sections->get_Item(Index(0), &item), E_INVALIDARG);
    EXPECT_EQ(sections->get_Item(Index(4), &item), E_FAIL);
    EXPECT_EQ(sections->get_Item(NameIndex("none"), &item), E_FAIL);
    EXPECT_EQ(sections->Remove(Index(4)), E_INVALIDARG);
    EXPECT_EQ(sections->Remove(NameIndex("none")), E_FAIL);

    // Insert reuses the page header, always adds a report header.
    CComPtr<IFVPageHeader> first;
    CComPtr<IFVPageHeader> second;
    report->InsertPageHeader(&first);
    report->InsertPageHeader(&second);
    EXPECT_TRUE(first.IsEqualObject(second));
    // A null out pointer is accepted when the caller doesn't want the new section. Two inserts on
    // top of A and B give 4.
    report->InsertReportHeader(nullptr);
    report->InsertReportHeader(nullptr);
    report->get_ReportHeaderCount(&count);
    EXPECT_EQ(count, 4);

    // A second page header through Add; PageHeader gives the first.
    CComPtr<IFVSection> extra = AddSection(report, fvstPageHeader, "Extra");
    CComPtr<IFVPageHeader> pageHeader;
    report->get_PageHeader(&pageHeader);
    EXPECT_EQ(NameOf(pageHeader), "PageHeader");

    // No page footer has been added, so there is nothing to delete.
    EXPECT_EQ(report->DeletePageFooter(), E_INVALIDARG);
    const LONG before = SectionCount(report);
    // Deleting by name does not check the kind: this call removes the page header, and "Extra"
    // then becomes the first page header.
    EXPECT_EQ(report->DeleteReportHeader(NameIndex("PageHeader")), S_OK);
    EXPECT_EQ(SectionCount(report), before - 1);
    pageHeader.Release();
    report->get_PageHeader(&pageHeader);
    EXPECT_EQ(NameOf(pageHeader), "Extra");
    EXPECT_EQ(report->DeleteReportHeader(Index(1)), S_OK);
    EXPECT_EQ(report->DeleteReportHeader(Index(9)), E_INVALIDARG);

    CComPtr<IFVSection> footer;
    sections->Add(FVSectionType(3), &footer); // any other kind is a report footer
    FVSectionType type{};
    footer->get_SectionType(&type);
    EXPECT_EQ(type, fvstReportFooter);
    CComPtr<IUnknown> parent;
    footer->get_Parent(&parent);
    // COM identity holds between IUnknown pointers, so the report is converted to IUnknown before
    // the comparison.
    EXPECT_TRUE(CComPtr<IUnknown>(report).IsEqualObject(parent));
}

TEST(ReportTest, SectionsTakeTheReportsBackColorAndOutliveIt) {
    CComPtr<IFolvoReport> report = CreateReport();
    report->put_BackColor(0x00FFEEDD);
    // The colour is set on the report first, because the new section is expected to show it
    // without a put_BackColor of its own.
    CComPtr<IFVSection> section = AddSection(report, fvstPageFooter, nullptr);
    OLE_COLOR color = 0;
    section->get_BackColor(&color);
    EXPECT_EQ(color, 0x00FFEEDDu);
    // An inherited colour is not written for the section. The three tabs keep the report's own
    // BackColor line, indented by one, from matching.
    EXPECT_EQ(SaveText(report).find("\n\t\t\tBackColor"), std::string::npos);

    // The section a caller keeps after the report is gone has no parent and does no harm.
    CComPtr<IFVControls> controls;
    section->get_Controls(&controls);
    CComPtr<IFVControl> box;
    controls->Add(fvctStaticBox, &box);
    CComPtr<IFVFont> font;
    box->get_Font(&font);
    // Drops the last reference that keeps the report alive. The section, controls, box and font
    // held here do not prolong its life, as the null parent below shows.
    report.Release();
    CComPtr<IUnknown> parent;
    EXPECT_EQ(section->get_Parent(&parent), S_OK);
    EXPECT_FALSE(parent);
    CComPtr<IFVControl> another;
    // Adding a control needs the report and fails without it, whereas reordering an existing box
    // still succeeds.
    EXPECT_EQ(controls->Add(fvctStaticBox, &another), E_UNEXPECTED);
    EXPECT_EQ(box->BringToFront(), S_OK);
    CComBSTR name;
    EXPECT_EQ(font->get_Name(&name), S_OK); // the inherited font is still there
    EXPECT_EQ(name, "宋体");
}

TEST(ReportTest, EmptyTitleAndPaperNameComeBackEmpty) {
    CComPtr<IFolvoReport> report = CreateReport();
    report->put_Title(CComBSTR(""));
    report->put_DesignPaperName(CComBSTR(""));
    const std::string text = SaveText(report);
    EXPECT_NE(text.find("\tTitle=''\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\tName=''\n"), std::string::npos) << text;
    // A new report starts with the title 'FolvoReport' and the paper 'A4', so the values read back
    // from the copy must have come from the loaded text.
    CComPtr<IFolvoReport> copy = CreateReport();
    ASSERT_TRUE(LoadText(copy, text));
    CComBSTR title;
    CComBSTR paper;
    copy->get_Title(&title);
    copy->get_DesignPaperName(&paper);
    EXPECT_EQ(title, "");
    EXPECT_EQ(paper, "");
}

TEST(ReportTest, SharedPrintSetupOptionsAreFlags) {
    CComPtr<IFolvoReport> report = CreateReport();
    report->put_SharePrintSetupOptions(1);
    // Setting one flag keeps the others: 1 | 4 = 5. Clearing PaperMargin, which is 1, then leaves
    // 4.
    report->SharePrintSetupSetOptionEnabled(fvspsoPaperOrientation, TRUE);
    LONG options = 0;
    report->get_SharePrintSetupOptions(&options);
    EXPECT_EQ(options, 5);
    // Starts as TRUE so that the FALSE expected below must have been written by the call.
    BOOL enabled = TRUE;
    report->SharePrintSetupGetOptionEnabled(fvspsoPaperKind, &enabled);
    EXPECT_FALSE(enabled);
    report->SharePrintSetupSetOptionEnabled(fvspsoPaperMargin, FALSE);
    report->get_SharePrintSetupOptions(&options);
    EXPECT_EQ(options, 4);
    EXPECT_NE(SaveText(report).find("SharePrintSetupOptions=[PaperOrientation]"),
              std::string::npos);
    report->SharePrintSetupEnableAllOptions();
    report->get_SharePrintSetupOptions(&options);
    // Enabling everything sets the low sixteen bits, whether or not each has a named option.
    EXPECT_EQ(options, 0xFFFF);
}

TEST(ReportTest, DesignPageIsThePrintersTemplatePage) {
    CComPtr<IFolvoReport> report = CreateReport();
    report->put_DesignPaperOrientation(fvpoLandscape);
    // The value differs from the default 21 by a hair, which is enough for the Width line to be
    // written, although the text rounds it back to 21.
    report->put_DesignPaperWidth(21.000000001); // compared exactly
    report->put_DesignPaperName(CComBSTR("B5"));
    report->put_DesignTopMargin(1);
    const std::string text = SaveText(report);
    // The height and the other margins were not touched, so no lines for them may appear between
    // these.
    EXPECT_NE(text.find("\tObject Printer\n"
                        "\t\tName='B5'\n"
                        "\t\tWidth=21\n"
                        "\t\tOriention=Landscape\n"
                        "\t\tTopMargin=1\n"
                        "\tEnd\n"),
              std::string::npos)
        << text;
    // The live settings change only when the design page is applied.
    CComPtr<IFVPrinter> printer;
    report->get_Printer(&printer);
    FVPaperOrientation orientation{};
    printer->get_PaperOrientation(&orientation);
    EXPECT_EQ(orientation, fvpoPortrait);
    // Copies the design page to the live printer. The printer pointer fetched earlier sees the
    // change, so the same object is updated rather than replaced.
    report->_RefreshPrinter();
    printer->get_PaperOrientation(&orientation);
    EXPECT_EQ(orientation, fvpoLandscape);
    double top = 0;
    printer->get_TopMargin(&top);
    EXPECT_EQ(top, 1);
}
