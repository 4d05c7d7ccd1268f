/*
 * Sets texts in the one hidden rich edit control, then measures, draws and breaks them against a
 * recording device context. SetRichText puts the content in the control, and the measuring and
 * drawing calls that follow work on it, so each test sets its text first. Drawing leaves text
 * records in the context, which the fixture reads back as strings with their colours. Because the
 * fake metrics fix the character sizes, heights, wraps and page breaks can be checked to the
 * pixel.
 */
#include "reuse/RichText.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/rich/RichEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FVReuse;

namespace {

// Fake metrics at 96 dpi: a 9-point character is 12 pixels high, Chinese ones 12 wide.
class RichTextTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the fake metrics are still in
    // force while the context is deleted.
    ~RichTextTest() override { DeleteDC(m_dc); }

    // Picks the text records out of everything drawn and keeps their order; the tests compare that
    // order with the order of the lines.
    std::vector<std::pair<std::string, COLORREF>> Texts() const {
        std::vector<std::pair<std::string, COLORREF>> texts;
        for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(m_dc))
            if (const gdi::TextRecord* text = record.Text())
                texts.emplace_back(text->text, text->color);
        return texts;
    }

    // Declared ahead of m_dc, so the metrics are in place before the context is created.
    gdi::ScopedFakeTextMetrics m_metrics{gdi::FakeMetrics{0.5, 1.0, 0.8, 0.0}};
    HDC m_dc = gdi::CreateRecordingDC();
};

// Two paragraphs as code page 936 bytes in RTF escapes; the drawing test expects them back as 工程
// and 说明. \fs18 is in half-points, so the text is 9 points high.
constexpr const char* kTwoLines = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 "
                                  "\\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs18 \\'b9\\'a4\\'b3\\'cc\\par "
                                  "\\'cb\\'b5\\'c3\\'f7\\par}";

TEST_F(RichTextTest, MeasuresEmptyTextOneLineAndWrappedChineseText) {
    SetRichText(nullptr, 0, FALSE);
    EXPECT_EQ(MeasureRichTextHeight(m_dc, 200), 0);
    SetRichText("", 0, FALSE);
    EXPECT_EQ(MeasureRichTextHeight(m_dc, 200), 0);
    // One line is at least the line's height plus a pixel.
    SetRichText("{\\rtf1\\fs18 one line}", -1, FALSE);
    EXPECT_EQ(MeasureRichTextHeight(m_dc, 200), 13);
    // Ten characters 12 wide in 50 pixels wrap four to a line: three lines.
    SetRichText("送电线路工程全长十公", -1, FALSE);
    CHARFORMAT size;
    size.dwMask = CFM_SIZE;
    size.yHeight = 180;
    // Plain text carries no \fs, so the size is set by message: 180 twips are 9 points, which is
    // 12 pixels at 96 dpi.
    SendMessage(HiddenRichEdit(), EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&size));
    // Rows of 4, 4 and 2 characters: 3 x 12 + 1 = 37. At 1000 pixels the 120 pixels of text stay
    // on one row, 12 + 1 = 13.
    EXPECT_EQ(MeasureRichTextHeight(m_dc, 50), 37);
    EXPECT_EQ(MeasureRichTextHeight(m_dc, 1000), 13);
}

// The last argument decides: TRUE keeps even RTF source as literal characters, FALSE interprets
// it. With FALSE, text that is not RTF still arrives unchanged.
TEST_F(RichTextTest, PlainTextIsNeverReadAsRtf) {
    SetRichText("{\\rtf1 {\\b bold}}", -1, TRUE);
    EXPECT_EQ(rich::RichEditTextRange(HiddenRichEdit(), 0, -1), "{\\rtf1 {\\b bold}}");
    SetRichText("{\\rtf1 {\\b bold}}", -1, FALSE);
    EXPECT_EQ(rich::RichEditTextRange(HiddenRichEdit(), 0, -1), "bold");
    SetRichText("名称：[#Name#]", -1, FALSE);
    EXPECT_EQ(rich::RichEditTextRange(HiddenRichEdit(), 0, -1), "名称：[#Name#]");
}

TEST_F(RichTextTest, DrawsTheContentInItsColourIntoTheRectangle) {
    SetRichText(kTwoLines, -1, FALSE);
    SetRichTextColor(RGB(0, 0, 255));
    HFONT font = CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ previous = SelectObject(m_dc, font);
    DrawRichText(m_dc, RECT{10, 20, 110, 60});
    EXPECT_EQ(Texts(), (std::vector<std::pair<std::string, COLORREF>>{
                           {"工程", RGB(0, 0, 255)}, {"说明", RGB(0, 0, 255)}}));
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_FONT), font) << "the context's font is kept";
    bool found = false;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(m_dc))
        if (const gdi::TextRecord* text = record.Text(); text && text->text == "说明") {
            EXPECT_EQ(text->x, 10);
            // The second line starts one line height below the rectangle's top: 20 + 12.
            EXPECT_EQ(text->top, 32);
            found = true;
        }
    EXPECT_TRUE(found);
    // GDI does not delete a font while it is selected, so the former one goes back first.
    SelectObject(m_dc, previous);
    DeleteObject(font);

    // A rectangle that holds one line draws one line.
    gdi::ClearRecordedDrawing(m_dc);
    // One line ends at 12 and a second would end at 24, past the height of 20.
    DrawRichText(m_dc, RECT{0, 0, 100, 20});
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(RichTextTest, ContentGoesOnFromPageToPage) {
    std::string rtf = "{\\rtf1\\fs18 ";
    for (int i = 0; i < 10; ++i)
        rtf += "line" + std::to_string(i) + "\\par ";
    rtf += "}";
    SetRichText(rtf.c_str(), -1, FALSE);
    // Ten paragraphs of six positions, the last without a mark: 59. Pages 40 pixels high take
    // three lines of 12.
    std::vector<std::string> pages;
    LONG next = 0;
    // The page limit ends the loop even if a break fails to advance.
    for (int page = 0; page < 10 && next < 59; ++page) {
        gdi::ClearRecordedDrawing(m_dc);
        const LONG from = next;
        // Three paragraphs of six positions make 18, so pages start at 0, 18, 36 and 54; the last
        // holds only line9 and ends at 59.
        EXPECT_EQ(RichTextBreak(m_dc, 100, 40, from), from == 54 ? 59 : from + 18);
        next = DrawRichTextRange(m_dc, RECT{0, 100, 100, 140}, from);
        std::string shown;
        for (const auto& [text, color] : Texts())
            shown += text + ";";
        pages.push_back(shown);
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"line0;line1;line2;", "line3;line4;line5;",
                                               "line6;line7;line8;", "line9;"}));
    // The range measure is the bare line height, without the extra pixel of MeasureRichTextHeight.
    EXPECT_EQ(MeasureRichTextRange(m_dc, 100, 54), 12);
    EXPECT_EQ(RichTextBreak(m_dc, 100, 11, 0), 0) << "not even one line fits";
}

} // namespace
