/*
 * Draws and measures text with the font, colours, alignment and current position kept in the
 * device context. ExtTextOut measures a run, places it by the alignment, fills the optional
 * rectangle and hands the text to EmitTextRun, which emits the records; TextOut goes through it.
 * Measuring goes through GetTextExtentExPoint and uses the same TextMeasurer as drawing, so both
 * agree on widths. The measured positions are running totals with one entry per character, not per
 * byte: entry i is the width up to and including character i.
 */
#include "platform/gdi/Text.h"

#include "platform/gdi/GdiInternal.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gdi::detail {

void EmitTextRun(DeviceContext& dc, const char* call, double x, double top, std::string_view text,
                 double width, const FontMetrics& metrics, const RectD* clip,
                 std::shared_ptr<const gdi::TextGlyphs> glyphs) {
    if (text.empty())
        return;
    // A run that lies inside the clip rectangle needs no clip of its own.
    if (clip && x >= clip->left && top >= clip->top && x + width <= clip->right &&
        top + metrics.height <= clip->bottom)
        clip = nullptr;
    // The background cell is emitted before the text, so that it lies under it. It is as wide as
    // the run and as high as the font.
    if (dc.state.bkMode == OPAQUE) {
        ShapeRecord cell;
        cell.kind = ShapeRecord::Rectangle;
        cell.rect = RectD{x, top, x + width, top + metrics.height};
        cell.fill = dc.state.bkColor;
        dc.Emit(DrawingRecord{call, std::move(cell), nullptr}, clip);
    }
    // Made in its record: a printed page emits thousands of texts.
    DrawingRecord record{call, TextRecord{}, nullptr};
    TextRecord& run = std::get<TextRecord>(record.item);
    run.x = x;
    run.top = top;
    // With top at 100 and an ascent of 12 the baseline is at 112.
    run.baseline = top + metrics.ascent;
    run.width = width;
    run.height = metrics.height;
    run.text.assign(text);
    run.font = dc.Font();
    run.color = dc.state.textColor;
    run.glyphs = std::move(glyphs);
    dc.Emit(std::move(record), clip);
}

} // namespace gdi::detail

using namespace gdi::detail;

UINT SetTextAlign(HDC handle, UINT align) {
    auto dc = FindDC(handle);
    if (!dc)
        return GDI_ERROR;
    // The old alignment is returned so that the caller can put it back.
    return std::exchange(dc->state.textAlign, align);
}

UINT GetTextAlign(HDC handle) {
    auto dc = FindDC(handle);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    // Refused before the cast, which would turn a negative count into a huge one.
    if (count < 0)
        return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT count, const int* advances) {
    auto dc = FindDC(handle);
    // Null text is accepted with a count of 0, so a call can fill the rectangle alone.
    if (!dc || (!text && count > 0))
        return FALSE;
    std::string_view run(text ? text : "",
                         ClampTextLength(text ? text : "", static_cast<int>(count)));
    const std::shared_ptr<gdi::TextMeasurer> measurer = dc->Measurer();
    const gdi::TextFont font = dc->Font();
    FontMetrics metrics = dc->Metrics();
    std::vector<int> positions;
    // A run drawn whole at its own advances takes its glyphs with it.
    std::shared_ptr<const gdi::TextGlyphs> glyphs;
    // Both branches fill positions; only the first also brings glyphs. Given advances break the
    // run into characters, so glyphs of the whole run would not fit them.
    if (dc->keepsGlyphs && !advances && !font.underline && !font.strikeOut)
        glyphs = measurer->AdvancesAndGlyphs(font, run, positions);
    else
        measurer->Advances(font, run, positions);
    // The caller's advances may add up past an int; places beyond it stay at its ends.
    long long width = positions.empty() ? 0 : positions.back();
    // The caller's advances replace the measured widths. The array needs one entry per character:
    // a character of two bytes in UTF-8 uses one entry.
    if (advances) {
        width = 0;
        for (size_t i = 0; i < positions.size(); ++i)
            width += advances[i];
    }

    UINT align = dc->state.textAlign;
    // The x and y arguments are ignored in this mode; the text starts from the current position.
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask and the whole field is
    // compared. With x = 100 and a width of 40, left is 80 for centred text, 60 for right-aligned
    // and 100 otherwise.
    switch (align & TA_CENTER) {
    case TA_CENTER:
        left = Saturate(x - width / 2);
        break;
    case TA_RIGHT:
        left = Saturate(x - width);
        break;
    default:
        break;
    }
    int top = y;
    // TA_BASELINE contains the bit of TA_BOTTOM and is the mask in the same way. With y = 50 and
    // an ascent of 12, top is 38. The subtraction is done in long long so that it cannot overflow
    // before Saturate.
    switch (align & TA_BASELINE) {
    case TA_BASELINE:
        top = Saturate(static_cast<long long>(y) - metrics.ascent);
        break;
    case TA_BOTTOM:
        top = Saturate(static_cast<long long>(y) - metrics.height);
        break;
    default:
        break;
    }
    if (align & TA_UPDATECP) {
        // The current position moves past the text in its direction.
        dc->state.position.x = (align & TA_CENTER) == TA_RIGHT ? left : Saturate(left + width);
    }

    std::optional<gdi::RectD> clip;
    if (rect) {
        RECT device = dc->ToDevice(*rect);
        // Filled before the text and without regard to it, so the rectangle is painted even when
        // the run is empty and EmitTextRun emits nothing.
        if (options & ETO_OPAQUE) {
            ShapeRecord fill;
            fill.kind = ShapeRecord::Rectangle;
            fill.rect = gdi::ToRectD(device);
            fill.fill = dc->state.bkColor;
            if (!fill.rect.IsEmpty())
                dc->Emit(DrawingRecord{"ExtTextOut", std::move(fill), nullptr});
        }
        if (options & ETO_CLIPPED)
            clip = gdi::ToRectD(device);
    }
    // The cell is filled by ETO_OPAQUE's rectangle instead of the background mode.
    int savedMode = dc->state.bkMode;
    if (rect && (options & ETO_OPAQUE))
        dc->state.bkMode = TRANSPARENT;
    POINT origin = dc->ToDevice(left, top);
    const gdi::RectD* clipRect = clip ? &*clip : nullptr;
    if (!advances) {
        EmitTextRun(*dc, "ExtTextOut", origin.x, origin.y, run, static_cast<double>(width), metrics,
                    clipRect, std::move(glyphs));
    } else {
        // One run per character at the given advances.
        size_t pos = 0;
        // Runs along in device units from the mapped origin, moved by the caller's advances and
        // not by the measured widths.
        double pen = origin.x;
        for (size_t i = 0; i < positions.size(); ++i) {
            size_t length = DecodeUtf8(run, pos).length;
            // The character's own width, taken back out of the running totals: positions 7, 15, 21
            // give 7, 8, 6. Here i counts characters while pos counts bytes.
            int natural = positions[i] - (i == 0 ? 0 : positions[i - 1]);
            // EmitTextRun weighs the clip for each character, so only those reaching outside the
            // rectangle carry one.
            EmitTextRun(*dc, "ExtTextOut", pen, origin.y, run.substr(pos, length), natural, metrics,
                        clipRect);
            pen += advances[i];
            pos += length;
        }
    }
    // EmitTextRun reads the mode from the state, so it was changed there. A return added between
    // the change and this line would leave the caller's context transparent.
    dc->state.bkMode = savedMode;
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC handle, const char* text, int count, int maxExtent, int* fit,
                          int* widths, SIZE* size) {
    auto dc = FindDC(handle);
    if (!dc || !text)
        return FALSE;
    std::string_view run(text, ClampTextLength(text, count));
    const std::shared_ptr<gdi::TextMeasurer> measurer = dc->Measurer();
    const gdi::TextFont font = dc->Font();
    std::vector<int> positions;
    measurer->Advances(font, run, positions);
    // Counts the leading characters whose running total stays within maxExtent: positions 7, 15,
    // 21 with a limit of 15 give 2.
    if (fit) {
        int n = 0;
        while (n < static_cast<int>(positions.size()) &&
               positions[static_cast<size_t>(n)] <= maxExtent)
            ++n;
        *fit = n;
    }
    // Writes running totals for the whole run, including characters past maxExtent, so the
    // caller's array needs room for every character.
    if (widths)
        std::copy(positions.begin(), positions.end(), widths);
    // The size is that of the whole run, whatever maxExtent says.
    if (size) {
        size->cx = positions.empty() ? 0 : positions.back();
        size->cy = dc->Metrics().height;
    }
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size) {
    if (!size)
        return FALSE;
    // The limit of 0 has no effect, because it is used only for fit, which is null here.
    return GetTextExtentExPoint(dc, text, count, 0, nullptr, nullptr, size);
}

int gdi::LineHeight(HDC handle) {
    auto dc = FindDC(handle);
    return dc ? dc->Metrics().lineHeight : 0;
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* tm) {
    auto dc = FindDC(handle);
    if (!dc || !tm)
        return FALSE;
    // Weight, style, pitch and character set are reported as the font was requested; heights and
    // widths come from the measured metrics.
    const LOGFONT& lf = dc->state.font->logFont;
    FontMetrics m = dc->Metrics();
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = dc->caps.dpiX;
    tm->tmDigitizedAspectY = dc->caps.dpiY;
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm->tmPitchAndFamily = lf.lfPitchAndFamily;
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

int GetTextFace(HDC handle, int size, char* faceName) {
    auto dc = FindDC(handle);
    if (!dc)
        return 0;
    const char* face = dc->state.font->logFont.lfFaceName;
    // Bounded, so a name that fills the array without a terminator is not read past its end.
    size_t length = strnlen(face, LF_FACESIZE);
    // Without a buffer the result is the size needed, terminator included: 6 for a name of 5
    // bytes. With a buffer the terminator is not counted.
    if (!faceName)
        return static_cast<int>(length + 1);
    if (size <= 0)
        return 0;
    // One byte is kept for the terminator, so a size of 4 copies at most 3 bytes.
    size_t copied = ClampTextLength(face, std::min(static_cast<int>(length), size - 1));
    std::memcpy(faceName, face, copied);
    faceName[copied] = 0;
    return static_cast<int>(copied);
}
