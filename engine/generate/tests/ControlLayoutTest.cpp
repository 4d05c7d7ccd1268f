// Control layouts: controls pushed down below growing ones, docking, growing sections, text
// placed by its alignment, what each generate style prints, lines by their ends, rich text.
#include "engine/generate/tests/PageTestSupport.h"

using namespace fvtest;

namespace {

class ControlLayoutTest : public PageTest {
public:
    int TopOf(const std::string& text) {
        const PageText* found = FindText(0, text);
        return found ? found->top : -1;
    }
};

// Three lines at 93 pixels' width: the box grows from 24 to 3 * 16 + 2 pixels.
const char* const kLongText = "aaaaaaaaaa bbbbbbbbbb cccccccccc";

TEST_F(ControlLayoutTest, GrowingControlsPushDownWhatIsBelowThem) {
    for (BOOL sectionGrows : {TRUE, FALSE}) {
        TearDown();
        SetUp();
        CComPtr<IFVSection> section = AddSection(fvstReportHeader, 0.5);
        section->put_CanGrow(sectionGrows);
        CComPtr<IFVTextBox> grows;
        AddText(section, kLongText, 0, 0, 1, 0.25)->get_AsTextBox(&grows);
        grows->put_CanGrow(TRUE);
        grows->put_WordWrap(TRUE);
        AddText(section, "Below", 0.5, 0.25, 1, 0.25);
        AddText(section, "Beside", 2, 0.25, 1, 0.25);
        AddText(section, "Docked", 0, 0.25, 0.5, 0.25)->put_Dock(fvdsLeft);
        AddText(AddSection(fvstReportHeader, 0.5), "Next", 0, 0, 1, 0.25);
        ASSERT_EQ(Generate(), 1);
        // Pushed below the section's own height, it is clipped away when the section keeps it.
        EXPECT_EQ(TopOf("Below"), sectionGrows ? 96 + 24 + 26 + 1 : -1);
        EXPECT_EQ(TopOf("Beside"), 96 + 24 + 1);
        EXPECT_EQ(TopOf("Docked"), 96 + 1);
        // A section that may grow takes the pushed control's height; one that may not keeps
        // its own and clips what reaches out.
        EXPECT_EQ(TopOf("Next"), sectionGrows ? 96 + 74 + 1 : 96 + 48 + 1);
    }
}

TEST_F(ControlLayoutTest, MiddleAlignedTextStandsInTheMiddleOfItsBox) {
    CComPtr<IFVSection> section = AddSection(fvstReportHeader, 1);
    CComPtr<IFVControl> box = AddText(section, "x", 0, 0, 1, 40.0 / 96);
    CComPtr<IFVTextBox> text;
    box->get_AsTextBox(&text);
    text->put_TextAlign(fvtaMiddleLeft);
    ASSERT_EQ(Generate(), 1);
    // The text rectangle runs from 1 to 39; (38 - 16) / 2 moves its top to 12.
    ASSERT_EQ(Texts(0).size(), 1u);
    EXPECT_EQ(Texts(0)[0].top, 96 + 12);
}

TEST_F(ControlLayoutTest, EachGenerateStylePrintsItsControls) {
    CComPtr<IFVSection> section = AddSection(fvstReportHeader, 1);
    AddText(section, "form", 0, 0, 1, 0.25)->put_PrintType(fvptForm);
    AddText(section, "content", 2, 0, 1, 0.25)->put_PrintType(fvptContent);
    const std::pair<FVPrintGenerateStyle, std::vector<std::string>> cases[] = {
        {fvpgsOnlyForm, {"form"}},
        {fvpgsOnlyContent, {"content"}},
        {fvpgsAll, {"form", "content"}},
    };
    for (const auto& [style, printed] : cases) {
        ASSERT_EQ(Generate(style), 1);
        EXPECT_EQ(TextsOnly(0), printed) << style;
    }
}

TEST_F(ControlLayoutTest, ALineRunsBetweenTheCornersItsEndsName) {
    CComPtr<IFVSection> section = AddSection(fvstReportHeader, 1);
    CComPtr<IFVLine> line;
    AddControl(section, fvctLine, "line", 1, 0, 1, 0.5)->get_AsLine(&line);
    line->put_X1(3); // X1 > X2: the line spans 2 to 3 inches, from the right edge to the left
    ASSERT_EQ(Generate(), 1);
    const gdi::ShapeRecord* drawn = nullptr;
    for (const gdi::DrawingRecord& record : Records(0))
        drawn = record.Shape() ? record.Shape() : drawn;
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->points.size(), 2u);
    EXPECT_EQ(drawn->points[0], (gdi::PointD{96 + 288, 96}));
    EXPECT_EQ(drawn->points[1], (gdi::PointD{96 + 192, 96 + 48}));
}

TEST_F(ControlLayoutTest, ASubReportPrintsItsReportInItsPlace) {
    CComPtr<IFolvoReport> inner = registered.Create();
    inner->put_Unit(fvmuInch);
    CComPtr<IFVReportHeader> innerHeader;
    inner->InsertReportHeader(&innerHeader);
    innerHeader->put_Height(0.5);
    AddText(innerHeader, "Inner", 0, 0, 2, 0.25);

    CComPtr<IFVSection> section = AddSection(fvstReportHeader, 1);
    CComPtr<IFVSubReport> subReport;
    AddControl(section, fvctSubReport, "sub", 1, 0.25, 3, 0.5)->get_AsSubReport(&subReport);
    ASSERT_EQ(subReport->put_Report(inner), S_OK);
    AddText(AddSection(fvstReportHeader, 0.5), "After", 0, 0, 1, 0.25);
    ASSERT_EQ(Generate(), 1);
    // The inner report starts at the control's top left; the section grows to hold it.
    EXPECT_EQ(Texts(0), (std::vector<PageText>{{"Inner", 96 + 96 + 2, 96 + 24 + 1},
                                               {"After", 96 + 2, 96 + 96 + 1}}));
}

TEST_F(ControlLayoutTest, RichTextDrawsItsPlainText) {
    CComPtr<IFVSection> section = AddSection(fvstReportHeader, 1);
    CComPtr<IFVRichTextBox> rich;
    AddControl(section, fvctRichTextBox, "rich", 0, 0, 3, 0.75)->get_AsRichTextBox(&rich);
    rich->put_RTF(
        CComBSTR("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par W\\'d6\\'d0orld}"));
    ASSERT_EQ(Generate(), 1);
    EXPECT_EQ(TextsOnly(0), (std::vector<std::string>{"Hello", "W中orld"}));
}

} // namespace
