#include "platform/gdi/PdfContent.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/PangoLayouts.h"
#include "platform/gdi/PenStyle.h"
#include "platform/gdi/TextGlyphs.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace gdi::detail {

namespace {

// Bézier handles of a quarter ellipse, as a fraction of its radius.
constexpr double kQuarterArc = 0.5522847498307936;
// A glyph lands where pango put it to within this many device units.
constexpr double kPlacement = 0.002;
// Shaped texts a content writer keeps: the texts pages repeat (units, names, titles); most others
// appear once.
constexpr size_t kKeptTexts = 4096;
// The stroke that thickens glyphs of fonts emboldened by fontconfig, in ems.
constexpr double kEmboldening = 1.0 / 24;
// Decimals of a line move in text space units (ems): a ten-thousandth of an em.
constexpr int kLineDecimals = 4;

struct Rgb {
    COLORREF color = 0;
    bool set = false;
    bool Same(COLORREF c) const { return set && color == c; }
};

// What the content has set, so that nothing is set twice; saved and restored with q and Q.
struct GraphicsState {
    Rgb stroke;
    Rgb fill;
    double lineWidth = -1;
    int cap = -1;
    int join = -1;
    std::vector<double> dashes;
    bool dashSet = false;
    std::string font; // text state: the font last selected
    int renderMode = 0;
};

// The embedded font (or the outlines) a pango font draws with.
struct FontUse {
    std::shared_ptr<const PdfFontProgram> program; // null: glyphs are drawn as outlines
    hb_font_t* outlines = nullptr;                 // pango's font, at pango units per pixel
    double em = 1;                                 // device units
    double matrix[4] = {1, 0, 0, 1};               // fontconfig's transform (synthetic slant)
    bool embolden = false;
    double outlineScale = 1; // the outlines' size over the size pango shaped them at
};

struct OutlineSink {
    PdfBuffer* out;
    double originX, originY, scaleX, scaleY;
    const double* matrix;
    void Point(float x, float y) {
        const double gx = matrix[0] * x + matrix[1] * y;
        const double gy = matrix[2] * x + matrix[3] * y;
        out->Number(originX + gx * scaleX).Char(' ').Number(originY - gy * scaleY).Char(' ');
    }
};

void MoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* sink = static_cast<OutlineSink*>(data);
    sink->Point(x, y);
    sink->out->Raw("m\n");
}
void LineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* sink = static_cast<OutlineSink*>(data);
    sink->Point(x, y);
    sink->out->Raw("l\n");
}
void QuadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t* state, float cx, float cy,
                 float x, float y, void*) {
    // The cubic through the quadratic's control point.
    auto* sink = static_cast<OutlineSink*>(data);
    sink->Point(state->current_x + 2.f / 3.f * (cx - state->current_x),
                state->current_y + 2.f / 3.f * (cy - state->current_y));
    sink->Point(x + 2.f / 3.f * (cx - x), y + 2.f / 3.f * (cy - y));
    sink->Point(x, y);
    sink->out->Raw("c\n");
}
void CubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
             float c2y, float x, float y, void*) {
    auto* sink = static_cast<OutlineSink*>(data);
    sink->Point(c1x, c1y);
    sink->Point(c2x, c2y);
    sink->Point(x, y);
    sink->out->Raw("c\n");
}
void ClosePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    static_cast<OutlineSink*>(data)->out->Raw("h\n");
}

hb_draw_funcs_t* OutlineFuncs() {
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, MoveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, LineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, QuadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, CubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, ClosePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

std::atomic<size_t> g_textsShaped{0};

// A font's em as pango sizes it: whole pango units.
double PangoSize(double em) {
    return std::floor(std::max(em, 0.01) * PANGO_SCALE) / PANGO_SCALE;
}

bool SameClip(const ClipRegion* a, const ClipRegion* b) {
    if (a == b)
        return true;
    return a && b && a->rects == b->rects;
}

// Whether a record needs its clip: not when it lies inside a single rectangle of it.
bool NeedsClip(const DrawingRecord& record) {
    const ClipRegion* clip = record.clip.get();
    if (!clip || clip->rects.size() != 1)
        return clip != nullptr;
    const RectD bounds = record.Bounds();
    const RectD& area = clip->rects.front();
    return bounds.left < area.left || bounds.top < area.top || bounds.right > area.right ||
           bounds.bottom > area.bottom;
}

} // namespace

class PdfContentWriter::Impl {
public:
    explicit Impl(PdfFontPrograms& programs)
        : m_programs(programs), m_context(NewDrawingContext()),
          m_glyphs(pango_glyph_string_new()) {}

    ~Impl() {
        m_shaped.clear();
        for (auto& [font, use] : m_fonts)
            g_object_unref(font);
        pango_glyph_string_free(m_glyphs);
        g_object_unref(m_context);
    }

    PdfPageContent Write(const PdfPageDrawing& page, const PdfPageGeometry& geometry,
                         const PdfImageNames& images) {
        m_out.Clear();
        m_page = PdfPageContent{};
        m_images = &images;
        m_patternScale = geometry.patternScale;
        m_state = GraphicsState{};
        m_saved = GraphicsState{};
        m_clip = nullptr;
        m_inText = false;
        for (PageFont& font : m_pageFonts) {
            if (font.glyphs)
                std::fill(font.seen.begin(), font.seen.end(), 0);
            font.glyphs = nullptr;
        }
        // Device units, y downwards, from the printable area's corner.
        const double s = geometry.pointsPerUnit;
        m_out.Number(s, 6).Raw(" 0 0 ").Number(-s, 6).Char(' ').Number(geometry.offsetX, 4);
        m_out.Char(' ').Number(geometry.sheetHeight - geometry.offsetY, 4).Raw(" cm\n");
        page.ForEachRecord([this](const DrawingRecord& record) { WriteRecord(record); });
        EndText();
        if (m_clip)
            m_out.Raw("Q\n");
        m_page.stream = Deflate(m_out.Bytes());
        return std::move(m_page);
    }

private:
    void WriteRecord(const DrawingRecord& record) {
        if (record.clip && record.clip->rects.empty())
            return;
        // Played records are mapped copies that go when written: the clip in effect is kept.
        SetClip(NeedsClip(record) ? record.clip : nullptr);
        if (const ShapeRecord* shape = record.Shape())
            WriteShape(*shape);
        else if (const TextRecord* text = record.Text())
            WriteText(*text);
        else if (const ImageRecord* image = record.Picture())
            WriteImage(*image);
    }

    // ---- State ----

    void SetClip(const std::shared_ptr<const ClipRegion>& clip) {
        if (SameClip(clip.get(), m_clip.get()))
            return;
        EndText();
        if (m_clip) {
            m_out.Raw("Q\n");
            m_state = m_saved;
        }
        m_clip = clip;
        if (!clip)
            return;
        m_saved = m_state;
        m_out.Raw("q\n");
        for (const RectD& r : clip->rects)
            Rect(r).Raw("re\n");
        m_out.Raw("W n\n");
    }

    void EndText() {
        if (!m_inText)
            return;
        m_out.Raw("ET\n");
        m_inText = false;
    }

    void FillColor(COLORREF c) {
        if (m_state.fill.Same(c))
            return;
        Color(c).Raw("rg\n");
        m_state.fill = Rgb{c, true};
    }

    void StrokeColor(COLORREF c) {
        if (m_state.stroke.Same(c))
            return;
        Color(c).Raw("RG\n");
        m_state.stroke = Rgb{c, true};
    }

    void LineWidth(double width) {
        if (m_state.lineWidth == width)
            return;
        m_out.Number(width, 4).Raw(" w\n");
        m_state.lineWidth = width;
    }

    void Pen(const LinePen& pen) {
        LineWidth(StrokeWidth(pen));
        const int cap = LineCapOf(pen);
        if (cap != m_state.cap) {
            m_out.Integer(cap).Raw(" J\n");
            m_state.cap = cap;
        }
        const int join = LineJoinOf(pen);
        if (join != m_state.join) {
            m_out.Integer(join).Raw(" j\n");
            m_state.join = join;
        }
        std::vector<double> dashes = DashPattern(pen, m_patternScale);
        if (!m_state.dashSet || dashes != m_state.dashes) {
            m_out.Char('[');
            for (size_t i = 0; i < dashes.size(); ++i)
                (i ? m_out.Char(' ') : m_out).Number(dashes[i], 3);
            m_out.Raw("] 0 d\n");
            m_state.dashes = std::move(dashes);
            m_state.dashSet = true;
        }
        StrokeColor(pen.color);
    }

    PdfBuffer& Color(COLORREF c) {
        return m_out.Number(GetRValue(c) / 255.0, 4)
            .Char(' ')
            .Number(GetGValue(c) / 255.0, 4)
            .Char(' ')
            .Number(GetBValue(c) / 255.0, 4)
            .Char(' ');
    }

    PdfBuffer& Point(double x, double y) {
        return m_out.Number(x).Char(' ').Number(y).Char(' ');
    }

    PdfBuffer& Rect(const RectD& r) {
        return Point(r.left, r.top).Number(r.Width()).Char(' ').Number(r.Height()).Char(' ');
    }

    // ---- Shapes ----

    void EllipsePath(const RectD& r) {
        const double rx = r.Width() / 2;
        const double ry = r.Height() / 2;
        if (rx <= 0 || ry <= 0)
            return;
        const double cx = r.left + rx;
        const double cy = r.top + ry;
        const double kx = rx * kQuarterArc;
        const double ky = ry * kQuarterArc;
        Point(cx + rx, cy).Raw("m\n");
        Point(cx + rx, cy + ky);
        Point(cx + kx, cy + ry);
        Point(cx, cy + ry).Raw("c\n");
        Point(cx - kx, cy + ry);
        Point(cx - rx, cy + ky);
        Point(cx - rx, cy).Raw("c\n");
        Point(cx - rx, cy - ky);
        Point(cx - kx, cy - ry);
        Point(cx, cy - ry).Raw("c\n");
        Point(cx + kx, cy - ry);
        Point(cx + rx, cy - ky);
        Point(cx + rx, cy).Raw("c\nh\n");
    }

    void RoundRectPath(const RectD& r, PointD corner) {
        const double rx = std::min(std::fabs(corner.x) / 2, r.Width() / 2);
        const double ry = std::min(std::fabs(corner.y) / 2, r.Height() / 2);
        if (rx <= 0 || ry <= 0) {
            Rect(r).Raw("re\n");
            return;
        }
        const double kx = rx * (1 - kQuarterArc);
        const double ky = ry * (1 - kQuarterArc);
        Point(r.right - rx, r.top).Raw("m\n");
        Point(r.right - kx, r.top);
        Point(r.right, r.top + ky);
        Point(r.right, r.top + ry).Raw("c\n");
        Point(r.right, r.bottom - ry).Raw("l\n");
        Point(r.right, r.bottom - ky);
        Point(r.right - kx, r.bottom);
        Point(r.right - rx, r.bottom).Raw("c\n");
        Point(r.left + rx, r.bottom).Raw("l\n");
        Point(r.left + kx, r.bottom);
        Point(r.left, r.bottom - ky);
        Point(r.left, r.bottom - ry).Raw("c\n");
        Point(r.left, r.top + ry).Raw("l\n");
        Point(r.left, r.top + ky);
        Point(r.left + kx, r.top);
        Point(r.left + rx, r.top).Raw("c\nh\n");
    }

    void ShapePath(const ShapeRecord& shape, const RectD& r) {
        switch (shape.kind) {
        case ShapeRecord::Rectangle:
            Rect(r).Raw("re\n");
            break;
        case ShapeRecord::RoundRect:
            RoundRectPath(r, shape.corner);
            break;
        case ShapeRecord::Ellipse:
            EllipsePath(r);
            break;
        default:
            break;
        }
    }

    void WriteShape(const ShapeRecord& shape) {
        EndText();
        if (shape.kind == ShapeRecord::Polyline || shape.kind == ShapeRecord::Polygon) {
            WriteLines(shape);
            return;
        }
        if (shape.fill) {
            FillColor(*shape.fill);
            if (shape.kind == ShapeRecord::Rectangle)
                Rect(shape.rect).Raw("re\n");
            else
                ShapePath(shape, OutlineRect(shape));
            m_out.Raw("f\n");
        }
        if (shape.pen) {
            Pen(*shape.pen);
            ShapePath(shape, OutlineRect(shape));
            m_out.Raw("S\n");
        }
    }

    void WriteLines(const ShapeRecord& shape) {
        const bool polygon = shape.kind == ShapeRecord::Polygon;
        const bool fill = polygon && shape.fill;
        if (!fill && !shape.pen)
            return;
        const double offset = shape.pen ? PathOffset(*shape.pen) : 0.5;
        size_t next = 0;
        auto line = [&](size_t count) {
            for (size_t i = 0; i < count && next < shape.points.size(); ++i, ++next) {
                const PointD& p = shape.points[next];
                Point(p.x + offset, p.y + offset).Raw(i == 0 ? "m\n" : "l\n");
            }
        };
        if (shape.counts.empty()) {
            line(shape.points.size());
        } else {
            for (int count : shape.counts)
                line(count > 0 ? static_cast<size_t>(count) : 0);
        }
        if (next == 0)
            return;
        if (polygon)
            m_out.Raw("h\n");
        if (fill)
            FillColor(*shape.fill);
        if (shape.pen)
            Pen(*shape.pen);
        m_out.Raw(fill && shape.pen ? "B*\n" : fill ? "f*\n" : "S\n");
    }

    // ---- Pictures ----

    void WriteImage(const ImageRecord& record) {
        if (!record.image || record.dest.IsEmpty() || record.source.Width() == 0 ||
            record.source.Height() == 0) {
            return;
        }
        const Image* image = record.image.get();
        auto named = std::find_if(m_images->begin(), m_images->end(),
                                  [image](const auto& entry) { return entry.first == image; });
        if (named == m_images->end())
            return;
        EndText();
        const RectD& dest = record.dest;
        const RectD& source = record.source;
        const double sx = dest.Width() / source.Width();
        const double sy = dest.Height() / source.Height();
        const double w = image->Width();
        const double h = image->Height();
        // The source rectangle lands on the destination; only the destination is painted.
        m_out.Raw("q\n");
        Rect(dest).Raw("re W n\n");
        m_out.Number(w * sx, 4).Raw(" 0 0 ").Number(-h * sy, 4).Char(' ');
        Point(dest.left - source.left * sx, dest.top - source.top * sy + h * sy).Raw("cm\n");
        m_out.Raw("/I").Integer(named->second).Raw(" Do\nQ\n");
    }

    // ---- Text ----

    FontUse& FontOf(PangoFont* font) {
        auto found = m_fonts.find(font);
        if (found != m_fonts.end())
            return found->second;
        FontUse use;
        PangoFontDescription* described = pango_font_describe_with_absolute_size(font);
        use.em = pango_font_description_get_size(described) / double(PANGO_SCALE);
        pango_font_description_free(described);
        use.outlines = pango_font_get_hb_font(font);
        if (PANGO_IS_FC_FONT(font)) {
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
            FcChar8* file = nullptr;
            int index = 0;
            FcBool embolden = FcFalse;
            FcMatrix* matrix = nullptr;
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
                use.program = m_programs.Find(reinterpret_cast<const char*>(file),
                                              static_cast<unsigned>(std::max(index, 0)));
            }
            if (FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
                use.embolden = embolden == FcTrue;
            if (FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
                use.matrix[0] = matrix->xx;
                use.matrix[1] = matrix->xy;
                use.matrix[2] = matrix->yx;
                use.matrix[3] = matrix->yy;
            }
        }
        g_object_ref(font); // the entry keeps the font, so that its address is never another's
        return m_fonts.emplace(font, use).first->second;
    }

    void BeginText() {
        if (m_inText)
            return;
        m_out.Raw("BT\n");
        m_inText = true;
        m_lineSet = false;
    }

    // A value as the content writes it with that many decimals, and so as a reader takes it.
    static double Written(double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return static_cast<double>(std::llround(value * scale)) / scale;
    }

    // Selects the font and its drawing mode, and places the text matrix at a glyph: within a text
    // object whose matrix already has this scale, by moving its line from where the last one
    // began, as far as the numbers written make it, so that no error adds up from one to the next.
    void PlaceText(const FontUse& use, const TextRecord& text, double x, double y) {
        const std::string& name = use.program->ResourceName();
        if (m_state.font != name) {
            m_out.Char('/').Raw(name).Raw(" 1 Tf\n");
            m_state.font = name;
        }
        const int mode = use.embolden ? 2 : 0;
        if (use.embolden) {
            StrokeColor(text.color);
            LineWidth(use.em * kEmboldening);
        }
        if (mode != m_state.renderMode) {
            m_out.Integer(mode).Raw(" Tr\n");
            m_state.renderMode = mode;
        }
        // The matrix's scale is the same for the texts of a font and size: written once, then
        // repeated.
        const double sx = use.em * text.font.widthScale;
        const double scale[4] = {sx * use.matrix[0], -use.em * use.matrix[2], sx * use.matrix[1],
                                 -use.em * use.matrix[3]};
        const bool sameScale = m_textScaleBytes.Size() != 0 &&
                               std::equal(std::begin(scale), std::end(scale), std::begin(m_textScale));
        if (sameScale && m_lineSet && MoveLine(x, y))
            return;
        if (!sameScale) {
            std::copy(std::begin(scale), std::end(scale), std::begin(m_textScale));
            m_textScaleBytes.Clear();
            for (size_t i = 0; i < 4; ++i) {
                m_textScaleBytes.Number(scale[i], 4).Char(' ');
                m_writtenScale[i] = Written(scale[i], 4);
            }
        }
        m_out.Raw(m_textScaleBytes.Bytes());
        Point(x, y).Raw("Tm\n");
        m_lineX = Written(x, 2);
        m_lineY = Written(y, 2);
        m_lineSet = true;
    }

    // Moves the text line by Td to the device position; false when the matrix cannot carry it.
    bool MoveLine(double x, double y) {
        const double* m = m_writtenScale;
        const double determinant = m[0] * m[3] - m[1] * m[2];
        if (!(std::fabs(determinant) > 1e-6))
            return false;
        const double dx = x - m_lineX;
        const double dy = y - m_lineY;
        const double tx = Written((dx * m[3] - dy * m[2]) / determinant, kLineDecimals);
        const double ty = Written((dy * m[0] - dx * m[1]) / determinant, kLineDecimals);
        if (!std::isfinite(tx) || !std::isfinite(ty) || std::fabs(tx) > 1e6 || std::fabs(ty) > 1e6)
            return false;
        m_out.Number(tx, kLineDecimals).Char(' ').Number(ty, kLineDecimals).Raw(" Td\n");
        m_lineX += tx * m[0] + ty * m[2];
        m_lineY += tx * m[1] + ty * m[3];
        return true;
    }

    void WriteOutline(const FontUse& use, const TextRecord& text, unsigned glyph, double x,
                      double y) {
        if (!use.outlines)
            return;
        EndText();
        FillColor(text.color);
        const double scale = use.outlineScale / PANGO_SCALE;
        OutlineSink sink{&m_out, x, y, scale * text.font.widthScale, scale, use.matrix};
        hb_font_get_glyph_shape(use.outlines, glyph, OutlineFuncs(), &sink);
        m_out.Raw("f\n");
    }

    // A character no font has: an empty box across its advance, as high as a capital, so that
    // the page shows that something stands there.
    void WriteMissingGlyph(const FontUse& use, const TextRecord& text, double x, double baseline,
                           double advance) {
        const double line = use.em / 16;
        const double inset = advance / 8 + line / 2;
        const RectD box{x + inset, baseline - use.em * 0.72 + line / 2, x + advance - inset,
                        baseline - line / 2};
        if (box.Width() <= 0 || box.Height() <= 0)
            return;
        EndText();
        StrokeColor(text.color);
        LineWidth(line);
        if (!m_state.dashSet || !m_state.dashes.empty()) {
            m_out.Raw("[] 0 d\n");
            m_state.dashes.clear();
            m_state.dashSet = true;
        }
        Rect(box).Raw("re S\n");
    }

    // ---- Shaping: texts laid out as pango lays them out, kept by font and text ----

    // A text the writer shaped itself: its runs in the writer's own fonts.
    struct OwnRun {
        PangoFont* font; // kept by the font table
        PangoLanguage* language;
        std::vector<ShapedGlyph> glyphs;
    };

    struct OwnShapedText {
        std::string text;
        std::vector<OwnRun> runs;
    };

    void AddRun(OwnShapedText& shaped, const PangoItem* item, const PangoGlyphString* glyphs) {
        FontOf(item->analysis.font); // keeps the font as long as the shaped text may be
        OwnRun& run = shaped.runs.emplace_back(
            OwnRun{item->analysis.font, item->analysis.language, {}});
        AppendShapedGlyphs(run.glyphs, item, glyphs, m_starts);
    }

    // Left-to-right text item by item, as a layout places it; text with items running right to
    // left through a layout, which orders them for the eye.
    const OwnShapedText& Shape(const TextFont& font, const std::string& clean) {
        std::string& key = m_key;
        key.clear();
        AppendFontKey(key, font);
        const size_t fontKey = key.size();
        key.push_back('\n');
        key.append(clean);
        auto found = m_shaped.find(key);
        if (found != m_shaped.end())
            return found->second;
        if (m_shaped.size() >= kKeptTexts)
            m_shaped.clear();
        g_textsShaped.fetch_add(1, std::memory_order_relaxed);
        if (m_contextFont.compare(0, std::string::npos, key, 0, fontKey) != 0) {
            FontDescription d = DescribeFont(font, font.emHeight);
            pango_context_set_font_description(m_context, d.get());
            m_contextFont.assign(key, 0, fontKey);
        }
        OwnShapedText shaped;
        shaped.text = clean;
        const int length = static_cast<int>(clean.size());
        GList* items = pango_itemize(m_context, clean.c_str(), 0, length, nullptr, nullptr);
        bool leftToRight = true;
        for (GList* i = items; i && leftToRight; i = i->next)
            leftToRight = static_cast<PangoItem*>(i->data)->analysis.level % 2 == 0;
        for (GList* i = items; i && leftToRight; i = i->next) {
            auto* item = static_cast<PangoItem*>(i->data);
            pango_shape_full(clean.c_str() + item->offset, item->length, clean.c_str(), length,
                             &item->analysis, m_glyphs);
            AddRun(shaped, item, m_glyphs);
        }
        for (GList* i = items; i; i = i->next)
            pango_item_free(static_cast<PangoItem*>(i->data));
        g_list_free(items);
        if (!leftToRight) {
            PangoLayout* layout = pango_layout_new(m_context);
            pango_layout_set_single_paragraph_mode(layout, TRUE);
            pango_layout_set_text(layout, clean.c_str(), length);
            if (PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0)) {
                for (GSList* run = line->runs; run; run = run->next) {
                    const auto* glyphs = static_cast<const PangoGlyphItem*>(run->data);
                    AddRun(shaped, glyphs->item, glyphs->glyphs);
                }
            }
            g_object_unref(layout);
        }
        return m_shaped.emplace(key, std::move(shaped)).first->second;
    }

    // ---- Text shaped when it was measured ----

    // The program of a face measuring shaped text in; null when it cannot be embedded.
    const std::shared_ptr<const PdfFontProgram>& ProgramOf(
        const std::shared_ptr<const ShapedFace>& face) {
        auto found = m_faces.find(face.get());
        if (found != m_faces.end())
            return found->second.program;
        KeptFace kept{face,
                      face->file.empty() ? nullptr : m_programs.Find(face->file, face->index)};
        return m_faces.emplace(face.get(), std::move(kept)).first->second.program;
    }

    // Writes the glyphs the text was shaped into when it was measured, scaled from the size it
    // was measured at to the size it is drawn at; false (and nothing written) when a face of
    // them cannot be embedded, whose outlines only the text's own shaping gives.
    bool WriteKeptGlyphs(const TextRecord& text) {
        const TextGlyphs& kept = *text.glyphs;
        // A page played flipped or squeezed to nothing is drawn as its own shaping draws it.
        if (!(kept.em > 0) || !(text.font.emHeight > 0))
            return false;
        m_keptUses.clear();
        const double scale = text.font.emHeight / kept.em;
        for (const ShapedRun& run : kept.runs) {
            if (!run.face)
                return false;
            const std::shared_ptr<const PdfFontProgram>& program = ProgramOf(run.face);
            if (!program)
                return false;
            FontUse& use = m_keptUses.emplace_back();
            use.program = program;
            // The size pango gives a font of the drawn em, when the face is the text's own size.
            use.em = PangoSize(text.font.emHeight) * run.face->em / PangoSize(kept.em);
            std::copy(std::begin(run.face->matrix), std::end(run.face->matrix), use.matrix);
            use.embolden = run.face->embolden;
        }
        double pen = 0;
        for (size_t i = 0; i < kept.runs.size(); ++i) {
            const ShapedRun& run = kept.runs[i];
            const FontUse& use = m_keptUses[i];
            const bool allNatural = ScaleAdvances(use, run.face->em, run.glyphs, scale);
            if (allNatural)
                WriteNaturalRun(text, kept.text, use, run.glyphs, m_advances, pen);
            else
                WriteRun(text, kept.text, use, run.glyphs, m_advances, scale, pen);
        }
        return true;
    }

    // The advances of glyphs shaped at shapedEm and drawn in the use's size, into m_advances. A
    // glyph that advances by its font's own width (to the pango unit it was shaped in) advances
    // by that width at the drawn size too, as shaping at that size would place it; others
    // (kerned pairs, glyphs of outlines) keep their shaped advance, scaled. Whether every glyph
    // advances by its own width, unmoved.
    bool ScaleAdvances(const FontUse& use, double shapedEm, const std::vector<ShapedGlyph>& glyphs,
                       double scale) {
        const double measured = shapedEm * use.matrix[0] * PANGO_SCALE / 1000;
        const double drawn = use.em * use.matrix[0] * PANGO_SCALE / 1000;
        m_advances.clear();
        bool allNatural = !glyphs.empty() && use.program;
        for (const ShapedGlyph& glyph : glyphs) {
            const double own = use.program ? use.program->Width(glyph.id) : 0;
            const bool natural = use.program && glyph.id != PANGO_GLYPH_EMPTY &&
                                 !(glyph.id & PANGO_GLYPH_UNKNOWN_FLAG) &&
                                 std::fabs(glyph.width - own * measured) <= 1;
            allNatural = allNatural && natural && glyph.xOffset == 0 && glyph.yOffset == 0;
            m_advances.push_back(natural ? own * drawn : scale * glyph.width);
        }
        return allNatural;
    }

    void WriteText(const TextRecord& text) {
        if (text.glyphs && WriteKeptGlyphs(text))
            return;
        if (!(text.font.emHeight > 0))
            return;
        CleanText clean = CleanForPango(text.text);
        if (clean.text.empty())
            return;
        // Text is shaped at the shaped em, as it was measured, its lengths scaled to its size:
        // a face is matched once whatever sizes its texts come in.
        const double scale = text.font.emHeight / kShapedEm;
        TextFont shapedFont = text.font;
        shapedFont.emHeight = kShapedEm;
        const OwnShapedText& shaped = Shape(shapedFont, clean.text);
        double pen = 0; // pango units along the line
        FontUse scaled;
        for (const OwnRun& run : shaped.runs) {
            scaled = FontOf(run.font);
            const double shapedEm = scaled.em;
            // The size pango gives a font of the drawn em, as for glyphs kept from measuring.
            scaled.em = PangoSize(text.font.emHeight) * shapedEm / PangoSize(kShapedEm);
            scaled.outlineScale = scale;
            const double runStart = pen;
            ScaleAdvances(scaled, shapedEm, run.glyphs, scale);
            WriteRun(text, shaped.text, scaled, run.glyphs, m_advances, scale, pen);
            Decorate(text, run, runStart, pen, scale);
        }
    }

    // Shows a run's glyphs from the pen on and moves the pen past them: advances are the glyphs'
    // in pango units at the text's size, their offsets are times offsetScale.
    void WriteRun(const TextRecord& text, std::string_view characters, const FontUse& use,
                  const std::vector<ShapedGlyph>& glyphs, const std::vector<double>& advances,
                  double offsetScale, double& pen) {
        if (m_clip && !Visible(text, use, advances, pen)) {
            // A run the clip hides altogether is left out, its text with it.
            for (double advance : advances)
                pen += advance;
            return;
        }
        const PdfFontProgram* program = use.program.get();
        PageFont* used = program ? &PageFontOf(use.program) : nullptr;
        const double ws = text.font.widthScale;
        bool placed = false; // the text matrix stands at the start of the shown glyphs
        double pdfX = 0;     // where the shown glyphs leave the pen, device units
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const ShapedGlyph& glyph = glyphs[i];
            const double x = text.x + ws * (pen + offsetScale * glyph.xOffset) / PANGO_SCALE;
            const double y = text.baseline + offsetScale * glyph.yOffset / double(PANGO_SCALE);
            pen += advances[i];
            if (glyph.id == PANGO_GLYPH_EMPTY)
                continue;
            if (glyph.id & PANGO_GLYPH_UNKNOWN_FLAG) {
                EndShow();
                placed = false;
                WriteMissingGlyph(use, text, x, y, ws * advances[i] / PANGO_SCALE);
                continue;
            }
            if (!program) {
                EndShow();
                placed = false;
                WriteOutline(use, text, glyph.id, x, y);
                continue;
            }
            const bool offset = glyph.yOffset != 0 || glyph.xOffset != 0;
            if (!placed || offset) {
                EndShow();
                BeginText();
                FillColor(text.color);
                PlaceText(use, text, x, y);
                BeginShow();
                placed = !offset;
                pdfX = x;
            } else if (std::fabs(x - pdfX) > kPlacement) {
                // Moves the pen by thousandths of the text size, to the left when positive.
                const double unit = use.em * ws * use.matrix[0] / 1000;
                const double shift = std::round(-(x - pdfX) / unit * 100) / 100;
                MoveShow(shift);
                pdfX -= shift * unit;
            }
            ShowCode(program->Code(glyph.id));
            pdfX += program->Width(glyph.id) * use.em * ws * use.matrix[0] / 1000;
            used->Add(glyph.id, characters.substr(glyph.textFrom, glyph.textLength));
            if (offset)
                EndShow();
        }
        EndShow();
    }

    // A run whose glyphs all stand where their own advances put them, with no offsets: shown in
    // one string from the first glyph's place, as WriteRun shows them, with no move between them
    // to work out.
    void WriteNaturalRun(const TextRecord& text, std::string_view characters, const FontUse& use,
                         const std::vector<ShapedGlyph>& glyphs,
                         const std::vector<double>& advances, double& pen) {
        const double start = pen;
        for (double advance : advances)
            pen += advance;
        if (m_clip && !Visible(text, use, advances, start))
            return; // a run the clip hides altogether is left out, its text with it
        PageFont& used = PageFontOf(use.program);
        const PdfFontProgram& program = *use.program;
        EndShow();
        BeginText();
        FillColor(text.color);
        PlaceText(use, text, text.x + text.font.widthScale * start / PANGO_SCALE, text.baseline);
        BeginShow();
        for (const ShapedGlyph& glyph : glyphs) {
            ShowCode(program.Code(glyph.id));
            used.Add(glyph.id, characters.substr(glyph.textFrom, glyph.textLength));
        }
        EndShow();
    }

    // Glyphs are shown by their two-byte codes in a literal string, (codes)Tj, which becomes an
    // array, [(codes) -12.5 (codes)]TJ, at the first move between glyphs.
    void BeginShow() {
        m_showStart = m_out.Size();
        m_showMoved = false;
        m_showing = true;
        m_out.Char('(');
    }

    void MoveShow(double shift) {
        if (!m_showMoved) {
            // The string begun becomes the array's first.
            const std::string_view bytes = m_out.Bytes();
            m_showTail.assign(bytes.substr(m_showStart));
            m_out.Truncate(m_showStart);
            m_out.Char('[').Raw(m_showTail);
            m_showMoved = true;
        }
        m_out.Char(')').Number(shift, 2).Char('(');
    }

    // A code's bytes: those that end or escape the string, and the carriage return that a reader
    // would take for a line feed, behind a backslash.
    void ShowCode(unsigned code) {
        for (const unsigned byte : {(code >> 8) & 0xFF, code & 0xFF}) {
            switch (byte) {
            case '(':
            case ')':
            case '\\':
                m_out.Char('\\').Char(static_cast<char>(byte));
                break;
            case '\r':
                m_out.Raw("\\r");
                break;
            case '\n':
                m_out.Raw("\\n");
                break;
            default:
                m_out.Char(static_cast<char>(byte));
            }
        }
    }

    void EndShow() {
        if (!m_showing)
            return;
        m_out.Raw(m_showMoved ? ")]TJ\n" : ")Tj\n");
        m_showing = false;
    }

    // The glyphs of a font the page shows, with a bit for each glyph met already: most glyphs
    // of a page are met again and again.
    struct PageFont {
        const PdfFontProgram* program = nullptr;
        PdfGlyphUse::Glyphs* glyphs = nullptr; // the page's, taken at the font's first glyph
        std::vector<uint64_t> seen;

        void Add(unsigned glyph, std::string_view text) {
            const size_t word = glyph / 64;
            const uint64_t bit = uint64_t{1} << (glyph % 64);
            if (word < seen.size()) {
                if (seen[word] & bit)
                    return;
                seen[word] |= bit;
            }
            glyphs->try_emplace(glyph, text);
        }
    };

    PageFont& PageFontOf(const std::shared_ptr<const PdfFontProgram>& program) {
        auto found = std::find_if(m_pageFonts.begin(), m_pageFonts.end(),
                                  [&](const PageFont& f) { return f.program == program.get(); });
        if (found == m_pageFonts.end()) {
            PageFont& font = m_pageFonts.emplace_back();
            font.program = program.get();
            font.seen.assign((program->GlyphCount() + 63) / 64, 0);
            found = m_pageFonts.end() - 1;
        }
        if (!found->glyphs)
            found->glyphs = &m_page.glyphs.GlyphsOf(program);
        return *found;
    }

    // Whether some of a run's em box (its advance, an em above its baseline and half an em
    // below) lies inside the clip in effect.
    bool Visible(const TextRecord& text, const FontUse& use, const std::vector<double>& advances,
                 double start) const {
        double width = 0;
        for (double advance : advances)
            width += advance;
        const double ws = text.font.widthScale;
        const RectD box{text.x + ws * start / PANGO_SCALE, text.baseline - use.em,
                        text.x + ws * (start + width) / PANGO_SCALE, text.baseline + use.em / 2};
        return std::any_of(m_clip->rects.begin(), m_clip->rects.end(), [&](const RectD& r) {
            return box.left < r.right && r.left < box.right && box.top < r.bottom &&
                   r.top < box.bottom;
        });
    }

    // Underline and strike-out: bars under and through the run, at its font's positions.
    void Decorate(const TextRecord& text, const OwnRun& run, double from, double to, double scale) {
        if (!text.font.underline && !text.font.strikeOut)
            return;
        PangoFontMetrics* metrics = pango_font_get_metrics(run.font, run.language);
        const double ws = text.font.widthScale;
        RectD bar{text.x + ws * from / PANGO_SCALE, 0, text.x + ws * to / PANGO_SCALE, 0};
        auto fill = [&](int position, int thickness) {
            bar.top = text.baseline - position * scale / PANGO_SCALE;
            bar.bottom = bar.top + thickness * scale / PANGO_SCALE;
            EndText();
            FillColor(text.color);
            Rect(bar).Raw("re f\n");
        };
        if (text.font.underline) {
            fill(pango_font_metrics_get_underline_position(metrics),
                 pango_font_metrics_get_underline_thickness(metrics));
        }
        if (text.font.strikeOut) {
            fill(pango_font_metrics_get_strikethrough_position(metrics),
                 pango_font_metrics_get_strikethrough_thickness(metrics));
        }
        pango_font_metrics_unref(metrics);
    }

    PdfFontPrograms& m_programs;
    PangoContext* m_context;
    PangoGlyphString* m_glyphs;
    std::string m_key;
    std::string m_contextFont; // the font the context itemizes in, as shaped texts key it
    std::unordered_map<std::string, OwnShapedText> m_shaped;
    std::unordered_map<PangoFont*, FontUse> m_fonts;
    // The faces of kept glyphs (each kept alive by its entry, so that its address is never
    // another's) with their programs.
    struct KeptFace {
        std::shared_ptr<const ShapedFace> face;
        std::shared_ptr<const PdfFontProgram> program;
    };
    std::unordered_map<const ShapedFace*, KeptFace> m_faces;
    std::vector<FontUse> m_keptUses; // of the text being written, by run
    std::vector<double> m_advances;  // of the run being written
    double m_textScale[4] = {};      // the text matrix's scale last written, and its bytes
    PdfBuffer m_textScaleBytes;
    double m_writtenScale[4] = {};   // that scale as written
    // Where the text object's line begins, as the numbers written put it (device units).
    bool m_lineSet = false;
    double m_lineX = 0;
    double m_lineY = 0;
    // The glyphs being shown: where their string begins in the content, and whether it became
    // an array.
    bool m_showing = false;
    bool m_showMoved = false;
    size_t m_showStart = 0;
    std::string m_showTail;
    // The fonts of pages written so far: program pointers stay valid, since the document keeps
    // its programs while the writer lives.
    std::vector<PageFont> m_pageFonts;
    PdfBuffer m_out;
    PdfPageContent m_page;
    const PdfImageNames* m_images = nullptr;
    double m_patternScale = 1;
    GraphicsState m_state;
    GraphicsState m_saved;
    std::shared_ptr<const ClipRegion> m_clip;
    bool m_inText = false;
    std::vector<int> m_starts;
};

size_t PdfTextsShaped() {
    return g_textsShaped.load(std::memory_order_relaxed);
}

namespace {

// Maps a played metafile's records, mapped and clipped as ForEachPlayedRecord hands them, into one
// record that keeps the room of its texts and points from one to the next; the clip records share
// is mapped once.
class PlayedRecordMapper {
public:
    explicit PlayedRecordMapper(const PlayedRecords& played)
        : m_played(played),
          m_area(played.clip->rects.size() == 1 ? &played.clip->rects.front() : nullptr) {}

    // The record as written; null when the played clip hides it.
    const DrawingRecord* Map(const DrawingRecord& source) {
        const PlayedRecords& p = m_played;
        DrawingRecord* record = &m_shape;
        if (const ShapeRecord* shape = source.Shape()) {
            std::get<ShapeRecord>(m_shape.item) = *shape;
        } else if (const TextRecord* text = source.Text()) {
            CopyText(*text, std::get<TextRecord>(m_text.item));
            record = &m_text;
        } else if (const ImageRecord* image = source.Picture()) {
            std::get<ImageRecord>(m_image.item) = *image;
            record = &m_image;
        }
        record->call = source.call;
        MapRecordItem(*record, p.sx, p.sy, p.tx, p.ty);
        if (source.clip.get() != m_source || !m_sourceSet) {
            m_source = source.clip.get();
            m_sourceSet = true;
            m_mapped = source.clip ? MapClip(*source.clip, p.sx, p.sy, p.tx, p.ty) : nullptr;
            m_clipped = nullptr;
        }
        const RectD bounds = record->Bounds();
        const bool inside = m_area && bounds.left >= m_area->left && bounds.top >= m_area->top &&
                            bounds.right <= m_area->right && bounds.bottom <= m_area->bottom;
        if (inside) {
            record->clip = m_mapped;
            return record;
        }
        if (!m_clipped)
            m_clipped = IntersectClip(m_mapped, p.clip);
        if (m_clipped->rects.empty())
            return nullptr;
        record->clip = m_clipped;
        return record;
    }

private:
    // The text with its glyphs, which the played records keep while the page is written, held
    // without a count of their own: counting them would touch memory the printing thread
    // counts them in too.
    static void CopyText(const TextRecord& source, TextRecord& text) {
        text.x = source.x;
        text.top = source.top;
        text.baseline = source.baseline;
        text.width = source.width;
        text.height = source.height;
        text.text = source.text;
        text.font = source.font;
        text.color = source.color;
        text.glyphs = std::shared_ptr<const TextGlyphs>(std::shared_ptr<const TextGlyphs>(),
                                                        source.glyphs.get());
    }

    const PlayedRecords& m_played;
    const RectD* m_area;
    // A record of each kind, so that each keeps the room of its texts and points.
    DrawingRecord m_shape{"", ShapeRecord{}, nullptr};
    DrawingRecord m_text{"", TextRecord{}, nullptr};
    DrawingRecord m_image{"", ImageRecord{}, nullptr};
    // The clip of the last record mapped, as it was and mapped, and within the played clip.
    const ClipRegion* m_source = nullptr;
    bool m_sourceSet = false;
    std::shared_ptr<const ClipRegion> m_mapped;
    std::shared_ptr<const ClipRegion> m_clipped;
};

// Asks the processor for a text record's glyphs ahead of their use: their object, or the glyphs
// of its first run once the object is at hand.
void PrefetchGlyphs(const DrawingRecord& record, bool listed) {
    const TextRecord* text = record.Text();
    if (!text || !text->glyphs)
        return;
    const TextGlyphs* glyphs = text->glyphs.get();
    if (!listed) {
        __builtin_prefetch(glyphs);
        return;
    }
    if (!glyphs->runs.empty()) {
        __builtin_prefetch(glyphs->runs.data());
        __builtin_prefetch(glyphs->runs.front().glyphs.data());
    }
}

} // namespace

void PdfPageDrawing::ForEachRecord(
    const std::function<void(const DrawingRecord&)>& function) const {
    size_t next = 0;
    auto played = [&](size_t before) {
        for (; next < this->played.size() && this->played[next].first <= before; ++next) {
            const PlayedRecords& records = this->played[next].second;
            PlayedRecordMapper mapper(records);
            const std::vector<DrawingRecord>& list = *records.records;
            for (size_t i = 0; i < list.size(); ++i) {
                // The glyphs of the texts ahead, which the printing thread made, are fetched
                // while this one is written: two records ahead their object, one ahead the
                // glyphs it lists.
                if (i + 2 < list.size())
                    PrefetchGlyphs(list[i + 2], false);
                if (i + 1 < list.size())
                    PrefetchGlyphs(list[i + 1], true);
                if (const DrawingRecord* mapped = mapper.Map(list[i]))
                    function(*mapped);
            }
        }
    };
    for (size_t i = 0; i < records.size(); ++i) {
        played(i);
        function(records[i]);
    }
    played(records.size());
}

PdfContentWriter::PdfContentWriter(PdfFontPrograms& programs)
    : m_impl(std::make_unique<Impl>(programs)) {}

PdfContentWriter::~PdfContentWriter() = default;

PdfPageContent PdfContentWriter::Write(const PdfPageDrawing& page,
                                       const PdfPageGeometry& geometry,
                                       const PdfImageNames& images) {
    return m_impl->Write(page, geometry, images);
}

void WritePdfImage(PdfObjects& objects, int number, const Image& image) {
    cairo_surface_t* surface = image.Surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = image.Width();
    const int height = image.Height();
    const bool alpha = image.HasAlpha();
    std::string rgb;
    std::string mask;
    rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    bool transparent = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            const unsigned a = alpha ? argb >> 24 : 255;
            unsigned channel[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
            // Pixels are premultiplied: their colour comes back divided by their alpha.
            for (unsigned& c : channel) {
                c = a == 0 ? 0 : a == 255 ? c : std::min(255u, (c * 255 + a / 2) / a);
                rgb.push_back(static_cast<char>(c));
            }
            mask.push_back(static_cast<char>(a));
            transparent = transparent || a != 255;
        }
    }
    PdfBuffer entries;
    entries.Raw("/Type /XObject /Subtype /Image /Width ").Integer(width);
    entries.Raw(" /Height ").Integer(height);
    entries.Raw(" /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true");
    if (transparent) {
        const int softMask = objects.Reserve();
        entries.Raw(" /SMask ").Integer(softMask).Raw(" 0 R");
        PdfBuffer maskEntries;
        maskEntries.Raw("/Type /XObject /Subtype /Image /Width ").Integer(width);
        maskEntries.Raw(" /Height ").Integer(height);
        maskEntries.Raw(" /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true");
        objects.WriteStream(softMask, maskEntries.Bytes(), mask);
    }
    objects.WriteStream(number, entries.Bytes(), rgb);
}

} // namespace gdi::detail
