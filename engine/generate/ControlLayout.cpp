/*
 * Positions, measures and draws the boxes of section rows and grid cells. A row creates one layout
 * per control; LayoutControls places them, pushes lower ones down by the growth of those above and
 * returns the row's change in height, and DrawRow draws the background and then the controls. The
 * base class handles position, growth, background and border, while the derived classes supply
 * GetGrowDelta and DrawContent. Drawing uses what measuring left in the objects: shifts, heights,
 * rich-text pieces and generated sub-reports.
 */
#include "engine/generate/ControlLayout.h"

#include "engine/generate/Canvas.h"
#include "engine/generate/DetailGridLayout.h"
#include "engine/generate/LayoutReads.h"
#include "engine/generate/OutputJob.h"
#include "engine/generate/Recordset.h"
#include "engine/generate/RichTextRendering.h"
#include "engine/generate/SectionLayout.h"
#include "engine/model/Controls.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/GraphicBoxes.h"
#include "engine/model/ImplCast.h"
#include "engine/model/TextBoxes.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVSections.h"

#include "reuse/Drawing.h"
#include "reuse/RichText.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/OleColor.h"
#include "platform/gdi/Rects.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>

namespace fvegn {

namespace {

// Bits tested against a control's border styles; they combine, so 5 stands for left and right.
constexpr int kBorderLeft = 1;
constexpr int kBorderTop = 2;
constexpr int kBorderRight = 4;
constexpr int kBorderBottom = 8;

bool IsTopAlign(int align) {
    return align == fvtaTopLeft || align == fvtaTopCenter || align == fvtaTopRight;
}
bool IsMiddleAlign(int align) {
    return align == fvtaMiddleLeft || align == fvtaMiddleCenter || align == fvtaMiddleRight;
}
bool IsBottomAlign(int align) {
    return align == fvtaBottomLeft || align == fvtaBottomCenter || align == fvtaBottomRight;
}

// Places a text of the height in its rectangle by the alignment's vertical part: a middle one in
// the middle, cut below it; a bottom one at the bottom, unless it is taller than the rectangle.
void AlignVertically(RECT& rect, int align, int textHeight) {
    // In a rectangle from 0 to 100, a text 20 high gets top 40 and bottom 61, one pixel being left
    // below it. A text taller than the rectangle keeps the top, so its beginning shows.
    if (IsMiddleAlign(align)) {
        rect.top += std::max<LONG>(0, (rect.bottom - rect.top - textHeight) / 2);
        if (rect.top + textHeight + 1 < rect.bottom)
            rect.bottom = rect.top + textHeight + 1;
    } else if (IsBottomAlign(align) && rect.bottom - textHeight >= rect.top) {
        rect.top = rect.bottom - textHeight;
    }
}

// The font in effect for a font object, selected into a context while the object lives, its
// handle locked.
class ScopedFont {
public:
    // A font object that yields no font leaves the context with the font it had, and measuring
    // goes on with that one.
    ScopedFont(HDC dc, IFVFont* font) : m_dc(dc) {
        if (!font || FAILED(font->get_UsingOleFont(&m_font)) || !m_font)
            return;
        if (FAILED(m_font->get_hFont(&m_handle)) || !m_handle) {
            // Clearing the font tells the destructor that nothing was selected or locked.
            m_font = nullptr;
            return;
        }
        // The lock keeps the font object from deleting the handle while the context uses it;
        // ReleaseHfont in the destructor balances it.
        m_font->AddRefHfont(m_handle);
        m_previous = SelectObject(m_dc, m_handle);
    }
    ~ScopedFont() {
        if (!m_font)
            return;
        // The previous font goes back before the lock is released, because a font must not be
        // deleted while it is selected into a context.
        if (m_previous)
            SelectObject(m_dc, m_previous);
        m_font->ReleaseHfont(m_handle);
    }
    // A copy would restore the context and release the lock a second time.
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc;
    CComPtr<IFont> m_font;
    HFONT m_handle = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Asks for the font set on the object itself, not the one in effect for it. A box without its own
// font draws with the font its row selected in DrawRow.
bool HasOwnFont(IFVFont* font) {
    CComPtr<IFont> own;
    return font && SUCCEEDED(font->get_OleFont(&own)) && own;
}

// The result is passed as the externalLeading argument of the canvas's text height, so underlined
// text is measured with the font's external leading.
bool IsUnderlined(IFVFont* font) {
    VARIANT_BOOL underline = VARIANT_FALSE;
    return font && SUCCEEDED(font->get_Underline(&underline)) && underline != VARIANT_FALSE;
}

// Text boxes: static, system-variable, field, summary and memo boxes (and any other kind).
class CFVTextControlLayout : public CFVControlLayout {
public:
    CFVTextControlLayout(CFVOutputJob& job, CFVControlRow& row, CFVControl& control)
        : CFVControlLayout(job, row, control) {
        // The pointer stays null for a control without this interface; the methods below test for
        // that and fall back to empty text or to the base class.
        m_control->QueryInterface(&m_box);
        // A field box gives its text straight: a printed page asks every cell for it.
        if (control.Type() == fvctFieldBox)
            m_fieldBox = static_cast<CFVFieldBox*>(control.Interface());
        m_canGrow = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_CanGrow, FALSE) != FALSE;
        m_canShrink = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_CanShrink, FALSE) != FALSE;
        m_wordWrap = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_WordWrap, FALSE) != FALSE;
        m_endEllipsis = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_EndEllipsis, FALSE) != FALSE;
        m_textAlign =
            ReadProperty<FVTextAlign>(m_box.p, &IFVTextBox::get_TextAlign, fvtaMiddleLeft);
    }

    CString DisplayText() const override {
        if (m_fieldBox)
            return m_fieldBox->DisplayText();
        CComBSTR text;
        if (!m_box || FAILED(m_box->get_DisplayText(&text)))
            return CString();
        return BstrToCString(text);
    }
    int TextAlign() const override { return m_textAlign; }
    bool WordWrap() const override { return m_wordWrap; }
    bool EndEllipsis() const override { return m_endEllipsis; }
    // The display text is requested only when wanted; otherwise a null pointer is passed and
    // displayText stays empty. Without a text box, or when the fetch fails, the base class still
    // delivers the text on request.
    FVExportData FetchExportData(bool withDisplayText) const override {
        if (!m_box)
            return CFVControlLayout::FetchExportData(withDisplayText);
        FVExportData data;
        CComBSTR display;
        CComBSTR format;
        FVFieldType type = fvftString;
        if (FAILED(m_box->_FetchExportData(&data.value, withDisplayText ? &display : nullptr,
                                           &format, &type)))
            return CFVControlLayout::FetchExportData(withDisplayText);
        data.displayText = BstrToCString(display);
        data.formatText = BstrToCString(format);
        data.dataType = type;
        return data;
    }

    CFVField* ShownField() const override {
        // Looked up once a run, as the box binds its field once a run.
        if (m_fieldLooked)
            return m_shownField;
        // Set before the lookup, so that a box without a field, or with a name that is not found,
        // is not looked up again either.
        m_fieldLooked = true;
        CComPtr<IFVFieldBox> box;
        CFolvoReport* report = Job().Report();
        CComBSTR name;
        if (report && SUCCEEDED(m_control->QueryInterface(&box)) && box &&
            SUCCEEDED(box->get_DataField(&name))) {
            m_shownField = report->FindField(BstrView(name));
        }
        return m_shownField;
    }

    // Measures on the reference context with the font in effect for the box, since no canvas font
    // is selected during measuring. The result is the wanted height minus the present one, and is
    // negative when the text needs less.
    int GetGrowDelta() override {
        HDC dc = Job().ReferenceDC();
        ScopedFont font(dc, m_font);
        const CString text = DisplayText();
        // The 3 pixels are the margins DrawContent leaves, 2 at the left and 1 at the right. Both
        // places must agree, or text would wrap differently when drawn than when measured.
        const int width =
            (m_rect.right - m_rect.left) - BorderSide(kBorderLeft) - BorderSide(kBorderRight) - 3;
        const SIZE size =
            FVReuse::MeasureText(dc, text, m_wordWrap, IsUnderlined(m_font), std::max(width, 0));
        // The 2 pixels are the margins of 1 above and below. A text 30 high with borders of 1
        // needs 34, so a box 20 high has to grow by 14.
        const int needed = size.cy + BorderSide(kBorderTop) + BorderSide(kBorderBottom) + 2;
        return (m_rect.top + needed) - m_rect.bottom;
    }

    void DrawContent(const RECT& inner) override {
        CFVCanvas& canvas = *Job().Canvas();
        // The font is selected before any measuring below, because the canvas measures with the
        // font in effect. Both ways out of the method must restore it.
        const bool ownFont = HasOwnFont(m_font);
        if (ownFont)
            canvas.SelectFont(m_font, false);
        RECT rect{inner.left + 2, inner.top + 1, inner.right - 1, inner.bottom - 1};
        const bool number = ShowsNumber();
        // A number skips the part drawing and goes out whole. Other text is drawn here in one call
        // only when DrawPartOnPage reports that it has drawn nothing.
        if (!number && DrawPartOnPage(canvas, rect)) {
            if (ownFont)
                canvas.RestoreFont();
            return;
        }
        const CString text = DisplayText();
        // Top-aligned text starts at the rectangle's top whatever its height, so the measuring is
        // saved.
        if (!IsTopAlign(m_textAlign)) {
            AlignVertically(rect, m_textAlign,
                            canvas.TextHeight(text, m_wordWrap, IsUnderlined(m_font),
                                              std::max<int>(rect.right - rect.left, 0)));
        }
        if (number)
            canvas.DrawNumber(text, rect, m_textAlign);
        else
            canvas.DrawText(text, rect, m_textAlign, m_wordWrap, m_endEllipsis);
        if (ownFont)
            canvas.RestoreFont();
    }

private:
    // Whether the box shows a number (a numeric field's value, a summary, a page count): a
    // number is printed whole or not at all, where a text keeps its box's clipping.
    bool ShowsNumber() const {
        // Static and memo boxes count as text without a look at their data.
        if (!m_box || m_type == fvctStaticBox || m_type == fvctMemoBox)
            return false;
        FVFieldType type = FVFieldType(0);
        // Asks for the type alone and passes null for the value, text and format. A failed call
        // makes the box count as text.
        if (FAILED(m_box->_FetchExportData(nullptr, nullptr, nullptr, &type)))
            return false;
        return type == fvftInteger || type == fvftFloat || type == fvftCurrency;
    }

    // The text of a box that runs over pages, laid out once on its first page.
    struct TextOverPages {
        // The offsets in lines refer to this copy of the text, so both have to be replaced
        // together.
        CString text;
        int width = 0;
        std::vector<gdi::TextLine> lines;
        // The step from one drawn line to the next, as TextLines gives it.
        int lineHeight = 0;
        int height = 0; // as the text's measure gives it, for the vertical alignment
    };

    // A text that the page's end cuts, or that began on an earlier page: the page draws the lines
    // that fall on it, each by itself, from the layout the text's first page made, so that no page
    // lays out or records the whole text again. False when the whole text shows on this page.
    bool DrawPartOnPage(CFVCanvas& canvas, const RECT& box) {
        const RECT visible = Job().VisiblePart();
        // The box began on an earlier page when the visible part starts below its top.
        const bool continued = visible.top > box.top;
        if (!continued && visible.bottom >= box.bottom) {
            // The text needs no splitting, and a layout kept from an earlier text must not be used
            // for a later one.
            m_overPages.reset();
            return false;
        }
        const int width = std::max<int>(box.right - box.left, 0);
        // A text that starts on this page is laid out anew, since the same object may have held
        // another record's text before. On later pages the layout is reused unless the width has
        // changed, which would move the line breaks.
        if (!continued || !m_overPages || m_overPages->width != width) {
            TextOverPages laid;
            laid.text = DisplayText();
            laid.width = width;
            laid.lineHeight =
                canvas.TextLines(laid.text, width, m_textAlign, m_wordWrap, laid.lines);
            // Without a layout the caller draws the text in one piece.
            if (laid.lineHeight <= 0) {
                m_overPages.reset();
                return false;
            }
            // Every line of a text is one font line high.
            const long long line =
                laid.lines.empty() ? 0 : canvas.TextHeight("X", false, IsUnderlined(m_font), width);
            // Multiplied in 64 bits and capped, so that a very long text cannot overflow the
            // height.
            laid.height = static_cast<int>(
                std::min<long long>(line * static_cast<long long>(laid.lines.size()), INT_MAX));
            m_overPages = std::move(laid);
        }
        const TextOverPages& laid = *m_overPages;
        RECT rect = box;
        // Aligned by the height of the whole text within the whole box, so that the pages agree on
        // where each line lies.
        AlignVertically(rect, m_textAlign, laid.height);
        const long long lineHeight = laid.lineHeight;
        const long long count = static_cast<long long>(laid.lines.size());
        // Wrapped text shows only the lines that fit wholly, at least one.
        long long shown = count;
        // A rectangle 100 high with lines of 16 shows 6 lines. A rectangle lower than one line
        // still shows the first, which is then cut.
        if (m_wordWrap)
            shown = std::min(count, std::max(1LL, (rect.bottom - rect.top) / lineHeight));
        // From here on, positions count from the top of the aligned text, not from the page.
        const long long top = std::max(visible.top, rect.top) - rect.top;
        const long long bottom = std::min(visible.bottom, rect.bottom) - rect.top;
        // The page shows only empty space of the box. True keeps the caller from drawing the whole
        // text there.
        if (bottom <= top)
            return true;
        const long long first = top / lineHeight;
        const long long last = std::min(shown, (bottom + lineHeight - 1) / lineHeight);
        const bool textLeftBelow = m_endEllipsis && m_wordWrap && shown < count;
        for (long long i = first; i < last; ++i) {
            const gdi::TextLine& line = laid.lines[static_cast<size_t>(i)];
            const LONG lineTop = static_cast<LONG>(rect.top + i * lineHeight);
            if (textLeftBelow && i == shown - 1) {
                // The last line shown ends with "..." for the text left below it.
                const RECT at{rect.left, lineTop, rect.right,
                              static_cast<LONG>(lineTop + lineHeight)};
                // The text is passed from this line to its very end, as the ellipsis appears only
                // when more text follows than the one-line rectangle can hold.
                canvas.DrawText(laid.text.c_str() + line.begin, at, m_textAlign, true, true);
                continue;
            }
            // Copied because DrawText takes a terminated string and would otherwise run on into
            // the following lines. Word wrap is off, as the line has already been broken to the
            // width.
            const std::string piece(laid.text.c_str() + line.begin, line.end - line.begin);
            const RECT at{rect.left, lineTop, rect.right, rect.bottom};
            canvas.DrawText(piece.c_str(), at, m_textAlign, false, m_endEllipsis);
        }
        return true;
    }

    CComPtr<IFVTextBox> m_box;
    CFVFieldBox* m_fieldBox = nullptr; // the box, when it is a field box (m_control keeps it)
    bool m_wordWrap = false;
    bool m_endEllipsis = false;
    int m_textAlign = fvtaMiddleLeft;
    std::optional<TextOverPages> m_overPages;
    mutable bool m_fieldLooked = false;
    mutable CComPtr<CFVField> m_shownField;
};

class CFVShapeControlLayout : public CFVControlLayout {
public:
    CFVShapeControlLayout(CFVOutputJob& job, CFVControlRow& row, CFVControl& control)
        : CFVControlLayout(job, row, control) {
        CComPtr<IFVShapeBox> shape;
        m_control->QueryInterface(&shape);
        // These properties are read once, so a later change to them does not show in the drawing.
        // Visibility and the back colour are read at each drawing by the base class.
        m_shape = ReadProperty<FVShapeType>(shape.p, &IFVShapeBox::get_ShapeType, fvsbtRoundRect);
        m_penColor = ReadProperty<OLE_COLOR>(shape.p, &IFVShapeBox::get_PenColor, 0);
        m_penStyle = ReadProperty<FVPenStyle>(shape.p, &IFVShapeBox::get_PenStyle, fvpsSolid);
        m_penWidth = ReadProperty<SHORT>(shape.p, &IFVShapeBox::get_PenWidth, 1);
        m_fillColor = ReadProperty<OLE_COLOR>(shape.p, &IFVShapeBox::get_FillColor, 0);
        m_fillStyle =
            ReadProperty<FVBackStyle>(shape.p, &IFVShapeBox::get_FillStyle, fvbkTransparent);
        m_lineType =
            ReadProperty<FVLineType>(shape.p, &IFVShapeBox::get_LineType, fvltTopLeftToTopRight);
        m_cornerDx = ReadProperty<SHORT>(shape.p, &IFVShapeBox::get_CornerDx, 4);
        m_cornerDy = ReadProperty<SHORT>(shape.p, &IFVShapeBox::get_CornerDy, 4);
    }

    void DrawContent(const RECT& inner) override {
        FVReuse::ShapeBoxDrawInfo info;
        info.rect = inner;
        info.shape = m_shape;
        info.penColor = TranslatedColor(m_penColor);
        info.penStyle = m_penStyle;
        info.penWidth = m_penWidth;
        info.fillColor = TranslatedColor(m_fillColor);
        info.fillStyle = m_fillStyle;
        info.lineType = m_lineType;
        // A negative corner size becomes 0; converted directly to a WORD, -1 would turn into
        // 65535.
        info.cornerWidth = static_cast<WORD>(std::max<SHORT>(m_cornerDx, 0));
        info.cornerHeight = static_cast<WORD>(std::max<SHORT>(m_cornerDy, 0));
        info.resolutionX = static_cast<WORD>(Job().Metrics().dpiX);
        info.resolutionY = static_cast<WORD>(Job().Metrics().dpiY);
        Job().Canvas()->DrawShape(info);
    }

private:
    FVShapeType m_shape = fvsbtRoundRect;
    OLE_COLOR m_penColor = 0;
    FVPenStyle m_penStyle = fvpsSolid;
    SHORT m_penWidth = 1;
    OLE_COLOR m_fillColor = 0;
    FVBackStyle m_fillStyle = fvbkTransparent;
    FVLineType m_lineType = fvltTopLeftToTopRight;
    SHORT m_cornerDx = 4;
    SHORT m_cornerDy = 4;
};

class CFVLineControlLayout : public CFVControlLayout {
public:
    CFVLineControlLayout(CFVOutputJob& job, CFVControlRow& row, CFVControl& control)
        : CFVControlLayout(job, row, control) {}

    // Only the line, when its rectangle grown by a pixel shows: no background, no border.
    void Render() override {
        RECT bounds = m_rect;
        // A level or upright line has a rectangle without height or width; the extra pixel on
        // every side gives it an area that can be tested for visibility.
        InflateRect(&bounds, 1, 1);
        if (!Job().IsVisible(bounds))
            return;
        DrawContent(m_rect);
    }

    void DrawContent(const RECT& rect) override {
        CComPtr<IFVLine> line;
        m_control->QueryInterface(&line);
        const COLORREF color =
            TranslatedColor(ReadProperty<OLE_COLOR>(line.p, &IFVLine::get_PenColor, 0));
        const FVPenStyle style =
            ReadProperty<FVPenStyle>(line.p, &IFVLine::get_PenStyle, fvpsSolid);
        const SHORT width = ReadProperty<SHORT>(line.p, &IFVLine::get_PenWidth, 1);
        const double x1 = ReadProperty<double>(line.p, &IFVLine::get_X1, 0.0);
        const double x2 = ReadProperty<double>(line.p, &IFVLine::get_X2, 0.0);
        const double y1 = ReadProperty<double>(line.p, &IFVLine::get_Y1, 0.0);
        const double y2 = ReadProperty<double>(line.p, &IFVLine::get_Y2, 0.0);
        // The rectangle gives the line's extent after layout, while the design coordinates decide
        // which diagonal it follows. With X1 right of X2 and Y1 above Y2, the line runs from the
        // top right corner to the bottom left.
        const int fromX = x1 <= x2 ? rect.left : rect.right;
        const int toX = x1 <= x2 ? rect.right : rect.left;
        const int fromY = y1 <= y2 ? rect.top : rect.bottom;
        const int toY = y1 <= y2 ? rect.bottom : rect.top;
        CFVCanvas& canvas = *Job().Canvas();
        canvas.SelectGeometricPen(width, color, style);
        canvas.MoveTo(fromX, fromY);
        canvas.LineTo(toX, toY);
        canvas.RestorePen();
    }
};

class CFVPictureControlLayout : public CFVControlLayout {
public:
    CFVPictureControlLayout(CFVOutputJob& job, CFVControlRow& row, CFVControl& control)
        : CFVControlLayout(job, row, control) {
        m_control->QueryInterface(&m_picture);
        m_alignment = ReadProperty<FVPictureAlignment>(m_picture.p, &IFVPictureBox::get_Alignment,
                                                       fvpaCenter);
        m_sizeMode =
            ReadProperty<FVPictureSizeMode>(m_picture.p, &IFVPictureBox::get_SizeMode, fvpsmZoom);
    }

    // The picture passes the back colour to the picture drawing instead.
    bool DrawsBackground() const override { return false; }

    void DrawContent(const RECT& inner) override {
        // Asked for at each drawing and not kept, because the picture can change from one record
        // to the next.
        CComPtr<IPicture> picture;
        if (m_picture)
            m_picture->get__RuntimePicture(&picture);
        const FVBackStyle backStyle =
            ReadProperty<FVBackStyle>(m_control.p, &IFVControl::get_BackStyle, fvbkTransparent);
        const COLORREF back =
            TranslatedColor(ReadProperty<OLE_COLOR>(m_control.p, &IFVControl::get_BackColor, 0));
        // The bounds are the rectangle of the row, not that of the box itself.
        const RECT bounds = m_row.Rect();
        Job().Canvas()->DrawPicture(picture, m_alignment, m_sizeMode, inner, back, backStyle,
                                    &bounds);
    }

private:
    CComPtr<IFVPictureBox> m_picture;
    FVPictureAlignment m_alignment = fvpaCenter;
    FVPictureSizeMode m_sizeMode = fvpsmZoom;
};

class CFVRichTextControlLayout : public CFVControlLayout {
public:
    CFVRichTextControlLayout(CFVOutputJob& job, CFVRichTextBox& box, CFVControlRow& row,
                             CFVControl& control)
        : CFVControlLayout(job, row, control), m_box(&box) {
        m_canGrow = ReadProperty<BOOL>(static_cast<IFVRichTextBox*>(m_box),
                                       &IFVRichTextBox::get_CanGrow, FALSE) != FALSE;
        m_canShrink = ReadProperty<BOOL>(static_cast<IFVRichTextBox*>(m_box),
                                         &IFVRichTextBox::get_CanShrink, FALSE) != FALSE;
    }

    CString DisplayText() const override {
        // Loads the box's text into the hidden window that all rich-text boxes share and reads it
        // back from there. The serial is not noted here, so DrawContent does not take this content
        // for its own.
        m_box->_Prepare();
        return CString(FVReuse::GetRichText(TRUE));
    }

    // A growing box is cut into pieces that fit the room left on the page, so its measured height
    // holds only for the position it was measured at.
    bool DependsOnPagePosition() const override { return m_canGrow; }

    int GetGrowDelta() override {
        Prepare();
        const int width =
            (m_rect.right - m_rect.left) - BorderSide(kBorderLeft) - BorderSide(kBorderRight) - 3;
        // The width leaves out the borders and the same 3 pixels of margin that DrawContent does,
        // so that measured and drawn lines break alike.
        CFVHiddenRichText text(Job().ReferenceDC(), std::max(width, 0));
        // The room is counted from where the text begins, below the top border and its margin of
        // 1. The pieces are kept because DrawContent has to follow the same division.
        m_pieces = LayOutRichText(text, PageRoom(m_rect.top + BorderSide(kBorderTop) + 1));
        const int height =
            RichTextHeight(*m_pieces) + BorderSide(kBorderTop) + BorderSide(kBorderBottom) + 2;
        return height - (m_rect.bottom - m_rect.top);
    }

    void DrawContent(const RECT& inner) override {
        const RECT text{inner.left + 2, inner.top + 1, inner.right - 1, inner.bottom - 1};
        const RECT visible = Job().VisiblePart();
        // A box that began on an earlier page goes on with the content the hidden window still
        // holds, and with its layout, unless something else was put in since: preparing it again
        // would lay the whole content out again for every page.
        if (visible.top <= text.top || m_preparedSerial != FVReuse::RichTextSerial())
            Prepare();
        // A box that was not measured shows the lines that fit into it.
        const std::vector<FVRichTextPiece> whole{{0, 0, text.bottom - text.top}};
        const std::vector<FVRichTextPiece>& pieces = m_pieces ? *m_pieces : whole;
        CFVCanvas& canvas = *Job().Canvas();
        // The pieces lie one below the other: the first that reaches into the page is found by
        // halving.
        auto piece = std::partition_point(pieces.begin(), pieces.end(), [&](const auto& p) {
            return text.top + p.top + p.height <= visible.top;
        });
        for (; piece != pieces.end(); ++piece) {
            const RECT rect{text.left, text.top + piece->top, text.right,
                            std::min<LONG>(text.bottom, text.top + piece->top + piece->height)};
            // A page shows the pieces laid out for it, and any piece its end cuts.
            if (rect.top >= text.bottom || rect.top >= visible.bottom)
                break;
            // The search has already passed the pieces that end above the page. This still skips a
            // piece whose lower end was cut back to the box's bottom, if that lies above the page.
            if (rect.bottom > visible.top)
                canvas.DrawRichText(rect, piece->first);
        }
    }

private:
    void Prepare() override {
        m_box->_Prepare();
        // Read after the box has filled the window, so that the serial stands for this box's
        // content and a later difference means that something else was loaded.
        m_preparedSerial = FVReuse::RichTextSerial();
    }

    // The room below a top of the row on the page its section is placed on, and on the pages
    // after it; no end where the section is never split (while a page starts or ends, and in
    // exports).
    FVRichTextRoom PageRoom(int top) const {
        constexpr FVRichTextRoom kNoEnd{std::numeric_limits<int>::max(), 0};
        const CFVOutputJob& job = Job();
        const CFVSectionLayout* section = m_row.Section();
        if (!section || !job.IsCanvasOutput() || !job.IsPageOpen() || job.PageBreaksSuspended())
            return kNoEnd;
        // The section's free height can be smaller than the job's, and the difference is what the
        // section reserves at the page's end.
        const int free = section->GetFreeHeight();
        // What the section keeps free at every page's end (repeated footers, the grid's
        // border) is kept on the next pages as well.
        const int page = std::max(job.FreshPageFreeHeight() - (job.GetFreeHeight() - free), 1);
        // A section without room here starts on the next page.
        int end = free > 0 ? free : page;
        // A top past the first page's end moves on by whole pages. With 100 free, pages of 400 and
        // a top of 650, the end moves by (550 / 400 + 1) * 400 = 800 to 900, which leaves room for
        // 250. A top exactly at the end counts as on the next page.
        if (top >= end)
            end += ((top - end) / page + 1) * page;
        return {end - top, page};
    }

    CFVRichTextBox* m_box; // held through m_control
    // The layout of the last measure, from the text's top; none before one.
    std::optional<std::vector<FVRichTextPiece>> m_pieces;
    // The hidden window's content serial right after this box was last prepared; none before.
    std::optional<unsigned> m_preparedSerial;
};

class CFVSubReportControlLayout : public CFVControlLayout {
public:
    CFVSubReportControlLayout(CFVOutputJob& job, CFVSubReport& box, CFVControlRow& row,
                              CFVControl& control)
        : CFVControlLayout(job, row, control) {
        m_canGrow = ReadProperty<BOOL>(static_cast<IFVSubReport*>(&box), &IFVSubReport::get_CanGrow,
                                       TRUE) != FALSE;
        m_canShrink = ReadProperty<BOOL>(static_cast<IFVSubReport*>(&box),
                                         &IFVSubReport::get_CanShrink, FALSE) != FALSE;
        m_report = box.SubReport();
    }

    bool DrawsBackground() const override { return false; }

    // Runs the sub-report in the parent's measuring pass, inside the control.
    void Prepare() override {
        // The sub-report runs only while the parent measures; drawing passes play the pages made
        // then. PushDownAndGrow calls this after moving the box, so the position used below
        // includes the push from the boxes above.
        CFVOutputJob& parent = Job();
        CFolvoReport* report = ImplementationOf<CFolvoReport>(m_report);
        if (!parent.IsMeasuring() || !report)
            return;
        // A sub-report can run over several pages, so its section has to be allowed to split.
        if (CFVSectionLayout* section = m_row.Section())
            section->SetKeepTogether(false);
        const RECT inner = InnerRect();
        const RECT strip = parent.GetStripRect();
        // The section will stand at the cursor, the row at the band's left.
        const int left = m_row.InGrid() ? parent.BandLeft() : parent.GetBandRect().left;
        // Only the left and right edges carry information: the sub-report gets the width inside
        // the box's borders, and its vertical start is passed separately.
        const RECT page{left + inner.left, 0, left + inner.right, 0};
        // The start is counted from the top of the strip. With the cursor at 500, the strip at 100
        // and the box's inside 20 below the row's origin, it is 420.
        const int startY = parent.Cursor() - strip.top + inner.top;
        // A reference of its own keeps the sub-report alive until its data is released, even if
        // the member were cleared during the run.
        CComPtr<IFolvoReport> held(m_report);
        // The data has to be prepared before the pages are generated and is released once they
        // exist; drawing later needs only the pages held by the sub-report's job.
        report->PrepareData();
        report->OutputJob().GenerateSubReport(parent, page, startY);
        report->UnprepareData();
        // Growth and drawing both depend on this, because before the run the sub-report's job
        // holds nothing for this box.
        m_generated = true;
    }

    int GetGrowDelta() override {
        CFolvoReport* report = ImplementationOf<CFolvoReport>(m_report);
        if (!report || !m_generated)
            return 0;
        // The used height replaces the height of the box: 300 used in a box of 50 gives a growth
        // of 250.
        return report->OutputJob().SubReportUsedHeight() + m_rect.top - m_rect.bottom;
    }

    void DrawContent(const RECT&) override {
        if (CFolvoReport* report = ImplementationOf<CFolvoReport>(m_report); report && m_generated)
            report->OutputJob().PlaySubReportPage(Job());
    }

private:
    CComPtr<IFolvoReport> m_report;
    bool m_generated = false;
};

} // namespace

// Rows.

CFVControlRow::CFVControlRow(CFVOutputJob& job, CFVSectionLayout* section, Kind kind,
                             IFVSection* owner, IFVColumnCell* cell, IFVFont* font, bool canGrow,
                             bool canShrink, const CFVDetailGridLayout* grid, bool inGrid)
    : CFVLayoutNode(job, section), m_section(section), m_kind(kind), m_canGrow(canGrow),
      m_canShrink(canShrink), m_inGrid(inGrid), m_grid(grid), m_owner(owner), m_cell(cell),
      m_font(font) {}

CFVControlRow::~CFVControlRow() = default;

void CFVControlRow::AddControls(CFVControls* controls) {
    if (!controls)
        return;
    controls->ForEach([this](CFVControl& control) {
        m_controls.push_back(CFVControlLayout::Create(Job(), *this, control));
        const CFVControlLayout& added = *m_controls.back();
        // A sub-report counts even when it can neither grow nor shrink, because LayoutControls is
        // what leads to its Prepare, and that generates its pages.
        if (added.CanGrow() || added.CanShrink() || added.ControlType() == fvctSubReport)
            m_mayChangeHeight = true;
        // One control that depends on its place on the page makes the whole row depend on it.
        m_dependsOnPagePosition |= added.DependsOnPagePosition();
    });
}

void CFVControlRow::PlaceControls(const RECT& rect, int widthDelta, int heightDelta,
                                  bool preparing) {
    m_rect = rect;
    m_overflow = false;
    // Docking takes its space from the container the row's controls share.
    RECT container = rect;
    // The order of the controls matters: a docked control takes its space from what the earlier
    // ones left of the container.
    for (auto& control : m_controls) {
        control->PositionControl(container, widthDelta, heightDelta, preparing);
        const RECT& placed = control->Rect();
        // One edge outside the row is enough. DrawRow uses the result to decide whether a cell has
        // to be clipped.
        if (placed.left < rect.left || placed.top < rect.top || placed.right > rect.right ||
            placed.bottom > rect.bottom)
            m_overflow = true;
    }
}

// Places the controls, lets them push and grow from top to bottom, and returns by how much the
// row's height should change. Returns 0 when no control can change the height, or when the row
// itself may not follow in that direction.
int CFVControlRow::LayoutControls(const RECT& rect, int widthDelta) {
    if (!m_mayChangeHeight)
        return 0;
    // PositionControl adds the shift to the top, so the shift left from the previous record has to
    // go first.
    for (auto& control : m_controls)
        control->ResetShift();
    PlaceControls(rect, widthDelta, 0);

    std::vector<CFVControlLayout*> order;
    order.reserve(m_controls.size());
    for (auto& control : m_controls)
        order.push_back(control.get());
    // Sorted from top to bottom so that a control's growth is known before the controls below it
    // are moved. The stable sort keeps controls with equal tops in their own order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->Rect().top < b->Rect().top; });
    for (size_t i = 0; i < order.size(); ++i) {
        const RECT& mine = order[i]->Rect();
        int pushDown = 0;
        for (size_t j = 0; j < i; ++j) {
            const RECT& other = order[j]->Rect();
            // Only controls that overlap horizontally push each other; a box in the next column
            // leaves this one where it is. The push starts at 0, so a box above that shrinks does
            // not pull this one up.
            if (other.left < mine.right && other.right > mine.left)
                pushDown = std::max(pushDown, order[j]->Shift() + order[j]->GrowDelta());
        }
        order[i]->PushDownAndGrow(pushDown);
    }

    // The control that reaches lowest after the changes sets the row's new height. If it was
    // pushed by 12 and grew by 5, the row has to grow by 17.
    const CFVControlLayout* lowest = nullptr;
    for (const CFVControlLayout* control : order) {
        if (!lowest || control->Rect().bottom > lowest->Rect().bottom)
            lowest = control;
    }
    if (!lowest)
        return 0;
    const int delta = lowest->PushDown() + lowest->GrowDelta();
    if ((delta > 0 && m_canGrow) || (delta < 0 && m_canShrink))
        return delta;
    return 0;
}

// An override set on the row wins over the cell's colour, and the cell's over the section's. With
// none of them the window colour is used.
COLORREF CFVControlRow::ReadBackColor() const {
    OLE_COLOR color = kWindowColor;
    if (m_backColorOverride)
        color = *m_backColorOverride;
    else if (m_cell)
        m_cell->get_BackColor(&color);
    else if (m_owner)
        m_owner->get_BackColor(&color);
    return TranslatedColor(color);
}

void CFVControlRow::DrawRow() {
    CFVOutputJob& job = Job();
    CFVCanvas& canvas = *job.Canvas();
    const COLORREF back = ReadBackColor();
    // When only content is printed, the background is left to the passes that print the form.
    if (job.Style() != fvpgsOnlyContent)
        canvas.FillBackground(m_rect, back);
    // A cell whose controls reach outside it is clipped to it.
    const bool clip = m_kind == kCellRow && m_overflow && m_clipAllowed;
    if (clip)
        canvas.IntersectClip(m_rect);
    // The row's font lies beneath all its controls: those with a font of their own select it on
    // top, the others draw with this one. Font and clip are undone in reverse order.
    canvas.SelectFont(m_font, false);
    for (auto& control : m_controls)
        control->DrawControl();
    canvas.RestoreFont();
    if (clip)
        canvas.PopClip();
}

// Controls.

std::unique_ptr<CFVControlLayout> CFVControlLayout::Create(CFVOutputJob& job, CFVControlRow& row,
                                                           CFVControl& control) {
    // The casts below rely on the type matching the object behind the interface, so a new control
    // type needs a case of its own here if its layout wants the concrete class.
    switch (control.Type()) {
    case fvctShapeBox:
        return std::make_unique<CFVShapeControlLayout>(job, row, control);
    case fvctRichTextBox:
        return std::make_unique<CFVRichTextControlLayout>(
            job, *static_cast<CFVRichTextBox*>(control.Interface()), row, control);
    case fvctPictureBox:
        return std::make_unique<CFVPictureControlLayout>(job, row, control);
    case fvctSubReport:
        return std::make_unique<CFVSubReportControlLayout>(
            job, *static_cast<CFVSubReport*>(control.Interface()), row, control);
    case fvctLine:
        return std::make_unique<CFVLineControlLayout>(job, row, control);
    default:
        // Any other kind is treated as text; one that offers no text box interface shows empty
        // text.
        return std::make_unique<CFVTextControlLayout>(job, row, control);
    }
}

// Reads position, border and alignment once and converts inches to generation pixels. Visibility
// and the fore and back colours are read at each use instead, so changes to them between records
// take effect.
CFVControlLayout::CFVControlLayout(CFVOutputJob& job, CFVControlRow& row, CFVControl& control)
    : CFVLayoutNode(job, &row), m_row(row), m_control(control.Interface()) {
    m_name = control.Name();
    m_type = control.Type();
    IFVControl* c = m_control;
    m_left = job.InchesToPixelsX(ReadProperty<double>(c, &IFVControl::get_Left, 0.0));
    m_top = job.InchesToPixelsY(ReadProperty<double>(c, &IFVControl::get_Top, 0.0));
    m_width = job.InchesToPixelsX(ReadProperty<double>(c, &IFVControl::get_Width, 0.0));
    m_height = job.InchesToPixelsY(ReadProperty<double>(c, &IFVControl::get_Height, 0.0));
    m_designHeight = m_height;
    // A negative width becomes 0, as it would otherwise make InnerRect larger than the control.
    m_borderWidth = std::max<SHORT>(ReadProperty<SHORT>(c, &IFVControl::get_BorderWidth, 1), 0);
    m_borderColor = TranslatedColor(ReadProperty<OLE_COLOR>(c, &IFVControl::get_BorderColor, 0));
    m_borderStyles =
        ReadProperty<FVBorderStyles>(c, &IFVControl::get_BorderStyles, FVBorderStyles(0));
    m_alignColumnSide =
        ReadProperty<FVAlignColumnStyle>(c, &IFVControl::get_AlignColumnSide, fvacsBoth);
    m_anchor = ReadProperty<FVAnchorStyles>(c, &IFVControl::get_Anchor, FVAnchorStyles(3));
    m_center = ReadProperty<FVCenterStyle>(c, &IFVControl::get_Center, fvcsNone);
    m_dock = ReadProperty<FVDockStyle>(c, &IFVControl::get_Dock, fvdsNone);
    m_printType = ReadProperty<FVPrintType>(c, &IFVControl::get_PrintType, fvptContent);
    c->get_Font(&m_font);
    // The column is looked up by name once. Without a grid or a column name, the control is placed
    // by docking, anchoring and centring.
    if (const CFVDetailGridLayout* grid = row.Grid()) {
        CComBSTR column;
        c->get_AlignColumn(&column);
        if (column.Length() > 0)
            m_alignedColumn = grid->FindColumn(column.view());
    }
}

CFVControlLayout::~CFVControlLayout() = default;

// Takes off the border only on the sides that have one: with a width of 2 and borders at left and
// top, the inside starts 2 lower and 2 further right but keeps its right and bottom edges.
RECT CFVControlLayout::InnerRect() const {
    RECT inner = m_rect;
    if (m_borderStyles & kBorderLeft)
        inner.left += m_borderWidth;
    if (m_borderStyles & kBorderTop)
        inner.top += m_borderWidth;
    if (m_borderStyles & kBorderRight)
        inner.right -= m_borderWidth;
    if (m_borderStyles & kBorderBottom)
        inner.bottom -= m_borderWidth;
    return inner;
}

// Boxes without text, such as shapes and pictures, keep this version and export an empty string.
CString CFVControlLayout::DisplayText() const {
    return CString();
}

COLORREF CFVControlLayout::BackColor() const {
    return TranslatedColor(ReadProperty<OLE_COLOR>(m_control.p, &IFVControl::get_BackColor, 0));
}

COLORREF CFVControlLayout::ForeColor() const {
    return TranslatedColor(ReadProperty<OLE_COLOR>(m_control.p, &IFVControl::get_ForeColor, 0));
}

bool CFVControlLayout::IsTransparent() const {
    return ReadProperty<FVBackStyle>(m_control.p, &IFVControl::get_BackStyle, fvbkTransparent) ==
           fvbkTransparent;
}

bool CFVControlLayout::IsShown() const {
    return ReadProperty<BOOL>(m_control.p, &IFVControl::get_Visible, TRUE) != FALSE;
}

FVExportData CFVControlLayout::FetchExportData(bool withDisplayText) const {
    FVExportData data;
    if (withDisplayText)
        data.displayText = DisplayText();
    return data;
}

IFont* CFVControlLayout::GetFont() const {
    // Looked up at the first call and then kept; as long as none is found, each call tries again.
    if (!m_exportFont)
        m_exportFont = UsingOleFont(m_font);
    return m_exportFont;
}

COLORREF CFVControlLayout::GetBackColor() const {
    // Behind a transparent control the row's colour shows, so that is the colour reported for it.
    return IsTransparent() ? m_row.ReadBackColor() : BackColor();
}

FVExportBorder CFVControlLayout::GetBorder() const {
    FVExportBorder border;
    // The export border holds a SHORT, so a larger width is cut to 32767 instead of wrapping round
    // to a negative one.
    border.width = static_cast<SHORT>(std::clamp(m_borderWidth, 0, 0x7FFF));
    border.sides = m_borderStyles;
    border.color = m_borderColor;
    return border;
}

bool CFVControlLayout::DrawsBackground() const {
    return !IsTransparent();
}

// Computes the control's rectangle from its design position and the row's present place. A control
// aligned to a grid column takes its horizontal place from the column and skips docking, anchoring
// and centring.
void CFVControlLayout::PositionControl(RECT& container, int widthDelta, int heightDelta,
                                       bool preparing) {
    const RECT& row = m_row.Rect();
    m_rect.left = row.left + m_left;
    // The shift from the last measure is included, so a control pushed down while measuring is
    // drawn at the same place.
    m_rect.top = row.top + m_top + m_shift;
    m_rect.right = m_rect.left + m_width;
    m_rect.bottom = m_rect.top + m_height;
    const CFVDetailGridLayout* grid = m_row.Grid();
    if (grid && m_alignedColumn >= 0) {
        // Rows outside the grid are drawn from the body's left: the grid's offset counts.
        const int columnLeft =
            grid->ColumnX(m_alignedColumn) + (m_row.InGrid() ? 0 : grid->XOffset());
        const int columnRight =
            columnLeft + grid->ColumnWidth(m_alignedColumn) - grid->RightBorderExcess();
        // For a column from 100 to 180 and a control 30 wide, left gives 100 to 130, right gives
        // 150 to 180, and any other value stretches the control over the whole column.
        if (m_alignColumnSide == fvacsLeft) {
            m_rect.left = columnLeft;
            m_rect.right = columnLeft + m_width;
        } else if (m_alignColumnSide == fvacsRight) {
            m_rect.right = columnRight;
            m_rect.left = columnRight - m_width;
        } else {
            m_rect.left = columnLeft;
            m_rect.right = columnRight;
        }
    } else {
        if (m_dock != fvdsNone)
            FVReuse::DockRect(m_rect, m_dock, container);
        // A control that fills the container has its final rectangle already. The others are
        // docked first, then anchored by the row's change in size, and centred last.
        if (m_dock != fvdsFill) {
            if (m_anchor != 0)
                FVReuse::AnchorRect(m_rect, m_anchor, m_dock, widthDelta, heightDelta);
            if (m_center != fvcsNone)
                FVReuse::CenterRect(m_rect, m_center, m_dock, container);
        }
    }
    // While preparing, the height just reached becomes the one growth is measured from, including
    // any stretching by docking or anchoring.
    if (preparing) {
        m_designHeight = m_rect.bottom - m_rect.top;
        m_height = m_designHeight;
    }
}

void CFVControlLayout::PushDownAndGrow(int pushDown) {
    m_pushDown = std::max(pushDown, 0);
    // Controls docked to a side or filling the row keep their place. The push is still recorded in
    // m_pushDown, because the row counts it in its change of height.
    if (m_dock != fvdsLeft && m_dock != fvdsRight && m_dock != fvdsFill) {
        m_rect.top += m_pushDown;
        m_rect.bottom += m_pushDown;
        m_shift += m_pushDown;
    }
    // Comes after the move, because a sub-report is generated at its final position, and before
    // the return below, because a control of fixed height needs it as well.
    Prepare();
    m_growDelta = 0;
    if (!m_canGrow && !m_canShrink)
        return;
    // Growth starts from the design height and not from the previous record's. A box designed at
    // 20 that grew to 34 is back at 20 for the next record, and stays there if that text needs 18
    // and the box cannot shrink.
    m_height = m_designHeight;
    m_rect.bottom = m_rect.top + m_designHeight;
    int delta = GetGrowDelta();
    if (!((m_canGrow && delta > 0) || (m_canShrink && delta < 0)))
        delta = 0;
    // The new height is kept so that PositionControl uses it when the row is placed again for
    // drawing.
    m_height += delta;
    m_rect.bottom += delta;
    m_growDelta = delta;
}

void CFVControlLayout::DrawControl() {
    const BOOL visible = ReadProperty<BOOL>(m_control.p, &IFVControl::get_Visible, TRUE);
    if (!visible)
        return;
    const FVPrintGenerateStyle style = Job().Style();
    // The two enumerations are compared by number: unless everything is printed, a control appears
    // only when its print type has the same value as the style.
    if (style == fvpgsAll || static_cast<int>(style) == static_cast<int>(m_printType))
        Render();
}

void CFVControlLayout::Render() {
    CFVOutputJob& job = Job();
    // A control outside the visible part is skipped before its text or picture is fetched.
    if (!job.IsVisible(m_rect))
        return;
    CFVCanvas& canvas = *job.Canvas();
    const RECT inner = InnerRect();
    if (DrawsBackground())
        canvas.FillBackground(inner, BackColor());
    // The text colour is in effect for the content alone; black leaves the inherited colour as it
    // is.
    canvas.SetTextColor(ForeColor());
    DrawContent(inner);
    canvas.RestoreTextColor();
    // The frame comes last so that content reaching to the edge does not cover it. It takes the
    // full rectangle, whereas the background filled only the inside.
    job.DrawFrameBox(m_rect, m_borderWidth, m_borderColor, m_borderStyles);
}

} // namespace fvegn
