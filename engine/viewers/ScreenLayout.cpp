/*
 * Shows a report on screen as one continuous page: report headers, the detail grid's pane, then
 * report footers. CFVScreenGrid::Start prepares the report's data, builds a CFVScreenLayout from
 * the object model and lays it out; Paint draws into the rectangles that the last layout left.
 * Each section is measured for growth before its items get their final places. Items copy
 * position, docking and border settings when built, but read visibility and back and fore colours
 * at each paint. A sub-report item owns a nested CFVScreenGrid on the same window and measuring
 * context, so the whole path recurses. Stop drops the layout before it releases the data.
 */
#include "engine/viewers/ScreenLayout.h"

#include "engine/generate/LayoutReads.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ImplCast.h"
#include "engine/viewers/GridPane.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

#include "reuse/Drawing.h"
#include "reuse/RichText.h"
#include "reuse/Units.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fvegn {

namespace {

// Selects the font object's font (its own, or with inherited the one in effect) into a context
// for the selector's life, at the context's dots per inch (the screen's scale on the viewer's
// contexts), holding the handle meanwhile.
class CFVOleFontSelector {
public:
    // Selects nothing when the font or context is null or no handle can be had; the context then
    // keeps the font it has.
    CFVOleFontSelector(HDC dc, IFVFont* font, bool inherited = true) : m_dc(dc) {
        if (!font || !dc)
            return;
        CComPtr<IFont> ole;
        if (inherited)
            font->get_UsingOleFont(&ole);
        else
            font->get_OleFont(&ole);
        m_handle = gdi::AcquireFontHandle(ole, GetDeviceCaps(dc, LOGPIXELSY));
        if (!m_handle)
            return;
        // Set only once a handle is held, so a non-null m_font also tells the destructor that
        // there is a font to put back and a handle to release.
        m_font = ole;
        m_previous = SelectObject(dc, m_handle);
    }
    ~CFVOleFontSelector() {
        if (!m_font)
            return;
        // The old font goes back first, because a font should not be given up while a context
        // still has it selected.
        SelectObject(m_dc, m_previous);
        gdi::ReleaseFontHandle(m_handle);
    }
    // A copy would restore the context and release the same handle a second time.
    CFVOleFontSelector(const CFVOleFontSelector&) = delete;
    CFVOleFontSelector& operator=(const CFVOleFontSelector&) = delete;

    // False when no font was selected. The text items pass it on to the measuring, so that
    // underlined text is measured as such.
    bool Underlined() const {
        BOOL underline = FALSE;
        return m_font && SUCCEEDED(m_font->get_Underline(&underline)) && underline;
    }

private:
    HDC m_dc;
    CComPtr<IFont> m_font;
    HFONT m_handle = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Cuts the fraction off and keeps the result within a billion either way, since casting a double
// that does not fit an int is undefined. 2.9 gives 2 and 3e12 gives 1000000000. The negated test
// also catches NaN, which gives -1000000000.
int Truncated(double pixels) {
    if (!(pixels > -1e9))
        return -1000000000;
    return static_cast<int>(std::min(pixels, 1e9));
}

// ---- Items by kind ----

class TextItem final : public CFVScreenItem {
public:
    TextItem(IFVControl* control, CFVScreenLayout& layout) : CFVScreenItem(control, layout) {
        control->get_AsTextBox(&m_box);
        m_canGrow = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_CanGrow, FALSE) != FALSE;
        m_canShrink = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_CanShrink, FALSE) != FALSE;
    }

protected:
    // The outer height the text needs when wrapped in the given outer width. With border sides of
    // 1 pixel and a width of 100, the text is measured at 100 - 1 - 1 - 3 = 95; a text 40 high
    // then needs 40 + 1 + 1 + 2 = 44. MeasureGrowth compares this with the placed height.
    int ContentHeight(CFVScreenGrid&, HDC dc, int width) const override {
        CFVOleFontSelector font(dc, Font());
        const CString text = Text();
        const SIZE size = FVReuse::MeasureText(
            dc, text.c_str(), ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_WordWrap, FALSE),
            font.Underlined(), width - BorderSide(fvbsDrawLeft) - BorderSide(fvbsDrawRight) - 3);
        return size.cy + BorderSide(fvbsDrawTop) + BorderSide(fvbsDrawBottom) + 2;
    }

    void PaintContent(CFVScreenGrid&, HDC dc, const RECT& inner, COLORREF, COLORREF, FVBackStyle,
                      const FVRowColors*) override {
        CFVOleFontSelector font(dc, Font());
        const int align =
            ReadProperty<FVTextAlign>(m_box.p, &IFVTextBox::get_TextAlign, fvtaMiddleLeft);
        const BOOL wordWrap = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_WordWrap, FALSE);
        const BOOL ellipsis = ReadProperty<BOOL>(m_box.p, &IFVTextBox::get_EndEllipsis, FALSE);
        const CString text = Text();
        // The text's margins, as the page has them, at the screen's scale.
        RECT rect{inner.left + gdi::ScaleForScreen(2), inner.top + gdi::ScaleForScreen(1),
                  inner.right - gdi::ScaleForScreen(1), inner.bottom - gdi::ScaleForScreen(1)};
        // Middle and bottom alignment work by moving the rectangle's edges, which takes the text's
        // measured height; top alignment leaves the rectangle alone and saves the measuring.
        const bool top = align == fvtaTopLeft || align == fvtaTopCenter || align == fvtaTopRight;
        if (!top) {
            const int height = FVReuse::MeasureText(dc, text.c_str(), wordWrap, font.Underlined(),
                                                    rect.right - rect.left)
                                   .cy;
            const bool middle =
                align == fvtaMiddleLeft || align == fvtaMiddleCenter || align == fvtaMiddleRight;
            if (middle) {
                // In a rectangle from 0 to 40, a text 20 high gets the offset 10: top becomes 10
                // and bottom 10 + 20 + 1 = 31. A text taller than the room gives no positive
                // offset, so the top stays and the overflow is all at the bottom.
                const int offset = (rect.bottom - rect.top - height) / 2;
                if (offset > 0)
                    rect.top += offset;
                if (rect.top + height + 1 <= rect.bottom)
                    rect.bottom = rect.top + height + 1;
            } else if (rect.bottom - height >= rect.top) {
                // Reached only when the text fits; a taller one keeps the rectangle's own top.
                rect.top = rect.bottom - height;
            }
        }
        FVReuse::DrawTextInRect(dc, text.c_str(), rect, align, wordWrap, ellipsis);
    }

private:
    IFVFont* Font() const {
        CComPtr<IFVFont> font;
        m_control->get_Font(&font);
        return font;
    }
    // Empty when the control has no text box interface or gives no text, so callers can measure
    // and draw without a test.
    CString Text() const {
        CComBSTR text;
        if (m_box)
            m_box->get_DisplayText(&text);
        return text ? text.ToCString() : CString();
    }

    CComPtr<IFVTextBox> m_box;
};

// Reads the shape's properties afresh at each paint, so a change to them needs a repaint but no
// new layout.
class ShapeItem final : public CFVScreenItem {
public:
    ShapeItem(IFVControl* control, CFVScreenLayout& layout) : CFVScreenItem(control, layout) {}

protected:
    void PaintContent(CFVScreenGrid&, HDC dc, const RECT& inner, COLORREF, COLORREF, FVBackStyle,
                      const FVRowColors*) override {
        CComPtr<IFVShapeBox> shape;
        m_control->get_AsShapeBox(&shape);
        if (!shape)
            return;
        FVReuse::ShapeBoxDrawInfo info;
        info.dc = dc;
        info.rect = inner;
        info.shape =
            ReadProperty<FVShapeType>(shape.p, &IFVShapeBox::get_ShapeType, fvsbtRectangle);
        info.penColor =
            TranslatedColor(ReadProperty<OLE_COLOR>(shape.p, &IFVShapeBox::get_PenColor, 0));
        info.penStyle = ReadProperty<FVPenStyle>(shape.p, &IFVShapeBox::get_PenStyle, fvpsSolid);
        info.penWidth = ReadProperty<SHORT>(shape.p, &IFVShapeBox::get_PenWidth, 1);
        info.fillColor = TranslatedColor(
            ReadProperty<OLE_COLOR>(shape.p, &IFVShapeBox::get_FillColor, 0xFFFFFF));
        info.fillStyle =
            ReadProperty<FVBackStyle>(shape.p, &IFVShapeBox::get_FillStyle, fvbkNormal);
        info.lineType =
            ReadProperty<FVLineType>(shape.p, &IFVShapeBox::get_LineType, fvltTopLeftToBottomRight);
        // Corners are pixels of the reference, as on the page, at the screen's scale.
        info.cornerWidth = static_cast<WORD>(gdi::ScaleForScreen(
            std::max<SHORT>(ReadProperty<SHORT>(shape.p, &IFVShapeBox::get_CornerDx, 4), 0)));
        // For both corners a negative setting counts as 0, because a WORD cannot hold it: -1 would
        // turn into 65535.
        info.cornerHeight = static_cast<WORD>(gdi::ScaleForScreen(
            std::max<SHORT>(ReadProperty<SHORT>(shape.p, &IFVShapeBox::get_CornerDy, 4), 0)));
        FVReuse::DrawShapeBox(info);
    }
};

class LineItem final : public CFVScreenItem {
public:
    LineItem(IFVControl* control, CFVScreenLayout& layout) : CFVScreenItem(control, layout) {}

protected:
    // Makes CFVScreenItem::Paint hand over without filling a background, setting a text colour or
    // drawing borders.
    bool IsLine() const override { return true; }
    void PaintContent(CFVScreenGrid&, HDC dc, const RECT&, COLORREF, COLORREF, FVBackStyle,
                      const FVRowColors*) override {
        CComPtr<IFVLine> line;
        m_control->get_AsLine(&line);
        if (!line)
            return;
        const int style = ReadProperty<FVPenStyle>(line.p, &IFVLine::get_PenStyle, fvpsSolid);
        const int width = ReadProperty<SHORT>(line.p, &IFVLine::get_PenWidth, 1);
        const COLORREF color =
            TranslatedColor(ReadProperty<OLE_COLOR>(line.p, &IFVLine::get_PenColor, 0));
        // The line's own coordinates only choose the diagonal; the end points come from m_rect, so
        // docking, anchoring and shifts move the line like other items. With (1, 4) to (5, 2), x
        // rises and y falls, so it runs from bottom left to top right.
        const double x1 = ReadProperty<double>(line.p, &IFVLine::get_X1, 0);
        const double y1 = ReadProperty<double>(line.p, &IFVLine::get_Y1, 0);
        const double x2 = ReadProperty<double>(line.p, &IFVLine::get_X2, 0);
        const double y2 = ReadProperty<double>(line.p, &IFVLine::get_Y2, 0);
        // Locals are destroyed in reverse order, so the selector ends before the pen it selected.
        // Swapped, the pen would go while still in the context.
        FVReuse::CFVGdiHandle pen(CreatePen(style, width, color));
        FVReuse::CFVObjectSelector select(dc, pen.Get());
        MoveToEx(dc, x1 <= x2 ? m_rect.left : m_rect.right, y1 <= y2 ? m_rect.top : m_rect.bottom,
                 nullptr);
        LineTo(dc, x1 <= x2 ? m_rect.right : m_rect.left, y1 <= y2 ? m_rect.bottom : m_rect.top);
    }
};

class PictureItem final : public CFVScreenItem {
public:
    PictureItem(IFVControl* control, CFVScreenLayout& layout) : CFVScreenItem(control, layout) {
        control->get_AsPictureBox(&m_box);
        m_alignment =
            ReadProperty<FVPictureAlignment>(m_box.p, &IFVPictureBox::get_Alignment, fvpaCenter);
        m_sizeMode =
            ReadProperty<FVPictureSizeMode>(m_box.p, &IFVPictureBox::get_SizeMode, fvpsmClip);
    }

protected:
    // The picture drawing is given the back colour and style itself, so Paint must not fill the
    // rectangle beforehand.
    bool FillsBackground() const override { return false; }
    void PaintContent(CFVScreenGrid&, HDC dc, const RECT& inner, COLORREF, COLORREF back,
                      FVBackStyle backStyle, const FVRowColors*) override {
        CComPtr<IPicture> picture;
        if (m_box)
            m_box->get__RuntimePicture(&picture);
        // Called without a picture too: with the common background fill switched off, this call is
        // the only one that gets the back colour.
        FVReuse::DrawPicture(picture, m_alignment, m_sizeMode, dc, inner, back, backStyle, nullptr);
    }

private:
    CComPtr<IFVPictureBox> m_box;
    FVPictureAlignment m_alignment = fvpaCenter;
    FVPictureSizeMode m_sizeMode = fvpsmClip;
};

class RichTextItem final : public CFVScreenItem {
public:
    RichTextItem(IFVControl* control, CFVScreenLayout& layout) : CFVScreenItem(control, layout) {
        control->get_AsRichTextBox(&m_box);
        m_canGrow = ReadProperty<BOOL>(m_box.p, &IFVRichTextBox::get_CanGrow, FALSE) != FALSE;
        m_canShrink = ReadProperty<BOOL>(m_box.p, &IFVRichTextBox::get_CanShrink, FALSE) != FALSE;
    }

protected:
    // MeasureRichTextHeight is handed no text, so it depends on the _Prepare call for this box
    // just before it. Nothing that prepares another box may come between the two.
    int ContentHeight(CFVScreenGrid&, HDC dc, int width) const override {
        if (m_box)
            m_box->_Prepare();
        // Borders and margins can exceed a narrow item's width: a width of 4 with sides of 1
        // leaves 4 - 1 - 1 - 3 = -1, which is measured as 0.
        const int inner = width - BorderSide(fvbsDrawLeft) - BorderSide(fvbsDrawRight) - 3;
        return FVReuse::MeasureRichTextHeight(dc, std::max(inner, 0)) + BorderSide(fvbsDrawTop) +
               BorderSide(fvbsDrawBottom) + 2;
    }
    void PaintContent(CFVScreenGrid&, HDC dc, const RECT& inner, COLORREF, COLORREF, FVBackStyle,
                      const FVRowColors* selected) override {
        if (!m_box)
            return;
        // Needed again before drawing, even if the height was measured earlier, since other rich
        // text boxes may have been prepared since.
        m_box->_Prepare();
        if (selected)
            FVReuse::SetRichTextColor(selected->fore);
        FVReuse::DrawRichText(dc, inner);
        // The colour is not tied to a box, so it is set back here; otherwise the next rich text
        // drawn would keep the selection's colour. It goes to the system's window text colour, not
        // to a remembered one.
        if (selected)
            FVReuse::SetRichTextColor(GetSysColor(COLOR_WINDOWTEXT));
    }

private:
    CComPtr<IFVRichTextBox> m_box;
};

class SubReportItem final : public CFVScreenItem {
public:
    SubReportItem(IFVControl* control, CFVScreenLayout& layout) : CFVScreenItem(control, layout) {
        CComPtr<IFVSubReport> box;
        control->get_AsSubReport(&box);
        if (box)
            box->get_Report(&m_report);
    }

    void Start(CFVScreenGrid& parent) override {
        // A second Start is ignored, so a running nested grid is not replaced.
        if (!m_report || m_nested)
            return;
        // The null owner makes the nested grid show its headers and footers and have neither gaps
        // nor a border.
        m_nested = std::make_unique<CFVScreenGrid>(nullptr, parent.Window(), parent.MeasureDC());
        // The report has to be set before Start, which does nothing without one.
        m_nested->SetReport(m_report);
        m_nested->Start();
    }
    // Can be called repeatedly or without a Start; afterwards the item can be started again.
    void Stop() override {
        if (m_nested)
            m_nested->Stop();
        m_nested.reset();
    }
    // Takes its room from the item's rectangle, so the item must have been placed first.
    void LayOut() override {
        if (!m_nested)
            return;
        m_nested->SetInnerRect(InnerRect());
        m_nested->LayOut();
    }

protected:
    void PaintContent(CFVScreenGrid&, HDC dc, const RECT& inner, COLORREF, COLORREF, FVBackStyle,
                      const FVRowColors*) override {
        if (!m_nested)
            return;
        // The item may have been placed anew since the nested grid's last layout. Comparing first
        // avoids measuring the whole nested report at every paint.
        if (!EqualRect(&inner, &m_nested->InnerRect())) {
            m_nested->SetInnerRect(inner);
            m_nested->LayOut();
        }
        m_nested->Paint(dc);
    }

private:
    CComPtr<IFolvoReport> m_report;
    std::unique_ptr<CFVScreenGrid> m_nested;
};

} // namespace

void FillRectWith(HDC dc, const RECT& rect, COLORREF color) {
    if (IsRectEmpty(&rect))
        return;
    FVReuse::CFVGdiHandle brush(CreateSolidBrush(color));
    FillRect(dc, &rect, static_cast<HBRUSH>(brush.Get()));
}

// Draws the border as one-pixel lines stepping inwards, so it stays inside the rectangle: with
// right at 100 and a width of 2, the right side is drawn at x 99 and 98. LineTo leaves out its end
// point, so ending at right or bottom does not reach past the rectangle.
void DrawBorderLines(HDC dc, const RECT& rect, int sides, int width, COLORREF color) {
    if (!sides || width <= 0)
        return;
    FVReuse::CFVGdiHandle pen(FVReuse::CreateGeometricPen(1, color, fvpsSolid));
    FVReuse::CFVObjectSelector select(dc, pen.Get());
    for (int i = 0; i < width; ++i) {
        if (sides & fvbsDrawLeft) {
            MoveToEx(dc, rect.left + i, rect.top, nullptr);
            LineTo(dc, rect.left + i, rect.bottom);
        }
        if (sides & fvbsDrawTop) {
            MoveToEx(dc, rect.left, rect.top + i, nullptr);
            LineTo(dc, rect.right, rect.top + i);
        }
        if (sides & fvbsDrawRight) {
            MoveToEx(dc, rect.right - 1 - i, rect.top, nullptr);
            LineTo(dc, rect.right - 1 - i, rect.bottom);
        }
        if (sides & fvbsDrawBottom) {
            MoveToEx(dc, rect.left, rect.bottom - 1 - i, nullptr);
            LineTo(dc, rect.right, rect.bottom - 1 - i);
        }
    }
}

// ---- Items ----

std::unique_ptr<CFVScreenItem> CFVScreenItem::Create(IFVControl* control, CFVScreenLayout& layout) {
    const FVControlType type =
        ReadProperty<FVControlType>(control, &IFVControl::get_ControlType, fvctStaticBox);
    switch (type) {
    case fvctShapeBox:
        return std::make_unique<ShapeItem>(control, layout);
    case fvctRichTextBox:
        return std::make_unique<RichTextItem>(control, layout);
    case fvctPictureBox:
        return std::make_unique<PictureItem>(control, layout);
    case fvctSubReport:
        return std::make_unique<SubReportItem>(control, layout);
    case fvctLine:
        return std::make_unique<LineItem>(control, layout);
    case fvctSystemVarBox: {
        // Page numbers belong to pages.
        CComPtr<IFVSystemVarBox> box;
        control->get_AsSystemVarBox(&box);
        const FVSystemVarType variable = ReadProperty<FVSystemVarType>(
            box.p, &IFVSystemVarBox::get_SystemVar, fvsvCurrentDateTime);
        // A null result means the control gets no item; AddControls then passes over it.
        if (variable == fvsvPageCount || variable == fvsvPageNumber)
            return nullptr;
        return std::make_unique<TextItem>(control, layout);
    }
    // Kinds without a class of their own are shown as text, as is a control whose type cannot be
    // read, since the fallback is a static box.
    default:
        return std::make_unique<TextItem>(control, layout);
    }
}

CFVScreenItem::CFVScreenItem(IFVControl* control, CFVScreenLayout& layout)
    : m_control(control), m_layout(layout) {
    CComBSTR name;
    control->get_Name(&name);
    m_name = name ? name.ToCString() : CString();
    m_type = ReadProperty<FVControlType>(control, &IFVControl::get_ControlType, fvctStaticBox);
    // PixelsX and PixelsY use the scale that CFVScreenLayout::Build works out first, so no item
    // may be created before that. From here on the item's design lengths are screen pixels.
    m_left = layout.PixelsX(ReadProperty<double>(control, &IFVControl::get_Left, 0));
    m_top = layout.PixelsY(ReadProperty<double>(control, &IFVControl::get_Top, 0));
    m_width = layout.PixelsX(ReadProperty<double>(control, &IFVControl::get_Width, 0));
    m_height = layout.PixelsY(ReadProperty<double>(control, &IFVControl::get_Height, 0));
    m_anchor = ReadProperty<FVAnchorStyles>(control, &IFVControl::get_Anchor, fvasLeft);
    m_center = ReadProperty<FVCenterStyle>(control, &IFVControl::get_Center, fvcsNone);
    m_dock = ReadProperty<FVDockStyle>(control, &IFVControl::get_Dock, fvdsNone);
    m_borderColor =
        TranslatedColor(ReadProperty<OLE_COLOR>(control, &IFVControl::get_BorderColor, 0));
    m_borderWidth = std::max<int>(ReadProperty<SHORT>(control, &IFVControl::get_BorderWidth, 0), 0);
    m_borderStyles =
        ReadProperty<FVBorderStyles>(control, &IFVControl::get_BorderStyles, FVBorderStyles(0));
    // Without a detail grid there are no columns to align with. Build makes the pane before the
    // header and footer sections, so their items can turn a column name into its id here.
    if (const CFVGridPane* pane = layout.Pane()) {
        m_alignSide =
            ReadProperty<FVAlignColumnStyle>(control, &IFVControl::get_AlignColumnSide, fvacsBoth);
        CComBSTR column;
        control->get_AlignColumn(&column);
        if (column && *column)
            m_alignedColumn = pane->ColumnId(column.ToCString());
    }
}

CFVScreenItem::~CFVScreenItem() = default;

// Items docked left, right or to fill are not pushed down by growth above them; Measure leaves
// their shift untouched.
bool CFVScreenItem::KeepsShift() const {
    return m_dock == fvdsLeft || m_dock == fvdsRight || m_dock == fvdsFill;
}

RECT CFVScreenItem::InnerRect() const {
    return RECT{m_rect.left + BorderSide(fvbsDrawLeft), m_rect.top + BorderSide(fvbsDrawTop),
                m_rect.right - BorderSide(fvbsDrawRight),
                m_rect.bottom - BorderSide(fvbsDrawBottom)};
}

// Kinds that do not measure their content ask for just their designed height.
int CFVScreenItem::ContentHeight(CFVScreenGrid&, HDC, int) const {
    return m_height;
}

// Compares what the content needs with the placed height. At a height of 20, content of 50 gives
// 30 if the item can grow, and content of 12 gives -8 if it can shrink; otherwise the growth is 0.
// The rectangle must have been placed with no growth in it, or earlier growth would count as
// present height.
void CFVScreenItem::MeasureGrowth(CFVScreenGrid& grid) {
    const int current = m_rect.bottom - m_rect.top;
    const int growth = ContentHeight(grid, grid.MeasureDC(), m_rect.right - m_rect.left) - current;
    m_growth = (growth > 0 && m_canGrow) || (growth < 0 && m_canShrink) ? growth : 0;
}

void CFVScreenItem::Place(const RECT& section, RECT& free, int extraWidth, int extraHeight,
                          const CFVGridPane* grid) {
    // Starts from the design place, moved by the shift and stretched by the growth that Measure
    // found; in a plain placement both are 0. The free rectangle is shared by the items placed in
    // one run, so their order matters for docking.
    RECT rect{section.left + m_left, section.top + m_top + m_shift, section.left + m_left + m_width,
              section.top + m_top + m_shift + m_height + m_growth};
    int x = 0;
    int width = 0;
    bool onScreen = false;
    // Alignment with a column replaces docking, anchoring and centring, and changes only left and
    // right. If the column has no place, the item is placed like others.
    if (grid && m_alignedColumn >= 0 && grid->ColumnPlace(m_alignedColumn, &x, &width, &onScreen)) {
        const int line = grid->ColumnLineWidth();
        const int own = rect.right - rect.left;
        // For a column at x 100, 80 wide with a line of 1, an item 30 wide goes to 100-130 on the
        // left side and to 149-179 on the right; aligned to both sides it is stretched to 100-179.
        // The column's line is left uncovered.
        if (m_alignSide == fvacsLeft) {
            rect.left = x;
            rect.right = x + own;
        } else if (m_alignSide == fvacsRight) {
            rect.right = x + width - line;
            rect.left = rect.right - own;
        } else {
            rect.left = x;
            rect.right = x + width - line;
        }
    } else {
        if (m_dock != fvdsNone)
            FVReuse::DockRect(rect, m_dock, free);
        // Fill docking settles all four edges, so anchors and centring must not move them again.
        if (m_dock != fvdsFill) {
            FVReuse::AnchorRect(rect, m_anchor, m_dock, extraWidth, extraHeight);
            FVReuse::CenterRect(rect, m_center, m_dock, section);
        }
    }
    m_rect = rect;
}

void CFVScreenItem::Paint(CFVScreenGrid& grid, HDC dc, const FVRowColors* selected) {
    // A control aligned with a column shows only while its column does.
    if (m_alignedColumn >= 0) {
        const CFVGridPane* pane = m_layout.Pane();
        int x = 0;
        int width = 0;
        bool onScreen = false;
        // An item whose column cannot be found or placed is left out as well, rather than drawn at
        // its design place.
        if (!pane || !pane->ColumnPlace(m_alignedColumn, &x, &width, &onScreen) || !onScreen)
            return;
    }
    // Read at each paint, so a control can be hidden without a new layout; the room it was given
    // stays.
    if (!ReadProperty<BOOL>(m_control.p, &IFVControl::get_Visible, TRUE))
        return;
    const FVBackStyle backStyle =
        ReadProperty<FVBackStyle>(m_control.p, &IFVControl::get_BackStyle, fvbkNormal);
    COLORREF back =
        TranslatedColor(ReadProperty<OLE_COLOR>(m_control.p, &IFVControl::get_BackColor, 0xFFFFFF));
    COLORREF fore =
        TranslatedColor(ReadProperty<OLE_COLOR>(m_control.p, &IFVControl::get_ForeColor, 0));
    // The selection replaces the control's back and fore colours, but not its border colour. A
    // transparent control still gets no fill, so the row's colour shows through.
    if (selected) {
        back = selected->back;
        fore = selected->fore;
    }
    // Has to come before the test for an empty rectangle: a level line has equal top and bottom,
    // which IsRectEmpty counts as empty.
    if (IsLine()) {
        PaintContent(grid, dc, m_rect, fore, back, backStyle, selected);
        return;
    }
    if (IsRectEmpty(&m_rect))
        return;
    const RECT inner = InnerRect();
    if (backStyle != fvbkTransparent && FillsBackground())
        FillRectWith(dc, inner, back);
    const COLORREF previous = SetTextColor(dc, fore);
    PaintContent(grid, dc, inner, fore, back, backStyle, selected);
    SetTextColor(dc, previous);
    // Drawn last and on the full rectangle, so the border lies over any content that strays out of
    // the inner one.
    DrawBorderLines(dc, m_rect, m_borderStyles, m_borderWidth, m_borderColor);
}

// ---- Sections and cells ----

CFVScreenSection::~CFVScreenSection() = default;

void CFVScreenSection::BuildSection(IFVSection* section) {
    // A section object stands either for a report section or for a column cell; BackColor asks
    // whichever of m_section and m_cell was set.
    m_section = section;
    m_object = section;
    m_designHeight = m_layout.PixelsY(ReadProperty<double>(section, &IFVSection::get_Height, 0));
    // The height is the designed one until Measure finds growth.
    m_height = m_designHeight;
    m_canGrow = ReadProperty<BOOL>(section, &IFVSection::get_CanGrow, FALSE) != FALSE;
    m_canShrink = ReadProperty<BOOL>(section, &IFVSection::get_CanShrink, FALSE) != FALSE;
    section->get_Font(&m_font);
    CComPtr<IFVControls> controls;
    section->get_Controls(&controls);
    AddControls(controls);
}

// Unlike a section's, the height comes from the caller and is already in pixels.
void CFVScreenSection::BuildCell(IFVColumnCell* cell, int height) {
    m_cell = cell;
    m_object = cell;
    m_designHeight = height;
    m_height = height;
    // A content cell grows with its record; a title cell keeps its row.
    CComPtr<IFVColumnContentCell> content;
    if (SUCCEEDED(cell->QueryInterface(&content)) && content) {
        m_canGrow = ReadProperty<BOOL>(content.p, &IFVColumnContentCell::get_CanGrow, FALSE);
        m_canShrink = ReadProperty<BOOL>(content.p, &IFVColumnContentCell::get_CanShrink, FALSE);
    }
    cell->get_Font(&m_font);
    CComPtr<IFVControls> controls;
    cell->get_Controls(&controls);
    AddControls(controls);
}

void CFVScreenSection::AddControls(IFVControls* controls) {
    LONG count = 0;
    if (!controls || FAILED(controls->get_Count(&count)))
        return;
    // The collection counts from 1. A control that cannot be fetched is passed over and the rest
    // are still shown.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVControl> control;
        CComVariant index(static_cast<int>(i));
        if (FAILED(controls->get_Item(index, &control)) || !control)
            continue;
        // Items keep the collection's order, which is also the order of docking and painting: a
        // later item paints over an earlier one.
        if (auto item = CFVScreenItem::Create(control, m_layout))
            m_items.push_back(std::move(item));
    }
}

bool CFVScreenSection::HasGrowingItems() const {
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const auto& item) { return item->Grows(); });
}

// White when the colour cannot be read.
COLORREF CFVScreenSection::BackColor() const {
    OLE_COLOR color = 0xFFFFFF;
    if (m_section)
        m_section->get_BackColor(&color);
    else if (m_cell)
        m_cell->get_BackColor(&color);
    return TranslatedColor(color);
}

int CFVScreenSection::Measure(CFVScreenGrid& grid, int extraWidth) {
    // Needs SetRect first, as the width is taken from m_rect. This shortcut does not place the
    // items, so a caller still has to call PlaceItems afterwards.
    if (!HasGrowingItems()) {
        m_height = m_designHeight;
        return 0;
    }
    for (auto& item : m_items)
        item->ResetMeasure();
    const int width = m_rect.right - m_rect.left;
    // A first placing in the section's own coordinates, without shifts, gives the tops to sort by.
    // Growth left from an earlier measuring is reset before, or it would be counted twice.
    PlaceItems(RECT{0, 0, width, m_designHeight}, extraWidth, 0);
    std::vector<CFVScreenItem*> order;
    for (auto& item : m_items)
        order.push_back(item.get());
    // Items with the same top keep their collection order, so the result does not vary from run to
    // run.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->Rect().top < b->Rect().top; });
    // Each item moves down by the most that the items above it and beside it grew.
    CFVScreenItem* lowest = nullptr;
    int lowestBottom = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        CFVScreenItem& item = *order[i];
        if (!item.KeepsShift()) {
            // Say A grows by 15 and B lies below it: B shifts by 15. If B grows by 5, an item
            // below both shifts by 15 + 5 = 20, since each item's own shift is passed on. Starting
            // from 0 means an item above that shrinks pulls nothing up.
            int shift = 0;
            for (size_t j = 0; j < i; ++j) {
                const RECT& above = order[j]->Rect();
                // Only items that share some width push each other; those whose edges merely touch
                // do not.
                if (above.left < item.Rect().right && above.right > item.Rect().left)
                    shift = std::max(shift, order[j]->Shift() + order[j]->Growth());
            }
            item.SetShift(shift);
        }
        RECT free{0, 0, width, m_designHeight};
        // Placed again with its shift, because the growth is measured from this rectangle and the
        // items further down compare themselves with it.
        item.Place(RECT{0, 0, width, m_designHeight}, free, extraWidth, 0, m_layout.Pane());
        if (item.Grows())
            item.MeasureGrowth(grid);
        // The rectangle was placed before the growth was known, so the growth is added here.
        const int bottom = item.Rect().bottom + item.Growth();
        if (!lowest || bottom > lowestBottom) {
            lowest = &item;
            lowestBottom = bottom;
        }
    }
    // The section follows its lowest item, so the designed room beneath that item is kept. At a
    // design height of 100, a lowest item shifted by 15 and not grown makes the section 115 high.
    // If the section can neither grow nor shrink, the growth is 0 and Paint's clip cuts what
    // sticks out.
    const int growth =
        lowest && (m_canGrow || m_canShrink) ? lowest->Shift() + lowest->Growth() : 0;
    m_height = std::max(m_designHeight + growth, 0);
    return growth;
}

void CFVScreenSection::PlaceItems(const RECT& rect, int extraWidth, int extraHeight) {
    // One free rectangle serves the whole run, so docked items share the section's room. Shifts
    // and growth from the last Measure are used as they are.
    RECT free = rect;
    for (auto& item : m_items)
        item->Place(rect, free, extraWidth, extraHeight, m_layout.Pane());
}

void CFVScreenSection::Paint(CFVScreenGrid& grid, HDC dc, const FVRowColors* selected,
                             const COLORREF* rowColor) {
    if (IsRectEmpty(&m_rect))
        return;
    // Confines the items to the section; each push needs its PopClip, or the sections painted next
    // would be cut to this one.
    grid.PushClip(dc, m_rect);
    // A selected row's colour wins over the row colour, which wins over the section's own.
    FillRectWith(dc, m_rect, selected ? selected->back : rowColor ? *rowColor : BackColor());
    {
        // The block ends the section's font before the clip is popped. With a null m_font, the
        // font that CFVScreenLayout::Paint selected stays in effect.
        CFVOleFontSelector font(dc, m_font, false);
        for (auto& item : m_items)
            item->Paint(grid, dc, selected);
    }
    grid.PopClip(dc);
}

// PtInRect leaves out the right and bottom edges, so a point on the seam of two adjoining items
// belongs to just one. Where items overlap, the first in collection order is returned.
CFVScreenItem* CFVScreenSection::ItemAt(POINT point) const {
    for (const auto& item : m_items) {
        if (PtInRect(&item->Rect(), point))
            return item.get();
    }
    return nullptr;
}

void CFVScreenSection::StartItems(CFVScreenGrid& grid) {
    for (auto& item : m_items)
        item->Start(grid);
}

void CFVScreenSection::StopItems() {
    for (auto& item : m_items)
        item->Stop();
}

// Must follow PlaceItems: a sub-report lays its nested grid out in the rectangle its item has just
// been given.
void CFVScreenSection::LayOutItems() {
    for (auto& item : m_items)
        item->LayOut();
}

// ---- The root ----

CFVScreenLayout::CFVScreenLayout(CFVScreenGrid& grid, IFolvoReport* report)
    : m_grid(grid), m_report(report) {}

// Stops the sub-reports while the layout is still whole, rather than leaving it to the order in
// which the members are destroyed.
CFVScreenLayout::~CFVScreenLayout() {
    for (auto* sections : {&m_headers, &m_footers})
        for (auto& section : *sections)
            section->StopItems();
    if (m_pane)
        m_pane->StopItems();
}

// Rounds to whole pixels at the reference resolution, then scales to the display. With a reference
// of 96 and a display of 144 dpi, a length of 10.3 reference pixels becomes 10 and then 15.
// Rounding before scaling keeps the proportions of the reference layout.
int CFVScreenLayout::PixelsX(double length) const {
    return MulDiv(Truncated(length * m_ppuX + 0.5), m_dpi, FVReuse::kScreenDpi);
}

int CFVScreenLayout::PixelsY(double length) const {
    return MulDiv(Truncated(length * m_ppuY + 0.5), m_dpi, FVReuse::kScreenDpi);
}

// The way back from PixelsX: at the same 144 dpi, 15 pixels become 10 reference pixels, which are
// divided by the pixels per unit. Gives 0 instead of dividing when there is no scale.
double CFVScreenLayout::UnitsOfWidth(int pixels) const {
    return m_ppuX > 0 ? MulDiv(pixels, FVReuse::kScreenDpi, m_dpi) / m_ppuX : 0;
}

void CFVScreenLayout::Build() {
    m_report->get_Font(&m_font);
    const FVUnit unit = ReadProperty<FVUnit>(m_report.p, &IFolvoReport::get_Unit, fvmuCm);
    m_backColor = ReadProperty<OLE_COLOR>(m_report.p, &IFolvoReport::get_BackColor, 0xFFFFFF);
    int dpiX = FVReuse::kScreenDpi;
    int dpiY = FVReuse::kScreenDpi;
    FVReuse::GetScreenDpi(dpiX, dpiY);
    // Pixels per report unit; a unit other than the inch counts as the centimetre. At 96 dpi a
    // centimetre is about 37.8 pixels. This and m_dpi must be set before the pane or a section is
    // built, since their lengths are converted while building.
    m_ppuX = unit == fvmuInch ? dpiX : dpiX * FVReuse::kInchesPerCm;
    m_ppuY = unit == fvmuInch ? dpiY : dpiY * FVReuse::kInchesPerCm;
    // The screen shows the report at its scale; its lengths stay measured at the reference.
    m_dpi = gdi::DisplayDpi();

    CComPtr<IFVDetailGrid> detailGrid;
    m_report->get_DetailGrid(&detailGrid);
    if (detailGrid) {
        // Stored in m_pane before its own Build runs, so Pane() already finds it then, and made
        // before the sections, whose items look up their columns in it.
        m_pane = std::make_unique<CFVGridPane>(*this, detailGrid);
        m_pane->Build();
    }
    CComPtr<IFVSections> sections;
    m_report->get_Sections(&sections);
    LONG count = 0;
    if (sections)
        sections->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVSection> section;
        CComVariant index(static_cast<int>(i));
        if (FAILED(sections->get_Item(index, &section)) || !section)
            continue;
        const FVSectionType type =
            ReadProperty<FVSectionType>(section.p, &IFVSection::get_SectionType, fvstReportHeader);
        // Only the report's header and footer sections are built here; the other section types get
        // no place on the screen.
        if (type != fvstReportHeader && type != fvstReportFooter)
            continue;
        // A section's visibility is read just once, here, so changing it takes a new Build; a
        // control's is read at each paint.
        if (!ReadProperty<BOOL>(section.p, &IFVSection::get_Visible, TRUE))
            continue;
        auto screen = std::make_unique<CFVScreenSection>(*this);
        screen->BuildSection(section);
        (type == fvstReportHeader ? m_headers : m_footers).push_back(std::move(screen));
    }
    // The printable page: paper less margins.
    CComPtr<IFVPrinter> printer;
    m_report->get_Printer(&printer);
    double width = 0;
    double height = 0;
    double margins[4] = {0, 0, 0, 0};
    if (printer) {
        printer->get_PaperWidth(&width);
        printer->get_PaperLength(&height);
        printer->get_LeftMargin(&margins[0]);
        printer->get_RightMargin(&margins[1]);
        printer->get_TopMargin(&margins[2]);
        printer->get_BottomMargin(&margins[3]);
        FVPaperOrientation orientation = fvpoPortrait;
        printer->get_PaperOrientation(&orientation);
        // The width and length are swapped for landscape, but the margins are not. Paper of 21 by
        // 29.7 cm with margins of 1 cm has a printable area of 27.7 by 19 cm.
        if (orientation == fvpoLandscape)
            std::swap(width, height);
    }
    // Without a printer all the lengths are 0, so the whole width of the screen counts as extra in
    // LayOut.
    m_printableWidth = PixelsX(width - margins[0] - margins[1]);
    m_printableHeight = PixelsY(height - margins[2] - margins[3]);
    // Items start last, when the sections and the scale are complete, because starting a
    // sub-report builds and lays out a nested grid at once.
    for (auto* list : {&m_headers, &m_footers})
        for (auto& section : *list)
            section->StartItems(m_grid);
    if (m_pane)
        m_pane->StartItems();
}

void CFVScreenLayout::LayOut(const RECT& inner) {
    m_inner = inner;
    // Layout takes two passes. The headers and footers are measured first to find what height is
    // left for the pane; only when the pane is laid out is it known whether it shows a vertical
    // bar, and then the sections are measured again and placed at their final width.
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int innerWidth = inner.right - inner.left;
    // How much wider the screen is than the designed page: right anchors and stretching use it.
    const int extra = innerWidth - (m_pane ? barWidth : 0) - m_printableWidth;
    auto measureAll = [&](const std::vector<std::unique_ptr<CFVScreenSection>>& list, int width,
                          int extraWidth) {
        int total = 0;
        for (auto& section : list) {
            section->SetRect(RECT{0, 0, width, section->DesignHeight()});
            section->Measure(m_grid, extraWidth);
            total += section->Height();
        }
        return total;
    };
    const bool headers = m_grid.ShowHeader();
    const bool footers = m_grid.ShowFooter();
    // Hidden headers or footers take no height, so the pane gets their room.
    const int headersHeight = headers ? measureAll(m_headers, innerWidth, extra) : 0;
    const int footersHeight = footers ? measureAll(m_footers, innerWidth, extra) : 0;
    if (m_pane) {
        RECT pane{inner.left, inner.top + headersHeight, inner.right, inner.bottom - footersHeight};
        // Headers and footers taller than the window leave the pane an empty rectangle instead of
        // an inverted one.
        if (pane.bottom < pane.top)
            pane.bottom = pane.top;
        // Has to run before ShowsVerticalBar, ShowsHorizontalBar or Rect is asked below, as they
        // depend on this layout.
        m_pane->LayOut(pane);
    }
    // The sections beside the grid's vertical bar leave it room.
    const int width = innerWidth - (m_pane && m_pane->ShowsVerticalBar() ? barWidth : 0);
    const int placedExtra = width - m_printableWidth;
    auto place = [&](const std::vector<std::unique_ptr<CFVScreenSection>>& list, int y) {
        for (auto& section : list) {
            // Measure takes the width from this rectangle. The growth can differ from the first
            // pass, because the width can.
            section->SetRect(RECT{inner.left, y, inner.left + width, y + section->DesignHeight()});
            const int growth = section->Measure(m_grid, placedExtra);
            const RECT rect{inner.left, y, inner.left + width,
                            y + section->DesignHeight() + growth};
            section->SetRect(rect);
            // The growth is passed as extra height, so that anchored items can follow the
            // section's bottom edge.
            section->PlaceItems(rect, placedExtra, growth);
            section->LayOutItems();
            y = rect.bottom;
        }
        return y;
    };
    int headersBottom = inner.top;
    if (headers)
        headersBottom = place(m_headers, inner.top);
    int footersTop = headersBottom;
    // The footers move up over the bar's share of the pane, so the bar's strip ends up beneath
    // them. With a pane bottom of 550, a bar of 17 and footers 50 high, they lie from 533 to 583
    // and the strip from 583 to 600.
    if (m_pane)
        footersTop = m_pane->Rect().bottom - (m_pane->ShowsHorizontalBar() ? barHeight : 0);
    int footersBottom = footersTop;
    if (footers)
        footersBottom = place(m_footers, footersTop);
    // Empty or inverted when the footers reach the bottom; Paint tests for that before filling.
    m_free = RECT{inner.left, footersBottom, inner.right,
                  inner.bottom - (m_pane && m_pane->ShowsHorizontalBar() ? barHeight : 0)};
}

void CFVScreenLayout::Paint(HDC dc) {
    const COLORREF back = TranslatedColor(m_backColor);
    // The report's font is in effect for everything painted below, until a section selects its
    // own.
    CFVOleFontSelector font(dc, m_font, false);
    if (m_grid.ShowHeader())
        for (auto& section : m_headers)
            section->Paint(m_grid, dc, nullptr);
    const RECT gaps = m_grid.Gaps();
    const int barWidth = m_pane && m_pane->ShowsVerticalBar() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int barHeight =
        m_pane && m_pane->ShowsHorizontalBar() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    if (m_pane) {
        m_pane->Paint(dc);
        if (barWidth) {
            // The strip of the vertical bar, where the bar does not cover it.
            const RECT strip{m_inner.right + gaps.right - barWidth, m_inner.top - gaps.top,
                             m_inner.right + gaps.right, m_inner.bottom + gaps.bottom};
            FillRectWith(dc, strip, GetSysColor(COLOR_3DLIGHT));
        }
    }
    if (m_grid.ShowFooter())
        for (auto& section : m_footers)
            section->Paint(m_grid, dc, nullptr);
    // The gap ring around the report, and the room below the footers.
    const RECT inside{m_inner.left, m_inner.top, m_inner.right - barWidth,
                      m_inner.bottom - barHeight};
    const RECT outside{m_inner.left - gaps.left, m_inner.top - gaps.top,
                       m_inner.right + gaps.right - barWidth,
                       m_inner.bottom + gaps.bottom - barHeight};
    // Without gaps the two rectangles are equal and there is no ring to fill.
    if (!EqualRect(&inside, &outside)) {
        HRGN ring = CreateRectRgnIndirect(&outside);
        HRGN hole = CreateRectRgnIndirect(&inside);
        // Cutting the inside out keeps the fill off the sections and the pane, which are already
        // painted.
        CombineRgn(ring, ring, hole, RGN_DIFF);
        FVReuse::CFVGdiHandle brush(CreateSolidBrush(back));
        FillRgn(dc, ring, static_cast<HBRUSH>(brush.Get()));
        // The regions are plain handles and are deleted by hand, unlike the brush.
        DeleteObject(hole);
        DeleteObject(ring);
    }
    if (!IsRectEmpty(&m_free))
        FillRectWith(dc, m_free, back);
}

// Finds header and footer sections only; a point in the pane gives null. Hidden ones are skipped
// because they still hold the rectangles of an earlier layout.
CFVScreenSection* CFVScreenLayout::SectionAt(POINT point) const {
    if (m_grid.ShowHeader())
        for (const auto& section : m_headers)
            if (PtInRect(&section->Rect(), point))
                return section.get();
    if (m_grid.ShowFooter())
        for (const auto& section : m_footers)
            if (PtInRect(&section->Rect(), point))
                return section.get();
    return nullptr;
}

// ---- The grid ----

CFVScreenGrid::CFVScreenGrid(CFVScreenOwner* owner, HWND window, HDC measureDC)
    : m_owner(owner), m_window(window), m_measureDC(measureDC) {}

CFVScreenGrid::~CFVScreenGrid() {
    // Keeps the report's data from staying prepared when the owner never called Stop.
    Stop();
}

void CFVScreenGrid::SetReport(IFolvoReport* report) {
    // To be called only while stopped: Stop unprepares whichever report is set at that time, so a
    // swap in between would leave the first one prepared.
    m_report = report;
    m_reportObject = ImplementationOf<CFolvoReport>(report);
}

void CFVScreenGrid::Start() {
    // A second Start does nothing, so each PrepareData is matched by one UnprepareData.
    if (!m_reportObject || m_layout)
        return;
    m_reportObject->PrepareData();
    m_layout = std::make_unique<CFVScreenLayout>(*this, m_report);
    m_layout->Build();
    LayOut();
}

void CFVScreenGrid::Stop() {
    if (!m_layout)
        return;
    // The layout goes while the data is still prepared; its destructor also stops the nested grids
    // of the sub-reports.
    m_layout.reset();
    if (m_reportObject)
        m_reportObject->UnprepareData();
}

// Only stores the rectangle; nothing moves until LayOut is called.
void CFVScreenGrid::SetInnerRect(const RECT& inner) {
    m_inner = inner;
}

void CFVScreenGrid::LayOut() {
    if (m_layout)
        m_layout->LayOut(m_inner);
}

void CFVScreenGrid::Paint(HDC dc) {
    if (!m_layout)
        return;
    m_clips.clear();
    // GetClipRgn fills a region that must already exist, and returns 1 only when the context has a
    // clip. Otherwise the handle is dropped, and the null left in m_paintClip makes SelectClipRgn
    // remove the clipping instead.
    HRGN paintClip = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, paintClip) != 1) {
        DeleteObject(paintClip);
        paintClip = nullptr;
    }
    // A nested grid (a sub-report) paints within the clip of its item.
    HRGN outerClip = std::exchange(m_paintClip, paintClip);
    // Screen-view mode holds only during the paint. Failures are caught below, so the way back to
    // idle and the clip's restoring are always reached.
    if (m_reportObject)
        m_reportObject->SetDisplayMode(fvrdmScreenView);
    // A failure while painting ends the paint; the screen shows what was painted.
    try {
        m_layout->Paint(dc);
    } catch (...) {
    }
    // A failed paint can leave clips pushed. With the stack emptied, the next call puts back the
    // clip the context came with.
    m_clips.clear();
    SelectClipStackTop(dc);
    if (m_reportObject)
        m_reportObject->SetDisplayMode(fvrdmIdle);
    // Only after SelectClipStackTop, which still needs this paint's region. The region can then be
    // deleted, as SelectClipRgn works with a copy.
    m_paintClip = outerClip;
    if (paintClip)
        DeleteObject(paintClip);
}

bool CFVScreenGrid::ShowHeader() const {
    // A grid without an owner, as for a sub-report, shows its headers, and likewise its footers.
    return !m_owner || m_owner->ShowHeader();
}

bool CFVScreenGrid::ShowFooter() const {
    return !m_owner || m_owner->ShowFooter();
}

RECT CFVScreenGrid::Gaps() const {
    return m_owner ? m_owner->Gaps() : RECT{0, 0, 0, 0};
}

bool CFVScreenGrid::HasBorder() const {
    return m_owner && m_owner->HasBorder();
}

void CFVScreenGrid::PushClip(HDC dc, const RECT& rect) {
    // Each entry is already cut to those beneath it, so comparing with the top is enough: (0, 0,
    // 100, 100) and (50, 50, 200, 80) give (50, 50, 100, 80). Without overlap the entry is empty
    // and nothing is drawn, but it is still pushed so that PopClip stays matched.
    RECT clip = rect;
    if (!m_clips.empty())
        IntersectRect(&clip, &m_clips.back(), &rect);
    m_clips.push_back(clip);
    SelectClipStackTop(dc);
}

void CFVScreenGrid::PopClip(HDC dc) {
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    SelectClipStackTop(dc);
}

void CFVScreenGrid::SelectClipStackTop(HDC dc) const {
    // A region selected into a window's context is in device units and would replace the part
    // of the window being painted; the rectangle is intersected with that part instead.
    SelectClipRgn(dc, m_paintClip);
    // With an empty stack the clip that Paint found stays in effect.
    if (m_clips.empty())
        return;
    const RECT& top = m_clips.back();
    // Takes logical coordinates, like the layout's rectangles, so the clip follows the context's
    // origin.
    IntersectClipRect(dc, top.left, top.top, top.right, top.bottom);
}

} // namespace fvegn
