// Text through pango: the real measurer and the rendering of text records. One font map serves
// the process, used under one lock. Hinting is off for measuring and drawing alike, so that
// widths scale linearly: text is shaped and laid out at one em (kShapedEm) and scaled to its
// size, so that each face is matched once, and a page measured at the screen's resolution lays
// out the same on a printer.
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/PangoLayouts.h"
#include "platform/gdi/TextGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gdi::detail {

namespace {

// CJK faces: a cell of one em, as the Chinese system fonts.
constexpr double kCjkAscent = 0.86;

// The smallest em on a surface, in device pixels, that text is drawn at: smaller text shows as
// nothing, and scaling to it would leave a transformation cairo cannot invert.
constexpr double kSmallestShownEm = 1.0 / 64;
// The largest em on a surface, in device pixels, drawn from glyph images: cairo renders a glyph's
// whole image, however little of it a clip shows.
constexpr double kLargestImagedEm = 256;

// The characters figures, dates and times are written with.
constexpr std::string_view kFigureCharacters = "0123456789.,-+%:/";
// Texts of figures of a font shaped both ways before its figures are trusted to their glyphs.
constexpr int kFiguresChecked = 32;

// The figure characters by byte: every printed text is asked whether it is one of figures.
constexpr std::array<bool, 256> kIsFigureCharacter = [] {
    std::array<bool, 256> table{};
    for (char c : kFigureCharacters)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsFigureText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return kIsFigureCharacter[static_cast<unsigned char>(c)];
    });
}

// The type of each lookup of a font's GPOS table, by lookup index, an extension lookup by the type
// it wraps; 0 where the table's bytes do not say. The bytes come from a font file: every offset is
// checked against the table's length.
std::vector<uint16_t> PositioningLookupTypes(hb_face_t* face) {
    hb_blob_t* table = hb_face_reference_table(face, HB_OT_TAG_GPOS);
    unsigned length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(hb_blob_get_data(table, &length));
    auto u16 = [&](size_t at) -> unsigned {
        return at + 2 <= length ? (bytes[at] << 8u) | bytes[at + 1] : 0;
    };
    auto u32 = [&](size_t at) -> size_t {
        return at + 4 <= length ? (size_t{u16(at)} << 16) | u16(at + 2) : 0;
    };
    std::vector<uint16_t> types;
    const size_t list = u16(8); // the header's offset of the lookup list
    const unsigned count = list != 0 ? u16(list) : 0;
    if (list + 2 + size_t{count} * 2 <= length) {
        types.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const size_t lookup = list + u16(list + 2 + size_t{i} * 2);
            unsigned type = u16(lookup);
            // An extension's subtables name the type they stand for; the first one is taken,
            // the format requiring them all alike.
            constexpr unsigned kExtension = 9;
            if (type == kExtension && u16(lookup + 4) > 0) {
                const size_t subtable = lookup + u16(lookup + 6);
                type = u16(subtable) == 1 ? u16(subtable + 2) : 0;
                if (u32(subtable + 4) == 0)
                    type = 0;
            }
            types[i] = static_cast<uint16_t>(type);
        }
    }
    hb_blob_destroy(table);
    return types;
}

// Pairs of characters (first * 128 + second) that shaping does not draw as their two glyphs at
// their own advances: kerned pairs.
using KernedPairs = std::bitset<128 * 128>;

// Finds the kerned pairs among the untouched glyphs in which one of the `paired` glyphs stands,
// each pair shaped alone.
void FindKernedPairs(hb_font_t* font, const hb_segment_properties_t& properties,
                     const std::array<bool, 128>& untouched, const std::array<bool, 128>& paired,
                     const std::array<unsigned, 128>& glyph, KernedPairs& kerned) {
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t a = 0; a < untouched.size(); ++a) {
        for (size_t b = 0; b < untouched.size(); ++b) {
            if (!untouched[a] || !untouched[b] || !(paired[a] || paired[b]))
                continue;
            hb_buffer_clear_contents(buffer);
            hb_buffer_set_segment_properties(buffer, &properties);
            hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT |
                                                                       HB_BUFFER_FLAG_EOT));
            const hb_codepoint_t pair[2] = {static_cast<hb_codepoint_t>(a),
                                            static_cast<hb_codepoint_t>(b)};
            hb_buffer_add_codepoints(buffer, pair, 2, 0, 2);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
            bool alone = count == 2;
            for (unsigned i = 0; alone && i < 2; ++i) {
                const hb_codepoint_t expected = glyph[pair[i]];
                alone = infos[i].codepoint == expected && positions[i].x_offset == 0 &&
                        positions[i].y_offset == 0 && positions[i].y_advance == 0 &&
                        positions[i].x_advance == hb_font_get_glyph_h_advance(font, expected);
            }
            if (!alone)
                kerned.set(a * 128 + b);
        }
    }
    hb_buffer_destroy(buffer);
}

// Whether shaping leaves each of the glyphs as it is and where its advance puts it, whatever
// stands beside it but for the kerned pairs, in text of the script and language pango gives
// figures: no substitution of the shaping plan for such text takes any of them, the plan's
// positioning of them moves single glyphs or pairs only, none is a mark, and no table outside
// OpenType's (legacy kerning, tracking, the morph tables) positions or substitutes glyphs.
void KeepUntouchedGlyphs(hb_font_t* font, const FcPattern* pattern, PangoScript script,
                         PangoLanguage* language, std::array<bool, 128>& untouched,
                         const std::array<unsigned, 128>& glyph, KernedPairs& kerned) {
    hb_face_t* face = hb_font_get_face(font);
    FcChar8* features = nullptr;
    if (pattern && FcPatternGetString(pattern, FC_FONT_FEATURES, 0, &features) == FcResultMatch) {
        untouched.fill(false);
        return;
    }
    for (const char* tag : {"kern", "kerx", "morx", "mort", "trak", "feat"}) {
        hb_blob_t* table = hb_face_reference_table(face, hb_tag_from_string(tag, -1));
        const unsigned length = hb_blob_get_length(table);
        hb_blob_destroy(table);
        if (length != 0) {
            untouched.fill(false);
            return;
        }
    }
    // The plan as pango's shaping makes it: left to right, the item's script and language, no
    // features of its own.
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = HB_DIRECTION_LTR;
    properties.script = static_cast<hb_script_t>(
        g_unicode_script_to_iso15924(static_cast<GUnicodeScript>(script)));
    properties.language = hb_language_from_string(pango_language_to_string(language), -1);
    hb_shape_plan_t* plan = hb_shape_plan_create(face, &properties, nullptr, 0, nullptr);
    hb_set_t* lookups = hb_set_create();
    hb_set_t* input = hb_set_create();
    // Lookups of single adjustments and pairs move a glyph the same way wherever it stands, but
    // for the glyph beside it: such glyphs are kept, with the pairs that move them.
    constexpr unsigned kSingleAdjustment = 1;
    constexpr unsigned kPairAdjustment = 2;
    const std::vector<uint16_t> positioning = PositioningLookupTypes(face);
    std::array<bool, 128> paired{};
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_set_clear(lookups);
        hb_ot_shape_plan_collect_lookups(plan, table, lookups);
        hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
        while (hb_set_next(lookups, &lookup)) {
            hb_set_clear(input);
            hb_ot_layout_lookup_collect_glyphs(face, table, lookup, nullptr, input, nullptr,
                                               nullptr);
            const unsigned type =
                table == HB_OT_TAG_GPOS && lookup < positioning.size() ? positioning[lookup] : 0;
            const bool pairwise = type == kSingleAdjustment || type == kPairAdjustment;
            for (size_t c = 0; c < untouched.size(); ++c) {
                if (!untouched[c] || !hb_set_has(input, glyph[c]))
                    continue;
                if (pairwise)
                    paired[c] = true;
                else
                    untouched[c] = false;
            }
        }
    }
    hb_set_destroy(input);
    hb_set_destroy(lookups);
    hb_shape_plan_destroy(plan);
    for (size_t c = 0; c < untouched.size(); ++c) {
        if (untouched[c] &&
            hb_ot_layout_get_glyph_class(face, glyph[c]) == HB_OT_LAYOUT_GLYPH_CLASS_MARK) {
            untouched[c] = false;
        }
    }
    if (std::find(paired.begin(), paired.end(), true) != paired.end())
        FindKernedPairs(font, properties, untouched, paired, glyph, kerned);
}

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

// Measured texts by face number and text, in one block of memory: slots hold a text's hash and
// where it lies in an arena that keeps the text with its pens at the shaped em, so that a lookup
// touches two places and serves the text at every size; the glyphs a text was shaped into are
// kept beside. A long print meets most of its texts once: texts no lookup found for a while are
// let go (TextCacheSweep.h), and the cache starts again when full. The slots grow with the texts,
// at most half of them taken, so that a print of few texts looks them up in memory the processor
// keeps close.
class AdvanceCache {
public:
    // Finds the text's pens and the glyphs kept with them (null when none were).
    bool Find(int font, std::string_view text, std::vector<double>& pens,
              std::shared_ptr<const TextGlyphs>& glyphs) {
        if (m_sweep.Due())
            Sweep();
        if (m_slots.empty())
            return false;
        const uint64_t hash = Hash(font, text);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.size == 0)
                return false;
            if (slot.hash != hash)
                continue;
            char* entry = m_arena.data() + slot.offset;
            Header header;
            std::memcpy(&header, entry, sizeof(header));
            if (header.font != font || header.length != text.size() ||
                std::memcmp(entry + sizeof(header), text.data(), text.size()) != 0) {
                continue;
            }
            if (!header.found) {
                header.found = 1;
                std::memcpy(entry, &header, sizeof(header));
            }
            const char* stored = entry + sizeof(header) + Padded(text.size());
            pens.resize(header.count);
            std::memcpy(pens.data(), stored, header.count * sizeof(double));
            glyphs = header.glyphs < m_glyphs.size() ? m_glyphs[header.glyphs] : nullptr;
            return true;
        }
    }

    void Add(int font, std::string_view text, const std::vector<double>& pens,
             std::shared_ptr<const TextGlyphs> glyphs) {
        if (m_entries >= kMaxEntries)
            Clear();
        if (m_slots.size() < 2 * (m_entries + 1))
            Grow();
        const uint64_t hash = Hash(font, text);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].size != 0)
            i = (i + 1) & mask;
        uint32_t kept = UINT32_MAX;
        if (glyphs) {
            kept = static_cast<uint32_t>(m_glyphs.size());
            m_glyphs.push_back(std::move(glyphs));
        }
        const Header header{font, static_cast<uint32_t>(text.size()),
                            static_cast<uint32_t>(pens.size()), kept, 0};
        const size_t offset = m_arena.size();
        m_arena.append(reinterpret_cast<const char*>(&header), sizeof(header));
        m_arena.append(text);
        m_arena.append(Padded(text.size()) - text.size(), '\0');
        m_arena.append(reinterpret_cast<const char*>(pens.data()), pens.size() * sizeof(double));
        m_slots[i] = Slot{hash, static_cast<uint32_t>(offset),
                          static_cast<uint32_t>(m_arena.size() - offset)};
        ++m_entries;
    }

    void Clear() {
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_arena.clear();
        m_glyphs.clear();
        m_entries = 0;
        m_sweep.Kept(0);
    }

private:
    // Keeps only the texts found since the last sweep, each in its new place.
    void Sweep() {
        std::vector<Slot> slots = std::move(m_slots);
        std::string arena = std::move(m_arena);
        std::vector<std::shared_ptr<const TextGlyphs>> glyphs = std::move(m_glyphs);
        m_slots.clear();
        m_arena.clear();
        m_glyphs.clear();
        m_entries = 0;
        const auto headerOf = [&arena](const Slot& slot) {
            Header header;
            std::memcpy(&header, arena.data() + slot.offset, sizeof(header));
            return header;
        };
        size_t kept = 0;
        for (const Slot& slot : slots)
            kept += slot.size != 0 && headerOf(slot).found;
        size_t room = kFirstSlots;
        while (room < 2 * (kept + 1))
            room *= 2;
        m_slots.resize(kept ? room : 0);
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : slots) {
            if (slot.size == 0)
                continue;
            Header header = headerOf(slot);
            if (!header.found)
                continue;
            header.found = 0;
            if (header.glyphs < glyphs.size()) {
                m_glyphs.push_back(std::move(glyphs[header.glyphs]));
                header.glyphs = static_cast<uint32_t>(m_glyphs.size() - 1);
            }
            size_t i = slot.hash & mask;
            while (m_slots[i].size != 0)
                i = (i + 1) & mask;
            const size_t offset = m_arena.size();
            m_arena.append(reinterpret_cast<const char*>(&header), sizeof(header));
            m_arena.append(arena, slot.offset + sizeof(header), slot.size - sizeof(header));
            m_slots[i] = Slot{slot.hash, static_cast<uint32_t>(offset), slot.size};
            ++m_entries;
        }
        m_sweep.Kept(m_entries);
    }

    static constexpr size_t kFirstSlots = 1 << 10;
    static constexpr size_t kMaxEntries = 32768; // half of the most slots

    // Twice the slots, the entries placed again by their hashes.
    void Grow() {
        std::vector<Slot> slots(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
        const size_t mask = slots.size() - 1;
        for (const Slot& slot : m_slots) {
            if (slot.size == 0)
                continue;
            size_t i = slot.hash & mask;
            while (slots[i].size != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        m_slots = std::move(slots);
    }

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
        uint32_t found;  // found since the last sweep
    };

    static size_t Padded(size_t length) { return (length + 3) & ~size_t{3}; }
    static uint64_t Hash(int font, std::string_view text) {
        return std::hash<std::string_view>()(text) * 31 + static_cast<uint64_t>(font);
    }

    std::vector<Slot> m_slots;
    std::string m_arena;
    std::vector<std::shared_ptr<const TextGlyphs>> m_glyphs;
    size_t m_entries = 0;
    TextCacheSweep m_sweep;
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
        const FaceMetrics& raw = MetricsOf(KnownFaceOf(font));
        const double cell = raw.ascent + raw.descent;
        return cell > 0 ? cellHeight * kShapedEm / cell : cellHeight;
    }

    FontMetrics Metrics(const TextFont& font) override {
        std::lock_guard lock(m_mutex);
        KnownFace& face = KnownFaceOf(font);
        return ScaledMetrics(face, MetricsOf(face), font);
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
        KnownFace& face = KnownFaceOf(font);
        const double factor = font.widthScale * (font.emHeight / kShapedEm);
        std::vector<double>& pens = m_pens;
        // A text of figures whose face's figures are trusted is put together again rather than
        // kept in the cache: that costs less than finding it among texts most of which a print
        // meets once, and leaves the cache to the texts that are shaped. The last texts of
        // figures are kept by the face, by their hash: amounts and quantities come back often.
        if (face.figures.checked >= kFiguresChecked && IsFigureText(text)) {
            const size_t hash = std::hash<std::string_view>()(text);
            RecentFigures& recent = face.figures.recent[hash % face.figures.recent.size()];
            // The hash first: the glyphs of another text are not read.
            if (recent.hash == hash && recent.glyphs && recent.glyphs->text == text) {
                FigurePens(*recent.glyphs, pens);
                ScalePens(pens, factor, positions);
                return recent.glyphs;
            }
            if (auto composed = ComposeFigures(face, text, pens)) {
                recent = RecentFigures{hash, composed};
                ScalePens(pens, factor, positions);
                return composed;
            }
        }
        // Texts are kept under their face's number.
        const bool cacheable = text.size() <= 256;
        std::shared_ptr<const TextGlyphs> glyphs;
        if (!cacheable || !m_advances.Find(face.number, text, pens, glyphs)) {
            glyphs = Measure(face, text, pens);
            if (cacheable)
                m_advances.Add(face.number, text, pens, glyphs);
        }
        ScalePens(pens, factor, positions);
        return glyphs;
    }

private:
    // What a face's shaping depends on: the family list its name and character set stand for,
    // whether its cell is the CJK one, its weight and its style.
    static std::string FaceKey(const TextFont& font) {
        return FontFamilyFor(font.face, font.charset) +
               (HasCjkMetrics(font.face, font.charset) ? "/c/" : "/l/") +
               std::to_string(font.weight) + (font.italic ? "/i" : "/r");
    }

    // Pens at the shaped em as positions of a text of the font: scaled to its em and width,
    // whole device units.
    static void ScalePens(const std::vector<double>& pens, double factor,
                          std::vector<int>& positions) {
        positions.resize(pens.size());
        for (size_t i = 0; i < pens.size(); ++i)
            positions[i] = WholeTextUnits(pens[i] * factor);
    }

    struct RecentFigures {
        size_t hash = 0; // of the text
        std::shared_ptr<const TextGlyphs> glyphs;
    };

    // The figure characters of a face, each shaped alone: its glyph and advance, when shaping
    // puts the same glyph at the same advance in any text of figures (see KeepUntouchedGlyphs),
    // all in the one font pango gives them.
    struct Figures {
        bool prepared = false;
        std::shared_ptr<const ShapedFace> face;
        std::array<bool, 128> usable{};
        std::array<unsigned, 128> glyph{};
        std::array<int, 128> width{}; // pango units
        KernedPairs kerned;           // pairs that shaping moves: a text with one is shaped
        int checked = 0;              // texts shaped both ways, which agreed
        std::array<RecentFigures, 2048> recent; // texts put together last
    };

    // A face's metrics at the shaped em, device units: ascent, descent and line height as pango
    // gives them, the pen after the 26 small letters, and the widest of "W", "M" and "中".
    struct FaceMetrics {
        double ascent = 0;
        double descent = 0;
        double height = 0;
        double letters = 0;
        double widest = 0;
    };

    // A face measured before: matched once, at the shaped em, its texts of every size shaped in
    // it. Its number names its texts in the cache; numbers are never given twice.
    struct KnownFace {
        std::string key;
        int number = 0;
        bool cjkMetrics = false;
        FontDescription description; // at the shaped em
        bool measured = false;
        FaceMetrics metrics;
        Figures figures;
        uint64_t used = 0; // when it was last asked for
    };

    // A face name, character set, weight and style met lately, and its face.
    struct NamedFace {
        TextFont font; // only the fields FaceKey reads count
        KnownFace* face;
    };

    static bool SameFaceName(const TextFont& a, const TextFont& b) {
        return a.weight == b.weight && a.italic == b.italic && a.charset == b.charset &&
               a.face == b.face;
    }

    KnownFace& KnownFaceOf(const TextFont& font) {
        ++m_uses;
        for (NamedFace& named : m_names) {
            if (SameFaceName(named.font, font)) {
                named.face->used = m_uses;
                return *named.face;
            }
        }
        std::string key = FaceKey(font);
        KnownFace* face = nullptr;
        if (auto found = m_faceByKey.find(key); found != m_faceByKey.end())
            face = found->second;
        else
            face = &AddFace(font, std::move(key));
        face->used = m_uses;
        // The names met lately, the oldest giving way.
        NamedFace named{font, face};
        if (m_names.size() < kNamesKept) {
            m_names.push_back(std::move(named));
        } else {
            m_names[m_nextName] = std::move(named);
            m_nextName = (m_nextName + 1) % kNamesKept;
        }
        return *face;
    }

    // A new face; when kMaxFaces are known, the one asked for least lately gives way, and the
    // others stay with their texts.
    KnownFace& AddFace(const TextFont& font, std::string key) {
        KnownFace* face = nullptr;
        if (m_known.size() < kMaxFaces) {
            face = m_known.emplace_back(std::make_unique<KnownFace>()).get();
        } else {
            auto oldest =
                std::min_element(m_known.begin(), m_known.end(),
                                 [](const auto& a, const auto& b) { return a->used < b->used; });
            m_faceByKey.erase((*oldest)->key);
            std::erase_if(m_names,
                          [&](const NamedFace& named) { return named.face == oldest->get(); });
            m_nextName = 0;
            *oldest = std::make_unique<KnownFace>();
            face = oldest->get();
        }
        face->key = key;
        face->number = m_nextNumber++;
        face->cjkMetrics = HasCjkMetrics(font.face, font.charset);
        face->description = DescribeFont(font, kShapedEm);
        m_faceByKey.emplace(std::move(key), face);
        return *face;
    }

    const FaceMetrics& MetricsOf(KnownFace& face) {
        if (face.measured)
            return face.metrics;
        FaceMetrics& m = face.metrics;
        {
            PangoEngine& engine = PangoEngine::Instance();
            std::lock_guard lock(engine.mutex);
            PangoFontMetrics* metrics = pango_context_get_metrics(
                engine.measureContext, face.description.get(), pango_language_from_string("en"));
            m.ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
            m.descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
            m.height = pango_font_metrics_get_height(metrics) / double(PANGO_SCALE);
            pango_font_metrics_unref(metrics);
        }
        std::vector<double> pens;
        Shape(face, "abcdefghijklmnopqrstuvwxyz", pens);
        m.letters = pens.back();
        for (const char* sample : {"W", "M", "中"}) {
            Shape(face, sample, pens);
            m.widest = std::max(m.widest, pens.back());
        }
        face.measured = true;
        return m;
    }

    // The face's metrics at the font's em and width.
    static FontMetrics ScaledMetrics(const KnownFace& face, const FaceMetrics& raw,
                                     const TextFont& font) {
        const double em = font.emHeight;
        const double scale = em / kShapedEm;
        FontMetrics m;
        if (face.cjkMetrics) {
            m.height = WholeTextUnits(em);
            m.ascent = WholeTextUnits(em * kCjkAscent);
            m.descent = m.height - m.ascent;
            m.aveCharWidth = WholeTextUnits(em * font.widthScale / 2);
            m.maxCharWidth = WholeTextUnits(em * font.widthScale);
            m.lineHeight = std::max(m.height, WholeTextUnits(raw.height * scale));
            return m;
        }
        // Each part within half the farthest extent, so that the cell and the line add up.
        auto part = [](double value) {
            return std::min(WholeTextUnits(value), kMaxTextExtent / 2);
        };
        m.ascent = part(raw.ascent * scale);
        m.descent = part(raw.descent * scale);
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max(0, m.height - WholeTextUnits(em));
        m.externalLeading = std::max(0, part((raw.height - raw.ascent - raw.descent) * scale));
        m.lineHeight = std::min(m.height + m.externalLeading, kMaxTextExtent);
        const double width = font.widthScale * scale;
        m.aveCharWidth = WholeTextUnits(WholeTextUnits(raw.letters * width) / 26.0);
        m.maxCharWidth = WholeTextUnits(raw.widest * width);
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
    // The font of the last item is kept in m_lastItemFont.
    const std::shared_ptr<const ShapedFace>& FaceOf(PangoFont* font) {
        m_lastItemFont = font;
        auto found = m_faces.find(font);
        if (found != m_faces.end())
            return found->second;
        g_object_ref(font); // kept, so that its address is never another font's
        return m_faces.emplace(font, DescribeShapedFace(font)).first->second;
    }

    // The clusters of left-to-right text from its items, shaped one after the other as a layout
    // would place them, with the glyphs of each item into `glyphs`; false (and nothing) when some
    // item runs right to left.
    bool ClustersByItems(PangoContext* context, const KnownFace& face, const std::string& text,
                         TextGlyphs& glyphs) {
        if (m_itemFont != face.number) {
            pango_context_set_font_description(context, face.description.get());
            m_itemFont = face.number;
        }
        GList* items = pango_itemize(context, text.c_str(), 0, static_cast<int>(text.size()),
                                     nullptr, nullptr);
        bool leftToRight = true;
        for (GList* i = items; i && leftToRight; i = i->next)
            leftToRight = static_cast<PangoItem*>(i->data)->analysis.level % 2 == 0;
        // Pango units along the line: a long text at a large size goes past an int of them.
        int64_t x = 0;
        for (GList* i = items; i && leftToRight; i = i->next) {
            auto* item = static_cast<PangoItem*>(i->data);
            pango_shape_full(text.c_str() + item->offset, item->length, text.c_str(),
                             static_cast<int>(text.size()), &item->analysis, m_glyphs);
            for (int g = 0; g < m_glyphs->num_glyphs;) {
                const int start = m_glyphs->log_clusters[g];
                int64_t width = 0;
                for (; g < m_glyphs->num_glyphs && m_glyphs->log_clusters[g] == start; ++g)
                    width += m_glyphs->glyphs[g].geometry.width;
                m_clusters.push_back(Cluster{item->offset + start, (x + width) / double(PANGO_SCALE),
                                             width / double(PANGO_SCALE)});
                x += width;
            }
            ShapedRun& run = glyphs.runs.emplace_back();
            run.face = FaceOf(item->analysis.font);
            m_lastItemScript = static_cast<PangoScript>(item->analysis.script);
            m_lastItemLanguage = item->analysis.language;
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

    void ClustersByLayout(PangoLayout* layout, const KnownFace& face, const std::string& text) {
        pango_layout_set_font_description(layout, face.description.get());
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            int index = pango_layout_iter_get_index(iter);
            if (index >= static_cast<int>(text.size()))
                continue;
            PangoRectangle logical;
            pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
            m_clusters.push_back(Cluster{index,
                                         (double(logical.x) + logical.width) / double(PANGO_SCALE),
                                         logical.width / double(PANGO_SCALE)});
        } while (pango_layout_iter_next_cluster(iter));
        pango_layout_iter_free(iter);
        std::stable_sort(m_clusters.begin(), m_clusters.end(),
                         [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
    }

    // Shapes each figure character alone, and keeps those that shaping leaves alone in texts of
    // figures of this face.
    void PrepareFigures(KnownFace& face) {
        Figures& figures = face.figures;
        figures.prepared = true;
        PangoFont* font = nullptr;
        PangoScript script = PANGO_SCRIPT_COMMON;
        PangoLanguage* language = nullptr;
        std::vector<double> pens;
        for (char c : kFigureCharacters) {
            const auto code = static_cast<unsigned char>(c);
            m_lastItemFont = nullptr;
            const std::shared_ptr<const TextGlyphs> shaped =
                Shape(face, std::string_view(&c, 1), pens);
            if (!shaped || shaped->runs.size() != 1 || shaped->runs[0].glyphs.size() != 1)
                continue;
            const ShapedGlyph& glyph = shaped->runs[0].glyphs[0];
            const bool drawn = glyph.id != PANGO_GLYPH_EMPTY &&
                               !(glyph.id & PANGO_GLYPH_UNKNOWN_FLAG) && glyph.width > 0 &&
                               glyph.xOffset == 0 && glyph.yOffset == 0;
            const bool alike = !font || (m_lastItemFont == font && m_lastItemScript == script &&
                                         m_lastItemLanguage == language);
            if (!drawn || !m_lastItemFont || !alike)
                continue;
            font = m_lastItemFont;
            script = m_lastItemScript;
            language = m_lastItemLanguage;
            figures.face = shaped->runs[0].face;
            figures.usable[code] = true;
            figures.glyph[code] = glyph.id;
            figures.width[code] = glyph.width;
        }
        if (!font)
            return;
        std::lock_guard lock(PangoEngine::Instance().mutex);
        const FcPattern* pattern =
            PANGO_IS_FC_FONT(font) ? pango_fc_font_get_pattern(PANGO_FC_FONT(font)) : nullptr;
        hb_font_t* shaping = pango_font_get_hb_font(font);
        if (!shaping) {
            figures.usable.fill(false);
            return;
        }
        KeepUntouchedGlyphs(shaping, pattern, script, language, figures.usable, figures.glyph,
                            figures.kerned);
    }

    // The glyphs of a text of figures from its characters' glyphs, with its pens computed as
    // Shape computes them; null when one of its characters is not usable.
    static std::shared_ptr<const TextGlyphs>
    ComposeFigures(const KnownFace& face, std::string_view text, std::vector<double>& pens) {
        const Figures& figures = face.figures;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto code = static_cast<unsigned char>(text[i]);
            if (code >= figures.usable.size() || !figures.usable[code])
                return nullptr;
            if (i > 0 && figures.kerned[static_cast<unsigned char>(text[i - 1]) * 128 + code])
                return nullptr;
        }
        auto glyphs = std::make_shared<TextGlyphs>();
        ShapedRun& run = glyphs->runs.emplace_back();
        run.face = figures.face;
        run.glyphs.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const auto code = static_cast<unsigned char>(text[i]);
            run.glyphs.push_back(ShapedGlyph{figures.glyph[code], figures.width[code], 0, 0,
                                             static_cast<unsigned>(i), 1});
        }
        glyphs->text.assign(text);
        glyphs->em = kShapedEm;
        FigurePens(*glyphs, pens);
        return glyphs;
    }

    // The pens of a text of figures put together, computed as Shape computes them for clusters
    // of one character each, in the same order of operations.
    static void FigurePens(const TextGlyphs& glyphs, std::vector<double>& pens) {
        const std::vector<ShapedGlyph>& shown = glyphs.runs.front().glyphs;
        pens.resize(shown.size());
        int64_t x = 0;
        double pen = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            const int width = shown[i].width;
            const double right = (x + width) / double(PANGO_SCALE);
            const double advance = width / double(PANGO_SCALE);
            x += width;
            pen = std::max(pen, right - advance + advance * 1 / 1);
            pens[i] = pen;
        }
    }

    static bool SameGlyphs(const TextGlyphs& a, const TextGlyphs& b) {
        if (a.text != b.text || a.em != b.em || a.runs.size() != b.runs.size())
            return false;
        for (size_t r = 0; r < a.runs.size(); ++r) {
            const ShapedRun& x = a.runs[r];
            const ShapedRun& y = b.runs[r];
            if (x.face != y.face || x.glyphs.size() != y.glyphs.size())
                return false;
            for (size_t g = 0; g < x.glyphs.size(); ++g) {
                const ShapedGlyph& p = x.glyphs[g];
                const ShapedGlyph& q = y.glyphs[g];
                if (p.id != q.id || p.width != q.width || p.xOffset != q.xOffset ||
                    p.yOffset != q.yOffset || p.textFrom != q.textFrom ||
                    p.textLength != q.textLength) {
                    return false;
                }
            }
        }
        return true;
    }

    // The text's pens and glyphs: a text of figures from its characters' glyphs where the face
    // allows (its first ones shaped as well, and the face's figures given up at the first that
    // differs), every other text shaped.
    std::shared_ptr<const TextGlyphs> Measure(KnownFace& face, std::string_view text,
                                              std::vector<double>& pens) {
        if (!IsFigureText(text))
            return Shape(face, text, pens);
        if (!face.figures.prepared)
            PrepareFigures(face);
        Figures& figures = face.figures;
        std::shared_ptr<const TextGlyphs> composed = ComposeFigures(face, text, pens);
        if (!composed || figures.checked >= kFiguresChecked)
            return composed ? composed : Shape(face, text, pens);
        std::vector<double> shapedPens;
        std::shared_ptr<const TextGlyphs> shaped = Shape(face, text, shapedPens);
        if (shaped && shapedPens == pens && SameGlyphs(*shaped, *composed)) {
            ++figures.checked;
            return composed;
        }
        figures.usable.fill(false);
        pens = std::move(shapedPens);
        return shaped;
    }

    // The pen after each character of the text at the shaped em, and the glyphs it was shaped
    // into (null for text that runs right to left, which a layout orders).
    std::shared_ptr<const TextGlyphs> Shape(const KnownFace& face, std::string_view text,
                                            std::vector<double>& pens) {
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
            shaped = ClustersByItems(engine.measureContext, face, clean.text, *glyphs);
            if (!shaped)
                ClustersByLayout(engine.measureLayout, face, clean.text);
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
        pens.resize(ends.size());
        double pen = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (clean.offsets[i] >= 0)
                pen = std::max(pen, ends[i]);
            pens[i] = pen;
        }
        if (!shaped || glyphs->runs.empty())
            return nullptr;
        glyphs->text = std::move(clean.text);
        glyphs->em = kShapedEm;
        return glyphs;
    }

    // Faces differ by family, weight and style alone; a print meets a few of them.
    static constexpr size_t kMaxFaces = 256;
    static constexpr size_t kNamesKept = 32;

    std::mutex m_mutex;
    std::vector<std::unique_ptr<KnownFace>> m_known;
    std::unordered_map<std::string, KnownFace*> m_faceByKey;
    std::vector<NamedFace> m_names;
    size_t m_nextName = 0;
    uint64_t m_uses = 0;
    int m_nextNumber = 0;
    std::vector<double> m_pens;
    int m_itemFont = -1; // the font the measuring context itemizes in
    AdvanceCache m_advances;
    std::vector<Cluster> m_clusters;
    std::vector<int> m_starts;
    std::unordered_map<PangoFont*, std::shared_ptr<const ShapedFace>> m_faces;
    PangoGlyphString* m_glyphs = nullptr; // lives as long as the measurer: the process
    // Of the last item shaped: its font (kept by m_faces), script and language.
    PangoFont* m_lastItemFont = nullptr;
    PangoScript m_lastItemScript = PANGO_SCRIPT_COMMON;
    PangoLanguage* m_lastItemLanguage = nullptr;
};

// Pango keeps positions in 32-bit units of 1/1024 pixel: a line laid out at the shaped em
// reaches past them after some 8,000 characters of an em. Longer texts are laid out and drawn in
// pieces of at most this many characters, each cut before a character that does not join the one
// before it (not a mark, nor after or before a zero-width joiner).
constexpr size_t kPieceCharacters = 2048;

std::vector<std::string_view> PiecesToLayOut(std::string_view text) {
    if (text.size() <= kPieceCharacters) // no more characters than bytes
        return {text};
    std::vector<std::string_view> pieces;
    size_t start = 0;
    size_t characters = 0;
    gunichar previous = 0;
    for (const char* at = text.data(); at < text.data() + text.size();
         at = g_utf8_next_char(at)) {
        const gunichar c = g_utf8_get_char(at);
        const size_t offset = static_cast<size_t>(at - text.data());
        const bool joins = g_unichar_ismark(c) || c == 0x200D || previous == 0x200D;
        if (characters >= kPieceCharacters && !joins) {
            pieces.push_back(text.substr(start, offset - start));
            start = offset;
            characters = 0;
        }
        ++characters;
        previous = c;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

void RenderText(cairo_t* cr, const TextRecord& text) {
    CleanText clean = CleanForPango(text.text);
    if (clean.text.empty())
        return;
    // The em on the surface, across and down.
    double acrossX = text.font.emHeight * text.font.widthScale;
    double acrossY = 0;
    double downX = 0;
    double downY = text.font.emHeight;
    cairo_user_to_device_distance(cr, &acrossX, &acrossY);
    cairo_user_to_device_distance(cr, &downX, &downY);
    const double em = std::max(std::hypot(acrossX, acrossY), std::hypot(downX, downY));
    // Text too small to show, or of no size at all, draws nothing.
    if (!(em >= kSmallestShownEm) || !(text.font.emHeight > 0))
        return;
    // The text is laid out at the shaped em, as it was measured, and drawn scaled to its own;
    // at the shaped em a face of a surface's scale is matched once. A surface that enlarges the
    // shaped em past the size FreeType sizes faces at gets it smaller.
    const double surfaceScale = em / text.font.emHeight;
    TextFont laid = text.font;
    laid.emHeight = std::min(kShapedEm, kMaxSizedEm / surfaceScale);
    const double scale = text.font.emHeight / laid.emHeight;
    // Large text is filled from its outlines, which cairo rasterizes within the clip only,
    // rather than from glyph images as large as the glyphs; FreeType sizes faces to 65,535
    // pixels at most, so larger text takes its outlines at a size it takes, enlarged.
    const bool filled = em > kLargestImagedEm;
    const double enlarge = em > kMaxSizedEm ? em / kMaxSizedEm : 1;
    PangoEngine& engine = PangoEngine::Instance();
    std::lock_guard lock(engine.mutex);
    engine.UpdateRenderContext(cr);
    cairo_save(cr);
    cairo_translate(cr, text.x, text.baseline);
    cairo_scale(cr, text.font.widthScale, 1);
    cairo_set_source_rgb(cr, GetRValue(text.color) / 255.0, GetGValue(text.color) / 255.0,
                         GetBValue(text.color) / 255.0);
    cairo_scale(cr, scale, scale);
    // Pieces laid out one after another, in units of the layout at the surface; those outside the
    // clip are skipped.
    double clipLeft = 0;
    double clipRight = 0;
    double unused = 0;
    cairo_clip_extents(cr, &clipLeft, &unused, &clipRight, &unused);
    if (filled) {
        cairo_scale(cr, 1 / enlarge, 1 / enlarge);
        cairo_new_path(cr);
    }
    const std::vector<std::string_view> pieces = PiecesToLayOut(clean.text);
    double pen = 0;
    for (std::string_view piece : pieces) {
        PangoLayout* layout = pieces.size() == 1
                                  ? engine.renderLayouts.Find(laid, clean.text)
                                  : engine.renderLayouts.Find(laid, std::string(piece));
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        const double width = logical.width / double(PANGO_SCALE);
        // Ink may stand out of a character's cell: an em either side is kept.
        const double margin = laid.emHeight;
        if (pieces.size() > 1 && (pen + width + margin < clipLeft || pen - margin > clipRight)) {
            pen += width;
            continue;
        }
        cairo_move_to(cr, pen, -pango_layout_get_baseline(layout) / double(PANGO_SCALE));
        if (filled)
            pango_cairo_layout_path(cr, layout);
        else
            pango_cairo_show_layout(cr, layout);
        pen += width;
    }
    if (!filled) {
        cairo_restore(cr);
        return;
    }
    cairo_path_t* outlines = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_scale(cr, enlarge, enlarge);
    // A path cairo could not copy would leave the context failing every later drawing.
    if (outlines->status == CAIRO_STATUS_SUCCESS) {
        cairo_append_path(cr, outlines);
        cairo_fill(cr);
    }
    cairo_path_destroy(outlines);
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
