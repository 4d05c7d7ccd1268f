/*
 * Prepares text and fonts for pango and keeps finished layouts for reuse. Text goes through
 * CleanForPango first; PangoLayouts::Find then builds a key from font and text, and makes a layout
 * only when none is kept under it. The map owns one reference to each layout, given up by Sweep,
 * Clear or the destructor. Nothing here locks, so callers sharing a PangoLayouts must take turns.
 */
#include "platform/gdi/PangoLayouts.h"

#include "platform/gdi/FontAliases.h"
#include "platform/gdi/GdiInternal.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace gdi::detail {

// Offsets are counted in the cleaned text, one entry for each character read: "a", tab, "b" gives
// the text "ab" and the offsets 0, -1, 1.
CleanText CleanForPango(std::string_view text) {
    CleanText clean;
    clean.text.reserve(text.size());
    clean.offsets.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Utf8Char c = DecodeUtf8(text, pos);
        if (c.code < 0x20 || c.code == 0x7F) {
            clean.offsets.push_back(-1);
        } else {
            clean.offsets.push_back(static_cast<int>(clean.text.size()));
            // A replacement character decoded from one byte marks a malformed byte, as a real one
            // takes three; the three are written so that the text stays valid UTF-8.
            if (c.code == 0xFFFD && c.length == 1)
                clean.text += "\xEF\xBF\xBD";
            else
                clean.text.append(text.substr(pos, c.length));
        }
        pos += c.length;
    }
    return clean;
}

namespace {

// The largest em, in device units, text is laid out at: two ems of it in pango units still fit
// in an int.
constexpr double kMaxPangoEm = 1000000;

} // namespace

FontDescription DescribeFont(const TextFont& font, double em) {
    FontDescription d(pango_font_description_new());
    std::string family = FontFamilyFor(font.face, font.charset);
    pango_font_description_set_family(d.get(), family.c_str());
    // An unset weight means normal; others are held to 100 to 1000.
    int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 1000);
    pango_font_description_set_weight(d.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d.get(),
                                     font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango keeps sizes and advances in ints of its units; a page played at an enlarging scale
    // may ask for more, which is laid out at the largest size they hold.
    const double size = em > 0.01 ? std::min(em, kMaxPangoEm) : 0.01;
    // Absolute, so the em is taken in device units and not as points. An em of 10 passes 10 *
    // 1024; zero, negative or NaN passes as 0.01.
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

// The caller owns the context returned. PangoLayouts takes a reference of its own, so the caller
// still has to release this one.
PangoContext* NewDrawingContext(PangoFontMap* fontMap) {
    PangoFontMap* own = fontMap ? nullptr : pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap ? fontMap : own);
    if (own)
        g_object_unref(own); // the context holds it
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

PangoLayouts::PangoLayouts(PangoContext* context, size_t capacity)
    : m_context(static_cast<PangoContext*>(g_object_ref(context))), m_capacity(capacity) {}

PangoLayouts::~PangoLayouts() {
    Clear();
    g_object_unref(m_context);
}

void AppendFontKey(std::string& key, const TextFont& font) {
    key.append(FontFamilyFor(font.face, font.charset)).push_back('\n');
    // Rounded to 1/64 unit, so ems of 12 and 12.005 both give 768 and share a layout.
    key.append(std::to_string(std::lround(font.emHeight * 64))).push_back('/');
    key.append(std::to_string(font.weight));
    key.push_back(font.italic ? 'i' : 'r');
}

PangoLayout* PangoLayouts::Find(const TextFont& font, const std::string& clean) {
    // Sweeping comes before the lookup, so it can't release the layout about to be returned.
    if (m_sweep.Due())
        Sweep();
    std::string& key = m_key;
    key.clear();
    AppendFontKey(key, font);
    key.push_back(font.underline ? 'u' : '-');
    key.push_back(font.strikeOut ? 's' : '-');
    key.push_back('\n');
    key.append(clean);
    auto found = m_layouts.find(key);
    if (found != m_layouts.end()) {
        found->second.found = true;
        return found->second.layout;
    }
    if (m_layouts.size() >= m_capacity)
        Clear();
    PangoLayout* layout = pango_layout_new(m_context);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    FontDescription d = DescribeFont(font, font.emHeight);
    pango_layout_set_font_description(layout, d.get());
    pango_layout_set_text(layout, clean.c_str(), static_cast<int>(clean.size()));
    if (font.underline || font.strikeOut) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.underline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    // Starts as not found: a text has to be asked for again before the next sweep to survive it.
    m_layouts.emplace(key, Kept{layout, false});
    return layout;
}

void PangoLayouts::Clear() {
    for (auto& [key, kept] : m_layouts)
        g_object_unref(kept.layout);
    m_layouts.clear();
    m_sweep.Kept(0);
}

// Layouts found since the last sweep stay but lose their mark, so each must earn its place again.
void PangoLayouts::Sweep() {
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        if (it->second.found) {
            it->second.found = false;
            ++it;
            continue;
        }
        g_object_unref(it->second.layout);
        it = m_layouts.erase(it);
    }
    m_sweep.Kept(m_layouts.size());
}

} // namespace gdi::detail
