/*
 * Keeps drawing objects behind plain handles in one process-wide registry, where the handle is the
 * object's own address and the map entry holds a shared reference. The creation functions build an
 * object, fill it in and pass it to Register; each later use of a handle goes through Find, which
 * gives back a reference or null. Deleting only drops the registry's reference, so an object still
 * selected into a context lives on there without a valid handle. The stock objects are built
 * together on first use and enter the map directly, flagged so that deletion leaves them alone.
 * One mutex guards the map and the count of live objects.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi::detail {

namespace {

// The mutex is not recursive, so code that holds it must not call Register, Find, Unregister or
// Stock().
struct Registry {
    std::mutex mutex;
    std::unordered_map<HGDIOBJ, std::shared_ptr<ObjectBase>> objects;
    int live = 0; // objects that are not stock ones
};

Registry& TheRegistry() {
    static auto* registry = new Registry; // lives as long as the process: handles outlive statics
    return *registry;
}

std::shared_ptr<PenObject> MakeStockPen(COLORREF color, DWORD style) {
    auto pen = std::make_shared<PenObject>();
    pen->style = style;
    pen->color = color;
    return pen;
}

std::shared_ptr<BrushObject> MakeStockBrush(COLORREF color, UINT style = BS_SOLID) {
    auto brush = std::make_shared<BrushObject>();
    brush->color = color;
    brush->style = style;
    return brush;
}

std::shared_ptr<FontObject> MakeStockFont(const char* face, LONG height, BYTE charset) {
    auto font = std::make_shared<FontObject>();
    font->logFont.lfHeight = height;
    font->logFont.lfWeight = FW_NORMAL;
    font->logFont.lfCharSet = charset;
    gdi::SetFaceName(font->logFont, face);
    return font;
}

// The stock fonts as they are on a screen of 96 dots per inch; on another screen their cells are
// scaled to its dots per inch. The system's users run a Chinese desktop: its GUI font is 宋体 with
// an 11-pixel cell at 96 dots per inch.
struct StockFont {
    int index;
    const char* face;
    LONG height;
    BYTE charset;
};
// These heights stay at the 96 dots per inch reference and are never rewritten. Each rescaling
// starts from them, so repeated changes of resolution do not pile up rounding errors.
constexpr StockFont kStockFonts[] = {
    {OEM_FIXED_FONT, "Courier New", -13, OEM_CHARSET},
    {ANSI_FIXED_FONT, "Courier New", -13, ANSI_CHARSET},
    {ANSI_VAR_FONT, "宋体", -11, GB2312_CHARSET},
    {SYSTEM_FONT, "宋体", -11, GB2312_CHARSET},
    {DEVICE_DEFAULT_FONT, "宋体", -11, GB2312_CHARSET},
    {SYSTEM_FIXED_FONT, "Courier New", -13, ANSI_CHARSET},
    {DEFAULT_GUI_FONT, "宋体", -11, GB2312_CHARSET},
};

// The negative sign survives the scaling: -11 at 192 dots per inch becomes -22.
LONG ScaledHeight(const StockFont& font, int dpi) {
    return MulDiv(font.height, dpi, kScreenDpi);
}

// The array is indexed directly by the stock object constants, which makes DEFAULT_GUI_FONT the
// highest index it can hold. Indices that name no object here stay null, and users of the array
// must expect that.
struct StockObjects {
    std::array<std::shared_ptr<ObjectBase>, DEFAULT_GUI_FONT + 1> objects;
    std::shared_ptr<BitmapObject> bitmap; // the one-pixel bitmap of new memory contexts
};

// The set is made once, by the first caller, and never freed. That first call locks the registry,
// so Stock() must be called before taking the registry's mutex, as Find and MakeStockFontsFor do.
// Nothing run while the set is being made may come back to Stock(), which is why the objects are
// put into the map here instead of through Register; this also leaves them out of the live count.
StockObjects& Stock() {
    static StockObjects* stock = [] {
        auto* s = new StockObjects;
        s->objects[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255));
        s->objects[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192));
        s->objects[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128));
        s->objects[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64));
        s->objects[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0));
        s->objects[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
        s->objects[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
        s->objects[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
        s->objects[NULL_PEN] = MakeStockPen(0, PS_NULL);
        for (const StockFont& font : kStockFonts)
            s->objects[font.index] = MakeStockFont(font.face, ScaledHeight(font, DisplayDpi()),
                                                   font.charset);
        s->bitmap = std::make_shared<BitmapObject>();
        s->bitmap->image = gdi::Image::Create(1, 1);
        // The bitmap is outside the array, so the loop below does not flag it. The flag lets
        // several memory contexts have it selected at the same time.
        s->bitmap->stock = true;
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        for (auto& object : s->objects) {
            if (!object)
                continue;
            object->stock = true;
            registry.objects.emplace(object->Handle(), object);
        }
        registry.objects.emplace(s->bitmap->Handle(), s->bitmap);
        return s;
    }();
    return *stock;
}

} // namespace

// Changes the heights inside the existing font objects instead of making new ones, so stock font
// handles already given out stay valid and now stand for the new size.
void MakeStockFontsFor(int dpi) {
    StockObjects& stock = Stock();
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const StockFont& font : kStockFonts)
        static_cast<FontObject&>(*stock.objects[font.index]).logFont.lfHeight =
            ScaledHeight(font, dpi);
}

// Register an object once only: a second call would replace the same map entry but count the
// object in live again. The handle and the stock flag are read before the reference is moved into
// the map.
HGDIOBJ Register(std::shared_ptr<ObjectBase> object) {
    HGDIOBJ handle = object->Handle();
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (!object->stock)
        ++registry.live;
    registry.objects[handle] = std::move(object);
    return handle;
}

// The handle serves only as a key and is not dereferenced, so an unknown value gives null. The
// reference is copied under the lock, and the object therefore stays alive for the caller even if
// another thread deletes the handle right after.
std::shared_ptr<ObjectBase> Find(HGDIOBJ handle) {
    if (!handle)
        return nullptr;
    Stock(); // the stock objects are registered before any handle is looked up
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.objects.find(handle);
    return it == registry.objects.end() ? nullptr : it->second;
}

// A stock object counts as a success but stays registered. When the registry held the last
// reference, erase destroys the object with the mutex still locked, so the destructors of these
// objects must not call back into the registry.
bool Unregister(HGDIOBJ handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.objects.find(handle);
    if (it == registry.objects.end())
        return false;
    if (it->second->stock)
        return true;
    registry.objects.erase(it);
    --registry.live;
    return true;
}

// Null for an index outside the array and for one inside it that has no object.
std::shared_ptr<ObjectBase> StockObject(int index) {
    if (index < 0 || index >= static_cast<int>(Stock().objects.size()))
        return nullptr;
    return Stock().objects[static_cast<size_t>(index)];
}

std::shared_ptr<BitmapObject> StockBitmap() {
    return Stock().bitmap;
}

// Sorts a pen into one of four cases: nothing for PS_NULL, a geometric pen with its own caps and
// joins, a cosmetic line, or a plain CreatePen line with a width. The order of the tests matters,
// since each case returns before the next one is tried.
std::optional<LinePen> PenObject::Resolve() const {
    int lineStyle = static_cast<int>(style & PS_STYLE_MASK);
    if (lineStyle == PS_NULL)
        return std::nullopt;
    LinePen resolved;
    resolved.color = color & 0xFFFFFF;
    // Styles above PS_INSIDEFRAME fall back to solid. PS_ALTERNATE is one of them, and the test
    // below brings it back for cosmetic pens of ExtCreatePen only.
    resolved.style = lineStyle <= PS_INSIDEFRAME ? lineStyle : PS_SOLID;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (extended && !geometric && lineStyle == PS_ALTERNATE)
        resolved.style = PS_ALTERNATE;
    // Dashes survive at any width here: a geometric PS_DASH pen 3 wide stays dashed, while
    // CreatePen(PS_DASH, 3, ...) ends up solid at the bottom of this method. A geometric pen of
    // width 0 fails this test and is drawn as a cosmetic one.
    if (extended && geometric && width > 0) {
        resolved.cosmetic = false;
        resolved.geometric = true;
        resolved.width = width;
        resolved.endCap = static_cast<int>(style & PS_ENDCAP_MASK);
        resolved.join = static_cast<int>(style & PS_JOIN_MASK);
        return resolved;
    }
    if (extended || width <= 0) {
        // Cosmetic: one device pixel at any scale, flat ends.
        resolved.endCap = PS_ENDCAP_FLAT;
        return resolved;
    }
    resolved.cosmetic = false;
    resolved.width = width;
    // A plain pen of width 1 keeps its dash style, so it has to return before the step that makes
    // wide pens solid.
    if (width == 1) {
        resolved.endCap = PS_ENDCAP_FLAT;
        return resolved;
    }
    // Wide pens of CreatePen are solid, with round ends and joins.
    if (resolved.style >= PS_DASH && resolved.style <= PS_DASHDOTDOT)
        resolved.style = PS_SOLID;
    return resolved;
}

} // namespace gdi::detail

using namespace gdi::detail;

// Masking the style drops type, cap and join bits, which have a meaning only for pens of
// ExtCreatePen. A negative width becomes 0, which Resolve draws as one device pixel.
HPEN CreatePen(int style, int width, COLORREF color) {
    auto pen = std::make_shared<PenObject>();
    pen->style = static_cast<DWORD>(style) & PS_STYLE_MASK;
    pen->width = width < 0 ? 0 : width;
    pen->color = color;
    Register(pen);
    return pen.get();
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen)
        return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// Takes solid and hollow brushes only, and no custom dash lengths; anything else gives null.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles) {
    if (!brush || styleCount != 0 || styles)
        return nullptr;
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)
        return nullptr;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (!geometric && width != 1)
        return nullptr; // a cosmetic pen is one pixel wide
    auto pen = std::make_shared<PenObject>();
    // A hollow brush turns the pen into a PS_NULL one and keeps the other style bits, so Resolve
    // needs to look at the style alone.
    pen->style = brush->lbStyle == BS_NULL ? (style & ~PS_STYLE_MASK) | PS_NULL : style;
    // The cap keeps the unsigned width within a positive int: 40000 becomes 32767.
    pen->width = static_cast<int>(std::min<DWORD>(width, 0x7FFF));
    pen->color = brush->lbColor;
    pen->extended = true;
    Register(pen);
    return pen.get();
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<BrushObject>();
    brush->color = color & 0xFFFFFF;
    Register(brush);
    return brush.get();
}

// Other brush styles are refused with null. A BS_NULL brush is a real object that can be selected,
// but its Fill() is empty.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush || (logBrush->lbStyle != BS_SOLID && logBrush->lbStyle != BS_NULL))
        return nullptr;
    auto brush = std::make_shared<BrushObject>();
    brush->style = logBrush->lbStyle;
    brush->color = logBrush->lbColor & 0xFFFFFF;
    Register(brush);
    return brush.get();
}

HBITMAP CreateBitmap(int width, int height, UINT /*planes*/, UINT /*bitsPerPixel*/,
                     const void* /*bits*/) {
    // One zero dimension is enough to get a 1 by 1 bitmap: 0 by 50 also becomes 1 by 1.
    if (width == 0 || height == 0)
        width = height = 1;
    auto image = gdi::Image::Create(width, height, /*alpha=*/false);
    if (!image)
        return nullptr;
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->image = std::move(image);
    Register(bitmap);
    return bitmap.get();
}

HBITMAP CreateCompatibleBitmap(HDC /*dc*/, int width, int height) {
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HGDIOBJ GetStockObject(int index) {
    auto object = StockObject(index);
    return object ? object->Handle() : nullptr;
}

// Returns the handle of the object replaced, for the caller to select back later. The context
// stores a shared reference, so a selected object may be deleted and is still drawn with. Null
// means an unknown context or object, or a bitmap that cannot be selected; regions are a case of
// their own.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
    auto dc = FindDC(handle);
    auto object = Find(objectHandle);
    if (!dc || !object)
        return nullptr;
    DcState& state = dc->state;
    switch (object->type) {
    case OBJ_PEN: {
        // The copy is needed: if the old pen was deleted while selected, the context holds its
        // last reference, and the assignment below would destroy it before its handle is read.
        // Brushes and fonts follow the same pattern.
        auto previous = state.pen;
        state.pen = std::static_pointer_cast<PenObject>(object);
        return previous->Handle();
    }
    case OBJ_BRUSH: {
        auto previous = state.brush;
        state.brush = std::static_pointer_cast<BrushObject>(object);
        return previous->Handle();
    }
    case OBJ_FONT: {
        auto previous = state.font;
        state.font = std::static_pointer_cast<FontObject>(object);
        return previous->Handle();
    }
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<BitmapObject>(object);
        if (dc->kind != DcKind::Memory)
            return nullptr;
        // This must come before the selection count is tested, because a bitmap already in this
        // very context would otherwise be refused as in use.
        if (bitmap == state.bitmap)
            return bitmap->Handle();
        if (!bitmap->stock && bitmap->selections > 0)
            return nullptr; // already selected into another memory context
        auto previous = state.bitmap;
        dc->SelectBitmap(bitmap);
        return previous->Handle();
    }
    // A region is applied as the clip and not kept as a selected object, so there is no previous
    // handle and null is returned even when the clip was set.
    case OBJ_REGION:
        SelectClipRgn(handle, static_cast<RegionObject*>(object.get()));
        return nullptr;
    default:
        return nullptr;
    }
}

// Relies on each context having a pen, a brush and a font from the start, as SelectObject does.
// Only the bitmap may be absent.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    auto dc = FindDC(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen->Handle();
    case OBJ_BRUSH:
        return dc->state.brush->Handle();
    case OBJ_FONT:
        return dc->state.font->Handle();
    case OBJ_BITMAP:
        return dc->state.bitmap ? dc->state.bitmap->Handle() : nullptr;
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ handle) {
    return Unregister(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    auto object = Find(handle);
    if (!object)
        return 0;
    // Both kinds of pen are registered as OBJ_PEN, so selection and lookup treat them alike; the
    // extended kind is told apart only here and in GetObject.
    if (object->type == OBJ_PEN && static_cast<PenObject*>(object.get())->extended)
        return OBJ_EXTPEN;
    return static_cast<DWORD>(object->type);
}

namespace {
// Copies the whole structure or nothing: a null buffer asks for the size needed, and a buffer that
// is too small gives 0 and is left untouched. T must be a plain structure that can be copied byte
// by byte.
template <class T> int CopyOut(const T& value, int size, void* buffer) {
    if (!buffer)
        return sizeof(T);
    if (size < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(buffer, &value, sizeof(T));
    return sizeof(T);
}
} // namespace

// The structure written depends on the object, and pens have two: EXTLOGPEN for those of
// ExtCreatePen and LOGPEN for the rest. A caller that does not know which it has can ask
// GetObjectType, or pass a null buffer to get the size. Regions give 0.
int GetObject(HGDIOBJ handle, int size, void* buffer) {
    auto object = Find(handle);
    if (!object)
        return 0;
    switch (object->type) {
    case OBJ_PEN: {
        auto* pen = static_cast<PenObject*>(object.get());
        if (pen->extended) {
            EXTLOGPEN ext;
            ext.elpPenStyle = pen->style;
            ext.elpWidth = static_cast<DWORD>(pen->width);
            ext.elpColor = pen->color;
            // The pen object does not store its brush's style, so it is worked out from PS_NULL,
            // the mark ExtCreatePen leaves for a hollow brush.
            ext.elpBrushStyle = (pen->style & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID;
            return CopyOut(ext, size, buffer);
        }
        LOGPEN logPen;
        logPen.lopnStyle = pen->style;
        logPen.lopnWidth.x = pen->width;
        logPen.lopnColor = pen->color;
        return CopyOut(logPen, size, buffer);
    }
    case OBJ_BRUSH: {
        auto* brush = static_cast<BrushObject*>(object.get());
        LOGBRUSH logBrush;
        logBrush.lbStyle = brush->style;
        logBrush.lbColor = brush->color;
        return CopyOut(logBrush, size, buffer);
    }
    case OBJ_FONT:
        return CopyOut(static_cast<FontObject*>(object.get())->logFont, size, buffer);
    case OBJ_BITMAP: {
        auto* bitmap = static_cast<BitmapObject*>(object.get());
        BITMAP info;
        info.bmWidth = bitmap->image->Width();
        info.bmHeight = bitmap->image->Height();
        // Four bytes a pixel: a bitmap 100 wide reports 400 bytes a row.
        info.bmWidthBytes = info.bmWidth * 4;
        return CopyOut(info, size, buffer);
    }
    default:
        return 0;
    }
}

namespace gdi {

// Reads the live stock font, then puts the table's height over the scaled one: on a screen of 192
// dots per inch the GUI font's -22 comes back as -11. False for a null pointer or an index that is
// not a stock font.
bool GetReferenceStockFont(int index, LOGFONT* font) {
    if (!font)
        return false;
    for (const detail::StockFont& stock : detail::kStockFonts) {
        if (stock.index != index)
            continue;
        if (GetObject(GetStockObject(index), sizeof(LOGFONT), font) != sizeof(LOGFONT))
            return false;
        font->lfHeight = stock.height;
        return true;
    }
    return false;
}

// Counts registered handles, so an object that was deleted while still selected into a context is
// no longer included.
int LiveObjectCount() {
    Stock();
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.live;
}

bool SaveBitmapToPng(HBITMAP handle, const char* path) {
    auto bitmap = FindAs<BitmapObject>(handle, OBJ_BITMAP);
    return bitmap && path && bitmap->image->SavePng(path);
}

// Gives the bitmap's own image, not a copy: changes to the pixels show on both sides, and the
// image outlives the bitmap's handle while the caller keeps it.
std::shared_ptr<Image> BitmapImage(HBITMAP handle) {
    auto bitmap = FindAs<BitmapObject>(handle, OBJ_BITMAP);
    return bitmap ? bitmap->image : nullptr;
}

// The bitmap shares the image with whoever else holds it; no pixels are copied.
HBITMAP CreateBitmapFromImage(std::shared_ptr<Image> image) {
    if (!image)
        return nullptr;
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->image = std::move(image);
    Register(bitmap);
    return bitmap.get();
}

} // namespace gdi
