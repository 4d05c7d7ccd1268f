// The sample sheet the drawing layer's printing tests draw: every primitive with Chinese and
// Latin text.
#pragma once

#include "GdiTestSupport.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"

#include <cstring>
#include <initializer_list>

namespace gdi::test {

// Every primitive with Chinese and Latin text, drawn into a metafile page as the report engine
// does, then played to a PNG at the screen's resolution and to a PDF page at the printer's.
inline void DrawSampleSheet(HDC dc) {
    // Negative heights set the em height, not the height of the character cell. The fonts, pens
    // and brush made here belong to this function until the loop at its end deletes them.
    HFONT song = MakeFont(-16, "宋体");
    HFONT hei = MakeFont(-20, "黑体", FW_BOLD);
    HFONT arial = MakeFont(-14, "Arial", FW_NORMAL, true);
    HPEN dash = CreatePen(PS_DASH, 0, RGB(0, 0, 160));
    LOGBRUSH solid{BS_SOLID, RGB(160, 0, 0), 0};
    // A geometric pen keeps its dots at width 4, where CreatePen would give a solid line. Its
    // colour comes from the LOGBRUSH.
    HPEN thick =
        ExtCreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, &solid, 0, nullptr);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 240, 160));

    // The font returned here is the caller's. Later font selections return this sheet's own fonts,
    // so only this result is kept for restoring.
    HGDIOBJ oldFont = SelectObject(dc, hei);
    SetBkMode(dc, TRANSPARENT);
    RECT title{20, 10, 500, 40};
    DrawText(dc, "送电线路工程概算 Sample Sheet", -1, &title,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(dc, song);
    // The column is 240 units wide, room for fifteen Chinese characters of 16 units, so the text
    // has to wrap.
    RECT body{20, 50, 260, 200};
    DrawText(dc,
             "本工程为110kV送电线路，全长12.5公里。The estimate covers towers, foundations and "
             "earthwork.",
             -1, &body, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, arial);
    const char* italic = "Arial italic 斜体";
    // The length is counted in bytes, and a Chinese character takes several, so strlen gives the
    // right count.
    TextOut(dc, 280, 60, italic, static_cast<int>(std::strlen(italic)));
    SetTextColor(dc, RGB(0, 120, 0));
    const char* green = "Green text 绿色";
    TextOut(dc, 280, 90, green, static_cast<int>(std::strlen(green)));
    SetTextColor(dc, 0);

    // The caller's pen and brush are kept from the first selection of each, as with the font.
    HGDIOBJ oldPen = SelectObject(dc, dash);
    HGDIOBJ oldBrush = SelectObject(dc, yellow);
    Rectangle(dc, 280, 120, 380, 180);
    SelectObject(dc, thick);
    Ellipse(dc, 400, 120, 500, 180);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    RoundRect(dc, 280, 200, 380, 260, 20, 20);
    POINT triangle[] = {{420, 260}, {460, 200}, {500, 260}};
    // Polygon closes the triangle and fills it with the yellow brush, while Polyline below leaves
    // its path open and unfilled.
    Polygon(dc, triangle, 3);
    POINT zigzag[] = {{20, 220}, {60, 260}, {100, 220}, {140, 260}};
    Polyline(dc, zigzag, 4);
    MoveToEx(dc, 20, 280, nullptr);
    LineTo(dc, 500, 280);
    RECT box{160, 220, 260, 260};
    // FillRect and FrameRect use the brush passed to them, not the selected one. The fill comes
    // first because it would cover the frame. The system colour brush and the stock brush are not
    // this function's to delete.
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT edge{20, 300, 120, 340};
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    RECT check{140, 300, 160, 320};
    DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    RECT radio{170, 300, 190, 320};
    DrawFrameControl(dc, &radio, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    RECT arrow{200, 300, 217, 317};
    DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    RECT focus{240, 300, 320, 320};
    DrawFocusRect(dc, &focus);

    // The caller's objects go back first, because a pen, brush or font must not be deleted while
    // it is selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    for (HGDIOBJ object : std::initializer_list<HGDIOBJ>{song, hei, arial, dash, thick, yellow})
        DeleteObject(object);
}

} // namespace gdi::test
