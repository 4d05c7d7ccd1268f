// The one table that maps the face names of documents and templates to installed fonts: the
// Chinese faces to Noto Serif CJK SC and Noto Sans CJK SC, the Latin ones to the Liberation fonts
// (metric-compatible with the faces they stand for), each chain ending in Hanazono Mincho for the
// rare ideographs of the CJK extensions. The packages fonts-noto-cjk, fonts-liberation2 and
// fonts-hanazono provide them.
#pragma once

#include <string>
#include <string_view>

namespace gdi {

// A pango family list for the face: the font standing for it first, then the one that draws the
// characters it lacks. An unknown face is drawn as 宋体 when the character set is a Chinese one,
// else as Arial.
std::string FontFamilyFor(std::string_view face, int charset);

// True for the faces drawn with a CJK font, whose cell is one em high (ascent 0.86 em, descent
// 0.14 em, no leading), as the Chinese system fonts they stand for.
bool HasCjkMetrics(std::string_view face, int charset);

} // namespace gdi
