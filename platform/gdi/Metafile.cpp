/*
 * Drawing is recorded into lists of records, kept in memory behind handles and replayed at another
 * scale. A recording context gathers the records on its surface; closing it moves them into a
 * shared, constant data block and registers a handle for that. Playing finds the block, works out
 * scale, offset and clip, and passes these with the list to the target's surface, which need not
 * copy a record. ForEachPlayedRecord turns such a package into mapped, clipped records. One mutex
 * guards the table of handles; the blocks are reference counted, so they outlast a handle deleted
 * during use.
 */
#include "platform/gdi/Metafile.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/RecordingContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi::detail {

// Filled in by CloseEnhMetaFile alone and shared as const afterwards, which is why handles and
// playbacks can read it without a lock.
struct MetafileData {
    std::vector<DrawingRecord> records;
    size_t bytes = 0; // the memory the metafile takes, estimated when it is closed
    RECT frame;  // 0.01 mm, as given or made from the bounds
    RECT bounds; // reference pixels, inclusive; right < left when nothing was drawn
    int dpiX = kScreenDpi;
    int dpiY = kScreenDpi;
    SIZE device;
    SIZE deviceMm;
};

namespace {

// The object's address serves as the handle. Several objects may share one data block, as
// CopyEnhMetaFile makes them.
class MetafileObject final : public HENHMETAFILE__ {
public:
    explicit MetafileObject(std::shared_ptr<const MetafileData> data) : data(std::move(data)) {}
    std::shared_ptr<const MetafileData> data;
};

// A handle is valid while it is a key here. It is looked up by its address and not dereferenced
// first, so null or an unknown handle is just not found.
struct MetafileRegistry {
    std::mutex mutex;
    std::unordered_map<HENHMETAFILE, std::unique_ptr<MetafileObject>> metafiles;
};

MetafileRegistry& Metafiles() {
    // Not freed, so handles still work while static objects are destroyed at exit.
    static auto* registry = new MetafileRegistry;
    return *registry;
}

HENHMETAFILE RegisterMetafile(std::shared_ptr<const MetafileData> data) {
    auto object = std::make_unique<MetafileObject>(std::move(data));
    // Read before the object is moved into the map; the object itself stays where it is on the
    // heap.
    HENHMETAFILE handle = object.get();
    MetafileRegistry& registry = Metafiles();
    std::lock_guard lock(registry.mutex);
    registry.metafiles.emplace(handle, std::move(object));
    return handle;
}

// The reference is copied under the lock, so the caller's data stays alive even if another thread
// deletes the handle right after.
std::shared_ptr<const MetafileData> FindMetafile(HENHMETAFILE handle) {
    MetafileRegistry& registry = Metafiles();
    std::lock_guard lock(registry.mutex);
    auto it = registry.metafiles.find(handle);
    return it == registry.metafiles.end() ? nullptr : it->second->data;
}

// What an allocation costs beyond the bytes asked for.
constexpr size_t kAllocationOverhead = 16;
// The handle, its registry entry and the shared data's own allocation.
constexpr size_t kMetafileOverhead =
    sizeof(MetafileData) + sizeof(MetafileObject) + 4 * kAllocationOverhead + 64;

// A capacity of 30 counts 30 + 1 + 16 = 47 bytes, the one being the terminating zero; 15 or less
// counts nothing.
size_t HeapBytes(const std::string& text) {
    // Short strings live inside the string object.
    return text.capacity() > 15 ? text.capacity() + 1 + kAllocationOverhead : 0;
}

template <class T> size_t HeapBytes(const std::vector<T>& items) {
    return items.capacity() > 0 ? items.capacity() * sizeof(T) + kAllocationOverhead : 0;
}

// The memory the records take: the records themselves, what they hold on the heap, and each
// clip region and image once (records share them).
size_t EstimateBytes(const std::vector<DrawingRecord>& records) {
    size_t bytes = kMetafileOverhead + HeapBytes(records);
    // Just the last clip and image are remembered, so a run of neighbouring records sharing one
    // counts it once without a set of those seen.
    const void* lastClip = nullptr;
    const void* lastImage = nullptr;
    for (const DrawingRecord& record : records) {
        if (const TextRecord* text = record.Text()) {
            bytes += HeapBytes(text->text) + HeapBytes(text->font.face);
        } else if (const ShapeRecord* shape = record.Shape()) {
            bytes += HeapBytes(shape->points) + HeapBytes(shape->counts);
        } else if (const ImageRecord* image = record.Picture()) {
            if (image->image && image->image.get() != lastImage) {
                lastImage = image->image.get();
                // Four bytes a pixel: 100 by 50 pixels count 20,000 + 16 bytes. The sides are
                // widened before multiplying, so that large images don't overflow an int.
                bytes += static_cast<size_t>(std::max(image->image->Width(), 0)) *
                             static_cast<size_t>(std::max(image->image->Height(), 0)) * 4 +
                         kAllocationOverhead;
            }
        }
        if (record.clip && record.clip.get() != lastClip) {
            lastClip = record.clip.get();
            bytes += sizeof(ClipRegion) + HeapBytes(record.clip->rects) + 2 * kAllocationOverhead;
        }
    }
    return bytes;
}

// dpi must not be zero, as it divides here. 1920 pixels at 96 dpi make 1920 * 25.4 / 96 = 508 mm.
DeviceCaps CapsWithResolution(int width, int height, int dpi) {
    DeviceCaps caps;
    caps.dpiX = caps.dpiY = dpi;
    caps.width = width;
    caps.height = height;
    caps.widthMm = static_cast<int>(std::lround(width * 25.4 / dpi));
    caps.heightMm = static_cast<int>(std::lround(height * 25.4 / dpi));
    return caps;
}

// Null when the context draws to another kind of surface or has none. The context owns the result,
// so callers keep hold of the context while using it.
RecordingSurface* RecordingOf(const DeviceContext& dc) {
    return dynamic_cast<RecordingSurface*>(dc.surface.get());
}

// The records of the last metafile closed: the room a new one makes at its first record, since
// the pages of a print are alike.
std::atomic<size_t> g_lastRecordCount{0};
// Room a metafile keeps beyond its records, as a share of them.
constexpr size_t kKeptSlackShare = 4;

} // namespace

void ForEachPlayedRecord(const PlayedRecords& played,
                         const std::function<void(DrawingRecord&&)>& function) {
    const ClipRegion& clip = *played.clip;
    // The quick test below works against a single rectangle only; with a clip of several, every
    // record takes the full intersection.
    const RectD* area = clip.rects.size() == 1 ? &clip.rects.front() : nullptr;
    for (const DrawingRecord& record : *played.records) {
        DrawingRecord mapped = TransformRecord(record, played.sx, played.sy, played.tx, played.ty);
        const RectD bounds = mapped.Bounds();
        // A record wholly inside the rectangle can't be cut by it, so it keeps the clip it has and
        // the intersection is saved.
        const bool inside = area && bounds.left >= area->left && bounds.top >= area->top &&
                            bounds.right <= area->right && bounds.bottom <= area->bottom;
        if (!inside) {
            // The record's own clip still counts: it is narrowed by the playback's, and a record
            // left with no area is not passed on.
            mapped.clip = IntersectClip(mapped.clip, played.clip);
            if (mapped.clip->rects.empty())
                continue;
        }
        function(std::move(mapped));
    }
}

} // namespace gdi::detail

using namespace gdi::detail;

HDC CreateEnhMetaFile(HDC reference, const char* fileName, const RECT* frame, const char*) {
    if (fileName)
        return nullptr;
    DeviceCaps caps;
    if (auto ref = FindDC(reference))
        caps = ref->caps;
    auto recording = std::make_shared<RecordingSurface>();
    // Only a hint for reserving room, so a relaxed load is enough: no other data is read on the
    // strength of it.
    recording->expected = g_lastRecordCount.load(std::memory_order_relaxed);
    auto dc = std::make_shared<DeviceContext>(DcKind::Metafile, caps, std::move(recording));
    if (frame) {
        // Corners given in reverse are put in order, since playback takes a frame without positive
        // width and height as empty.
        dc->frame = RECT{std::min(frame->left, frame->right), std::min(frame->top, frame->bottom),
                         std::max(frame->left, frame->right), std::max(frame->top, frame->bottom)};
    }
    // The handle returned is a bare pointer and the local reference ends with this function, so
    // the registration has to keep the context alive.
    RegisterDC(dc);
    return dc.get();
}

// A handle that is unknown or of another kind gives null and leaves its context as it was.
HENHMETAFILE CloseEnhMetaFile(HDC handle) {
    auto dc = FindDC(handle);
    if (!dc || dc->kind != DcKind::Metafile)
        return nullptr;
    RecordingSurface* recording = RecordingOf(*dc);
    auto data = std::make_shared<MetafileData>();
    // Moved, not copied, as the context ends here. Spare room up to a quarter is then tolerated:
    // 1,000 records may keep 250 unused places, while 251 make the list shrink.
    data->records = std::move(recording->records);
    // A page list may keep many metafiles: none keeps much room for records it will never get.
    if (data->records.capacity() - data->records.size() > data->records.size() / kKeptSlackShare)
        data->records.shrink_to_fit();
    g_lastRecordCount.store(data->records.size(), std::memory_order_relaxed);
    // Estimated after any shrinking, because it counts the capacity and not just the records in
    // use.
    data->bytes = EstimateBytes(data->records);
    data->dpiX = dc->caps.dpiX;
    data->dpiY = dc->caps.dpiY;
    data->device = SIZE{dc->caps.width, dc->caps.height};
    data->deviceMm = SIZE{dc->caps.widthMm, dc->caps.heightMm};
    if (recording->hasBounds) {
        // Outlines may reach past the coordinate range; the bounds stop at its ends.
        auto toLong = [](double value) {
            return static_cast<LONG>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
        };
        const gdi::RectD& b = recording->bounds;
        // Real edges become inclusive pixels: 10.2 to 20.5 gives 10 to 20, and a right edge of
        // exactly 20 gives 19, the last pixel touched.
        data->bounds = RECT{toLong(std::floor(b.left)), toLong(std::floor(b.top)),
                            toLong(std::ceil(b.right) - 1), toLong(std::ceil(b.bottom) - 1)};
    } else {
        // Without a given frame, this makes one of zero width and height, which PlayEnhMetaFile
        // accepts and draws nothing for.
        data->bounds = RECT{0, 0, -1, -1};
    }
    if (dc->frame) {
        data->frame = *dc->frame;
    } else {
        // The frame of what was drawn, in 0.01 mm.
        auto toFrame = [](double pixels, int dpi) {
            return Saturate(std::llround(pixels * 2540.0 / dpi));
        };
        const RECT& b = data->bounds;
        // The bounds are inclusive, so one is added to reach the far edge: pixels 0 to 95 at 96
        // dpi give 0 to 2540. Adding it as a double avoids overflow at the largest LONG.
        data->frame = RECT{toFrame(b.left, data->dpiX), toFrame(b.top, data->dpiY),
                           toFrame(b.right + 1.0, data->dpiX), toFrame(b.bottom + 1.0, data->dpiY)};
    }
    UnregisterDC(handle);
    return RegisterMetafile(std::move(data));
}

BOOL PlayEnhMetaFile(HDC handle, HENHMETAFILE metafile, const RECT* rect) {
    auto dc = FindDC(handle);
    auto data = FindMetafile(metafile);
    if (!dc || !data || !rect)
        return FALSE;
    // A target without a surface has nothing to draw on, which counts as success.
    if (!dc->surface)
        return TRUE;
    // The frame in the reference device's pixels, scaled onto the destination.
    auto toPixels = [](LONG hundredthsMm, int dpi) {
        // Rounding recovers whole pixels from the rounded frame: at 96 dpi one pixel was stored as
        // 26, which is 0.98 pixels here and becomes 1 again.
        return std::round(static_cast<double>(hundredthsMm) * dpi / 2540.0);
    };
    double frameLeft = toPixels(data->frame.left, data->dpiX);
    double frameTop = toPixels(data->frame.top, data->dpiY);
    double frameWidth = toPixels(data->frame.right, data->dpiX) - frameLeft;
    double frameHeight = toPixels(data->frame.bottom, data->dpiY) - frameTop;
    // The sizes divide below, so an empty frame must leave first.
    if (frameWidth <= 0 || frameHeight <= 0)
        return TRUE;
    RECT dest = dc->ToDevice(*rect);
    double sx = (dest.right - dest.left) / frameWidth;
    double sy = (dest.bottom - dest.top) / frameHeight;
    // Chosen so that the frame's corner lands on the destination's. With a frame from 10, 100
    // wide, played into 50 to 250, sx is 2 and tx is 50 - 20 = 30; x = 10 maps to 50.
    double tx = dest.left - frameLeft * sx;
    double ty = dest.top - frameTop * sy;
    // Played records stay inside the destination and the target's clip.
    auto clip = IntersectClip(dc->Clip(), gdi::ToRectD(dest));
    if (clip->rects.empty())
        return TRUE;
    PlayedRecords played;
    // Points at the records but owns the whole data block, so they stay valid if the metafile is
    // deleted while the surface still holds them.
    played.records = std::shared_ptr<const std::vector<DrawingRecord>>(data, &data->records);
    played.sx = sx;
    played.sy = sy;
    played.tx = tx;
    played.ty = ty;
    played.clip = std::move(clip);
    dc->surface->Play(std::move(played));
    return TRUE;
}

// Only the handle goes at once; the records last until no copy or playback refers to them.
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
    std::unique_ptr<MetafileObject> object; // destroyed outside the lock
    MetafileRegistry& registry = Metafiles();
    std::lock_guard lock(registry.mutex);
    auto it = registry.metafiles.find(metafile);
    if (it == registry.metafiles.end())
        return FALSE;
    // Taken out before the erase, which would otherwise destroy it with the mutex held.
    object = std::move(it->second);
    registry.metafiles.erase(it);
    return TRUE;
}

// Both handles share one data block, and deleting either leaves the other usable.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, const char* fileName) {
    auto data = FindMetafile(metafile);
    if (!data || fileName)
        return nullptr;
    return RegisterMetafile(std::move(data));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
    auto data = FindMetafile(metafile);
    if (!data)
        return 0;
    if (!header)
        return sizeof(ENHMETAHEADER);
    ENHMETAHEADER h;
    h.rclBounds = data->bounds;
    h.rclFrame = data->frame;
    // The header counts as a record, so an empty metafile reports 1.
    h.nRecords = static_cast<DWORD>(data->records.size() + 1);
    h.nBytes = static_cast<DWORD>(std::min<size_t>(data->bytes, 0xFFFFFFFF));
    h.szlDevice = data->device;
    h.szlMillimeters = data->deviceMm;
    const auto micrometres = [](LONG pixels, int dpi) {
        // 1920 pixels at 96 dpi make 508,000 micrometres.
        return dpi > 0 ? static_cast<LONG>(std::llround(pixels * 25400.0 / dpi)) : 0;
    };
    h.szlMicrometers =
        SIZE{micrometres(data->device.cx, data->dpiX), micrometres(data->device.cy, data->dpiY)};
    // A smaller buffer receives just the leading bytes, and the number copied is returned.
    UINT copied = std::min<UINT>(size, sizeof(ENHMETAHEADER));
    std::memcpy(header, &h, copied);
    return copied;
}

namespace gdi {

bool KeepTextGlyphs(HDC handle) {
    auto dc = FindDC(handle);
    if (!dc || dc->kind != DcKind::Metafile)
        return false;
    dc->keepsGlyphs = true;
    return true;
}

const std::vector<DrawingRecord>* MetafileRecords(HENHMETAFILE metafile) {
    auto data = FindMetafile(metafile);
    // The data lives until the last handle to it is deleted; callers hold the handle.
    return data ? &data->records : nullptr;
}

int LiveMetafileCount() {
    MetafileRegistry& registry = Metafiles();
    std::lock_guard lock(registry.mutex);
    return static_cast<int>(registry.metafiles.size());
}

HDC CreateRecordingDC(int width, int height, int dpi) {
    // Refused here because the resolution divides in CapsWithResolution.
    if (width <= 0 || height <= 0 || dpi <= 0)
        return nullptr;
    auto dc =
        std::make_shared<DeviceContext>(DcKind::Recording, CapsWithResolution(width, height, dpi),
                                        std::make_shared<RecordingSurface>());
    RegisterDC(dc);
    return dc.get();
}

// The reference is to the live list, so later drawing or clearing changes what the caller sees. A
// handle without a recording gives a shared empty list.
const std::vector<DrawingRecord>& RecordedDrawing(HDC handle) {
    static const std::vector<DrawingRecord> none;
    auto dc = FindDC(handle);
    RecordingSurface* recording = dc ? RecordingOf(*dc) : nullptr;
    return recording ? recording->records : none;
}

void ClearRecordedDrawing(HDC handle) {
    auto dc = FindDC(handle);
    if (RecordingSurface* recording = dc ? RecordingOf(*dc) : nullptr) {
        recording->records.clear();
        // Left set, it would let the bounds of erased drawing count in a later CloseEnhMetaFile.
        recording->hasBounds = false;
    }
}

} // namespace gdi
