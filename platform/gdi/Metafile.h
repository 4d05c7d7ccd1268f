// Enhanced metafiles, here in-memory display lists: the drawing records of a recording context with
// the frame they were drawn for. Playing one into a rectangle of any context scales the frame onto
// the rectangle; playback nests (a metafile played into a metafile being recorded becomes part of
// it) and is self-contained: the played records are clipped to the rectangle and to the target's
// clip region, and nothing of the metafile's state (origins, clip, objects, colours) reaches the
// target context.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <vector>

struct ENHMETAHEADER {
    DWORD iType = 1;
    DWORD nSize = sizeof(ENHMETAHEADER);
    RECT rclBounds; // what was drawn, in device pixels of the reference device, inclusive
    RECT rclFrame;  // the picture's frame in 0.01 mm, inclusive
    DWORD dSignature = 0x464D4520;
    DWORD nVersion = 0x10000;
    DWORD nBytes = 0;   // the memory the metafile takes, estimated
    DWORD nRecords = 0; // drawing records, the header included
    WORD nHandles = 1;
    WORD sReserved = 0;
    DWORD nDescription = 0;
    DWORD offDescription = 0;
    DWORD nPalEntries = 0;
    SIZE szlDevice;      // the reference device's size in pixels
    SIZE szlMillimeters; // and in millimetres
    SIZE szlMicrometers; // and in micrometres, for its resolution without the millimetres' rounding
};

// Starts recording. reference gives the resolution and device size (the screen's when null); the
// frame is in 0.01 mm (when null, the frame of what gets drawn). Only in-memory metafiles are
// made: a file name is refused.
HDC CreateEnhMetaFile(HDC reference, const char* fileName, const RECT* frame,
                      const char* description);
inline HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame,
                              const char* description) {
    return CreateEnhMetaFile(reference, fileName, frame, description);
}
// Ends recording and deletes the recording context.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
// rect is in the target's logical coordinates.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// An in-memory copy (the records are shared, they never change); a file name is refused.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, const char* fileName);
// Copies up to size bytes of the header; returns the header's size (when header is null too).
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);

namespace gdi {
struct DrawingRecord;
// Text drawn into the recording context from now on keeps the glyphs measuring shaped it into,
// so that a printer writing the metafile need not shape it again. For pages printed as they are
// made; pages kept for showing go without, or they would hold the glyphs of every text they show.
// False for a handle that is no metafile context.
bool KeepTextGlyphs(HDC metafileDc);
// The records of a metafile (null for an invalid handle), in the reference device's pixels.
const std::vector<DrawingRecord>* MetafileRecords(HENHMETAFILE metafile);
int LiveMetafileCount();
} // namespace gdi
