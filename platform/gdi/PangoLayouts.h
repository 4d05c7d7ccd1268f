// Text laid out by pango, shared by the sources that measure and draw it: the text pango is given,
// the description of a font, and contexts with the drawing layer's font options (hinting off,
// positions unrounded, so that widths scale linearly with the size) that keep the layouts of the
// texts they laid out. Pango objects belong to one thread at a time: a thread that lays out text
// on its own makes a context of its own.
#pragma once

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/TextCacheSweep.h"

#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gdi::detail {

// The text pango is given: valid UTF-8 without control characters, and for each character of
// the caller's text its byte offset in that text (or -1 for characters left out).
struct CleanText {
    std::string text;
    std::vector<int> offsets;
};
CleanText CleanForPango(std::string_view text);

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// The largest em, in device units, faces are sized at: FreeType sizes them to 65,535 pixels at
// most. Text whose em on a surface is larger is drawn enlarged from outlines of this size.
constexpr double kMaxSizedEm = 32768;

// The em, in device units, text is shaped and laid out at, whatever its size: fontconfig matches
// a face once for each size it is asked at, at a cost of milliseconds, so a face is asked at this
// size alone, and text of any other size takes the lengths shaped at it scaled to its own. Hinting
// is off, so lengths scale linearly.
constexpr double kShapedEm = 256;

// The font through the alias table, with its character height em in device units.
FontDescription DescribeFont(const TextFont& font, double em);

// Appends what a font's laid-out text depends on (the family list its face and character set
// stand for, its size, weight and style) to a key of laid-out texts.
void AppendFontKey(std::string& key, const TextFont& font);

// A context with the drawing layer's font options, over the given font map or, without one, a
// font map of its own.
PangoContext* NewDrawingContext(PangoFontMap* fontMap = nullptr);

// Laid-out texts by font and text: pages repeat their texts (units, names, column titles), and
// a layout shapes its text once. Layouts follow their context when it changes. Layouts no lookup
// found for a while are let go (TextCacheSweep.h); a layout found stays valid until the next
// lookup.
class PangoLayouts {
public:
    // Takes a reference to the context; keeps up to `capacity` layouts.
    explicit PangoLayouts(PangoContext* context, size_t capacity = 16384);
    ~PangoLayouts();
    PangoLayouts(const PangoLayouts&) = delete;
    PangoLayouts& operator=(const PangoLayouts&) = delete;

    PangoContext* Context() const { return m_context; }
    // The single-paragraph layout of the cleaned text in the font (underline and strike-out
    // included), at the font's em.
    PangoLayout* Find(const TextFont& font, const std::string& clean);
    size_t Size() const { return m_layouts.size(); }

private:
    struct Kept {
        PangoLayout* layout;
        bool found; // since the last sweep
    };
    void Clear();
    // Lets go of the layouts not found since the last sweep.
    void Sweep();

    PangoContext* m_context;
    size_t m_capacity;
    std::string m_key;
    std::unordered_map<std::string, Kept> m_layouts;
    TextCacheSweep m_sweep;
};

} // namespace gdi::detail
