/*
 * Provides what the elements of a report design have in common, along with the measuring and
 * drawing helpers they build on. An element finds its report by climbing to the top of its tree
 * and reaches selection, undo and notifications through the designer, which may be absent. Undo is
 * recorded before a change, and a snapshot is made by saving the element into an object of the
 * proxy report. Lengths keep units and pixels side by side, with an axis converting between them
 * by way of the reference screen. The ruler first works out its range of ticks and then draws only
 * those in the painted part.
 */
#include "fvdes/model/DesignElement.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"
#include "reuse/TextHelpers.h"
#include "reuse/Units.h"

#include "fvegn30/FolvoReport.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fvdes {

using FVReuse::CFVException;

// Class codes are compared by their last decimal digits: a derived code puts further digits in
// front of its base's. For base 12 the modulus becomes 100, so 312 matches (312 % 100 is 12) and
// 321 does not. Base 0 matches every code.
bool IsClassCodeOf(FVDesignClassCode code, FVDesignClassCode base) {
    if (base == 0)
        return true;
    FVDesignClassCode modulus = 1;
    for (FVDesignClassCode rest = base; rest != 0; rest /= 10)
        modulus *= 10;
    return code % modulus == base;
}

bool IsKindOf(FVDesignClassCode code, FVDesignClassCode base) {
    return code == base || IsClassCodeOf(code, base);
}

// Gives the longest run of last digits that both codes share, which is their nearest common base.
// For 5312 and 712 the steps 2 and 12 agree and 312 against 712 does not, so the result is 12.
// Codes that differ in the last digit give 0, the base that matches everything.
FVDesignClassCode CommonClassCode(FVDesignClassCode a, FVDesignClassCode b) {
    FVDesignClassCode common = 0;
    for (FVDesignClassCode modulus = 10; modulus <= 1000000000000000000LL; modulus *= 10) {
        if (a % modulus != b % modulus)
            break;
        common = a % modulus;
        // Both codes have been compared in full, so a larger modulus would find nothing new.
        if (a < modulus && b < modulus)
            break;
    }
    return common;
}

CFVDesignElement::CFVDesignElement(CFVDesignElement* parent, CFVDesigner* designer)
    : m_parent(parent), m_designer(designer) {}

// Takes the element out of the core's subjects and the selection, so that neither keeps a pointer
// to it. The derived parts are already destroyed here, and virtual calls made from this point
// reach only this class's versions.
CFVDesignElement::~CFVDesignElement() {
    if (!m_designer)
        return;
    CFVDesignerCore* core = m_designer->CorePointer();
    if (!core)
        return;
    core->ForgetSubject(this);
    if (core->Selection().Contains(this))
        core->Selection().Deselect(this);
}

// Null when the topmost element is not a report; callers take that as standing outside a report.
CFVReportDesign* CFVDesignElement::Root() const {
    const CFVDesignElement* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return dynamic_cast<CFVReportDesign*>(const_cast<CFVDesignElement*>(top));
}

// Needs a designer: callers check m_designer or Designer() first.
CFVDesignerCore& CFVDesignElement::Core() const {
    return m_designer->Core();
}

bool CFVDesignElement::AsNativeUI() const {
    return m_designer && m_designer->IsNativeUI();
}

void CFVDesignElement::SetDirty() const {
    if (m_designer)
        m_designer->SetDirty();
}

void CFVDesignElement::SetName(const CString& name) {
    if (name != m_name)
        m_name = name;
    // Sent even when the name is unchanged. NotifyRestored depends on this when it calls SetName
    // with the current name to refresh what shows it.
    if (m_designer)
        Core().Notify(NotifyTextChanged, this);
}

CString CFVDesignElement::GetCaption() const {
    const CString name = GetName();
    return name.IsEmpty() ? GetTypeName() : name;
}

bool CFVDesignElement::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsElementNameUnique(name);
}

void CFVDesignElement::RebuildModel() {
    if (m_designer)
        m_designer->RebuildModel();
}

void CFVDesignElement::OnLayoutChanged() {
    if (m_designer)
        Core().Notify(NotifyPropertiesChanged);
}

// Sets the name without the text notification that SetName sends.
void CFVDesignElement::InitializeName(const CString& name) {
    m_name = name;
    OnNameInitialized();
}

void CFVDesignElement::SetSelectionState(int state) {
    if (state == m_selectionState)
        return;
    m_selectionState = state;
    OnSelectionStateChanged();
}

// References are unlinked before Load replaces the data they rest on, and linked again from what
// was loaded.
void CFVDesignElement::Reload(IFVObject* object, int flags) {
    UnlinkReferences();
    Load(object, flags);
    LinkReferences();
}

// Deselects while the element is still whole; after Delete nothing of it is touched.
void CFVDesignElement::Remove() {
    if (m_designer && Core().Selection().Contains(this))
        Core().Selection().Deselect(this);
    Delete();
}

// The deletion applies to the undo owner, which may be another element than this one. Its undo is
// recorded before Remove, while there is still something to record. For columns and title cells no
// delete undo is recorded here.
void CFVDesignElement::DeleteWithUndo() {
    CFVDesignElement* owner = GetUndoOwner();
    const FVObjectPath path = owner->Path();
    if (path.kind != fvpkColumn && path.kind != fvpkTitleCell)
        owner->RecordDeleteUndo();
    owner->Remove();
}

// Must be called before the property changes, since the undo entry is made from the element as it
// stands.
void CFVDesignElement::RecordPropertyUndo(int changeKind) {
    if (!m_designer)
        return;
    Core().UndoHistory().Add(std::make_unique<CFVPropertyUndo>(*this, changeKind));
}

void CFVDesignElement::RecordDeleteUndo() {
    if (!m_designer)
        return;
    Core().UndoHistory().Add(std::make_unique<CFVDeleteUndo>(*this));
}

namespace {

// One hook serves all elements. As a static inside the function it is created on first use,
// whatever the order in which other globals are initialized.
std::function<void(CFVDesignElement&)>& SnapshotHook() {
    static std::function<void(CFVDesignElement&)> hook;
    return hook;
}

} // namespace

void CFVDesignElement::SetSnapshotHook(std::function<void(CFVDesignElement&)> hook) {
    SnapshotHook() = std::move(hook);
}

// The hook runs before any check, so it also sees snapshots that then fail. A missing designer,
// proxy report or engine object ends in the same transfer exception, so a caller never gets empty
// bytes for these.
CFVTransferBytes CFVDesignElement::TakeSnapshot(int flags) {
    if (SnapshotHook())
        SnapshotHook()(*this);
    IFolvoReport* proxy = m_designer ? Core().ProxyReport() : nullptr;
    if (!proxy)
        throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
    CComPtr<IFVObject> object = GetEngineObject();
    if (!object)
        throw CFVException(FVReuse::IDS_FVD_TRANSFER_FAILED);
    Save(object, flags);
    return SaveTransfer(proxy, {object.p});
}

CFVTransferBytes CFVDesignElement::SaveSnapshot() {
    return TakeSnapshot(kWithChildren);
}

CFVTransferBytes CFVDesignElement::SaveShallowSnapshot() {
    return TakeSnapshot(kElementAlone);
}

// Picks the narrowest refresh for what an undo or redo brought back. Kinds without a case of their
// own rebuild the whole model.
void CFVDesignElement::NotifyRestored(int changeKind) {
    switch (changeKind) {
    case fvckGeometry:
        OnGeometryChanged();
        break;
    case fvckContent:
        OnContentChanged();
        break;
    case fvckLayout:
        OnLayoutChanged();
        break;
    case fvckName:
        SetName(GetName());
        break;
    default:
        // The rebuild replaces the whole model, this element with it: nothing of it is used after.
        if (CFVDesigner* designer = m_designer) {
            // The local pointer is used from here on, because m_designer may go with the element.
            designer->RebuildModel();
            designer->Core().Notify(NotifyValuesChanged);
        }
        return;
    }
    if (m_designer)
        Core().Notify(NotifyValuesChanged);
}

// Without a designer AsNativeUI is false, so the English name is loaded.
CString CFVDesignElement::LoadTypeName(UINT englishId, UINT chineseId) const {
    return FVReuse::LoadModuleString(AsNativeUI() ? chineseId : englishId);
}

CString CFVDesignElement::GetNameProperty(const CFVDesignElement& element) {
    return element.GetName();
}

void CFVDesignElement::PutNameProperty(CFVDesignElement& element, const CString& value,
                                       int changeKind) {
    CString name = value;
    FVReuse::Trim(name);
    // Compared before the checks, so confirming an unchanged name, even an empty one, neither
    // throws nor records anything. Both checks come before the undo, so a refused name leaves no
    // undo step behind.
    if (name == element.GetName())
        return;
    if (name.IsEmpty())
        throw CFVException(FVReuse::IDS_FVD_NAME_EMPTY);
    if (!element.IsNameUnique(name))
        throw CFVException(FVReuse::IDS_FVD_NAME_DUPLICATE, name);
    element.RecordPropertyUndo(changeKind);
    element.SetName(name);
}

// FVSurfaceAxis

bool FVSurfaceAxis::AtReference() const {
    // A dpi of zero or less counts as the reference screen, which keeps it out of the divisions
    // below.
    return dpi == FVReuse::kScreenDpi || dpi <= 0;
}

double FVSurfaceAxis::ReferencePixelsPerUnit() const {
    return AtReference() ? pixelsPerUnit : pixelsPerUnit * FVReuse::kScreenDpi / dpi;
}

int FVSurfaceAxis::FromReference(int referencePixels) const {
    return AtReference() ? referencePixels : MulDiv(referencePixels, dpi, FVReuse::kScreenDpi);
}

int FVSurfaceAxis::ToReference(int pixels) const {
    return AtReference() ? pixels : MulDiv(pixels, FVReuse::kScreenDpi, dpi);
}

// Rounds to whole reference pixels first and scales afterwards, so a length falls on the same
// reference pixel at every screen scale. At twice kScreenDpi the results are therefore even
// numbers.
int FVSurfaceAxis::PixelsOf(double units) const {
    return FromReference(FVReuse::LengthToPixels(units, ReferencePixelsPerUnit(), 0.5));
}

double FVSurfaceAxis::UnitsOf(int pixels) const {
    return UnitsForPixels(ToReference(pixels), ReferencePixelsPerUnit());
}

// CFVLength

// Every length of the model passes here: a unit value past the longest length a report holds
// is that longest length, and its pixels follow through the checked conversion.
void CFVLength::SetUnits(double units, const FVSurfaceAxis& axis) {
    units = FVReuse::BoundedLength(units);
    // Pixels are worked out only when the units change; the same units with another axis leave
    // m_pixels as it is.
    if (units == m_units)
        return;
    m_units = units;
    m_pixels = axis.PixelsOf(units);
}

void CFVLength::SetPixels(int pixels, const FVSurfaceAxis& axis) {
    // Without a positive scale the longest length has no size in pixels, so no bound is applied,
    // and UnitsOf then gives 0 units.
    if (axis.pixelsPerUnit > 0) {
        const int most = axis.PixelsOf(FVReuse::kLongestLength);
        pixels = std::clamp(pixels, -most, most);
    }
    // Returning here keeps the exact units: a length entered as units is not replaced by the
    // rounder value its own pixels would give.
    if (pixels == m_pixels)
        return;
    // At twice kScreenDpi, 21 pixels are 11 reference pixels after rounding, and the units of
    // those 11 show at 22, which is what gets stored.
    m_units = axis.UnitsOf(pixels);
    // On a scaled screen the pixels are those the units show at, as a template read shows them.
    m_pixels = axis.AtReference() ? pixels : axis.PixelsOf(m_units);
}

void CFVLength::SetUnits(double units, double pixelsPerUnit) {
    SetUnits(units, FVSurfaceAxis{pixelsPerUnit, FVReuse::kScreenDpi});
}

void CFVLength::SetPixels(int pixels, double pixelsPerUnit) {
    SetPixels(pixels, FVSurfaceAxis{pixelsPerUnit, FVReuse::kScreenDpi});
}

void CFVLength::SetHorzUnits(double units, const CFVReportDesign& report) {
    SetUnits(units, report.HorzAxis());
}

void CFVLength::SetVertUnits(double units, const CFVReportDesign& report) {
    SetUnits(units, report.VertAxis());
}

void CFVLength::SetHorzPixels(int pixels, const CFVReportDesign& report) {
    SetPixels(pixels, report.HorzAxis());
}

void CFVLength::SetVertPixels(int pixels, const CFVReportDesign& report) {
    SetPixels(pixels, report.VertAxis());
}

namespace {

// The value with six significant digits, as stored templates write it.
double SixDigits(double value) {
    // to_chars and from_chars ignore the locale, so the decimal sign is a point everywhere.
    // 29.699999999999996 is written as 29.7 and read back as exactly that.
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    double read = value;
    std::from_chars(text, written.ptr, read);
    return read;
}

// A converted length that differs from a value of six significant digits by no more than the
// conversion's rounding is that value: a length converted to the other unit and back is then
// the length it was, and a report whose unit is changed and changed back writes the same
// template (a paper length of 29.7 cm stays the default, not 29.699999999999996).
double WithoutConversionNoise(double converted) {
    constexpr double kConversionNoise = 1e-12;
    // The tolerance is relative. 29.699999999999996 is within it of 29.7 and becomes 29.7;
    // 1.2345678 differs from 1.23457 by about 0.000002, far more than rounding explains, and
    // stays.
    const double six = SixDigits(converted);
    return std::fabs(six - converted) <= std::fabs(converted) * kConversionNoise ? six : converted;
}

} // namespace

// The physical length is the same in either unit, so the pixels are normally left alone. Only when
// the bound shortens the length do they shrink too: units cut to half halve the pixels.
void CFVLength::ConvertUnits(int oldUnit, int newUnit) {
    const double converted =
        WithoutConversionNoise(FVReuse::ConvertUnitValue(m_units, oldUnit, newUnit));
    m_units = FVReuse::BoundedLength(converted);
    // Past the longest length in the new unit: the longest length, its pixels in proportion.
    if (m_units != converted)
        m_pixels = static_cast<int>(std::lround(m_pixels * (m_units / converted)));
}

double UnitsForPixels(int pixels, double pixelsPerUnit) {
    // Written as a negation so that a NaN scale ends here as well. Zero pixels must not go on, as
    // the logarithm below has no value for 0.
    if (!(pixelsPerUnit > 0) || pixels == 0)
        return 0.0;
    const double exact = pixels / pixelsPerUnit;
    double units = SixDigits(exact);
    // Rounding to six digits can fall just short of the pixel. One pixel at 3 per unit is
    // 0.333333, which gives back 0.999999; the step of 0.000001 makes it 0.333334, which gives
    // 1.000002 and so reaches the pixel again.
    if (std::fabs(units * pixelsPerUnit) < std::abs(pixels)) {
        // One step of the sixth digit away from zero.
        const double step = std::pow(10.0, std::floor(std::log10(std::fabs(units))) - 5);
        // Rounded again, because the sum of two binary fractions need not be a six-digit value;
        // copysign steps downwards for negative lengths.
        units = SixDigits(units + std::copysign(step, exact));
    }
    return units;
}

// CFVRulerScale

namespace {

// A tick index from a position in ticks, truncated, within a range any ruler's ticks fit.
int TickIndex(double ticks) {
    // The limit of 268435456 leaves room in an int for the small amounts callers add. NaN is
    // handled apart, since converting it to int is undefined.
    constexpr double kMostTicks = 1 << 28;
    if (std::isnan(ticks))
        return 0;
    return static_cast<int>(std::clamp(ticks, -kMostTicks, kMostTicks));
}

} // namespace

void CFVRulerScale::Build(double startUnits, double endUnits, double pixelsPerUnit,
                          int ticksPerUnit) {
    m_start = startUnits;
    m_stop = endUnits;
    m_pixelsPerUnit = pixelsPerUnit;
    m_ticksPerUnit = ticksPerUnit;
    // An empty range makes TickOffset return before it divides by m_ticksPerUnit.
    if (ticksPerUnit <= 0) {
        m_first = m_end = 0;
        return;
    }
    // The range runs from m_first up to but not including m_end. From 0 to 10 units with 4 ticks
    // each it is 1 to 41: the tick at the start is left out and tick 40, at the end, is in.
    m_first = TickIndex(startUnits * ticksPerUnit) + 1;
    m_end = TickIndex(endUnits * ticksPerUnit) + 1;
}

// With a start of 0, 4 ticks per unit and 40 pixels per unit, tick 6 lies at 1.5 units and so at
// 60 pixels. A tick outside the range gives 0, the same as the ruler's start.
int CFVRulerScale::TickOffset(int tick) const {
    if (tick < m_first || tick >= m_end)
        return 0;
    const double units = static_cast<double>(tick) / m_ticksPerUnit - m_start;
    return FVReuse::LengthToPixels(units, m_pixelsPerUnit, 0.5);
}

std::pair<int, int> CFVRulerScale::TicksBetween(int fromOffset, int toOffset) const {
    if (m_ticksPerUnit <= 0 || !(m_pixelsPerUnit > 0) || m_first >= m_end)
        return {m_first, m_first};
    // A tick a pixel either side of the range is taken too: offsets are rounded.
    const double first = ((fromOffset - 1.0) / m_pixelsPerUnit + m_start) * m_ticksPerUnit;
    const double last = ((toOffset + 1.0) / m_pixelsPerUnit + m_start) * m_ticksPerUnit;
    // For offsets 0 to 100 on such a ruler with ticks 1 to 40, the ends come to -0.1 and 10.1
    // ticks. These widen to -2 and 13 and clamp to 1 and 13, so ticks 1 to 12 are returned,
    // covering tick 10 at pixel 100. Clamping the end against from keeps the pair in order.
    const int from = std::clamp(TickIndex(std::floor(first)) - 1, m_first, m_end);
    const int to = std::clamp(TickIndex(std::ceil(last)) + 2, from, m_end);
    return {from, to};
}

// Build must have run with the same scale and tick count: tick positions come from the members,
// while the strip's width and the spacing come from the arguments.
void CFVRulerScale::DrawHorizontal(HDC dc, const RECT& rect, double pixelsPerUnit,
                                   int ticksPerUnit) const {
    if (ticksPerUnit <= 0)
        return;
    // The ruler's measures on a 96-dot screen, at the screen's scale.
    const int stripTop = gdi::ScaleForScreen(6);
    const int stripBottom = gdi::ScaleForScreen(18);
    const int tickInset = gdi::ScaleForScreen(4);
    const int longerBy = gdi::ScaleForScreen(2);
    const int width = FVReuse::LengthToPixels(m_stop - m_start, pixelsPerUnit, 0);
    RECT strip{rect.left, rect.top + stripTop,
               SurfacePosition(static_cast<long long>(rect.left) + width), rect.top + stripBottom};
    RECT above{rect.left, rect.top, strip.right, strip.top};
    RECT below{rect.left, strip.bottom, strip.right, rect.top + gdi::ScaleForScreen(24)};
    FillRect(dc, &above, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &strip, GetSysColorBrush(COLOR_WINDOW));
    // Saved so that the clipping and background mode set for the ticks do not reach the caller.
    // The bands above and below are filled before this, as they lie outside the clip.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, strip.left, strip.top, strip.right, strip.bottom);
    SetBkMode(dc, TRANSPARENT);
    // Only the ticks the paint can show are drawn, with a unit's room either side for the
    // numbers centred on theirs: a ruler costs the same however long it is.
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR)
        clip = strip;
    const int spacing = static_cast<int>(pixelsPerUnit / ticksPerUnit);
    // Capped at a million pixels before the cast, so an extreme zoom still fits an int.
    const int room = static_cast<int>(std::min(pixelsPerUnit, 1e6)) + 1;
    const auto [from, to] = TicksBetween(SurfacePosition(static_cast<long long>(clip.left) -
                                                         strip.left - room),
                                         SurfacePosition(static_cast<long long>(clip.right) -
                                                         strip.left + room));
    for (int tick = from; tick < to; ++tick) {
        const int x = strip.left + TickOffset(tick);
        // Multiples of ticksPerUnit fall on whole units and get a number; the others get a line.
        if (tick % ticksPerUnit != 0) {
            int top = strip.top + tickInset;
            int bottom = strip.bottom - tickInset;
            // With 10 ticks per unit, ticks 5 and 15 are drawn longer to mark the half units;
            // below 8 ticks all lines are equal.
            if (ticksPerUnit >= 8 && tick % (ticksPerUnit / 2) == 0) {
                top -= longerBy;
                bottom += longerBy;
            }
            MoveToEx(dc, x, top, nullptr);
            LineTo(dc, x, bottom);
            continue;
        }
        CString number;
        number.Format("%d", tick / ticksPerUnit);
        // One tick spacing either side of x, so the centred number sits over its tick.
        RECT cell{x - spacing, strip.top, x + spacing, strip.bottom};
        DrawText(dc, number, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
}

RECT GetExpandBoxRect(const RECT& rect) {
    // Odd on every screen, so that the sign has a middle row.
    const int side = 2 * gdi::ScaleForScreen(5) + 1;
    const int left = (rect.left + rect.right - side) / 2;
    const int top = (rect.top + rect.bottom - side) / 2;
    return RECT{left, top, left + side, top + side};
}

void DrawExpandBox(HDC dc, const RECT& rect, bool enabled, bool expanded, bool highlighted) {
    const COLORREF color = !enabled      ? GetSysColor(COLOR_GRAYTEXT)
                           : highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                         : GetSysColor(COLOR_WINDOWTEXT);
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rect, brush);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    const int middleY = (rect.top + rect.bottom) / 2;
    const int middleX = (rect.left + rect.right) / 2;
    const int inset = gdi::ScaleForScreen(2);
    // LineTo leaves out its end point, so equal insets give equal gaps on both sides. The
    // horizontal stroke alone is the minus of an expanded node; the vertical one makes it a plus.
    MoveToEx(dc, rect.left + inset, middleY, nullptr);
    LineTo(dc, rect.right - inset, middleY);
    if (!expanded) {
        MoveToEx(dc, middleX, rect.top + inset, nullptr);
        LineTo(dc, middleX, rect.bottom - inset);
    }
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace fvdes
