// Control layouts: controls pushed down below growing ones, docking, growing sections, text
// placed by its alignment, what each generate style prints, lines by their ends, rich text in its
// own formatting and over pages.
#include "engine/generate/tests/PageTestSupport.h"

#include "fvegn30/FVSections.h"

#include <tuple>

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

// A number is printed whole or not at all: in its font where it fits its cell, in a smaller size
// of it where not, and as a row of "#" across the cell below 6 points; a text wider than its cell
// keeps the cell's clipping.
TEST_F(ControlLayoutTest, NumbersPrintWholeSmallerOrAsARowOfHashes) {
    report->InsertDetailGrid(&grid);
    grid->get_Recordset(&recordset);
    for (auto [name, type] : {std::pair("Amount", fvftFloat), std::pair("Name", fvftString)}) {
        CComPtr<IFVField> field;
        recordset->AddField(CComBSTR(name), type, &field);
        field->put_Format(CComBSTR("#,##0"));
        grid->AddColumn(CComBSTR(name), CComBSTR(name), CComBSTR(name), 1, nullptr);
    }
    // At 12 points a character is 8 pixels wide; the text in a one-inch cell has 93.
    rows = {{"99999999", "short"},               // 10 characters: whole at 16 pixels
            {"9999999999999", "abcdefghijklmn"}, // 17: at the size that fits, 10 pixels
            {"99999999999999999999999", ""}};    // 31: below 6 points (8 pixels)
    ASSERT_EQ(Generate(), 1);
    std::vector<const gdi::DrawingRecord*> numbers;
    const gdi::DrawingRecord* text = nullptr;
    for (const gdi::DrawingRecord& record : Records(0)) {
        const gdi::TextRecord* drawn = record.Text();
        if (!drawn || drawn->text == "Amount" || drawn->text == "Name" || drawn->text == "short")
            continue;
        if (drawn->text == "abcdefghijklmn")
            text = &record;
        else
            numbers.push_back(&record);
    }
    ASSERT_EQ(numbers.size(), 3u);
    const auto drawn = [&](size_t i) { return *numbers[i]->Text(); };
    EXPECT_EQ(drawn(0).text, "99,999,999");
    EXPECT_EQ(drawn(0).font.emHeight, 16);
    EXPECT_EQ(drawn(1).text, "9,999,999,999,999");
    EXPECT_EQ(drawn(1).font.emHeight, 10);
    EXPECT_LE(drawn(1).width, 93);
    EXPECT_EQ(drawn(2).text, std::string(11, '#'));
    EXPECT_EQ(drawn(2).font.emHeight, 16);
    for (size_t i = 0; i < numbers.size(); ++i) {
        const gdi::RectD clip = numbers[i]->ClipBounds();
        EXPECT_GE(drawn(i).x, clip.left - 0.5) << i;
        EXPECT_LE(drawn(i).x + drawn(i).width, clip.right + 0.5) << i;
    }
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text()->font.emHeight, 16);
    EXPECT_GT(text->Text()->width, text->ClipBounds().Width());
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

// RTF as rich-edit controls write it: the GB code page, a font table with charset 134, a colour
// table, bold and colour switched within a line.
const char* const kNotesRtf =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
    "\\'cb\\'ce\\'cc\\'e5;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs24 \\'b9\\'a4\\'b3\\'cc\\b \\'cb\\'b5\\'c3\\'f7\\b0\\par\r\n"
    "\\cf1 red\\cf0  text\\par\r\n}\r\n";

CComPtr<IFVRichTextBox> AddRichText(IFVSection* section, const std::string& rtf, double top,
                                    double height) {
    CComPtr<IFVRichTextBox> rich;
    PageTest::AddControl(section, fvctRichTextBox, "rich", 0, top, 3, height)
        ->get_AsRichTextBox(&rich);
    rich->put_RTF(CComBSTR(rtf.c_str()));
    rich->put_CanGrow(TRUE);
    return rich;
}

// Paragraphs "line0", "line1" ... of 16 pixels each.
std::string NumberedLines(int count) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936\\f0\\fs24 ";
    for (int i = 0; i < count; ++i)
        rtf += "line" + std::to_string(i) + (i + 1 < count ? "\\par " : "");
    return rtf + "}";
}

TEST_F(ControlLayoutTest, RichTextGrowsToItsLinesInItsOwnFormatting) {
    CComPtr<IFVSection> section = AddSection(fvstReportHeader, 0.25);
    section->put_CanGrow(TRUE);
    AddRichText(section, kNotesRtf, 0, 0.25);
    AddText(AddSection(fvstReportHeader, 0.25), "Next", 0, 0, 1, 0.25);
    ASSERT_EQ(Generate(), 1);
    std::vector<std::tuple<std::string, int, COLORREF, bool>> drawn;
    for (const gdi::DrawingRecord& record : Records(0)) {
        if (const gdi::TextRecord* text = record.Text(); text && !text->text.empty())
            drawn.emplace_back(text->text, static_cast<int>(text->top), text->color,
                               text->font.weight >= 700);
    }
    // Two lines from one pixel below the box's top; the box grows to them, one pixel and the
    // insets: 2 * 16 + 1 + 2.
    EXPECT_EQ(drawn, (std::vector<std::tuple<std::string, int, COLORREF, bool>>{
                         {"工程", 97, 0, false},
                         {"说明", 97, 0, true},
                         {"red", 113, RGB(255, 0, 0), false},
                         {" text", 113, 0, false},
                         {"Next", 96 + 35 + 1, 0, false}}));
}

// A text box that grows over pages: each page shows the lines that fall on it (a line the page's
// end cuts on both), at the places drawing the whole text gives them, and records no others. The
// body is 768 pixels high from 96; the text's lines are 16 high from 1 below the box's top.
TEST_F(ControlLayoutTest, TextGoesOnOverPagesLineByLine) {
    struct Case {
        const char* name;
        FVTextAlign align;
        bool wordWrap;
        bool endEllipsis;
        bool grows; // else 20 inches high
        int lines;
        int shown; // lines shown; "..." follows the last one when fewer than the lines
    };
    const Case cases[] = {
        {"grown", fvtaTopLeft, true, false, true, 120, 120},
        {"grown, centred", fvtaMiddleCenter, false, false, true, 120, 120},
        // 1,920 pixels less the insets hold 119 lines.
        {"cut with an ellipsis", fvtaTopRight, true, true, false, 150, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const double height = c.grows ? 0.25 : 20;
        CComPtr<IFVSection> section = AddSection(fvstReportHeader, height);
        section->put_CanGrow(TRUE);
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += "line" + std::to_string(i) + "\r\n";
        CComPtr<IFVTextBox> box;
        AddText(section, text.c_str(), 0, 0, 2, height)->get_AsTextBox(&box);
        box->put_CanGrow(c.grows);
        box->put_WordWrap(c.wordWrap);
        box->put_EndEllipsis(c.endEllipsis);
        box->put_TextAlign(c.align);
        // 1,922 or 1,920 pixels: three pages.
        const int pages = Generate();
        ASSERT_EQ(pages, 3);
        for (int page = 0; page < pages; ++page) {
            std::vector<std::string> expected;
            for (int i = 0; i < c.shown; ++i) {
                const int top = 1 + 16 * i - 768 * page;
                if (top + 16 <= 0 || top >= 768)
                    continue;
                expected.push_back("line" + std::to_string(i));
                if (i == c.shown - 1 && c.shown < c.lines)
                    expected.push_back("...");
            }
            std::vector<std::string> drawn;
            for (const PageText& shown : Texts(page)) {
                drawn.push_back(shown.text);
                if (shown.text == "...")
                    continue;
                EXPECT_EQ(shown.top, 96 + 1 + 16 * std::stoi(shown.text.substr(4)) - 768 * page)
                    << shown;
            }
            EXPECT_EQ(drawn, expected) << "page " << page;
        }
    }
}

// The body is 768 pixels high from 96; a first header of 672 leaves 96 for the notes. A page
// footer with rich text of its own uses the hidden window between the notes' pages.
TEST_F(ControlLayoutTest, RichTextGoesOnOverPagesInWholeLines) {
    for (auto [keepTogether, footer] :
         {std::pair{FALSE, false}, std::pair{TRUE, false}, std::pair{FALSE, true}}) {
        SCOPED_TRACE(std::to_string(keepTogether) + (footer ? " with a footer" : ""));
        TearDown();
        SetUp();
        AddText(AddSection(fvstReportHeader, 7), "Top", 0, 0, 1, 0.25);
        CComPtr<IFVSection> notes = AddSection(fvstReportHeader, 0.25);
        notes->put_CanGrow(TRUE);
        CComPtr<IFVReportHeader> header;
        notes->QueryInterface(&header);
        header->put_KeepTogether(keepTogether);
        AddRichText(notes, NumberedLines(20), 0, 0.25);
        AddText(AddSection(fvstReportHeader, 0.25), "After", 0, 0, 1, 0.25);
        if (footer)
            AddRichText(AddSection(fvstPageFooter, 0.25), "{\\rtf1 foot}", 0, 0.25);
        ASSERT_EQ(Generate(), 2);
        using Line = std::tuple<std::string, int, int>; // text, page, top
        std::vector<Line> lines;
        for (int page = 0; page < 2; ++page) {
            for (const PageText& text : Texts(page))
                lines.emplace_back(text.text, page, text.top);
        }
        std::vector<Line> expected{{"Top", 0, 97}};
        // Split: the five lines that fit wholly below 769, the rest from the next page's top.
        // Kept together: the notes start the next page, laid out for it.
        const int onFirst = keepTogether ? 0 : 5;
        for (int i = 0; i < 20; ++i) {
            if (footer && i == onFirst)
                expected.emplace_back("foot", 0, 865);
            const int top = i < onFirst ? 769 + 16 * i : (keepTogether ? 97 : 96) + 16 * (i - onFirst);
            expected.emplace_back("line" + std::to_string(i), i < onFirst ? 0 : 1, top);
        }
        expected.emplace_back("After", 1, std::get<2>(expected.back()) + 16 + 2 + 1);
        if (footer)
            expected.emplace_back("foot", 1, 865);
        EXPECT_EQ(lines, expected);
    }
}

} // namespace
