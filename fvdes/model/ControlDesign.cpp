/*
 * Keeps one report control as an editable box whose lengths live in pixels for the surface and in
 * report units for the engine. Load copies an engine control into the members and SaveTo writes
 * them back; in between, the Put setters record undo and store, and the geometry setters end in
 * UpdateGeometry. That method either aligns the box to a grid column, has the container arrange
 * its boxes, or just repaints. m_updateLock is the shared brake: while it is non-zero, repaints
 * and layout wait, so several edges can change as one step. The reference classes at the top keep
 * a pointer and the target's list of referrers in agreement, so that a deleted column or field
 * never leaves a dangling pointer in a listed box.
 */
#include "fvdes/model/ControlDesign.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/PropertyItems.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/Drawing.h"
#include "reuse/FVException.h"

#include "fvegn30/FVControls.h"
#include "fvegn30/FVEnums.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVSections.h"
#include "fvegn30/FolvoReport.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fvdes {

// References

CFVReferenceTarget::~CFVReferenceTarget() {
    NotifyTargetDeleted();
}

void CFVReferenceTarget::RemoveReferrer(CFVReferrer* referrer) {
    // Removes every entry equal to the referrer and does nothing when there is none, so callers
    // need not check first.
    std::erase(m_referrers, referrer);
}

bool CFVReferenceTarget::HasReferrer(const CFVReferrer* referrer) const {
    return std::find(m_referrers.begin(), m_referrers.end(), referrer) != m_referrers.end();
}

void CFVReferenceTarget::NotifyTargetDeleted() {
    // A referrer clearing its reference leaves the list: work on a copy.
    const std::vector<CFVReferrer*> referrers = m_referrers;
    // Emptied before the calls go out, so a referrer that calls RemoveReferrer from its callback
    // finds nothing left to remove.
    m_referrers.clear();
    for (CFVReferrer* referrer : referrers)
        referrer->OnTargetDeleted(m_self);
}

void CFVReferenceTarget::AddReferrerPaths(std::vector<FVElementPaths>& paths) const {
    // One entry is appended even when nobody refers to the target; its list of referrers is then
    // empty.
    FVElementPaths entry;
    entry.path = m_self->Path();
    for (CFVReferrer* referrer : m_referrers)
        entry.referrers.push_back(referrer->ReferrerElement()->Path());
    paths.push_back(std::move(entry));
}

// Null is a valid target and only releases the old one. Setting the same target again returns at
// once, which keeps the owner from being listed twice. The old list must be left before m_target
// is overwritten, as the pointer is the only way back to it.
template <class T, int Kind> void FVTargetRef<T, Kind>::Set(T* target) {
    if (target == m_target)
        return;
    if (m_target)
        m_target->RemoveReferrer(m_owner);
    m_target = target;
    if (m_target)
        m_target->AddReferrer(m_owner);
}

// A box passes each deletion on to all its references, so the comparison decides which one it
// concerns. Only the pointer is cleared: the target has already emptied its own list.
template <class T, int Kind> void FVTargetRef<T, Kind>::OnTargetDeleted(CFVDesignElement* target) {
    if (target == m_target)
        m_target = nullptr;
}

template <class T, int Kind>
void FVTargetRef<T, Kind>::LinkTarget(CFVDesignElement* target, int kind) {
    // The kind test is what makes the cast below valid. A reference that is already set wins over
    // the offered target. The target must not be null, since it is dereferenced right away.
    if (kind != Kind || m_target)
        return;
    m_target = static_cast<T*>(target);
    m_target->AddReferrer(m_owner);
}

// Joins the list of a target that is still remembered. The HasReferrer test makes repeated calls
// harmless, because AddReferrer is then reached only when the owner is not listed.
template <class T, int Kind> void FVTargetRef<T, Kind>::LinkAll() {
    if (m_target && !m_target->HasReferrer(m_owner))
        m_target->AddReferrer(m_owner);
}

// Forgets the target as well as leaving its list, so LinkAll alone cannot restore the link
// afterwards; that takes Set or LinkTarget.
template <class T, int Kind> void FVTargetRef<T, Kind>::UnlinkAll() {
    if (m_target)
        m_target->RemoveReferrer(m_owner);
    m_target = nullptr;
}

template <class T, int Kind> CString FVTargetRef<T, Kind>::Name() const {
    return m_target ? m_target->GetName() : CString();
}

// The member bodies live in this source file, so other files can link only against the kinds
// instantiated here. A new alias of FVTargetRef needs its own line.
template class FVTargetRef<CFVFieldDesign, fvpkField>;
template class FVTargetRef<CFVColumnDesign, fvpkColumn>;
template class FVTargetRef<CFVParameterDesign, fvpkParameter>;

// Handles

RECT ApplyHandleRule(const RECT& rect, int handle, int dx, int dy) {
    // Handles are numbered row by row from the top left: 0 to 2 along the top, 3 and 4 at the
    // sides, 5 to 7 along the bottom. A dragged edge stops at the opposite one instead of crossing
    // it: with left 10, right 50 and dx 60, handle 3 gives left = min(50, 70) = 50, an empty but
    // not inverted rectangle.
    RECT r = rect;
    auto moveLeft = [&] { r.left = std::min(r.right, r.left + dx); };
    auto moveTop = [&] { r.top = std::min(r.bottom, r.top + dy); };
    auto moveRight = [&] { r.right = std::max(r.left, r.right + dx); };
    auto moveBottom = [&] { r.bottom = std::max(r.top, r.bottom + dy); };
    switch (handle) {
    case 0:
        moveLeft();
        moveTop();
        break;
    case 1:
        moveTop();
        break;
    case 2:
        moveRight();
        moveTop();
        break;
    case 3:
        moveLeft();
        break;
    case 4:
        moveRight();
        break;
    case 5:
        moveLeft();
        moveBottom();
        break;
    case 6:
        moveBottom();
        break;
    case 7:
        moveRight();
        moveBottom();
        break;
    // An unknown handle returns the rectangle unchanged.
    default:
        break;
    }
    return r;
}

// The box

CFVControlDesign::CFVControlDesign(CFVControlsDesign* container, int controlType)
    : CFVDesignElement(container, container->Designer()), m_backColor(container->BackColor()),
      m_controlType(controlType) {}

CFVControlDesign::~CFVControlDesign() {
    // A destructor reaches only this class's version of a virtual method, which the qualified call
    // makes plain. CFVReferringBox therefore unlinks its additional reference in its own
    // destructor.
    CFVControlDesign::UnlinkAll();
}

CComPtr<IFVObject> CFVControlDesign::GetEngineObject() {
    // Asks the core's proxy report for a new report header section and that section for a control
    // of this box's type. Null comes back when there is no designer or when a step fails, so
    // callers must test the result.
    IFolvoReport* proxy = Designer() ? Core().ProxyReport() : nullptr;
    CComPtr<IFVSections> sections = GetEngineChild<IFVSections>(proxy, &IFolvoReport::get_Sections);
    CComPtr<IFVSection> section;
    if (!sections || FAILED(sections->Add(fvstReportHeader, &section)) || !section)
        return nullptr;
    CComPtr<IFVControls> controls =
        GetEngineChild<IFVControls>(section.p, &IFVSection::get_Controls);
    CComPtr<IFVControl> control;
    if (!controls || FAILED(controls->Add(static_cast<FVControlType>(m_controlType), &control)))
        return nullptr;
    return CComPtr<IFVObject>(control.p);
}

void CFVControlDesign::GetPath(FVObjectPath& path) const {
    // The container fills the path first; the control type is written afterwards so that it stands
    // whatever the container put there.
    Container()->FillBoxPath(this, path);
    path.controlType = static_cast<int16_t>(m_controlType);
}

void CFVControlDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectControl(this, add);
}

void CFVControlDesign::RebuildModel() {
    Invalidate();
    if (Designer())
        Core().Notify(NotifyChildrenChanged, Container()->GetNotifyOwner());
}

void CFVControlDesign::Delete() {
    Container()->RemoveControl(this);
}

void CFVControlDesign::OnTargetDeleted(CFVDesignElement* target) {
    m_alignColumn.OnTargetDeleted(target);
}

void CFVControlDesign::LinkTarget(CFVDesignElement* target, int targetKind) {
    m_alignColumn.LinkTarget(target, targetKind);
}

void CFVControlDesign::LinkAll() {
    m_alignColumn.LinkAll();
}

void CFVControlDesign::UnlinkAll() {
    m_alignColumn.UnlinkAll();
}

// Geometry

RECT CFVControlDesign::GetRect() const {
    return MakeRect(m_left.Pixels(), m_top.Pixels(), m_width.Pixels(), m_height.Pixels());
}

// The border bits are 1 left, 2 top, 4 right and 8 bottom, the same as in Paint, and only sides
// that have a border are inset. With width 2 and styles 5, (0, 0, 100, 20) becomes (2, 0, 98, 20).
RECT CFVControlDesign::ContentRectOf(const RECT& r) const {
    RECT content = r;
    if (m_borderStyles & 1)
        content.left += m_borderWidth;
    if (m_borderStyles & 2)
        content.top += m_borderWidth;
    if (m_borderStyles & 4)
        content.right -= m_borderWidth;
    if (m_borderStyles & 8)
        content.bottom -= m_borderWidth;
    return content;
}

// Unlike GetRect, this is in band-window coordinates, and so are the text and invalid rectangles.
RECT CFVControlDesign::GetContentRect() const {
    return ContentRectOf(Container()->OffsetToWindow(GetRect()));
}

RECT CFVControlDesign::GetTextRect() const {
    RECT text = GetContentRect();
    text.left += 2;
    text.top += 1;
    text.right -= 1;
    text.bottom -= 1;
    return text;
}

// Handles and focus frame reach outside the box by handle size less inset, 7 - 3 = 4 pixels at 96
// dots per inch. Growing by the full handle size covers them, so no traces stay behind when the
// box is deselected.
RECT CFVControlDesign::GetInvalidRect() const {
    RECT rect = Container()->OffsetToWindow(GetRect());
    InflateRect(&rect, kHandleSize, kHandleSize);
    return rect;
}

// Writing the pixel value a length already has leaves its units alone, so a finer unit value is
// not lost to a pixel rounding. Without a report root there is no scale to convert with, and the
// call is ignored.
void CFVControlDesign::SetEdgePixels(CFVLength& length, bool horz, int pixels) {
    if (pixels == length.Pixels() || !Root())
        return;
    if (horz)
        length.SetHorzPixels(pixels, *Root());
    else
        length.SetVertPixels(pixels, *Root());
    UpdateGeometry();
}

// Compared in units, so a change too small to show in pixels is still stored and laid out.
void CFVControlDesign::SetEdgeUnits(CFVLength& length, bool horz, double units) {
    if (units == length.Units() || !Root())
        return;
    if (horz)
        length.SetHorzUnits(units, *Root());
    else
        length.SetVertUnits(units, *Root());
    UpdateGeometry();
}

void CFVControlDesign::SetLeftPixels(int pixels) {
    SetEdgePixels(m_left, true, pixels);
}
void CFVControlDesign::SetTopPixels(int pixels) {
    SetEdgePixels(m_top, false, pixels);
}
void CFVControlDesign::SetWidthPixels(int pixels) {
    SetEdgePixels(m_width, true, pixels);
}
void CFVControlDesign::SetHeightPixels(int pixels) {
    SetEdgePixels(m_height, false, pixels);
}
void CFVControlDesign::SetLeftUnits(double units) {
    SetEdgeUnits(m_left, true, units);
}
void CFVControlDesign::SetTopUnits(double units) {
    SetEdgeUnits(m_top, false, units);
}
void CFVControlDesign::SetWidthUnits(double units) {
    SetEdgeUnits(m_width, true, units);
}
void CFVControlDesign::SetHeightUnits(double units) {
    SetEdgeUnits(m_height, false, units);
}

void CFVControlDesign::SetBoundsPixels(int left, int top, int width, int height) {
    // Each of the four setters would lay the box out with some edges new and others old. The lock
    // holds them back, and a single update follows. It is a counter, so this may run inside
    // another locked section, whose owner then does the final update.
    ++m_updateLock;
    SetLeftPixels(left);
    SetTopPixels(top);
    SetWidthPixels(width);
    SetHeightPixels(height);
    --m_updateLock;
    UpdateGeometry();
}

namespace {

// One axis of a rectangle, [low, high), kept within [0, extent).
void KeepSpanInside(LONG& low, LONG& high, int extent, bool moved) {
    // A sized span is cut: with extent 100, -5..120 becomes 0..100. The low end is settled first
    // and then bounds the high end, so a span wholly outside, such as 130..150, collapses to
    // 100..100. The inner max calls keep the bounds of clamp in order, which it requires.
    if (!moved) {
        low = std::clamp<LONG>(low, 0, std::max(extent, 0));
        high = std::clamp<LONG>(high, low, std::max<LONG>(extent, low));
        return;
    }
    // With extent 100, 90..120 needs -20 and becomes 70..100, and -5..20 needs +5 and becomes
    // 0..25. For a span longer than the extent the low end wins: 10..150 would need -50 but gets
    // only -10, ending as 0..140.
    const LONG shift = std::max<LONG>(std::min<LONG>(0, extent - high), -low);
    low += shift;
    high += shift;
}

} // namespace

RECT CFVControlDesign::KeptInContainer(const RECT& rect, bool moved) const {
    const RECT& container = Container()->Rect();
    RECT kept = rect;
    KeepSpanInside(kept.left, kept.right, container.right - container.left, moved);
    KeepSpanInside(kept.top, kept.bottom, container.bottom - container.top, moved);
    return kept;
}

void CFVControlDesign::KeepFarEdgesInUnits(bool moved) {
    KeepFarEdgesInUnits(moved, moved);
}

void CFVControlDesign::KeepFarEdgesInUnits(bool movedAcross, bool movedDown) {
    const FVUnitExtent extent = Container()->ExtentInUnits();
    const RECT& container = Container()->Rect();
    const RECT rect = GetRect();
    using Setter = void (CFVControlDesign::*)(double);
    // One axis: the box ends on the container's edge in pixels or past it in units, and its end
    // in units lies off the edge by more than a rounding.
    const auto keep = [&](bool moved, const CFVLength& position, const CFVLength& size, LONG end,
                          LONG containerEnd, double edge, Setter setPosition, Setter setSize) {
        // Measured in units because the two lengths round to pixels separately, so their pixel sum
        // can touch the edge while the units miss it.
        const double units = position.Units() + size.Units();
        if (end < containerEnd && units <= edge)
            return;
        // The tolerance is relative to the edge but never below 1e-9. It stops floating-point
        // noise from causing another write and another layout.
        if (std::fabs(units - edge) <= std::max(std::fabs(edge), 1.0) * 1e-9)
            return;
        // With an edge at 10.0 and a box of width 4.02 at 6.0, moving gives left 5.98 and sizing
        // gives width 4.0. The max keeps an oversized or outlying box from getting a negative
        // length.
        if (moved)
            (this->*setPosition)(std::max(0.0, edge - size.Units()));
        else
            (this->*setSize)(std::max(0.0, edge - position.Units()));
    };
    keep(movedAcross, m_left, m_width, rect.right, container.right - container.left, extent.width,
         &CFVControlDesign::SetLeftUnits, &CFVControlDesign::SetWidthUnits);
    keep(movedDown, m_top, m_height, rect.bottom, container.bottom - container.top, extent.height,
         &CFVControlDesign::SetTopUnits, &CFVControlDesign::SetHeightUnits);
}

void CFVControlDesign::PlaceInContainer() {
    // Two passes: the first shifts the box in whole, the second cuts what still sticks out. In a
    // container 100 pixels wide, 90..120 becomes 70..100 and is not cut, while 10..150 becomes
    // 0..140 and is then cut to 0..100.
    const RECT rect = GetRect();
    const RECT moved = KeptInContainer(rect, true);
    const RECT kept = KeptInContainer(moved, false);
    const FVUnitExtent extent = Container()->ExtentInUnits();
    const auto past = [](double end, double edge) {
        return end > edge + std::max(std::fabs(edge), 1.0) * 1e-9;
    };
    // A box that already fits in both pixels and units is left untouched, because SetRect would
    // replace its changed lengths by values taken from whole pixels. The unit test is needed too,
    // as a box may fit in pixels and still end past the edge in units.
    if (EqualRect(&rect, &kept) && !past(m_left.Units() + m_width.Units(), extent.width) &&
        !past(m_top.Units() + m_height.Units(), extent.height))
        return;
    SetRect(kept);
    // On each axis, equal spans mean the second pass cut nothing, so the position absorbs the
    // remaining difference in units; where it did cut, the size does.
    KeepFarEdgesInUnits(moved.left == kept.left && moved.right == kept.right,
                        moved.top == kept.top && moved.bottom == kept.bottom);
}

void CFVControlDesign::SetDock(int dock) {
    if (dock == m_dock)
        return;
    m_dock = dock;
    // Each change of dock puts the box last in its container, undocking included. PutDock
    // therefore has to read the old index before it calls here.
    Container()->MoveControl(this, Container()->GetControlCount() - 1);
    UpdateGeometry();
}

void CFVControlDesign::ConvertUnits(int oldUnit, int newUnit) {
    m_left.ConvertUnits(oldUnit, newUnit);
    m_top.ConvertUnits(oldUnit, newUnit);
    m_width.ConvertUnits(oldUnit, newUnit);
    m_height.ConvertUnits(oldUnit, newUnit);
}

void CFVControlDesign::Invalidate() {
    if (m_updateLock)
        return;
    Container()->InvalidateArea(GetInvalidRect());
}

void CFVControlDesign::UpdateGeometry() {
    if (m_updateLock)
        return;
    // Column alignment comes before anchor, centre and dock; an aligned box is not arranged at
    // all, and Arrange skips it as well.
    if (AlignColumn()) {
        AlignToColumn();
        return;
    }
    // New boxes take this path too, since m_anchor starts at 3. The core may postpone the work, in
    // which case nothing is arranged here.
    if (IsArranged()) {
        if (Designer() && Core().DeferArrangement(*Container(), *this))
            return;
        // Arranging at zero growth can override the edge that was just set, for instance on a
        // docked box. Comparing before and after tells listeners of the new values only when the
        // box really moved.
        const RECT before = GetRect();
        Container()->ArrangeBoxes(0, 0);
        const RECT after = GetRect();
        if (!EqualRect(&before, &after) && Designer())
            Core().Notify(NotifyValuesChanged);
        return;
    }
    // The box's former rectangle is no longer known at this point, so the whole container is
    // repainted to clear the old place along with the new one.
    Container()->Invalidate();
}

void CFVControlDesign::AlignToColumn() {
    Container()->Invalidate();
    const CFVColumnDesign* column = AlignColumn();
    if (!column || !Root())
        return;
    const int columnLeft = column->GetLeftOffset();
    const int columnWidth = column->Width().Pixels();
    // For a column at 100 with width 80 and a box 30 wide, side 4 lines up the right edges at left
    // 150, side 5 takes left 100 and width 80, and other values only set left to 100. Top and
    // height stay as they are.
    int left = columnLeft;
    if (m_alignColumnSide == 4)
        left = columnLeft + columnWidth - m_width.Pixels();
    // The lengths are written directly rather than through SetLeftPixels, whose UpdateGeometry
    // would lead back here when unlocked.
    ++m_updateLock;
    m_left.SetHorzPixels(left, *Root());
    if (m_alignColumnSide == 5)
        m_width.SetHorzPixels(columnWidth, *Root());
    --m_updateLock;
    Container()->Invalidate();
}

void CFVControlDesign::Arrange(RECT& freeArea, const FVContainerGrowth& growth) {
    if (AlignColumn())
        return;
    // The units are read before SetRect, which derives them anew from whole pixels;
    // FollowGrowthInUnits needs the exact earlier values.
    const double left = m_left.Units();
    const double top = m_top.Units();
    const double width = m_width.Units();
    const double height = m_height.Units();
    RECT r = GetRect();
    // Dock, anchor and centre run in this order, each on the result of the one before. Dock value
    // 5 takes the docked rectangle as final.
    if (m_dock != 0)
        FVReuse::DockRect(r, m_dock, freeArea);
    if (m_dock != 5 && m_anchor != 0)
        FVReuse::AnchorRect(r, m_anchor, m_dock, growth.dx, growth.dy);
    if (m_dock != 5 && m_center != 0)
        FVReuse::CenterRect(r, m_center, m_dock, Container()->Rect());
    // SetRect ends in UpdateGeometry, which returns at once only while m_updateLock is raised.
    SetRect(r);
    // Pixels round each length on its own, so a box that ended at the container's edge would
    // end a pixel past it; where anchoring alone places the box (not docked, not centred on the
    // axis), its edges follow the growth in units instead.
    if (m_dock != 0)
        return;
    // Centre values 1 and 3 act across, 2 and 3 down, so each axis is skipped where centring has
    // placed the box. Without a growth in units the pixel result stands.
    if (growth.dxUnits && m_center != 1 && m_center != 3)
        FollowGrowthInUnits(true, left, width, *growth.dxUnits);
    if (growth.dyUnits && m_center != 2 && m_center != 3)
        FollowGrowthInUnits(false, top, height, *growth.dyUnits);
}

// Only a far anchor (right or bottom) follows the growth. With position 2, extent 5 and growth
// 1.5, both anchors give extent 6.5 and the far one alone gives position 3.5; a near anchor alone
// changes nothing.
void CFVControlDesign::FollowGrowthInUnits(bool horz, double position, double extent,
                                           double growth) {
    const bool nearAnchor = (m_anchor & (horz ? fvasLeft : fvasTop)) != 0;
    const bool farAnchor = (m_anchor & (horz ? fvasRight : fvasBottom)) != 0;
    if (!farAnchor || growth == 0 || !Root())
        return;
    // Both anchors stretch the box; the far one alone moves it.
    CFVLength& length = nearAnchor ? (horz ? m_width : m_height) : (horz ? m_left : m_top);
    const double units = (nearAnchor ? extent : position) + growth;
    if (horz)
        length.SetHorzUnits(units, *Root());
    else
        length.SetVertUnits(units, *Root());
}

// Clearing the column leaves the box where it last stood; only a new column moves it.
void CFVControlDesign::SetAlignColumn(CFVColumnDesign* column) {
    if (column == AlignColumn())
        return;
    m_alignColumn.Set(column);
    if (column)
        AlignToColumn();
    if (Designer())
        Core().Notify(NotifyPropertiesChanged);
}

// An empty name, or a report without a detail grid, clears the alignment. An unknown name throws
// before anything has changed.
void CFVControlDesign::SetAlignColumnByName(const CString& name) {
    CFVColumnDesign* column = nullptr;
    CFVReportDesign* root = Root();
    if (!name.IsEmpty() && root && root->DetailGrid()) {
        column = root->ColumnByName(name);
        if (!column)
            throw FVReuse::CFVException(FVReuse::IDS_FVD_NO_SUCH_COLUMN, name);
    }
    SetAlignColumn(column);
}

IFont* CFVControlDesign::EffectiveFont() const {
    return m_font ? m_font.p : Container()->EffectiveFont();
}

// Handles, hit test, tracker

RECT CFVControlDesign::ResizeByHandle(int handle) const {
    const POINT offset = Designer() ? Core().DragOffset() : POINT{0, 0};
    return ApplyHandleRule(GetRect(), handle, offset.x, offset.y);
}

// For a box of 100 by 50 at the origin, with size 7 and inset 3, handle 0 covers -4..3 on both
// axes and handle 7 starts at (97, 47). The handles thus straddle the edge, and the middle ones
// are centred between the inset edges.
RECT CFVControlDesign::HandleRect(int handle) const {
    const RECT box = GetRect();
    const int size = kHandleSize;
    const int inset = kHandleInset;
    const int l = box.left + inset;
    const int t = box.top + inset;
    const int r = box.right - inset;
    const int b = box.bottom - inset;
    int x = 0;
    int y = 0;
    switch (handle) {
    case 0:
        x = l - size, y = t - size;
        break;
    case 1:
        x = (l + r - size) / 2, y = t - size;
        break;
    case 2:
        x = r, y = t - size;
        break;
    case 3:
        x = l - size, y = (t + b - size) / 2;
        break;
    case 4:
        x = r, y = (t + b - size) / 2;
        break;
    case 5:
        x = l - size, y = b;
        break;
    case 6:
        x = (l + r - size) / 2, y = b;
        break;
    default:
        x = r, y = b;
        break;
    }
    return MakeRect(x, y, size, size);
}

bool CFVControlDesign::HitTest(int x, int y) const {
    // A box thinner than a handle is widened for the test so that it can still be clicked: one at
    // 10..11 is tested as 7..14. The box itself does not change.
    RECT r = GetRect();
    const int least = kHandleSize;
    if (r.right - r.left < least) {
        r.left -= (least - (r.right - r.left)) / 2;
        r.right = r.left + least;
    }
    if (r.bottom - r.top < least) {
        r.top -= (least - (r.bottom - r.top)) / 2;
        r.bottom = r.top + least;
    }
    return PtInRect(&r, POINT{x, y}) != FALSE;
}

void CFVControlDesign::DrawTracker(HDC dc, bool, int, const RECT& rect) const {
    // The fifth point closes the outline. Polyline uses the pen and drawing mode the caller has
    // selected and leaves the inside unfilled.
    const POINT points[] = {{rect.left, rect.top},
                            {rect.right, rect.top},
                            {rect.right, rect.bottom},
                            {rect.left, rect.bottom},
                            {rect.left, rect.top}};
    Polyline(dc, points, 5);
}

void CFVControlDesign::CommitResize(bool, int, const RECT& rect) {
    SetControlRectWithUndo(*this, rect, FVBoxEdit::sized);
}

void CFVControlDesign::HandleCursor(int handle) const {
    // Listed in handle order; opposite handles share a cursor. An index out of range leaves the
    // current cursor in place.
    static const LPCSTR kCursors[] = {IDC_SIZENWSE, IDC_SIZENS,   IDC_SIZENESW, IDC_SIZEWE,
                                      IDC_SIZEWE,   IDC_SIZENESW, IDC_SIZENS,   IDC_SIZENWSE};
    if (handle >= 0 && handle < 8)
        SetCursor(LoadCursor(nullptr, kCursors[handle]));
}

// Painting

void CFVControlDesign::PaintAt(HDC dc) {
    const RECT r = Container()->OffsetToWindow(GetRect());
    Paint(dc, r);
    // Painted last so that the handles lie over the content and the border.
    if (IsSelected())
        PaintFocus(dc, r);
}

void CFVControlDesign::Paint(HDC dc, const RECT& r) {
    // Back style 2 fills nothing, so whatever is already on the surface shows through.
    if (m_backStyle != 2) {
        HBRUSH back = CreateSolidBrush(TranslateColor(m_backColor));
        FillRect(dc, &r, back);
        DeleteObject(back);
    }
    // A thin guide frame in a free container, drawn before content and border so that both can
    // cover it. The right and bottom lines sit one pixel in, because a RECT excludes those edges.
    if (Container()->IsFree()) {
        HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, frame);
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.left, r.bottom);
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        MoveToEx(dc, r.right - 1, r.top, nullptr);
        LineTo(dc, r.right - 1, r.bottom);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.right, r.bottom - 1);
        SelectObject(dc, old);
        DeleteObject(frame);
    }
    const RECT content = ContentRectOf(r);
    // The old text colour is put back after the content, since the device context goes on to serve
    // other drawing.
    const COLORREF text = SetTextColor(dc, TranslateColor(m_foreColor));
    PaintContent(dc, content);
    SetTextColor(dc, text);
    if (m_borderStyles == 0 || m_borderWidth < 1)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, TranslateColor(m_borderColor));
    HGDIOBJ old = SelectObject(dc, pen);
    // The border grows inwards one line at a time and so fills exactly the strips ContentRectOf
    // leaves free. It comes after the content and covers anything that spills into them.
    for (int i = 0; i < m_borderWidth; ++i) {
        if (m_borderStyles & 1) {
            MoveToEx(dc, r.left + i, r.top, nullptr);
            LineTo(dc, r.left + i, r.bottom);
        }
        if (m_borderStyles & 2) {
            MoveToEx(dc, r.left, r.top + i, nullptr);
            LineTo(dc, r.right, r.top + i);
        }
        if (m_borderStyles & 4) {
            MoveToEx(dc, r.right - i - 1, r.top, nullptr);
            LineTo(dc, r.right - i - 1, r.bottom);
        }
        if (m_borderStyles & 8) {
            MoveToEx(dc, r.left, r.bottom - i - 1, nullptr);
            LineTo(dc, r.right, r.bottom - i - 1);
        }
    }
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CFVControlDesign::PaintFocus(HDC dc, const RECT& r) {
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT frame = r;
    // Starts 3 pixels inside and grows by one before each frame, so at 96 dots per inch seven
    // nested frames run from 2 inside to 4 outside the box. DrawFocusRect inverts what lies
    // beneath, so the white frame gives it an even ground.
    InflateRect(&frame, -kHandleInset, -kHandleInset);
    for (int i = 0; i < kHandleSize; ++i) {
        InflateRect(&frame, 1, 1);
        FrameRect(dc, &frame, white);
        DrawFocusRect(dc, &frame);
    }
    // HandleRect answers in container coordinates while r is in window coordinates; the difference
    // between the two shifts each handle.
    const int dx = r.left - GetRect().left;
    const int dy = r.top - GetRect().top;
    HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    HBRUSH highlightText = GetSysColorBrush(COLOR_HIGHLIGHTTEXT);
    // The primary selection has filled handles and the others have the two colours swapped. The
    // system owns these brushes, so they are not deleted.
    const bool primary = SelectionState() == kPrimarySelected;
    for (int i = 0; i < HandleCount(); ++i) {
        RECT handle = HandleRect(i);
        OffsetRect(&handle, dx, dy);
        FillRect(dc, &handle, primary ? highlight : highlightText);
        FrameRect(dc, &handle, primary ? highlightText : highlight);
    }
}

// Setters of the rows

namespace {

template <class T> bool Changes(const T& member, const T& value) {
    return !(member == value);
}

} // namespace

CString CFVControlDesign::AlignColumnName() const {
    return m_alignColumn.Name();
}

void CFVControlDesign::PutAnchor(LONG value, int changeKind) {
    // No layout follows: at zero growth an anchor leaves the box where it is and only matters once
    // the container grows.
    StoreProperty(m_anchor, value, changeKind);
}

void CFVControlDesign::PutAlignColumnSide(LONG value, int changeKind) {
    if (StoreProperty(m_alignColumnSide, value, changeKind))
        UpdateGeometry();
}

void CFVControlDesign::PutCenter(LONG value, int changeKind) {
    if (StoreProperty(m_center, value, changeKind))
        UpdateGeometry();
}

void CFVControlDesign::PutDock(LONG value, int changeKind) {
    if (!Changes(m_dock, value))
        return;
    RecordPropertyUndo(changeKind);
    // The index must be read before SetDock moves the box to the end. The property undo and the
    // order undo together describe the change.
    const int oldIndex = Container()->IndexOfControl(this);
    SetDock(value);
    if (Designer())
        Core().UndoHistory().Add(std::make_unique<CFVControlOrderUndo>(*this, oldIndex));
}

void CFVControlDesign::PutLocation(const FVPointValue& units, int changeKind) {
    if (units.x == m_left.Units() && units.y == m_top.Units())
        return;
    // The part left as it was stands, wherever a stored template placed it; a new part keeps
    // the box, at its size, inside its container.
    std::vector<FVContainedLength> asked;
    if (units.x != m_left.Units())
        asked.push_back({"位置(左)", units.x, m_width.Units(), m_left.Units(), FVPageAxis::across});
    if (units.y != m_top.Units())
        asked.push_back({"位置(上)", units.y, m_height.Units(), m_top.Units(), FVPageAxis::down});
    // Checked before the undo is recorded and before an edge moves. Only changed axes are asked
    // about: going from (2, 3) to (2, 5) checks the top alone.
    CheckLengthsInContainer(*this, asked);
    RecordPropertyUndo(changeKind);
    // The lock joins both edges into one layout; otherwise an arrangement could act on the new
    // left with the old top.
    ++m_updateLock;
    SetLeftUnits(units.x);
    SetTopUnits(units.y);
    --m_updateLock;
    UpdateGeometry();
}

void CFVControlDesign::PutSize(const FVPointValue& units, int changeKind) {
    if (units.x == m_width.Units() && units.y == m_height.Units())
        return;
    // The counterpart of PutLocation: here the position is the part that stays, and each new size
    // is checked against it.
    std::vector<FVContainedLength> asked;
    if (units.x != m_width.Units())
        asked.push_back({"大小(宽度)", units.x, m_left.Units(), m_width.Units(), FVPageAxis::across});
    if (units.y != m_height.Units())
        asked.push_back({"大小(高度)", units.y, m_top.Units(), m_height.Units(), FVPageAxis::down});
    CheckLengthsInContainer(*this, asked);
    RecordPropertyUndo(changeKind);
    ++m_updateLock;
    SetWidthUnits(units.x);
    SetHeightUnits(units.y);
    --m_updateLock;
    UpdateGeometry();
}

void CFVControlDesign::PutAlignColumnName(const CString& name, int changeKind) {
    if (AlignColumnName() == name)
        return;
    CFVColumnDesign* column = nullptr;
    CFVReportDesign* root = Root();
    if (!name.IsEmpty() && root && root->DetailGrid()) {
        column = root->ColumnByName(name);
        if (!column)
            throw FVReuse::CFVException(FVReuse::IDS_FVD_NO_SUCH_COLUMN, name);
    }
    // A different name can still resolve to the present state, such as no column when there is no
    // detail grid. Returning here avoids an undo step that would change nothing.
    if (column == AlignColumn())
        return;
    RecordPropertyUndo(changeKind);
    SetAlignColumn(column);
}

void CFVControlDesign::PutBackColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_backColor, value, changeKind))
        Invalidate();
}

void CFVControlDesign::PutBackStyle(LONG value, int changeKind) {
    if (StoreProperty(m_backStyle, value, changeKind))
        Invalidate();
}

void CFVControlDesign::PutForeColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_foreColor, value, changeKind))
        Invalidate();
}

void CFVControlDesign::PutBorderWidth(SHORT value, int changeKind) {
    if (StoreProperty(m_borderWidth, value, changeKind))
        Invalidate();
}

void CFVControlDesign::PutBorderColor(OLE_COLOR value, int changeKind) {
    if (StoreProperty(m_borderColor, value, changeKind))
        Invalidate();
}

void CFVControlDesign::PutBorderStyles(LONG value, int changeKind) {
    if (StoreProperty(m_borderStyles, value, changeKind))
        Invalidate();
}

void CFVControlDesign::PutPrintType(LONG value, int changeKind) {
    StoreProperty(m_printType, value, changeKind);
}

void CFVControlDesign::PutVisible(SHORT value, int changeKind) {
    StoreFlag(m_visible, value, changeKind);
}

void CFVControlDesign::PutTag(const CString& value, int changeKind) {
    StoreProperty(m_tag, value, changeKind);
}

void CFVControlDesign::PutFont(IFont* font, int changeKind) {
    RecordPropertyUndo(changeKind);
    // A null font is allowed and makes EffectiveFont fall back to the container's.
    m_font = font;
    Invalidate();
}

// Load and save

void CFVControlDesign::Load(IFVObject* object, int) {
    // An object that is not a control leaves the box as it was, whereas SaveTo throws in that
    // case.
    CComPtr<IFVControl> control = QueryEngine<IFVControl>(object);
    if (!control)
        return;
    StoreName(GetEngineText(control.p, &IFVControl::get_Name));
    if (CFVReportDesign* root = Root()) {
        // Written straight into the lengths, past the setters, so loading keeps the stored
        // geometry and starts no arrangement.
        m_left.SetHorzUnits(GetEngineValue(control.p, &IFVControl::get_Left, 0.0), *root);
        m_top.SetVertUnits(GetEngineValue(control.p, &IFVControl::get_Top, 0.0), *root);
        m_width.SetHorzUnits(GetEngineValue(control.p, &IFVControl::get_Width, 0.0), *root);
        m_height.SetVertUnits(GetEngineValue(control.p, &IFVControl::get_Height, 0.0), *root);
    }
    // The current member is passed as the fallback for this and the following values, so the
    // defaults from the header apply where the engine supplies none.
    m_backStyle = GetEngineValue(control.p, &IFVControl::get_BackStyle,
                                 static_cast<FVBackStyle>(m_backStyle));
    m_backColor = GetEngineValue(control.p, &IFVControl::get_BackColor, m_backColor);
    m_foreColor = GetEngineValue(control.p, &IFVControl::get_ForeColor, m_foreColor);
    m_borderColor = GetEngineValue(control.p, &IFVControl::get_BorderColor, m_borderColor);
    m_borderWidth = GetEngineValue(control.p, &IFVControl::get_BorderWidth, m_borderWidth);
    m_borderStyles = GetEngineValue(control.p, &IFVControl::get_BorderStyles,
                                    static_cast<FVBorderStyles>(m_borderStyles));
    m_anchor =
        GetEngineValue(control.p, &IFVControl::get_Anchor, static_cast<FVAnchorStyles>(m_anchor));
    m_alignColumnSide = GetEngineValue(control.p, &IFVControl::get_AlignColumnSide,
                                       static_cast<FVAlignColumnStyle>(m_alignColumnSide));
    m_center =
        GetEngineValue(control.p, &IFVControl::get_Center, static_cast<FVCenterStyle>(m_center));
    m_dock = GetEngineValue(control.p, &IFVControl::get_Dock, static_cast<FVDockStyle>(m_dock));
    m_printType = GetEngineValue(control.p, &IFVControl::get_PrintType,
                                 static_cast<FVPrintType>(m_printType));
    m_tag = GetEngineText(control.p, &IFVControl::get_Tag);
    m_visible = GetEngineValue(control.p, &IFVControl::get_Visible, BOOL(TRUE)) ? TRUE : FALSE;
    const CString column = GetEngineText(control.p, &IFVControl::get_AlignColumn);
    CFVReportDesign* root = Root();
    if (!column.IsEmpty() && root && root->DetailGrid()) {
        // An unknown column is passed over here instead of throwing as SetAlignColumnByName does,
        // so the rest of the box still loads. Set only makes the link; the box is neither moved
        // nor announced as changed.
        if (CFVColumnDesign* found = root->ColumnByName(column))
            m_alignColumn.Set(found);
    }
}

void CFVControlDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVControl> control = QueryEngine<IFVControl>(object);
    if (!control)
        throw FVReuse::CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    // A length that shows as zero pixels is saved as exactly 0, so a width of 0.001 units that
    // rounds away does not reach the engine as a sliver. The box's own value is not altered.
    const double width = m_width.Pixels() == 0 ? 0.0 : m_width.Units();
    const double height = m_height.Pixels() == 0 ? 0.0 : m_height.Units();
    PutEngineText(control.p, &IFVControl::put_Name, GetName());
    control->put_Left(m_left.Units());
    control->put_Top(m_top.Units());
    control->put_Width(width);
    control->put_Height(height);
    control->put_BackStyle(static_cast<FVBackStyle>(m_backStyle));
    control->put_BackColor(m_backColor);
    control->put_ForeColor(m_foreColor);
    control->put_BorderColor(m_borderColor);
    control->put_BorderWidth(m_borderWidth);
    control->put_BorderStyles(static_cast<FVBorderStyles>(m_borderStyles));
    control->put_Anchor(static_cast<FVAnchorStyles>(m_anchor));
    control->put_AlignColumnSide(static_cast<FVAlignColumnStyle>(m_alignColumnSide));
    control->put_Center(static_cast<FVCenterStyle>(m_center));
    control->put_Dock(static_cast<FVDockStyle>(m_dock));
    control->put_PrintType(static_cast<FVPrintType>(m_printType));
    PutEngineText(control.p, &IFVControl::put_Tag, m_tag);
    control->put_Visible(m_visible);
    // The name is empty when the box aligns to no column, and it is written all the same so that
    // the engine control does not keep an earlier one.
    CComBSTR column(m_alignColumn.Name());
    control->put_AlignColumn(column);
}

} // namespace fvdes
