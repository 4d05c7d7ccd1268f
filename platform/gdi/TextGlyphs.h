// The glyphs a text was shaped into, kept so that it is shaped once: the measurer shapes every
// text it measures, and a drawing of the whole text carries the glyphs to the PDF writer, which
// writes them scaled to the size the page prints at instead of shaping the text again.
#pragma once

#include <pango/pango.h>

#include <memory>
#include <string>
#include <vector>

namespace gdi {

// A face glyphs are drawn in, as fontconfig names it: what a PDF file embeds.
struct ShapedFace {
    std::string file; // empty when fontconfig names no file
    unsigned index = 0;
    double matrix[4] = {1, 0, 0, 1}; // fontconfig's transform (synthetic slant)
    bool embolden = false;
    double em = 1; // the size the glyphs were shaped at, device units
};

struct ShapedGlyph {
    unsigned id;
    int width; // pango units
    int xOffset;
    int yOffset;
    // The text the glyph stands for: a cluster's text goes with its first glyph.
    unsigned textFrom;
    unsigned textLength;
};

struct ShapedRun {
    std::shared_ptr<const ShapedFace> face;
    std::vector<ShapedGlyph> glyphs;
};

struct TextGlyphs {
    std::string text; // the text as pango took it (see CleanForPango)
    double em = 1;    // the em of the text's font when it was shaped, device units
    std::vector<ShapedRun> runs;
};

namespace detail {

// Appends the glyphs of an item pango shaped, each cluster's text with its first glyph (offsets
// into the whole shaped text). starts: scratch space.
void AppendShapedGlyphs(std::vector<ShapedGlyph>& glyphs, const PangoItem* item,
                        const PangoGlyphString* shaped, std::vector<int>& starts);

// The face of a pango font: fontconfig's file, index, transform and emboldening, and its size.
std::shared_ptr<const ShapedFace> DescribeShapedFace(PangoFont* font);

} // namespace detail

} // namespace gdi
