// Handles of the drawing layer. A handle is a typed pointer to an object the layer owns. The layer
// checks every handle it is given against the objects that are alive, so a stale or foreign handle
// makes a call fail instead of touching freed memory. Pens, brushes, fonts, bitmaps and regions
// share HGDIOBJ, so that SelectObject and DeleteObject take any of them.
#pragma once

struct HGDIOBJ__ {
protected:
    HGDIOBJ__() = default;
    ~HGDIOBJ__() = default;
};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HPALETTE__ : HGDIOBJ__ {};

struct HDC__ {
protected:
    HDC__() = default;
    ~HDC__() = default;
};
struct HENHMETAFILE__ {
protected:
    HENHMETAFILE__() = default;
    ~HENHMETAFILE__() = default;
};

using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
using HDC = HDC__*;
using HENHMETAFILE = HENHMETAFILE__*;
