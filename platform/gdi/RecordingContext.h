// The recording context: a device context that keeps the drawing records of every call made on it
// instead of rendering them, so that tests can assert which calls were made, where and clipped to
// what. It measures and reports its capabilities like the screen (or a given resolution).
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawingRecord.h"

#include <vector>

namespace gdi {

HDC CreateRecordingDC(int width = kScreenWidth, int height = kScreenHeight, int dpi = kScreenDpi);
// The records so far (empty for any other context). Delete the context with DeleteDC.
const std::vector<DrawingRecord>& RecordedDrawing(HDC dc);
void ClearRecordedDrawing(HDC dc);

} // namespace gdi
