// Lines and shapes. Coordinates are logical. Outlines use the selected pen and interiors the
// selected brush; a rectangle covers left <= x < right and top <= y < bottom, and a line does not
// draw its last point.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
// From the current position to (x, y), which becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylineCount);
BOOL Polygon(HDC dc, const POINT* points, int count);

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);

// Fill and frame with a given brush, without the pen; FrameRect draws a one-unit border.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
