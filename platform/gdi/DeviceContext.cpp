/*
 * Keeps the drawing contexts behind HDC handles and carries out the GDI calls that change, query
 * or copy through them. A handle is the address of a DeviceContext that the registry owns, and the
 * calls look it up with FindDC, which hands them a shared pointer to work on. Drawing becomes a
 * DrawingRecord in device coordinates, which Emit pairs with the current clip and passes to the
 * context's surface; a context without a surface drops it. Logical coordinates differ from device
 * ones by the window and viewport origins alone. The clip is kept in device coordinates, and
 * having no clip is not the same as having an empty one.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Surfaces.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <strings.h>
#include <unordered_map>
#include <utility>

namespace gdi::detail {

namespace {

struct DcRegistry {
    // Guards contexts. The count below is also raised under it, so the count and the map agree for
    // whoever holds the lock.
    std::mutex mutex;
    std::unordered_map<HDC, std::shared_ptr<DeviceContext>> contexts;
    // Counts changes of the registry, so that a thread's last answer can be used again while
    // nothing was registered or removed since.
    std::atomic<uint64_t> changes{0};
};

// The context a thread found last: drawing calls name the same context many times in a row.
struct LastFound {
    // Starts as null, which FindDC turns away before it looks here, so a fresh thread cannot match
    // by accident.
    HDC handle = nullptr;
    uint64_t changes = 0;
    std::weak_ptr<DeviceContext> dc; // the registry keeps it alive while nothing changed
};
thread_local LastFound t_lastFound;

DcRegistry& TheDcRegistry() {
    static auto* registry = new DcRegistry; // handles may be used until the process ends
    return *registry;
}

} // namespace

// Pen, brush and font start as stock objects, so the methods that resolve them have something to
// work on from the start. A memory context also gets the stock bitmap, and SelectBitmap then
// replaces whatever surface was passed in; that is why CreateCompatibleDC can pass none.
DeviceContext::DeviceContext(DcKind kind, const DeviceCaps& caps, std::shared_ptr<Surface> surface)
    : kind(kind), caps(caps), surface(std::move(surface)) {
    state.pen = std::static_pointer_cast<PenObject>(StockObject(BLACK_PEN));
    state.brush = std::static_pointer_cast<BrushObject>(StockObject(WHITE_BRUSH));
    state.font = std::static_pointer_cast<FontObject>(StockObject(SYSTEM_FONT));
    if (kind == DcKind::Memory)
        SelectBitmap(StockBitmap());
}

// Gives back the selection that SelectBitmap counted. Bitmaps held by saved states were not
// counted, so they need nothing here.
DeviceContext::~DeviceContext() {
    if (state.bitmap && !state.bitmap->stock)
        --state.bitmap->selections;
}

// Makes the bitmap the context's drawing target; it must not be null. selections counts the
// contexts that have a bitmap selected, and stock bitmaps are left out of the count. Selecting the
// bitmap that is already selected lowers and raises the count, leaving it as it was.
void DeviceContext::SelectBitmap(std::shared_ptr<BitmapObject> bitmap) {
    if (state.bitmap && !state.bitmap->stock)
        --state.bitmap->selections;
    if (!bitmap->stock)
        ++bitmap->selections;
    state.bitmap = std::move(bitmap);
    // The surface has to follow the bitmap, or drawing would still go to the image selected
    // before.
    surface = std::make_shared<ImageSurface>(state.bitmap->image);
}

POINT DeviceContext::ToDevice(int x, int y) const {
    return POINT{Saturate(static_cast<long long>(x) - state.windowOrg.x + state.viewportOrg.x),
                 Saturate(static_cast<long long>(y) - state.windowOrg.y + state.viewportOrg.y)};
}

// The reverse of ToDevice: with the same origins, -60 - 30 + 100 gives 10 again. A value that
// Saturate had to change does not come back.
POINT DeviceContext::ToLogical(int x, int y) const {
    return POINT{Saturate(static_cast<long long>(x) - state.viewportOrg.x + state.windowOrg.x),
                 Saturate(static_cast<long long>(y) - state.viewportOrg.y + state.windowOrg.y)};
}

// Maps two opposite corners and sorts them, so the result has left <= right and top <= bottom even
// when the caller's rectangle is reversed: left 50 and right 10 come out as 10 and 50.
RECT DeviceContext::ToDevice(const RECT& rect) const {
    POINT a = ToDevice(rect.left, rect.top);
    POINT b = ToDevice(rect.right, rect.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A memory context is as large as its selected bitmap. Its caps were copied from the reference
// context and describe that device's size instead.
RECT DeviceContext::DeviceArea() const {
    if (kind == DcKind::Memory && state.bitmap)
        return RECT{0, 0, state.bitmap->image->Width(), state.bitmap->image->Height()};
    return RECT{0, 0, caps.width, caps.height};
}

// Gives the clip in the form records carry, or null when nothing is clipped. The converted region
// is built once and shared by the records that follow, so a change of state.clip must be followed
// by ClipChanged, as in SetClip and RestoreDC.
std::shared_ptr<const ClipRegion> DeviceContext::Clip() {
    if (!state.clip)
        return nullptr;
    if (!m_clipCache) {
        auto clip = std::make_shared<ClipRegion>();
        for (const RECT& r : state.clip->Rects())
            clip->rects.push_back(ToRectD(r));
        m_clipCache = std::move(clip);
    }
    return m_clipCache;
}

void DeviceContext::Emit(DrawingRecord record, const RectD* extraClip) {
    if (!surface)
        return;
    auto clip = Clip();
    // The extra clip narrows this one record; the context's own clip stays as it is.
    if (extraClip)
        clip = IntersectClip(clip, *extraClip);
    // Null means unlimited and must pass; only a region without rectangles hides everything.
    if (clip && clip->rects.empty())
        return; // nothing of it is visible
    record.clip = std::move(clip);
    surface->Take(std::move(record));
}

// Finds the current font among the few resolved last, or resolves it into the next slot in turn.
// The slots hold the font object itself, so its address cannot be taken by another font while it
// is cached. The returned reference is good only until a later call reuses or clears the slot.
DeviceContext::ResolvedFont& DeviceContext::Resolved() const {
    // Read before the measurer is fetched: if the measurer changes in between, the older number is
    // noted and the next call looks again, rather than keeping an outdated measurer under a new
    // number.
    const uint64_t changes = MeasurerChanges();
    if (!m_measurer || changes != m_measurerChanges) {
        m_measurer = CurrentTextMeasurer();
        m_measurerChanges = changes;
        // Fonts and metrics worked out with the previous measurer must not be mixed with the new
        // one.
        m_resolved.fill(ResolvedFont{});
    }
    for (ResolvedFont& resolved : m_resolved) {
        if (resolved.object == state.font)
            return resolved;
    }
    // The slots are overwritten in a circle: with four of them, the fifth new font would replace
    // the first.
    ResolvedFont& resolved = m_resolved[m_nextResolved++ % m_resolved.size()];
    resolved = ResolvedFont{};
    resolved.object = state.font;
    resolved.font = state.font->Resolve();
    return resolved;
}

const TextFont& DeviceContext::Font() const {
    return Resolved().font;
}

// Measures a font on first request and keeps the answer in its slot. Resolved has to run first,
// since it may replace m_measurer and clear the slots.
FontMetrics DeviceContext::Metrics() const {
    ResolvedFont& resolved = Resolved();
    if (!resolved.hasMetrics) {
        resolved.metrics = m_measurer->Metrics(resolved.font);
        resolved.hasMetrics = true;
    }
    return resolved.metrics;
}

std::shared_ptr<TextMeasurer> DeviceContext::Measurer() const {
    // Called for its side effect: it brings m_measurer up to date.
    Resolved();
    return m_measurer;
}

// As Measurer, but without sharing ownership: the reference holds only while this context keeps
// the same measurer, which a later lookup may replace.
TextMeasurer& DeviceContext::MeasurerHeld() const {
    Resolved();
    return *m_measurer;
}

std::optional<LinePen> DeviceContext::Pen() const {
    return state.pen->Resolve();
}

std::optional<COLORREF> DeviceContext::BrushFill() const {
    return state.brush->Fill();
}

// Hands ownership to the registry, with the object's address as the handle. The creating functions
// return just that address, so the entry here is what keeps the context alive until UnregisterDC.
std::shared_ptr<DeviceContext> RegisterDC(std::shared_ptr<DeviceContext> dc) {
    DcRegistry& registry = TheDcRegistry();
    std::lock_guard lock(registry.mutex);
    registry.contexts[dc.get()] = dc;
    registry.changes.fetch_add(1, std::memory_order_release);
    return dc;
}

// Returns the context for a handle, or null for a null or unknown one. The handle is only
// compared, not followed, so a deleted one is simply not found. The caller's shared pointer keeps
// the context alive even if another thread deletes it meanwhile.
std::shared_ptr<DeviceContext> FindDC(HDC handle) {
    if (!handle)
        return nullptr;
    DcRegistry& registry = TheDcRegistry();
    LastFound& last = t_lastFound;
    // The lock is skipped only if the count has not moved. Comparing the handle alone would not
    // do, because a new context can be given the address of a deleted one.
    if (last.handle == handle &&
        last.changes == registry.changes.load(std::memory_order_acquire)) {
        // Fails if the context was removed just after the count was read; the lookup under the
        // lock then decides.
        if (auto dc = last.dc.lock())
            return dc;
    }
    std::lock_guard lock(registry.mutex);
    auto it = registry.contexts.find(handle);
    if (it == registry.contexts.end())
        return nullptr;
    // Relaxed is enough here, because the count is raised only under the mutex held now.
    last = LastFound{handle, registry.changes.load(std::memory_order_relaxed), it->second};
    return it->second;
}

bool UnregisterDC(HDC handle) {
    // Declared before the lock guard, so it is destroyed after the mutex is released.
    std::shared_ptr<DeviceContext> dc; // destroyed outside the lock
    DcRegistry& registry = TheDcRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.contexts.find(handle);
    if (it == registry.contexts.end())
        return false;
    dc = std::move(it->second);
    registry.contexts.erase(it);
    registry.changes.fetch_add(1, std::memory_order_release);
    return true;
}

// Cuts each rectangle of the clip to rect and drops those left empty. The result is never null:
// without a clip it is rect itself, and an empty rect gives a region without rectangles, which
// hides everything. A clip of 0,0,100,100 and a rect of 50,50,200,200 leave 50,50,100,100.
std::shared_ptr<const ClipRegion> IntersectClip(const std::shared_ptr<const ClipRegion>& clip,
                                                const RectD& rect) {
    auto result = std::make_shared<ClipRegion>();
    if (!clip) {
        if (!rect.IsEmpty())
            result->rects.push_back(rect);
        return result;
    }
    for (const RectD& r : clip->rects) {
        RectD part{std::max(r.left, rect.left), std::max(r.top, rect.top),
                   std::min(r.right, rect.right), std::min(r.bottom, rect.bottom)};
        if (!part.IsEmpty())
            result->rects.push_back(part);
    }
    return result;
}

// Intersects each rectangle of b with the whole of a and collects the parts, so two and three
// rectangles give at most six. A null side sets no limit, so the other is returned unchanged, and
// two nulls give null.
std::shared_ptr<const ClipRegion> IntersectClip(const std::shared_ptr<const ClipRegion>& a,
                                                const std::shared_ptr<const ClipRegion>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    auto result = std::make_shared<ClipRegion>();
    for (const RectD& r : b->rects) {
        auto part = IntersectClip(a, r);
        result->rects.insert(result->rects.end(), part->rects.begin(), part->rects.end());
    }
    return result;
}

} // namespace gdi::detail

using namespace gdi::detail;

namespace {

// The clip region, or the device's area when there is none.
gdi::Region ClipOrArea(const DeviceContext& dc) {
    return dc.state.clip ? *dc.state.clip : gdi::Region(dc.DeviceArea());
}

// Changes of the clip by the calls below go through here, so that the converted copy is told of
// them. Returns the kind of the new clip; having none counts as SIMPLEREGION.
int SetClip(DeviceContext& dc, std::optional<gdi::Region> clip) {
    dc.state.clip = std::move(clip);
    dc.ClipChanged();
    return dc.state.clip ? dc.state.clip->Kind() : SIMPLEREGION;
}

} // namespace

int SelectClipRgn(HDC handle, HRGN region) {
    return ExtSelectClipRgn(handle, region, RGN_COPY);
}

// Takes the region in device coordinates, without applying the origins. RGN_COPY replaces the
// clip; the other modes combine with the present clip, or with the device's area when there is
// none.
int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
    auto dc = FindDC(handle);
    if (!dc || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    auto object = FindAs<RegionObject>(region, OBJ_REGION);
    if (!object) {
        // Only a null handle with RGN_COPY removes the clip. A handle that is not a region is an
        // error and leaves the clip alone.
        if (mode != RGN_COPY || region)
            return ERROR;
        return SetClip(*dc, std::nullopt);
    }
    if (mode == RGN_COPY)
        return SetClip(*dc, object->region);
    return SetClip(*dc, gdi::Region::Combine(ClipOrArea(*dc), object->region, mode));
}

// Takes logical coordinates, unlike the region calls. Without a clip the rectangle becomes the
// clip as it stands.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    auto dc = FindDC(handle);
    if (!dc)
        return ERROR;
    gdi::Region rect(dc->ToDevice(RECT{left, top, right, bottom}));
    if (!dc->state.clip)
        return SetClip(*dc, rect);
    return SetClip(*dc, gdi::Region::Combine(*dc->state.clip, rect, RGN_AND));
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    auto dc = FindDC(handle);
    if (!dc)
        return ERROR;
    gdi::Region rect(dc->ToDevice(RECT{left, top, right, bottom}));
    // Subtracting needs something to subtract from, so without a clip the device's area is the
    // start. On a 100 by 100 device, excluding the left 40 columns leaves 40 to 100.
    return SetClip(*dc, gdi::Region::Combine(ClipOrArea(*dc), rect, RGN_DIFF));
}

// The offsets need no conversion: the mapping only shifts, so a distance is the same in logical
// and device units. With no clip there is nothing to move.
int OffsetClipRgn(HDC handle, int dx, int dy) {
    auto dc = FindDC(handle);
    if (!dc)
        return ERROR;
    if (!dc->state.clip)
        return SIMPLEREGION;
    gdi::Region clip = *dc->state.clip;
    clip.Offset(dx, dy);
    return SetClip(*dc, clip);
}

// Gives the clip's bounds, or the device's area, in logical coordinates. With viewportOrg 20,10
// and no clip, a 100 by 50 device gives -20,-10,80,40.
int GetClipBox(HDC handle, RECT* box) {
    auto dc = FindDC(handle);
    if (!dc || !box)
        return ERROR;
    RECT device = dc->state.clip ? dc->state.clip->Bounds() : dc->DeviceArea();
    POINT a = dc->ToLogical(device.left, device.top);
    POINT b = dc->ToLogical(device.right, device.bottom);
    *box = RECT{a.x, a.y, b.x, b.y};
    return dc->state.clip ? dc->state.clip->Kind() : SIMPLEREGION;
}

// Copies the clip into the caller's region, in device coordinates. Returns 1 when it did, 0 when
// there is no clip, with the region left untouched, and -1 for a bad handle.
int GetClipRgn(HDC handle, HRGN region) {
    auto dc = FindDC(handle);
    auto object = FindAs<RegionObject>(region, OBJ_REGION);
    if (!dc || !object)
        return -1;
    if (!dc->state.clip)
        return 0;
    object->region = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    return ClipOrArea(*dc).Contains(dc->ToDevice(x, y));
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    auto dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    return ClipOrArea(*dc).Intersects(dc->ToDevice(*rect));
}

// A null or unknown reference gives a context with the default caps. Only caps are taken over, not
// the reference's pen, font, origins or clip.
HDC CreateCompatibleDC(HDC reference) {
    DeviceCaps caps;
    if (auto ref = FindDC(reference))
        caps = ref->caps;
    // Paper size and margins belong to a printer's page, not to a bitmap; the resolution stays, so
    // that text is measured as on the reference.
    caps.physicalWidth = caps.physicalHeight = caps.offsetX = caps.offsetY = 0;
    auto dc = RegisterDC(std::make_shared<DeviceContext>(DcKind::Memory, caps, nullptr));
    return dc.get();
}

namespace gdi::detail {
HDC CreatePrinterContext(const char* device, const DEVMODE* mode, bool informationOnly);
}

namespace {
// DISPLAY in either name, in any letter case, gives a context without a surface, which can be
// queried and measured with but shows no drawing. Otherwise the printer's name is device, or
// driver when device is null or empty.
HDC CreateContext(const char* driver, const char* device, const DEVMODE* mode, bool information) {
    bool display = (driver && strcasecmp(driver, "DISPLAY") == 0) ||
                   (device && strcasecmp(device, "DISPLAY") == 0);
    if (display) {
        auto dc = RegisterDC(std::make_shared<DeviceContext>(
            information ? DcKind::Information : DcKind::Display, DeviceCaps{}, nullptr));
        return dc.get();
    }
    return CreatePrinterContext(device && *device ? device : driver, mode, information);
}
} // namespace

HDC CreateDC(const char* driver, const char* device, const char*, const DEVMODE* mode) {
    return CreateContext(driver, device, mode, false);
}

HDC CreateIC(const char* driver, const char* device, const char*, const DEVMODE* mode) {
    return CreateContext(driver, device, mode, true);
}

// The screen's context is shared and its handle is handed out for the whole run, so it is not
// deleted.
BOOL DeleteDC(HDC handle) {
    if (handle == gdi::ScreenDC())
        return FALSE;
    return UnregisterDC(handle) ? TRUE : FALSE;
}

// Pushes a copy of the state and returns its level, counted from 1; 0 means failure.
int SaveDC(HDC handle) {
    auto dc = FindDC(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

// Returns to a saved level and drops it together with those above it. Negative numbers count back
// from the newest: with three saved, -1 is level 3 and -3 is level 1. Zero or a level out of range
// changes nothing.
BOOL RestoreDC(HDC handle, int savedDC) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count)
        return FALSE;
    // Copied out first, because the resize below destroys the saved entry.
    DcState restored = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    auto bitmap = restored.bitmap;
    // The current bitmap stays in the state for the moment, so that SelectBitmap can lower its
    // count, raise the other's and renew the surface. Assigning the saved bitmap directly would
    // leave the counts and the surface wrong.
    restored.bitmap = dc->state.bitmap;
    dc->state = std::move(restored);
    if (bitmap && bitmap != dc->state.bitmap)
        dc->SelectBitmap(bitmap);
    // The restored state may bring another clip.
    dc->ClipChanged();
    return TRUE;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    auto dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    // Only the low 24 bits are kept, so a stored colour cannot be mistaken for CLR_INVALID when it
    // is returned.
    return std::exchange(dc->state.textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC handle) {
    auto dc = FindDC(handle);
    return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    auto dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->state.bkColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC handle) {
    auto dc = FindDC(handle);
    return dc ? dc->state.bkColor : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
    auto dc = FindDC(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->state.bkMode, mode);
}

int GetBkMode(HDC handle) {
    auto dc = FindDC(handle);
    return dc ? dc->state.bkMode : 0;
}

// MM_TEXT is the one mode there is, so nothing is stored: asking for it succeeds and any other
// mode is refused with 0.
int SetMapMode(HDC handle, int mode) {
    auto dc = FindDC(handle);
    return dc && mode == MM_TEXT ? MM_TEXT : 0;
}

int GetMapMode(HDC handle) {
    return FindDC(handle) ? MM_TEXT : 0;
}

namespace {
// Serves both origins; member says which one. With offset, x and y are added to it, so 5 and then
// 3 give 8; otherwise they replace it. previous may be null.
BOOL SetOrigin(HDC handle, POINT DcState::*member, int x, int y, bool offset, POINT* previous) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    POINT& origin = dc->state.*member;
    if (previous)
        *previous = origin;
    origin = offset ? POINT{Saturate(static_cast<long long>(origin.x) + x),
                            Saturate(static_cast<long long>(origin.y) + y)}
                    : POINT{x, y};
    return TRUE;
}

BOOL GetOrigin(HDC handle, POINT DcState::*member, POINT* origin) {
    auto dc = FindDC(handle);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.*member;
    return TRUE;
}
} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, &DcState::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
    return GetOrigin(dc, &DcState::windowOrg, origin);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetOrigin(dc, &DcState::windowOrg, dx, dy, true, previous);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
    return GetOrigin(dc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetOrigin(dc, &DcState::viewportOrg, dx, dy, true, previous);
}

// Converts the points in place. A null array is accepted when count is zero or less, since nothing
// is read then.
BOOL LPtoDP(HDC handle, POINT* points, int count) {
    auto dc = FindDC(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->ToDevice(points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
    auto dc = FindDC(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->ToLogical(points[i].x, points[i].y);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    auto dc = FindDC(handle);
    if (!dc)
        return 0;
    const DeviceCaps& caps = dc->caps;
    // Colour depth and raster abilities are the same for every context; sizes and resolution come
    // from its caps. An unknown index gives 0, as an unknown handle does.
    switch (index) {
    case TECHNOLOGY:
        return caps.technology;
    case HORZSIZE:
        return caps.widthMm;
    case VERTSIZE:
        return caps.heightMm;
    case HORZRES:
        return caps.width;
    case VERTRES:
        return caps.height;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
        return caps.dpiX;
    case LOGPIXELSY:
        return caps.dpiY;
    case PHYSICALWIDTH:
        return caps.physicalWidth;
    case PHYSICALHEIGHT:
        return caps.physicalHeight;
    case PHYSICALOFFSETX:
        return caps.offsetX;
    case PHYSICALOFFSETY:
        return caps.offsetY;
    default:
        return 0;
    }
}

namespace {

void FillDeviceRect(DeviceContext& dc, const RECT& device, COLORREF color, const char* call) {
    ShapeRecord shape;
    shape.kind = ShapeRecord::Rectangle;
    shape.rect = gdi::ToRectD(device);
    shape.fill = color;
    dc.Emit(DrawingRecord{call, std::move(shape), nullptr});
}

// Fills for the raster operations that need no source; false for the others.
bool FillForRop(DeviceContext& dc, const RECT& device, DWORD rop, const char* call) {
    switch (rop) {
    case BLACKNESS:
        FillDeviceRect(dc, device, RGB(0, 0, 0), call);
        return true;
    case WHITENESS:
        FillDeviceRect(dc, device, RGB(255, 255, 255), call);
        return true;
    case PATCOPY:
        // A brush without a fill paints nothing, yet the operation counts as done, so StretchBlt
        // does not go on to ask for a source.
        if (auto fill = dc.BrushFill())
            FillDeviceRect(dc, device, *fill, call);
        return true;
    default:
        return false;
    }
}

} // namespace

// Operations without a source are tried first, so they work with a null source handle. Of the rest
// only SRCCOPY is carried out, and the source must have a surface that can give its pixels.
BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    auto dest = FindDC(destHandle);
    if (!dest)
        return FALSE;
    RECT target = dest->ToDevice(RECT{x, y, x + width, y + height});
    if (FillForRop(*dest, target, rop, "StretchBlt"))
        return TRUE;
    auto source = FindDC(sourceHandle);
    if (rop != SRCCOPY || !source || !source->surface || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    auto pixels = source->surface->Pixels();
    if (!pixels)
        return FALSE;
    POINT origin = source->ToDevice(sourceX, sourceY);
    // The source size is used unscaled, because the mapping to device coordinates only shifts.
    RECT part{origin.x, origin.y, origin.x + sourceWidth, origin.y + sourceHeight};
    // The part of the source that really has pixels; the destination is narrowed to match below.
    RECT inside{std::max<LONG>(part.left, 0), std::max<LONG>(part.top, 0),
                std::min<LONG>(part.right, pixels->Width()),
                std::min<LONG>(part.bottom, pixels->Height())};
    auto copy = pixels->Copy(inside);
    if (!copy)
        return TRUE; // nothing of the source is inside its device
    // The part of the destination the source pixels inside the device map onto.
    double sx = static_cast<double>(target.right - target.left) / sourceWidth;
    // Destination pixels per source pixel. If 10 source columns starting at -4 go to 100..120, sx
    // is 2, columns 0 to 6 are inside, and they land on 108..120; the rest of the destination is
    // left as it was.
    double sy = static_cast<double>(target.bottom - target.top) / sourceHeight;
    ImageRecord image;
    image.dest = gdi::RectD{target.left + (inside.left - part.left) * sx,
                            target.top + (inside.top - part.top) * sy,
                            target.left + (inside.right - part.left) * sx,
                            target.top + (inside.bottom - part.top) * sy};
    image.source =
        gdi::RectD{0, 0, static_cast<double>(copy->Width()), static_cast<double>(copy->Height())};
    image.image = std::move(copy);
    dest->Emit(DrawingRecord{"BitBlt", std::move(image), nullptr});
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    // Equal sizes on both sides make the scale 1.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    // Operations that need a source are not possible here and give FALSE.
    return FillForRop(*dc, dc->ToDevice(RECT{x, y, x + width, y + height}), rop, "PatBlt");
}

// Coordinates are logical. A context whose surface is missing or cannot give pixels, such as the
// screen's, answers CLR_INVALID.
COLORREF GetPixel(HDC handle, int x, int y) {
    auto dc = FindDC(handle);
    if (!dc || !dc->surface)
        return CLR_INVALID;
    auto pixels = dc->surface->Pixels();
    if (!pixels)
        return CLR_INVALID;
    POINT p = dc->ToDevice(x, y);
    return pixels->Pixel(p.x, p.y);
}

namespace gdi {

HDC ScreenDC() {
    // Created on first use, and once only even when several threads ask together.
    static HDC screen = [] {
        auto dc =
            RegisterDC(std::make_shared<DeviceContext>(DcKind::Display, DeviceCaps{}, nullptr));
        return static_cast<HDC>(dc.get());
    }();
    return screen;
}

int LiveDCCount() {
    // Makes sure the screen's context is registered, so that it can be subtracted below. It must
    // come before the lock, because registering takes the same mutex.
    ScreenDC();
    DcRegistry& registry = TheDcRegistry();
    std::lock_guard lock(registry.mutex);
    return static_cast<int>(registry.contexts.size()) - 1;
}

HDC CreateCairoSurfaceDC(cairo_surface_t* surface, int width, int height, int dpi) {
    if (!surface || width <= 0 || height <= 0 || dpi <= 0)
        return nullptr;
    DeviceCaps caps;
    caps.dpiX = caps.dpiY = dpi;
    caps.width = width;
    caps.height = height;
    // Pixels to millimetres at 25.4 to the inch: 960 pixels at 96 dpi are 254 mm.
    caps.widthMm = static_cast<int>(std::lround(width * 25.4 / dpi));
    caps.heightMm = static_cast<int>(std::lround(height * 25.4 / dpi));
    auto dc = RegisterDC(std::make_shared<DeviceContext>(
        DcKind::Surface, caps, std::make_shared<CairoSurface>(surface, 1.0, 0.0, 0.0)));
    return dc.get();
}

HDC CreateImageDC(std::shared_ptr<Image> image, int dpi) {
    if (!image || dpi <= 0)
        return nullptr;
    DeviceCaps caps;
    caps.dpiX = caps.dpiY = dpi;
    // The size is read here because the image is moved into the surface below.
    caps.width = image->Width();
    caps.height = image->Height();
    caps.widthMm = static_cast<int>(std::lround(caps.width * 25.4 / dpi));
    caps.heightMm = static_cast<int>(std::lround(caps.height * 25.4 / dpi));
    auto dc = RegisterDC(std::make_shared<DeviceContext>(
        DcKind::Surface, caps, std::make_shared<ImageSurface>(std::move(image))));
    return dc.get();
}

RectD ToRectD(const RECT& rect) {
    return RectD{static_cast<double>(rect.left), static_cast<double>(rect.top),
                 static_cast<double>(rect.right), static_cast<double>(rect.bottom)};
}

} // namespace gdi
