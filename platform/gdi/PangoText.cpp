// Text through pango: the real measurer and the rendering of text records. One font map serves
// the process, used under one lock. Hinting is off for measuring and drawing alike, so that
// widths scale linearly and a page measured at the screen's resolution lays out the same on a
// printer.
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/GdiInternal.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

namespace gdi::detail {

namespace {

// CJK faces: a cell of one em, as the Chinese system fonts.
constexpr double kCjkAscent = 0.86;

class PangoEngine {
public:
    static PangoEngine& Instance() {
        static auto* engine = new PangoEngine; // lives as long as the process
        return *engine;
    }

    std::mutex mutex;
    PangoContext* measureContext;
    PangoContext* renderContext;
    PangoLayout* measureLayout;

private:
    PangoEngine() {
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        measureContext = pango_font_map_create_context(fontMap);
        renderContext = pango_font_map_create_context(fontMap);
        pango_cairo_context_set_font_options(measureContext, options);
        pango_cairo_context_set_font_options(renderContext, options);
        pango_context_set_round_glyph_positions(measureContext, FALSE);
        pango_context_set_round_glyph_positions(renderContext, FALSE);
        cairo_font_options_destroy(options);
        g_object_unref(fontMap); // the contexts hold it
        measureLayout = pango_layout_new(measureContext);
        pango_layout_set_single_paragraph_mode(measureLayout, TRUE);
    }
};

struct DescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;

Description Describe(const TextFont& font, double em) {
    Description d(pango_font_description_new());
    std::string family = FontFamilyFor(font.face, font.charset);
    pango_font_description_set_family(d.get(), family.c_str());
    int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 1000);
    pango_font_description_set_weight(d.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d.get(),
                                     font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d.get(), std::max(em, 0.01) * PANGO_SCALE);
    return d;
}

// The text pango is given: valid UTF-8 without control characters, and for each character of
// the caller's text its byte offset in that text (or -1 for characters left out).
struct CleanText {
    std::string text;
    std::vector<int> offsets;
};

CleanText Clean(std::string_view text) {
    CleanText clean;
    for (size_t pos = 0; pos < text.size();) {
        Utf8Char c = DecodeUtf8(text, pos);
        if (c.code < 0x20 || c.code == 0x7F) {
            clean.offsets.push_back(-1);
        } else {
            clean.offsets.push_back(static_cast<int>(clean.text.size()));
            if (c.code == 0xFFFD && c.length == 1)
                clean.text += "\xEF\xBF\xBD";
            else
                clean.text.append(text.substr(pos, c.length));
        }
        pos += c.length;
    }
    return clean;
}

class PangoMeasurer final : public TextMeasurer {
public:
    double EmForCellHeight(const TextFont& font, double cellHeight) override {
        if (HasCjkMetrics(font.face, font.charset))
            return cellHeight;
        std::lock_guard lock(m_mutex);
        std::string key = FamilyKey(font);
        auto it = m_cellRatio.find(key);
        if (it == m_cellRatio.end()) {
            // Measured once per family and style at a large size.
            TextFont reference = font;
            reference.emHeight = 1000;
            auto [ascent, descent, height] = PangoMetrics(reference);
            (void)height;
            double cell = ascent + descent;
            it = m_cellRatio.emplace(key, cell > 0 ? 1000 / cell : 1.0).first;
        }
        return cellHeight * it->second;
    }

    FontMetrics Metrics(const TextFont& font) override {
        std::lock_guard lock(m_mutex);
        std::string key = FamilyKey(font) + "/" + std::to_string(std::lround(font.emHeight * 64));
        auto it = m_metrics.find(key);
        if (it != m_metrics.end())
            return it->second;
        if (m_metrics.size() > 4096)
            m_metrics.clear();
        FontMetrics m = Compute(font);
        m_metrics.emplace(key, m);
        return m;
    }

    void Advances(const TextFont& font, std::string_view text,
                  std::vector<int>& positions) override {
        positions.clear();
        if (text.empty())
            return;
        std::lock_guard lock(m_mutex);
        std::string key;
        bool cacheable = text.size() <= 256;
        if (cacheable) {
            key = FamilyKey(font) + "/" + std::to_string(std::lround(font.emHeight * 64)) + "/" +
                  std::to_string(font.widthScale) + "\n";
            key.append(text);
            auto it = m_advances.find(key);
            if (it != m_advances.end()) {
                positions = it->second;
                return;
            }
        }
        Measure(font, text, positions);
        if (!cacheable)
            return;
        if (m_advances.size() > 32768)
            m_advances.clear();
        m_advances.emplace(std::move(key), positions);
    }

private:
    static std::string FamilyKey(const TextFont& font) {
        return FontFamilyFor(font.face, font.charset) + "/" + std::to_string(font.weight) +
               (font.italic ? "/i" : "/r");
    }

    struct RawMetrics {
        double ascent;
        double descent;
        double height;
    };

    static RawMetrics PangoMetrics(const TextFont& font) {
        PangoEngine& engine = PangoEngine::Instance();
        std::lock_guard lock(engine.mutex);
        Description d = Describe(font, font.emHeight);
        PangoFontMetrics* m = pango_context_get_metrics(engine.measureContext, d.get(),
                                                        pango_language_from_string("en"));
        RawMetrics raw{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
                       pango_font_metrics_get_descent(m) / double(PANGO_SCALE),
                       pango_font_metrics_get_height(m) / double(PANGO_SCALE)};
        pango_font_metrics_unref(m);
        return raw;
    }

    FontMetrics Compute(const TextFont& font) {
        FontMetrics m;
        double em = font.emHeight;
        if (HasCjkMetrics(font.face, font.charset)) {
            m.height = static_cast<int>(std::lround(em));
            m.ascent = static_cast<int>(std::lround(em * kCjkAscent));
            m.descent = m.height - m.ascent;
            m.aveCharWidth = static_cast<int>(std::lround(em * font.widthScale / 2));
            m.maxCharWidth = static_cast<int>(std::lround(em * font.widthScale));
            return m;
        }
        RawMetrics raw = PangoMetrics(font);
        m.ascent = static_cast<int>(std::lround(raw.ascent));
        m.descent = static_cast<int>(std::lround(raw.descent));
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
        m.externalLeading =
            std::max(0, static_cast<int>(std::lround(raw.height - raw.ascent - raw.descent)));
        std::vector<int> widths;
        Measure(font, "abcdefghijklmnopqrstuvwxyz", widths);
        m.aveCharWidth = static_cast<int>(std::lround(widths.back() / 26.0));
        for (const char* sample : {"W", "M", "中"}) {
            Measure(font, sample, widths);
            m.maxCharWidth = std::max(m.maxCharWidth, widths.back());
        }
        return m;
    }

    static void Measure(const TextFont& font, std::string_view text, std::vector<int>& positions) {
        CleanText clean = Clean(text);
        std::vector<double> ends(clean.offsets.size(), 0);
        PangoEngine& engine = PangoEngine::Instance();
        {
            std::lock_guard lock(engine.mutex);
            PangoLayout* layout = engine.measureLayout;
            Description d = Describe(font, font.emHeight);
            pango_layout_set_font_description(layout, d.get());
            pango_layout_set_text(layout, clean.text.c_str(), static_cast<int>(clean.text.size()));
            struct Cluster {
                double right;
                double width;
                int chars = 0;
                int seen = 0;
            };
            std::map<int, Cluster> clusters; // by the byte where the cluster starts
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            do {
                int index = pango_layout_iter_get_index(iter);
                if (index >= static_cast<int>(clean.text.size()))
                    continue;
                PangoRectangle logical;
                pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
                clusters[index] = Cluster{(logical.x + logical.width) / double(PANGO_SCALE),
                                          logical.width / double(PANGO_SCALE)};
            } while (pango_layout_iter_next_cluster(iter));
            pango_layout_iter_free(iter);
            auto clusterOf = [&](int offset) -> Cluster* {
                auto it = clusters.upper_bound(offset);
                return it == clusters.begin() ? nullptr : &std::prev(it)->second;
            };
            for (int offset : clean.offsets) {
                if (Cluster* c = offset >= 0 ? clusterOf(offset) : nullptr)
                    ++c->chars;
            }
            // Characters of one cluster (a ligature) share its width evenly.
            for (size_t i = 0; i < clean.offsets.size(); ++i) {
                Cluster* c = clean.offsets[i] >= 0 ? clusterOf(clean.offsets[i]) : nullptr;
                if (!c)
                    continue;
                ++c->seen;
                ends[i] = c->right - c->width + c->width * c->seen / std::max(c->chars, 1);
            }
        }
        positions.resize(ends.size());
        double pen = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (clean.offsets[i] >= 0)
                pen = std::max(pen, ends[i]);
            positions[i] = static_cast<int>(std::lround(pen * font.widthScale));
        }
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, double> m_cellRatio;
    std::unordered_map<std::string, FontMetrics> m_metrics;
    std::unordered_map<std::string, std::vector<int>> m_advances;
};

} // namespace

namespace {

// Laid-out texts by font and text: pages repeat their texts (units, names, column titles), and a
// layout shapes its text once. Layouts follow the render context when it changes.
class LayoutCache {
public:
    ~LayoutCache() { Clear(); }

    PangoLayout* Find(const TextRecord& text, const std::string& clean, PangoContext* context) {
        std::string& key = m_key;
        key.clear();
        key.append(text.font.face).push_back('\n');
        key.append(std::to_string(text.font.charset)).push_back('/');
        key.append(std::to_string(std::lround(text.font.emHeight * 64))).push_back('/');
        key.append(std::to_string(text.font.weight));
        key.push_back(text.font.italic ? 'i' : 'r');
        key.push_back(text.font.underline ? 'u' : '-');
        key.push_back(text.font.strikeOut ? 's' : '-');
        key.push_back('\n');
        key.append(clean);
        auto found = m_layouts.find(key);
        if (found != m_layouts.end())
            return found->second;
        if (m_layouts.size() >= kMaxLayouts)
            Clear();
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        Description d = Describe(text.font, text.font.emHeight);
        pango_layout_set_font_description(layout, d.get());
        pango_layout_set_text(layout, clean.c_str(), static_cast<int>(clean.size()));
        if (text.font.underline || text.font.strikeOut) {
            PangoAttrList* attrs = pango_attr_list_new();
            if (text.font.underline)
                pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (text.font.strikeOut)
                pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        m_layouts.emplace(key, layout);
        return layout;
    }

private:
    static constexpr size_t kMaxLayouts = 16384;

    void Clear() {
        for (auto& [key, layout] : m_layouts)
            g_object_unref(layout);
        m_layouts.clear();
    }

    std::string m_key;
    std::unordered_map<std::string, PangoLayout*> m_layouts;
};

} // namespace

void RenderText(cairo_t* cr, const TextRecord& text) {
    CleanText clean = Clean(text.text);
    if (clean.text.empty())
        return;
    PangoEngine& engine = PangoEngine::Instance();
    std::lock_guard lock(engine.mutex);
    static auto* cache = new LayoutCache; // lives as long as the engine
    pango_cairo_update_context(cr, engine.renderContext);
    PangoLayout* layout = cache->Find(text, clean.text, engine.renderContext);
    double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    cairo_save(cr);
    cairo_translate(cr, text.x, text.baseline);
    cairo_scale(cr, text.font.widthScale, 1);
    cairo_set_source_rgb(cr, GetRValue(text.color) / 255.0, GetGValue(text.color) / 255.0,
                         GetBValue(text.color) / 255.0);
    cairo_move_to(cr, 0, -baseline);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

std::shared_ptr<TextMeasurer> MakePangoMeasurer() {
    return std::make_shared<PangoMeasurer>();
}

} // namespace gdi::detail
