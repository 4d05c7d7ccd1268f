// Text through pango: the real measurer and the rendering of text records. One font map serves
// the process, used under one lock. Hinting is off for measuring and drawing alike, so that
// widths scale linearly and a page measured at the screen's resolution lays out the same on a
// printer.
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/PangoLayouts.h"
#include "platform/gdi/TextGlyphs.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

    // Brings the render context up to the cairo context's transformation and its surface's font
    // options. Pango counts every update as a change that lays out every kept layout again, so
    // the context is updated only when they differ from the last ones.
    void UpdateRenderContext(cairo_t* cr) {
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        const bool same = m_renderOptions && cairo_font_options_equal(options, m_renderOptions) &&
                          matrix.xx == m_renderMatrix.xx && matrix.yx == m_renderMatrix.yx &&
                          matrix.xy == m_renderMatrix.xy && matrix.yy == m_renderMatrix.yy;
        if (same) {
            cairo_font_options_destroy(options);
            return;
        }
        pango_cairo_update_context(cr, renderLayouts.Context());
        if (m_renderOptions)
            cairo_font_options_destroy(m_renderOptions);
        m_renderOptions = options;
        m_renderMatrix = matrix;
    }

    std::mutex mutex;
    PangoContext* measureContext;
    PangoLayouts renderLayouts;
    PangoLayout* measureLayout;

private:
    PangoEngine()
        : measureContext(NewDrawingContext()),
          renderLayouts(NewDrawingContext(pango_context_get_font_map(measureContext))),
          measureLayout(pango_layout_new(measureContext)) {
        g_object_unref(renderLayouts.Context()); // the layouts hold it
        pango_layout_set_single_paragraph_mode(measureLayout, TRUE);
    }

    cairo_font_options_t* m_renderOptions = nullptr; // null: not updated yet
    cairo_matrix_t m_renderMatrix{};
};

// Measured texts by font number and text, in one block of memory: slots hold a text's hash and
// where it lies in an arena that keeps the text with its positions, so that a lookup touches
// two places; the glyphs a text was shaped into are kept beside. A long print meets most of its
// texts once; the cache starts again when full.
class AdvanceCache {
public:
    // Finds the text's positions and the glyphs kept with them (null when none were).
    bool Find(int font, std::string_view text, std::vector<int>& positions,
              std::shared_ptr<const TextGlyphs>& glyphs) const {
        if (m_slots.empty())
            return false;
        const uint64_t hash = Hash(font, text);
        for (size_t i = hash & kMask;; i = (i + 1) & kMask) {
            const Slot& slot = m_slots[i];
            if (slot.size == 0)
                return false;
            if (slot.hash != hash)
                continue;
            const char* entry = m_arena.data() + slot.offset;
            Header header;
            std::memcpy(&header, entry, sizeof(header));
            if (header.font != font || header.length != text.size() ||
                std::memcmp(entry + sizeof(header), text.data(), text.size()) != 0) {
                continue;
            }
            const char* stored = entry + sizeof(header) + Padded(text.size());
            positions.resize(header.count);
            std::memcpy(positions.data(), stored, header.count * sizeof(int));
            glyphs = header.glyphs < m_glyphs.size() ? m_glyphs[header.glyphs] : nullptr;
            return true;
        }
    }

    void Add(int font, std::string_view text, const std::vector<int>& positions,
             std::shared_ptr<const TextGlyphs> glyphs) {
        if (m_slots.empty())
            m_slots.resize(kMask + 1);
        if (m_entries >= kMaxEntries)
            Clear();
        const uint64_t hash = Hash(font, text);
        size_t i = hash & kMask;
        while (m_slots[i].size != 0)
            i = (i + 1) & kMask;
        uint32_t kept = UINT32_MAX;
        if (glyphs) {
            kept = static_cast<uint32_t>(m_glyphs.size());
            m_glyphs.push_back(std::move(glyphs));
        }
        const Header header{font, static_cast<uint32_t>(text.size()),
                            static_cast<uint32_t>(positions.size()), kept};
        const size_t offset = m_arena.size();
        m_arena.append(reinterpret_cast<const char*>(&header), sizeof(header));
        m_arena.append(text);
        m_arena.append(Padded(text.size()) - text.size(), '\0');
        m_arena.append(reinterpret_cast<const char*>(positions.data()),
                       positions.size() * sizeof(int));
        m_slots[i] = Slot{hash, static_cast<uint32_t>(offset),
                          static_cast<uint32_t>(m_arena.size() - offset)};
        ++m_entries;
    }

    void Clear() {
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_arena.clear();
        m_glyphs.clear();
        m_entries = 0;
    }

private:
    static constexpr size_t kMask = (1 << 16) - 1;
    static constexpr size_t kMaxEntries = 32768; // half the slots

    struct Slot {
        uint64_t hash = 0;
        uint32_t offset = 0;
        uint32_t size = 0; // 0: empty
    };
    struct Header {
        int font;
        uint32_t length;
        uint32_t count;
        uint32_t glyphs; // index into m_glyphs, UINT32_MAX for none
    };

    static size_t Padded(size_t length) { return (length + 3) & ~size_t{3}; }
    static uint64_t Hash(int font, std::string_view text) {
        return std::hash<std::string_view>()(text) * 31 + static_cast<uint64_t>(font);
    }

    std::vector<Slot> m_slots;
    std::string m_arena;
    std::vector<std::shared_ptr<const TextGlyphs>> m_glyphs;
    size_t m_entries = 0;
};

class PangoMeasurer final : public TextMeasurer {
public:
    ~PangoMeasurer() override {
        if (m_glyphs)
            pango_glyph_string_free(m_glyphs);
        for (auto& [font, face] : m_faces)
            g_object_unref(font);
    }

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
        KnownFont& known = FontOf(font);
        if (!known.hasMetrics) {
            known.metrics = Compute(known);
            known.hasMetrics = true;
        }
        return known.metrics;
    }

    void Advances(const TextFont& font, std::string_view text,
                  std::vector<int>& positions) override {
        AdvancesAndGlyphs(font, text, positions);
    }

    std::shared_ptr<const TextGlyphs> AdvancesAndGlyphs(const TextFont& font,
                                                        std::string_view text,
                                                        std::vector<int>& positions) override {
        positions.clear();
        if (text.empty())
            return nullptr;
        std::lock_guard lock(m_mutex);
        const KnownFont& known = FontOf(font);
        // Texts are kept under their font's number.
        const bool cacheable = text.size() <= 256;
        std::shared_ptr<const TextGlyphs> glyphs;
        if (cacheable && m_advances.Find(known.number, text, positions, glyphs))
            return glyphs;
        glyphs = Measure(known, text, positions);
        if (cacheable)
            m_advances.Add(known.number, text, positions, glyphs);
        return glyphs;
    }

private:
    static std::string FamilyKey(const TextFont& font) {
        return FontFamilyFor(font.face, font.charset) + "/" + std::to_string(font.weight) +
               (font.italic ? "/i" : "/r");
    }

    // A font measured before, with its number, its metrics and its pango description.
    struct KnownFont {
        TextFont font;
        int number = 0;
        FontDescription description;
        FontMetrics metrics;
        bool hasMetrics = false;
    };

    KnownFont& FontOf(const TextFont& font) {
        if (m_lastFont < m_fonts.size() && m_fonts[m_lastFont]->font == font)
            return *m_fonts[m_lastFont];
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i]->font == font) {
                m_lastFont = i;
                return *m_fonts[i];
            }
        }
        if (m_fonts.size() >= kMaxFonts) {
            // Numbers start again: the texts kept under the old ones go too.
            m_fonts.clear();
            m_advances.Clear();
        }
        auto known = std::make_unique<KnownFont>();
        known->font = font;
        known->number = m_nextNumber++;
        known->description = DescribeFont(font, font.emHeight);
        m_fonts.push_back(std::move(known));
        m_lastFont = m_fonts.size() - 1;
        return *m_fonts.back();
    }

    struct RawMetrics {
        double ascent;
        double descent;
        double height;
    };

    static RawMetrics PangoMetrics(const TextFont& font) {
        PangoEngine& engine = PangoEngine::Instance();
        std::lock_guard lock(engine.mutex);
        FontDescription d = DescribeFont(font, font.emHeight);
        PangoFontMetrics* m = pango_context_get_metrics(engine.measureContext, d.get(),
                                                        pango_language_from_string("en"));
        RawMetrics raw{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
                       pango_font_metrics_get_descent(m) / double(PANGO_SCALE),
                       pango_font_metrics_get_height(m) / double(PANGO_SCALE)};
        pango_font_metrics_unref(m);
        return raw;
    }

    FontMetrics Compute(const KnownFont& known) {
        const TextFont& font = known.font;
        FontMetrics m;
        double em = font.emHeight;
        if (HasCjkMetrics(font.face, font.charset)) {
            m.height = static_cast<int>(std::lround(em));
            m.ascent = static_cast<int>(std::lround(em * kCjkAscent));
            m.descent = m.height - m.ascent;
            m.aveCharWidth = static_cast<int>(std::lround(em * font.widthScale / 2));
            m.maxCharWidth = static_cast<int>(std::lround(em * font.widthScale));
            m.lineHeight =
                std::max(m.height, static_cast<int>(std::lround(PangoMetrics(font).height)));
            return m;
        }
        RawMetrics raw = PangoMetrics(font);
        m.ascent = static_cast<int>(std::lround(raw.ascent));
        m.descent = static_cast<int>(std::lround(raw.descent));
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
        m.externalLeading =
            std::max(0, static_cast<int>(std::lround(raw.height - raw.ascent - raw.descent)));
        m.lineHeight = m.height + m.externalLeading;
        std::vector<int> widths;
        Measure(known, "abcdefghijklmnopqrstuvwxyz", widths);
        m.aveCharWidth = static_cast<int>(std::lround(widths.back() / 26.0));
        for (const char* sample : {"W", "M", "中"}) {
            Measure(known, sample, widths);
            m.maxCharWidth = std::max(m.maxCharWidth, widths.back());
        }
        return m;
    }

    struct Cluster {
        int start; // the byte where the cluster starts
        double right;
        double width;
        int chars = 0;
        int seen = 0;
    };

    // The face of a font of the measuring context, made once: texts keep it with their glyphs.
    const std::shared_ptr<const ShapedFace>& FaceOf(PangoFont* font) {
        auto found = m_faces.find(font);
        if (found != m_faces.end())
            return found->second;
        g_object_ref(font); // kept, so that its address is never another font's
        return m_faces.emplace(font, DescribeShapedFace(font)).first->second;
    }

    // The clusters of left-to-right text from its items, shaped one after the other as a layout
    // would place them, with the glyphs of each item into `glyphs`; false (and nothing) when some
    // item runs right to left.
    bool ClustersByItems(PangoContext* context, const KnownFont& known, const std::string& text,
                         TextGlyphs& glyphs) {
        if (m_itemFont != known.number) {
            pango_context_set_font_description(context, known.description.get());
            m_itemFont = known.number;
        }
        GList* items = pango_itemize(context, text.c_str(), 0, static_cast<int>(text.size()),
                                     nullptr, nullptr);
        bool leftToRight = true;
        for (GList* i = items; i && leftToRight; i = i->next)
            leftToRight = static_cast<PangoItem*>(i->data)->analysis.level % 2 == 0;
        int x = 0;
        for (GList* i = items; i && leftToRight; i = i->next) {
            auto* item = static_cast<PangoItem*>(i->data);
            pango_shape_full(text.c_str() + item->offset, item->length, text.c_str(),
                             static_cast<int>(text.size()), &item->analysis, m_glyphs);
            for (int g = 0; g < m_glyphs->num_glyphs;) {
                const int start = m_glyphs->log_clusters[g];
                int width = 0;
                for (; g < m_glyphs->num_glyphs && m_glyphs->log_clusters[g] == start; ++g)
                    width += m_glyphs->glyphs[g].geometry.width;
                m_clusters.push_back(Cluster{item->offset + start, (x + width) / double(PANGO_SCALE),
                                             width / double(PANGO_SCALE)});
                x += width;
            }
            ShapedRun& run = glyphs.runs.emplace_back();
            run.face = FaceOf(item->analysis.font);
            AppendShapedGlyphs(run.glyphs, item, m_glyphs, m_starts);
        }
        for (GList* i = items; i; i = i->next)
            pango_item_free(static_cast<PangoItem*>(i->data));
        g_list_free(items);
        if (!leftToRight) {
            m_clusters.clear();
            glyphs.runs.clear();
        }
        return leftToRight;
    }

    void ClustersByLayout(PangoLayout* layout, const KnownFont& known, const std::string& text) {
        pango_layout_set_font_description(layout, known.description.get());
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            int index = pango_layout_iter_get_index(iter);
            if (index >= static_cast<int>(text.size()))
                continue;
            PangoRectangle logical;
            pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
            m_clusters.push_back(Cluster{index, (logical.x + logical.width) / double(PANGO_SCALE),
                                         logical.width / double(PANGO_SCALE)});
        } while (pango_layout_iter_next_cluster(iter));
        pango_layout_iter_free(iter);
        std::stable_sort(m_clusters.begin(), m_clusters.end(),
                         [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
    }

    // The text's positions, and the glyphs it was shaped into (null for text that runs right to
    // left, which a layout orders).
    std::shared_ptr<const TextGlyphs> Measure(const KnownFont& known, std::string_view text,
                                              std::vector<int>& positions) {
        CleanText clean = CleanForPango(text);
        std::vector<double> ends(clean.offsets.size(), 0);
        m_clusters.clear();
        auto glyphs = std::make_shared<TextGlyphs>();
        bool shaped = false;
        {
            PangoEngine& engine = PangoEngine::Instance();
            std::lock_guard lock(engine.mutex);
            if (!m_glyphs)
                m_glyphs = pango_glyph_string_new();
            shaped = ClustersByItems(engine.measureContext, known, clean.text, *glyphs);
            if (!shaped)
                ClustersByLayout(engine.measureLayout, known, clean.text);
        }
        auto clusterOf = [&](int offset) -> Cluster* {
            auto it = std::upper_bound(m_clusters.begin(), m_clusters.end(), offset,
                                       [](int value, const Cluster& c) { return value < c.start; });
            return it == m_clusters.begin() ? nullptr : &*std::prev(it);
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
        positions.resize(ends.size());
        double pen = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (clean.offsets[i] >= 0)
                pen = std::max(pen, ends[i]);
            positions[i] = static_cast<int>(std::lround(pen * known.font.widthScale));
        }
        if (!shaped || glyphs->runs.empty())
            return nullptr;
        glyphs->text = std::move(clean.text);
        glyphs->em = known.font.emHeight;
        return glyphs;
    }

    static constexpr size_t kMaxFonts = 256;

    std::mutex m_mutex;
    std::unordered_map<std::string, double> m_cellRatio;
    std::vector<std::unique_ptr<KnownFont>> m_fonts;
    size_t m_lastFont = 0;
    int m_nextNumber = 0;
    int m_itemFont = -1; // the font the measuring context itemizes in
    AdvanceCache m_advances;
    std::vector<Cluster> m_clusters;
    std::vector<int> m_starts;
    std::unordered_map<PangoFont*, std::shared_ptr<const ShapedFace>> m_faces;
    PangoGlyphString* m_glyphs = nullptr; // lives as long as the measurer: the process
};

} // namespace

void RenderText(cairo_t* cr, const TextRecord& text) {
    CleanText clean = CleanForPango(text.text);
    if (clean.text.empty())
        return;
    PangoEngine& engine = PangoEngine::Instance();
    std::lock_guard lock(engine.mutex);
    engine.UpdateRenderContext(cr);
    PangoLayout* layout = engine.renderLayouts.Find(text, clean.text);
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

unsigned RenderContextSerial() {
    PangoEngine& engine = PangoEngine::Instance();
    std::lock_guard lock(engine.mutex);
    return pango_context_get_serial(engine.renderLayouts.Context());
}

std::shared_ptr<TextMeasurer> MakePangoMeasurer() {
    return std::make_shared<PangoMeasurer>();
}

} // namespace gdi::detail
