/*
 * Moves the settings of shape, picture, rich text, sub report and line boxes between engine
 * objects and the designer's members, and draws them on the design surface. Each Load and SaveTo
 * runs the base control's version first and then handles the box's own properties. A line has no
 * stored end points: they are worked out from the box rectangle and two direction flags, and every
 * move of an end is turned back into that form. Dragging, tracking and hit testing all read those
 * computed ends, which are relative to the container, and drawing shifts them into window
 * coordinates.
 */
#include "fvdes/model/GraphicBoxes.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/PropertyItems.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/Drawing.h"
#include "reuse/FVException.h"
#include "reuse/RichText.h"

#include "fvegn30/FVControls.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PictureObject.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Cursor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fvdes {

using FVReuse::CFVException;

namespace {

// Turns the data field name stored in an engine box into the report's field object. The getter is
// a parameter so that picture and rich text boxes, whose interfaces differ, can share it. Callers
// set their reference only for a non-null result, so otherwise m_reference keeps what it held.
template <class I, class Getter>
CFVFieldDesign* LoadFieldReference(CFVReportDesign* root, I* box, Getter getter) {
    const CString name = GetEngineText(box, getter);
    // A box without a field has an empty name, and the lookup is also skipped while the report has
    // no detail grid.
    if (name.IsEmpty() || !root || !root->DetailGrid())
        return nullptr;
    return root->FieldByName(name);
}

} // namespace

// Shape box

CString CFVShapeBoxDesign::GetTypeName() const {
    // The name comes from two neighbouring string ids, so the id after IDS_TYPE_SHAPEBOX belongs
    // to this type as well. The other boxes follow the same pattern.
    return LoadTypeName(IDS_TYPE_SHAPEBOX, IDS_TYPE_SHAPEBOX + 1);
}

// Each read passes the member's present value as the fallback, so the defaults set before loading
// are the ones that apply. The casts are needed because the members hold plain numbers while the
// getters use enum types.
void CFVShapeBoxDesign::Load(IFVObject* object, int flags) {
    CFVControlDesign::Load(object, flags);
    CComPtr<IFVShapeBox> box = QueryEngine<IFVShapeBox>(object);
    m_shapeType =
        GetEngineValue(box.p, &IFVShapeBox::get_ShapeType, static_cast<FVShapeType>(m_shapeType));
    m_penColor = GetEngineValue(box.p, &IFVShapeBox::get_PenColor, m_penColor);
    m_penStyle =
        GetEngineValue(box.p, &IFVShapeBox::get_PenStyle, static_cast<FVPenStyle>(m_penStyle));
    m_penWidth = GetEngineValue(box.p, &IFVShapeBox::get_PenWidth, m_penWidth);
    m_fillColor = GetEngineValue(box.p, &IFVShapeBox::get_FillColor, m_fillColor);
    m_fillStyle =
        GetEngineValue(box.p, &IFVShapeBox::get_FillStyle, static_cast<FVBackStyle>(m_fillStyle));
    m_lineType =
        GetEngineValue(box.p, &IFVShapeBox::get_LineType, static_cast<FVLineType>(m_lineType));
    m_cornerDx = GetEngineValue(box.p, &IFVShapeBox::get_CornerDx, m_cornerDx);
    m_cornerDy = GetEngineValue(box.p, &IFVShapeBox::get_CornerDy, m_cornerDy);
}

void CFVShapeBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVControlDesign::SaveTo(object, flags);
    CComPtr<IFVShapeBox> box = QueryEngine<IFVShapeBox>(object);
    // An object that is not a shape box stops the save with an exception. By then the base class
    // has already written the common properties to it.
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    box->put_ShapeType(static_cast<FVShapeType>(m_shapeType));
    box->put_PenColor(m_penColor);
    box->put_PenStyle(static_cast<FVPenStyle>(m_penStyle));
    box->put_PenWidth(m_penWidth);
    box->put_FillColor(m_fillColor);
    box->put_FillStyle(static_cast<FVBackStyle>(m_fillStyle));
    box->put_LineType(static_cast<FVLineType>(m_lineType));
    box->put_CornerDx(m_cornerDx);
    box->put_CornerDy(m_cornerDy);
}

void CFVShapeBoxDesign::PaintContent(HDC dc, const RECT& content) {
    FVReuse::ShapeBoxDrawInfo info;
    info.dc = dc;
    info.rect = content;
    info.shape = m_shapeType;
    info.penColor = TranslateColor(m_penColor);
    info.penStyle = m_penStyle;
    info.penWidth = m_penWidth;
    info.fillColor = TranslateColor(m_fillColor);
    info.fillStyle = m_fillStyle;
    info.lineType = m_lineType;
    // The drawing record holds corner sizes as 16-bit values, so only the low 16 bits of each size
    // reach it.
    info.cornerWidth = static_cast<WORD>(m_cornerDx);
    info.cornerHeight = static_cast<WORD>(m_cornerDy);
    // A box outside a report has no screen resolution to pass on, so the record keeps its own
    // initial values.
    if (const CFVReportDesign* root = Root()) {
        info.resolutionX = static_cast<WORD>(root->ScreenDpiX());
        info.resolutionY = static_cast<WORD>(root->ScreenDpiY());
    }
    FVReuse::DrawShapeBox(info);
}

// Picture box

CString CFVPictureBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_PICTUREBOX, IDS_TYPE_PICTUREBOX + 1);
}

void CFVPictureBoxDesign::Load(IFVObject* object, int flags) {
    CFVControlDesign::Load(object, flags);
    CComPtr<IFVPictureBox> box = QueryEngine<IFVPictureBox>(object);
    m_alignment = GetEngineValue(box.p, &IFVPictureBox::get_Alignment,
                                 static_cast<FVPictureAlignment>(m_alignment));
    m_sizeMode = GetEngineValue(box.p, &IFVPictureBox::get_SizeMode,
                                static_cast<FVPictureSizeMode>(m_sizeMode));
    // The base Load has to come first, and the report must be reachable through Root(), or the
    // name cannot be resolved to a field.
    if (CFVFieldDesign* field = LoadFieldReference(Root(), box.p, &IFVPictureBox::get_DataField))
        m_reference.Set(field);
    m_picture = GetEngineChild<IPicture>(box.p, &IFVPictureBox::get_Picture);
}

void CFVPictureBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVControlDesign::SaveTo(object, flags);
    CComPtr<IFVPictureBox> box = QueryEngine<IFVPictureBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    box->put_Alignment(static_cast<FVPictureAlignment>(m_alignment));
    box->put_SizeMode(static_cast<FVPictureSizeMode>(m_sizeMode));
    // The field is saved by its name, taken from the linked reference at this moment, and not as
    // the text that was loaded.
    PutEngineText(box.p, &IFVPictureBox::put_DataField, m_reference.Name());
    box->put_Picture(m_picture);
}

void CFVPictureBoxDesign::PaintContent(HDC dc, const RECT& content) {
    FVReuse::DrawPicture(m_picture, m_alignment, m_sizeMode, dc, content,
                         TranslateColor(m_backColor), m_backStyle, nullptr);
}

// StoreProperty is given the change kind and reports whether a repaint is needed, so the setter
// does no comparing or undo work itself. The other simple setters work the same way.
void CFVPictureBoxDesign::PutAlignment(LONG value, int changeKind) {
    if (StoreProperty(m_alignment, value, changeKind))
        Invalidate();
}

void CFVPictureBoxDesign::PutSizeMode(LONG value, int changeKind) {
    if (StoreProperty(m_sizeMode, value, changeKind))
        Invalidate();
}

void CFVPictureBoxDesign::PutPicture(IPicture* picture, int changeKind) {
    // The same picture object, not an equal picture.
    if (picture == m_picture.p)
        return;
    // The undo record has to be taken while m_picture still holds the old picture. This setter
    // records it directly because it compares object identity instead of going through
    // StoreProperty.
    RecordPropertyUndo(changeKind);
    m_picture = picture;
    Invalidate();
}

// Rich text box and sub report

void CFVGrowingBoxDesign::PutCanGrow(SHORT value, int changeKind) {
    // No repaint is requested, since the painting code here does not read the grow and shrink
    // flags.
    StoreProperty(m_canGrow, value, changeKind);
}

void CFVGrowingBoxDesign::PutCanShrink(SHORT value, int changeKind) {
    StoreProperty(m_canShrink, value, changeKind);
}

CString CFVRichTextBoxDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_RICHTEXTBOX, IDS_TYPE_RICHTEXTBOX + 1);
}

void CFVRichTextBoxDesign::Load(IFVObject* object, int flags) {
    CFVControlDesign::Load(object, flags);
    CComPtr<IFVRichTextBox> box = QueryEngine<IFVRichTextBox>(object);
    // Any non-zero engine value becomes exactly TRUE, so later comparisons with the stored flag
    // see just 0 or 1. A rich text box falls back to not growing, while a sub report falls back to
    // growing.
    m_canGrow = GetEngineValue(box.p, &IFVRichTextBox::get_CanGrow, BOOL(FALSE)) ? TRUE : FALSE;
    m_canShrink = GetEngineValue(box.p, &IFVRichTextBox::get_CanShrink, BOOL(FALSE)) ? TRUE : FALSE;
    if (CFVFieldDesign* field = LoadFieldReference(Root(), box.p, &IFVRichTextBox::get_DataField))
        m_reference.Set(field);
    m_rtf = GetEngineText(box.p, &IFVRichTextBox::get_RTF);
}

void CFVRichTextBoxDesign::SaveTo(IFVObject* object, int flags) {
    CFVControlDesign::SaveTo(object, flags);
    CComPtr<IFVRichTextBox> box = QueryEngine<IFVRichTextBox>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    box->put_CanGrow(m_canGrow);
    box->put_CanShrink(m_canShrink);
    PutEngineText(box.p, &IFVRichTextBox::put_DataField, m_reference.Name());
    PutEngineText(box.p, &IFVRichTextBox::put_RTF, m_rtf);
}

void CFVRichTextBoxDesign::PaintContent(HDC dc, const RECT&) {
    if (m_rtf.IsEmpty())
        return;
    // DrawRichText receives no text, so it depends on the text set by this call. The two calls
    // must stay together, with no other rich text set between them.
    FVReuse::SetRichText(m_rtf, m_rtf.GetLength(), FALSE);
    FVReuse::DrawRichText(dc, GetTextRect());
}

void CFVRichTextBoxDesign::PutRtf(const CString& text, int changeKind) {
    if (StoreProperty(m_rtf, text, changeKind))
        Invalidate();
}

CString CFVSubReportDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_SUBREPORT, IDS_TYPE_SUBREPORT + 1);
}

void CFVSubReportDesign::Load(IFVObject* object, int flags) {
    CFVControlDesign::Load(object, flags);
    CComPtr<IFVSubReport> box = QueryEngine<IFVSubReport>(object);
    // The fallback for growing is TRUE here, unlike in the rich text box.
    m_canGrow = GetEngineValue(box.p, &IFVSubReport::get_CanGrow, BOOL(TRUE)) ? TRUE : FALSE;
    m_canShrink = GetEngineValue(box.p, &IFVSubReport::get_CanShrink, BOOL(FALSE)) ? TRUE : FALSE;
}

void CFVSubReportDesign::SaveTo(IFVObject* object, int flags) {
    CFVControlDesign::SaveTo(object, flags);
    CComPtr<IFVSubReport> box = QueryEngine<IFVSubReport>(object);
    if (!box)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    box->put_CanGrow(m_canGrow);
    box->put_CanShrink(m_canShrink);
}

// Line

CString CFVLineDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_LINE, IDS_TYPE_LINE + 1);
}

// With m_xDirection set, the first end is the left edge of the box; otherwise it is the right
// edge, left plus width. Pixels and units are added separately, so neither is rounded through the
// other. With left 40, width 60 and the flag clear, X1 is 100 and X2 is 40.
FVLinePoint CFVLineDesign::X1() const {
    if (m_xDirection)
        return {Left().Pixels(), Left().Units()};
    return {Left().Pixels() + Width().Pixels(), Left().Units() + Width().Units()};
}

FVLinePoint CFVLineDesign::X2() const {
    if (!m_xDirection)
        return {Left().Pixels(), Left().Units()};
    return {Left().Pixels() + Width().Pixels(), Left().Units() + Width().Units()};
}

// The vertical pair works like the horizontal one: m_yDirection set puts the first end at the top
// edge.
FVLinePoint CFVLineDesign::Y1() const {
    if (m_yDirection)
        return {Top().Pixels(), Top().Units()};
    return {Top().Pixels() + Height().Pixels(), Top().Units() + Height().Units()};
}

FVLinePoint CFVLineDesign::Y2() const {
    if (!m_yDirection)
        return {Top().Pixels(), Top().Units()};
    return {Top().Pixels() + Height().Pixels(), Top().Units() + Height().Units()};
}

// Stores two horizontal ends as a left edge, a width and a direction flag. Ends at 100 and 40
// pixels give a clear flag, left 40 and width 60, from which X1() yields 100 again. Ends on the
// same pixel count as running left to right.
void CFVLineDesign::SetHorzEnds(FVLinePoint end1, FVLinePoint end2) {
    m_xDirection = end2.pixels >= end1.pixels ? TRUE : FALSE;
    const FVLinePoint low = m_xDirection ? end1 : end2;
    const FVLinePoint high = m_xDirection ? end2 : end1;
    // The lock covers both assignments, because left and width agree with each other only once
    // both are written. UpdateGeometry runs after it is released.
    ++m_updateLock;
    m_left.Assign(low.pixels, low.units);
    m_width.Assign(high.pixels - low.pixels, high.units - low.units);
    --m_updateLock;
    UpdateGeometry();
}

void CFVLineDesign::SetVertEnds(FVLinePoint end1, FVLinePoint end2) {
    m_yDirection = end2.pixels >= end1.pixels ? TRUE : FALSE;
    const FVLinePoint low = m_yDirection ? end1 : end2;
    const FVLinePoint high = m_yDirection ? end2 : end1;
    ++m_updateLock;
    m_top.Assign(low.pixels, low.units);
    m_height.Assign(high.pixels - low.pixels, high.units - low.units);
    --m_updateLock;
    UpdateGeometry();
}

namespace {

// An end point with a new pixel (or unit) value, kept as the length setters keep a length;
// false when it stays.
bool MovedEnd(FVLinePoint& end, int pixels, const FVSurfaceAxis& axis) {
    // A temporary length does the conversion, so pixels and units of the end are both renewed by
    // the same rules as an ordinary length. If the pixel value comes out the same, the end is left
    // untouched, including its units.
    CFVLength length;
    length.Assign(end.pixels, end.units);
    length.SetPixels(pixels, axis);
    if (length.Pixels() == end.pixels)
        return false;
    end = {length.Pixels(), length.Units()};
    return true;
}

// The same move given in units. It compares units instead of pixels, so a shift smaller than one
// pixel still counts as a change.
bool MovedEnd(FVLinePoint& end, double units, const FVSurfaceAxis& axis) {
    CFVLength length;
    length.Assign(end.pixels, end.units);
    length.SetUnits(units, axis);
    if (length.Units() == end.units)
        return false;
    end = {length.Pixels(), length.Units()};
    return true;
}

} // namespace

// Moves one end and keeps the other in place, even when they cross. With X1 at 10 and X2 at 50,
// moving X1 to 80 gives left 50, width 30 and a clear flag, so X1 reads 80 and X2 still 50.
// Without a report there is no axis to convert with, and nothing happens.
void CFVLineDesign::SetX1Pixels(int pixels) {
    FVLinePoint end = X1();
    if (Root() && MovedEnd(end, pixels, Root()->HorzAxis()))
        SetHorzEnds(end, X2());
}

void CFVLineDesign::SetX2Pixels(int pixels) {
    FVLinePoint end = X2();
    if (Root() && MovedEnd(end, pixels, Root()->HorzAxis()))
        SetHorzEnds(X1(), end);
}

void CFVLineDesign::SetY1Pixels(int pixels) {
    FVLinePoint end = Y1();
    if (Root() && MovedEnd(end, pixels, Root()->VertAxis()))
        SetVertEnds(end, Y2());
}

void CFVLineDesign::SetY2Pixels(int pixels) {
    FVLinePoint end = Y2();
    if (Root() && MovedEnd(end, pixels, Root()->VertAxis()))
        SetVertEnds(Y1(), end);
}

void CFVLineDesign::SetX1Units(double units) {
    FVLinePoint end = X1();
    if (Root() && MovedEnd(end, units, Root()->HorzAxis()))
        SetHorzEnds(end, X2());
}

void CFVLineDesign::SetX2Units(double units) {
    FVLinePoint end = X2();
    if (Root() && MovedEnd(end, units, Root()->HorzAxis()))
        SetHorzEnds(X1(), end);
}

void CFVLineDesign::SetY1Units(double units) {
    FVLinePoint end = Y1();
    if (Root() && MovedEnd(end, units, Root()->VertAxis()))
        SetVertEnds(end, Y2());
}

void CFVLineDesign::SetY2Units(double units) {
    FVLinePoint end = Y2();
    if (Root() && MovedEnd(end, units, Root()->VertAxis()))
        SetVertEnds(Y1(), end);
}

// After linking, the flags are derived again from the pixel ends. A box with a positive width or
// height keeps its flag; one of zero size gets TRUE, the value SetHorzEnds and SetVertEnds also
// choose for equal ends.
void CFVLineDesign::LinkReferences() {
    LinkAll();
    const bool x = X1().pixels <= X2().pixels;
    const bool y = Y1().pixels <= Y2().pixels;
    m_xDirection = x ? TRUE : FALSE;
    m_yDirection = y ? TRUE : FALSE;
}

void CFVLineDesign::Load(IFVObject* object, int flags) {
    CFVControlDesign::Load(object, flags);
    CComPtr<IFVLine> line = QueryEngine<IFVLine>(object);
    m_penColor = GetEngineValue(line.p, &IFVLine::get_PenColor, m_penColor);
    m_penStyle =
        GetEngineValue(line.p, &IFVLine::get_PenStyle, static_cast<FVPenStyle>(m_penStyle));
    m_penWidth = GetEngineValue(line.p, &IFVLine::get_PenWidth, m_penWidth);
    // The engine's end coordinates are used here just to find which end comes first on each axis.
    // They are not stored, as the ends are always computed from the box rectangle.
    const double x1 = GetEngineValue(line.p, &IFVLine::get_X1, 0.0);
    const double x2 = GetEngineValue(line.p, &IFVLine::get_X2, 0.0);
    m_xDirection = x1 <= x2 ? TRUE : FALSE;
    const double y1 = GetEngineValue(line.p, &IFVLine::get_Y1, 0.0);
    const double y2 = GetEngineValue(line.p, &IFVLine::get_Y2, 0.0);
    m_yDirection = y1 <= y2 ? TRUE : FALSE;
}

void CFVLineDesign::SaveTo(IFVObject* object, int flags) {
    CFVControlDesign::SaveTo(object, flags);
    CComPtr<IFVLine> line = QueryEngine<IFVLine>(object);
    if (!line)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    line->put_PenColor(m_penColor);
    line->put_PenStyle(static_cast<FVPenStyle>(m_penStyle));
    line->put_PenWidth(m_penWidth);
    // The ends are written in units and in their original order, so X1 may be greater than X2.
    // That order is what lets Load recover the direction flags.
    line->put_X1(X1().units);
    line->put_X2(X2().units);
    line->put_Y1(Y1().units);
    line->put_Y2(Y2().units);
}

void CFVLineDesign::PutPenColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_penColor, value, changeKind))
        Invalidate();
}

void CFVLineDesign::PutPenStyle(LONG value, int changeKind) {
    if (StoreProperty(m_penStyle, value, changeKind))
        Invalidate();
}

void CFVLineDesign::PutPenWidth(SHORT value, int changeKind) {
    if (StoreProperty(m_penWidth, value, changeKind))
        Invalidate();
}

// Moves the first end to a position in units. If neither coordinate differs, it returns before any
// check or undo record.
void CFVLineDesign::PutPoint1(const FVPointValue& units, int changeKind) {
    if (units.x == X1().units && units.y == Y1().units)
        return;
    std::vector<FVContainedLength> asked;
    // Just the coordinates that differ are put up for checking, each with its property name, new
    // value and present value.
    if (units.x != X1().units)
        asked.push_back({"X1Y1(X1)", units.x, 0, X1().units, FVPageAxis::across});
    if (units.y != Y1().units)
        asked.push_back({"X1Y1(Y1)", units.y, 0, Y1().units, FVPageAxis::down});
    // The check comes before the undo record and the setters, so an exception from it leaves the
    // line and the undo history as they were. One record then covers both coordinates.
    CheckLengthsInContainer(*this, asked);
    RecordPropertyUndo(changeKind);
    SetX1Units(units.x);
    SetY1Units(units.y);
}

void CFVLineDesign::PutPoint2(const FVPointValue& units, int changeKind) {
    if (units.x == X2().units && units.y == Y2().units)
        return;
    std::vector<FVContainedLength> asked;
    if (units.x != X2().units)
        asked.push_back({"X2Y2(X2)", units.x, 0, X2().units, FVPageAxis::across});
    if (units.y != Y2().units)
        asked.push_back({"X2Y2(Y2)", units.y, 0, Y2().units, FVPageAxis::down});
    CheckLengthsInContainer(*this, asked);
    RecordPropertyUndo(changeKind);
    SetX2Units(units.x);
    SetY2Units(units.y);
}

// Centres the handle square around an end, in container coordinates. Handle 0 is the first end and
// handle 1 the second.
RECT CFVLineDesign::HandleRect(int handle) const {
    const int x = handle == 0 ? X1().pixels : X2().pixels;
    const int y = handle == 0 ? Y1().pixels : Y2().pixels;
    return MakeRect(x - kHandleInset, y - kHandleInset, kHandleSize, kHandleSize);
}

void CFVLineDesign::HandleCursor(int) const {
    SetCursor(LoadCursor(nullptr, IDC_CROSS));
}

// The base test comes first because the distance below is measured to an endless line; without it,
// points far beyond the ends would also hit.
bool CFVLineDesign::HitTest(int x, int y) const {
    if (!CFVControlDesign::HitTest(x, y))
        return false;
    const double x1 = X1().pixels;
    const double x2 = X2().pixels;
    const double y1 = Y1().pixels;
    const double y2 = Y2().pixels;
    double distance = 0.0;
    // Vertical and horizontal lines are handled apart, since the slope or its inverse would divide
    // by zero.
    if (x1 == x2) {
        distance = std::fabs(x - x1);
    } else if (y1 == y2) {
        distance = std::fabs(y - y1);
    } else {
        // a is the horizontal and b the vertical gap to the line; they form a right triangle whose
        // height is the distance sought. For a line from (0,0) to (30,40), m is 0.75; the point
        // (15,10) gives a = 7.5, b = 10 and 75 / 12.5 = 6, a miss at the limit of 4.
        const double m = (x1 - x2) / (y1 - y2);
        const double a = std::fabs(x - ((y - y1) * m + x1));
        const double b = std::fabs(y - ((x - x1) / m + y1));
        // A point exactly on the line makes both gaps zero, and the formula would then divide zero
        // by zero.
        distance = (a == 0.0 && b == 0.0) ? 0.0 : a * b / std::sqrt(a * a + b * b);
    }
    return distance <= 4.0;
}

// Gives the rectangle around the line with one end shifted by the raw drag offset, without grid or
// container limits. For (10,10) to (50,30), handle 0 and offset (60,5), the end becomes (70,15)
// and the result is 50, 15, 70, 30. Minimum and maximum keep it upright after the ends cross.
RECT CFVLineDesign::ResizeByHandle(int handle) const {
    const POINT offset = Designer() ? Core().DragOffset() : POINT{0, 0};
    POINT a{X1().pixels, Y1().pixels};
    POINT b{X2().pixels, Y2().pixels};
    POINT& moved = handle == 0 ? a : b;
    moved.x += offset.x;
    moved.y += offset.y;
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT CFVLineDesign::WindowPoint(int x, int y) const {
    const RECT& container = Container()->Rect();
    return POINT{x + container.left, y + container.top};
}

// The caller owns the pen and must delete it after selecting it out of the device context.
HPEN CFVLineDesign::CreateLinePen() const {
    return FVReuse::CreateGeometricPen(m_penWidth, TranslateColor(m_penColor), m_penStyle);
}

// Draws the line as it would look during a drag. When resizing, one end follows the mouse and the
// other stays; when moving, both shift by the same amount.
void CFVLineDesign::DrawTracker(HDC dc, bool resizing, int handle, const RECT& rect) const {
    POINT a = WindowPoint(X1().pixels, Y1().pixels);
    POINT b = WindowPoint(X2().pixels, Y2().pixels);
    if (resizing && Designer()) {
        POINT& moved = handle == 1 ? b : a;
        const POINT end = DraggedEnd(handle);
        moved = WindowPoint(end.x, end.y);
    } else if (!resizing) {
        // Moved whole: the ends take the track rectangle's corners, as the line lies in its box.
        const POINT shift{rect.left - Container()->OffsetToWindow(GetRect()).left,
                          rect.top - Container()->OffsetToWindow(GetRect()).top};
        a.x += shift.x;
        a.y += shift.y;
        b.x += shift.x;
        b.y += shift.y;
    }
    HPEN pen = CreateLinePen();
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    // The old pen goes back first, because GDI does not delete a pen that is still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Works out where a dragged end lands, in container coordinates. Both the tracker and the final
// commit use it, so the line ends up where it was last drawn.
POINT CFVLineDesign::DraggedEnd(int handle) const {
    const POINT offset = Core().DragOffset();
    POINT end = handle == 1 ? POINT{X2().pixels + offset.x, Y2().pixels + offset.y}
                            : POINT{X1().pixels + offset.x, Y1().pixels + offset.y};
    // Snapping precedes the clamp, so a grid point outside the container is pulled back to its
    // edge. If x snaps to 210 in a container 203 wide, the end lands at 203, off the grid.
    if (const CFVReportDesign* root = Root())
        end = POINT{root->SnapToGridX(end.x), root->SnapToGridY(end.y)};
    // The end stays inside the container, as every box does.
    const RECT& container = Container()->Rect();
    // The inner maximum keeps the upper limit from going below zero, as std::clamp requires the
    // limits to be in order.
    end.x = std::clamp<LONG>(end.x, 0, std::max<LONG>(0, container.right - container.left));
    end.y = std::clamp<LONG>(end.y, 0, std::max<LONG>(0, container.bottom - container.top));
    return end;
}

void CFVLineDesign::CommitResize(bool, int handle, const RECT&) {
    if (!Root())
        return;
    // Recorded before the setters run, so that undo returns to the geometry before the drag.
    RecordPropertyUndo(fvckGeometry);
    // The coordinates as plain values: GCC 12 takes the point's fields, read between setters it
    // inlines, for a dangling pointer when optimising.
    const POINT end = DraggedEnd(handle);
    // The target is computed once, before any setter. DraggedEnd adds the drag offset to the
    // present end, so calling it again after a move would apply the offset twice.
    const int x = end.x;
    const int y = end.y;
    if (handle == 1) {
        SetX2Pixels(x);
        SetY2Pixels(y);
    } else {
        SetX1Pixels(x);
        SetY1Pixels(y);
    }
    KeepFarEdgesInUnits(false);
}

// Draws from end to end in window coordinates and ignores the content rectangle, since the ends
// already fix the position.
void CFVLineDesign::PaintContent(HDC dc, const RECT&) {
    HPEN pen = CreateLinePen();
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT a = WindowPoint(X1().pixels, Y1().pixels);
    const POINT b = WindowPoint(X2().pixels, Y2().pixels);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Painting goes straight to the line itself and does not call the base control's Paint.
void CFVLineDesign::Paint(HDC dc, const RECT& r) {
    PaintContent(dc, r);
}

// Marks the ends with squares. The primary selection is filled with the highlight colour and
// framed in the highlight text colour; other selected lines use the two the other way round.
void CFVLineDesign::PaintFocus(HDC dc, const RECT&) {
    // System colour brushes belong to Windows, so they are not deleted here, unlike the pens
    // above.
    HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    HBRUSH highlightText = GetSysColorBrush(COLOR_HIGHLIGHTTEXT);
    const bool primary = SelectionState() == kPrimarySelected;
    for (int i = 0; i < HandleCount(); ++i) {
        const RECT handle = Container()->OffsetToWindow(HandleRect(i));
        FillRect(dc, &handle, primary ? highlight : highlightText);
        FrameRect(dc, &handle, primary ? highlightText : highlight);
    }
}

} // namespace fvdes
