/*
 * Copies what pango shaped into plain records. AppendShapedGlyphs handles one shaped item and ties
 * the text of a cluster to the first glyph of that cluster; DescribeShapedFace reads the size from
 * pango and the rest from the fontconfig pattern. Strings and numbers are copied, so the results
 * hold no pointer into the item, the font or its pattern.
 */
#include "platform/gdi/TextGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>

#include <algorithm>

namespace gdi::detail {

void AppendShapedGlyphs(std::vector<ShapedGlyph>& glyphs, const PangoItem* item,
                        const PangoGlyphString* shaped, std::vector<int>& starts) {
    starts.clear();
    for (int i = 0; i < shaped->num_glyphs; ++i)
        starts.push_back(shaped->log_clusters[i]);
    // In right-to-left text the cluster starts fall from glyph to glyph, so a cluster's end is
    // looked up as the next larger start, not taken from the next glyph. With clusters 4, 2, 2, 0
    // in an item of 6 bytes the starts are 0, 2, 4, and the glyphs get bytes 4-6, 2-4, none and
    // 0-2.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    glyphs.reserve(glyphs.size() + static_cast<size_t>(shaped->num_glyphs));
    int previous = -1;
    for (int i = 0; i < shaped->num_glyphs; ++i) {
        const PangoGlyphInfo& info = shaped->glyphs[i];
        ShapedGlyph glyph{info.glyph, info.geometry.width, info.geometry.x_offset,
                          info.geometry.y_offset, 0, 0};
        const int start = shaped->log_clusters[i];
        if (start != previous) {
            previous = start;
            auto next = std::upper_bound(starts.begin(), starts.end(), start);
            const int end = next == starts.end() ? item->length : *next;
            if (start >= 0 && end >= start) {
                // Cluster starts count from the item, so its offset is added to place them in the
                // whole text.
                glyph.textFrom = static_cast<unsigned>(item->offset + start);
                glyph.textLength = static_cast<unsigned>(end - start);
            }
        }
        glyphs.push_back(glyph);
    }
}

std::shared_ptr<const ShapedFace> DescribeShapedFace(PangoFont* font) {
    auto face = std::make_shared<ShapedFace>();
    PangoFontDescription* described = pango_font_describe_with_absolute_size(font);
    face->em = pango_font_description_get_size(described) / double(PANGO_SCALE);
    pango_font_description_free(described);
    // A font that is not fontconfig's keeps an empty file name and the identity matrix.
    if (!PANGO_IS_FC_FONT(font))
        return face;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        // The pattern owns this string: it is copied here and must not be freed.
        face->file = reinterpret_cast<const char*>(file);
        face->index = static_cast<unsigned>(std::max(index, 0));
    }
    if (FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
        face->embolden = embolden == FcTrue;
    if (FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
        face->matrix[0] = matrix->xx;
        face->matrix[1] = matrix->xy;
        face->matrix[2] = matrix->yx;
        face->matrix[3] = matrix->yy;
    }
    return face;
}

} // namespace gdi::detail
