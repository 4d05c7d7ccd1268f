/*
 * Turns a LOGFONT, given whole or as separate arguments, into a registered font object, and later
 * resolves that object into the TextFont used for measuring and drawing. CreateFont only fills a
 * LOGFONT and goes through CreateFontIndirect, so the cleaning of the face name and the limit on
 * heights hold for both.
 */
#include "platform/gdi/Font.h"

#include "platform/gdi/GdiInternal.h"

#include <cstring>

namespace gdi {

void SetFaceName(LOGFONT& font, const char* faceName) {
    size_t length = detail::ClampTextLength(faceName, LF_FACESIZE - 1);
    // Clearing all 32 bytes first ends the name, which takes at most 31, and leaves no old bytes
    // behind it. For the same reason faceName must not point into this LOGFONT: it would be wiped
    // before the copy.
    std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    if (length > 0)
        std::memcpy(font.lfFaceName, faceName, length);
}

} // namespace gdi

namespace gdi::detail {

// The em of a font asked for with lfHeight 0.
constexpr double kDefaultEm = 12;

// The face and the styles are set before the height, because EmForCellHeight measures with them.
// An lfHeight of -20 gives an em of 20 directly; a positive one has to be converted from the cell
// height.
TextFont FontObject::Resolve() const {
    TextFont resolved;
    // The length is bounded by the array, so a name that fills it without a NUL is still read
    // correctly.
    resolved.face.assign(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
    resolved.weight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    resolved.italic = logFont.lfItalic != 0;
    resolved.underline = logFont.lfUnderline != 0;
    resolved.strikeOut = logFont.lfStrikeOut != 0;
    resolved.charset = logFont.lfCharSet;
    if (logFont.lfHeight < 0)
        resolved.emHeight = -static_cast<double>(logFont.lfHeight);
    else if (logFont.lfHeight > 0)
        resolved.emHeight = CurrentTextMeasurer()->EmForCellHeight(resolved, logFont.lfHeight);
    else
        resolved.emHeight = kDefaultEm;
    return resolved;
}

} // namespace gdi::detail

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont)
        return nullptr;
    auto font = std::make_shared<gdi::detail::FontObject>();
    font->logFont = *logFont;
    // A face name of outside origin may lack its terminator or end inside a character.
    char face[LF_FACESIZE];
    // The name goes through a buffer of its own, since SetFaceName clears its target before it
    // copies.
    std::memcpy(face, logFont->lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE - 1] = 0;
    gdi::SetFaceName(font->logFont, face);
    // Heights beyond any page are refused rather than laid out.
    if (font->logFont.lfHeight < -100000 || font->logFont.lfHeight > 100000)
        return nullptr;
    // Registered before the shared pointer goes out of scope, because the handle returned is a raw
    // pointer that keeps nothing alive.
    gdi::detail::Register(font);
    return font.get();
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic);
    font.lfUnderline = static_cast<BYTE>(underline);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfOutPrecision = static_cast<BYTE>(outPrecision);
    font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    font.lfQuality = static_cast<BYTE>(quality);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    gdi::SetFaceName(font, faceName);
    return CreateFontIndirect(&font);
}
