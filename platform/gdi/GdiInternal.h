// Internals shared by the drawing layer's sources: the objects behind the handles, the registry
// that checks handles, the surfaces records go to, and the device context itself.
#pragma once

#include "platform/base/Utf8.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/TextMeasurer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gdi {
class Image;
}

namespace gdi::detail {

using gdi::ClipRegion;
using gdi::DrawingRecord;
using gdi::FontMetrics;
using gdi::ImageRecord;
using gdi::LinePen;
using gdi::RectD;
using gdi::ShapeRecord;
using gdi::TextFont;
using gdi::TextRecord;

// Sums of coordinates, kept within the 32-bit range instead of overflowing.
inline LONG Saturate(long long value) {
    return static_cast<LONG>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// ---- Objects -----------------------------------------------------------------------------------

class ObjectBase {
public:
    explicit ObjectBase(int type) : type(type) {}
    virtual ~ObjectBase() = default;
    virtual HGDIOBJ Handle() = 0;

    const int type;
    bool stock = false; // stock and system-colour objects: never deleted
};

class PenObject final : public HPEN__, public ObjectBase {
public:
    PenObject() : ObjectBase(OBJ_PEN) {}
    HGDIOBJ Handle() override { return this; }
    // The pen as drawn; none for PS_NULL.
    std::optional<LinePen> Resolve() const;

    DWORD style = PS_SOLID; // all style bits
    int width = 0;
    COLORREF color = 0;
    bool extended = false; // made by ExtCreatePen
};

class BrushObject final : public HBRUSH__, public ObjectBase {
public:
    BrushObject() : ObjectBase(OBJ_BRUSH) {}
    HGDIOBJ Handle() override { return this; }
    std::optional<COLORREF> Fill() const {
        return style == BS_SOLID ? std::optional<COLORREF>(color) : std::nullopt;
    }

    UINT style = BS_SOLID;
    COLORREF color = 0;
};

class FontObject final : public HFONT__, public ObjectBase {
public:
    FontObject() : ObjectBase(OBJ_FONT) {}
    HGDIOBJ Handle() override { return this; }
    // The font as measured and drawn, its em in logical units.
    TextFont Resolve() const;

    LOGFONT logFont;
};

class BitmapObject final : public HBITMAP__, public ObjectBase {
public:
    BitmapObject() : ObjectBase(OBJ_BITMAP) {}
    HGDIOBJ Handle() override { return this; }

    std::shared_ptr<Image> image;
    int selections = 0; // a bitmap is selected into at most one memory context
};

class RegionObject final : public HRGN__, public ObjectBase {
public:
    RegionObject() : ObjectBase(OBJ_REGION) {}
    HGDIOBJ Handle() override { return this; }

    Region region;
};

// The registry of live objects. Lookups check the handle and the type.
HGDIOBJ Register(std::shared_ptr<ObjectBase> object);
std::shared_ptr<ObjectBase> Find(HGDIOBJ handle);
template <class T> std::shared_ptr<T> FindAs(HGDIOBJ handle, int type) {
    auto object = Find(handle);
    if (!object || object->type != type)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}
// Removes the object from the registry; false for an unknown handle. Contexts that still hold it
// keep it alive.
bool Unregister(HGDIOBJ handle);
std::shared_ptr<ObjectBase> StockObject(int index);
std::shared_ptr<BitmapObject> StockBitmap();
std::shared_ptr<BrushObject> SystemColorBrush(int index);

// ---- Surfaces ----------------------------------------------------------------------------------

// A metafile's records played into a context, as they are: each goes to x' = x * sx + tx,
// y' = y * sy + ty, inside the clip (the destination within the target's clip).
struct PlayedRecords {
    std::shared_ptr<const std::vector<DrawingRecord>> records;
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;
    std::shared_ptr<const ClipRegion> clip;
};

// Hands each played record, mapped and clipped, to the function. A record that lies inside a
// rectangular clip keeps its own clip: the destination cuts nothing off it (most records of a
// page), and no clip is made for it; a record the clip hides is left out.
void ForEachPlayedRecord(const PlayedRecords& played,
                         const std::function<void(DrawingRecord&&)>& function);

// Where a context's records go.
class Surface {
public:
    virtual ~Surface() = default;
    virtual void Draw(const DrawingRecord& record) = 0;
    // A record the caller gives up: surfaces that keep records keep it without a copy.
    virtual void Take(DrawingRecord&& record) { Draw(record); }
    // A metafile's records: surfaces that write them later may keep them as they are.
    virtual void Play(PlayedRecords played) {
        ForEachPlayedRecord(played, [this](DrawingRecord&& record) { Take(std::move(record)); });
    }
    // The pixels, for contexts that have them (BitBlt sources, GetPixel).
    virtual std::shared_ptr<Image> Pixels() { return nullptr; }
};

// Keeps the records (recording contexts and metafiles).
class RecordingSurface final : public Surface {
public:
    void Draw(const DrawingRecord& record) override;
    void Take(DrawingRecord&& record) override;

    std::vector<DrawingRecord> records;
    RectD bounds; // of everything drawn, clipped
    bool hasBounds = false;
    size_t expected = 0; // records room is made for at the first one
};

// Renders records with cairo; text through pango. The dashes of thin pens are patternScale device
// pixels per pixel of their cosmetic patterns, so that they look alike on the screen and on a
// printer.
void RenderRecord(cairo_t* cr, const DrawingRecord& record, double patternScale = 1);
void RenderText(cairo_t* cr, const TextRecord& text);
// The serial of the context texts are rendered through: it changes when the context does, and
// each change lays out every text it keeps again (tests).
unsigned RenderContextSerial();
std::shared_ptr<TextMeasurer> MakePangoMeasurer();

// Draws into a cairo context it owns, made for a surface; device units map to surface units by
// scale and then offset.
class CairoSurface : public Surface {
public:
    CairoSurface(cairo_surface_t* surface, double scale, double offsetX, double offsetY,
                 double patternScale = 1);
    ~CairoSurface() override;
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;
    void Draw(const DrawingRecord& record) override;
    cairo_t* Context() const { return m_cr; }

private:
    cairo_t* m_cr;
    double m_patternScale;
};

// Draws into an image, which it keeps alive.
class ImageSurface final : public CairoSurface {
public:
    explicit ImageSurface(std::shared_ptr<Image> image);
    std::shared_ptr<Image> Pixels() override { return m_image; }

private:
    std::shared_ptr<Image> m_image;
};

// ---- Text --------------------------------------------------------------------------------------

// A length measured in device units as a whole number of them, halves away from zero, held within
// plus or minus kMaxTextExtent; not a number is 0.
inline int WholeTextUnits(double value) {
    if (!(value > -kMaxTextExtent))
        return value < 0 ? -kMaxTextExtent : 0;
    if (value >= kMaxTextExtent)
        return kMaxTextExtent;
    return static_cast<int>(std::lround(value));
}

// Counts the changes of the measurer in use (SetTextMeasurer, fake metrics installed or removed).
uint64_t MeasurerChanges();

// UTF-8 decoding that never fails: an invalid byte is one character of its own (U+FFFD).
using ::Utf8Char;
Utf8Char DecodeUtf8(std::string_view text, size_t pos);
// The length of text[0, count) cut back to a character boundary; count < 0 means the whole text
// up to a NUL.
size_t ClampTextLength(const char* text, int count);
// True for the characters drawn one em wide in Chinese fonts (ideographs, kana, hangul, full-width
// forms and CJK punctuation).
bool IsWideChar(char32_t code);

// ---- Device contexts ---------------------------------------------------------------------------

enum class DcKind { Display, Memory, Recording, Metafile, Printer, Information, Surface };

struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    int dpiX = kScreenDpi;
    int dpiY = kScreenDpi;
    int width = kScreenWidth; // HORZRES: the drawable area
    int height = kScreenHeight;
    int widthMm = kScreenWidthMm;
    int heightMm = kScreenHeightMm;
    int physicalWidth = 0; // printers: the paper, in device units
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

struct DcState {
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap; // memory contexts
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = 0;
    POINT windowOrg;
    POINT viewportOrg;
    POINT position;
    std::optional<Region> clip; // device coordinates
};

class PrintJob;
struct MetafileData;

class DeviceContext final : public HDC__ {
public:
    DeviceContext(DcKind kind, const DeviceCaps& caps, std::shared_ptr<Surface> surface);
    ~DeviceContext();

    POINT ToDevice(int x, int y) const;
    POINT ToLogical(int x, int y) const;
    // A logical rectangle in device coordinates, normalised.
    RECT ToDevice(const RECT& rect) const;
    // The device's area in device coordinates.
    RECT DeviceArea() const;
    // The clip in effect (null: none), shared until it changes.
    std::shared_ptr<const ClipRegion> Clip();
    void ClipChanged() { m_clipCache.reset(); }
    // Hands a record to the surface with the clip in effect, narrowed to extraClip when given.
    void Emit(DrawingRecord record, const RectD* extraClip = nullptr);

    // The font in effect as measured, its metrics, and the measurer in use. The last fonts
    // selected stay resolved, with their metrics, until another measurer is installed: a page
    // measures the text of every cell in the few fonts of its rows.
    const TextFont& Font() const;
    FontMetrics Metrics() const;
    std::shared_ptr<TextMeasurer> Measurer() const;
    // The measurer in use, held by the context until one of the three above finds that another
    // was installed: measure with it before calling them again.
    TextMeasurer& MeasurerHeld() const;
    std::optional<LinePen> Pen() const;
    std::optional<COLORREF> BrushFill() const;

    // Selects the bitmap of a memory context and points the surface at its pixels.
    void SelectBitmap(std::shared_ptr<BitmapObject> bitmap);

    const DcKind kind;
    DeviceCaps caps;
    std::shared_ptr<Surface> surface;
    DcState state;
    std::vector<DcState> saved;

    // Metafile recording.
    std::optional<RECT> frame;
    std::string description;
    // Text records carry the glyphs their text was shaped into (see TextGlyphs.h).
    bool keepsGlyphs = false;
    // Printers.
    std::shared_ptr<PrintJob> job;
    DEVMODE devMode;
    std::string printerName;

private:
    struct ResolvedFont {
        std::shared_ptr<FontObject> object; // kept, so that its address is never another's
        TextFont font;
        FontMetrics metrics;
        bool hasMetrics = false;
    };
    ResolvedFont& Resolved() const;

    std::shared_ptr<const ClipRegion> m_clipCache;
    mutable std::array<ResolvedFont, 4> m_resolved;
    mutable size_t m_nextResolved = 0;
    mutable std::shared_ptr<TextMeasurer> m_measurer;
    mutable uint64_t m_measurerChanges = 0;
};

// Emits one run of text with its cell's top-left at a device position, filling the cell with the
// background colour first in OPAQUE mode; glyphs: what the text was shaped into, when kept.
void EmitTextRun(DeviceContext& dc, const char* call, double x, double top, std::string_view text,
                 double width, const FontMetrics& metrics, const RectD* clip,
                 std::shared_ptr<const gdi::TextGlyphs> glyphs = nullptr);

std::shared_ptr<DeviceContext> RegisterDC(std::shared_ptr<DeviceContext> dc);
std::shared_ptr<DeviceContext> FindDC(HDC handle);
bool UnregisterDC(HDC handle);

// Intersection of a clip with a rectangle; a null clip stands for everything.
std::shared_ptr<const ClipRegion> IntersectClip(const std::shared_ptr<const ClipRegion>& clip,
                                                const RectD& rect);
std::shared_ptr<const ClipRegion> IntersectClip(const std::shared_ptr<const ClipRegion>& a,
                                                const std::shared_ptr<const ClipRegion>& b);

// A record mapped by x' = x * sx + tx, y' = y * sy + ty (metafile playback).
DrawingRecord TransformRecord(const DrawingRecord& record, double sx, double sy, double tx,
                              double ty);
// The pieces of it: the record's own coordinates mapped in place (not its clip), and a clip
// mapped.
void MapRecordItem(DrawingRecord& record, double sx, double sy, double tx, double ty);
std::shared_ptr<const ClipRegion> MapClip(const ClipRegion& clip, double sx, double sy, double tx,
                                          double ty);

// Printer internals shared with the context code: makes the capabilities of a printer context.
DeviceCaps PrinterCaps(const std::string& printer, const DEVMODE& mode);

} // namespace gdi::detail
