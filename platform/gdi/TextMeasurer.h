// Text measurement. Every device context measures through one process-wide measurer: the real one
// lays text out with pango in the fonts of the alias table; tests install fixed fake metrics so
// that layout is the same on every machine. Drawing always renders with pango; only the
// positions come from the measurer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct TextGlyphs;

// A font as it is measured and drawn: the face name of the document and the character height
// (em) in device units.
struct TextFont {
    std::string face;
    double emHeight = 12;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    double widthScale = 1; // horizontal stretch, for pages played back unevenly scaled

    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// The farthest a text is measured to, in device units: positions and metrics stop at it (a long
// text in a font of the largest size reaches past any page), so that two extents added or one
// taken from another never leave an int.
constexpr int kMaxTextExtent = (1 << 30) - 1;

// Metrics in whole device units.
struct FontMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    // A line of the font as the desktop's toolkits set lines (the rows of a list): ascent, descent
    // and the leading the face asks for. A face with the fixed CJK metrics above is drawn by a real
    // face whose Latin letters reach below that cell: its line is the real face's.
    int lineHeight = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The em of the font whose cell (ascent + descent) is cellHeight high.
    virtual double EmForCellHeight(const TextFont& font, double cellHeight) = 0;
    virtual FontMetrics Metrics(const TextFont& font) = 0;
    // The pen position after each character (code point) of the UTF-8 text, in whole units:
    // positions[i] is the width of characters 0..i. Invalid bytes count as one character each.
    // Positions lie within plus or minus kMaxTextExtent.
    virtual void Advances(const TextFont& font, std::string_view text,
                          std::vector<int>& positions) = 0;
    // Advances, and the glyphs the text was shaped into when the measurer keeps them (null
    // otherwise: fixed metrics shape nothing).
    virtual std::shared_ptr<const TextGlyphs> AdvancesAndGlyphs(const TextFont& font,
                                                                std::string_view text,
                                                                std::vector<int>& positions) {
        Advances(font, text, positions);
        return nullptr;
    }
};

// Fixed metrics for tests, as fractions of the em: ASCII characters are narrowWidth wide, every
// other character wideWidth; the ascent is ascent, the descent the rest of the em (no internal
// leading), and the external leading externalLeading. Widths and metrics are rounded per
// character.
struct FakeMetrics {
    double narrowWidth = 0.5;
    double wideWidth = 1.0;
    double ascent = 0.8;
    double externalLeading = 0.0;
};

std::shared_ptr<TextMeasurer> MakeFakeTextMeasurer(const FakeMetrics& metrics = {});
std::shared_ptr<TextMeasurer> RealTextMeasurer();

// The measurer in use; SetTextMeasurer(nullptr) goes back to the real one.
std::shared_ptr<TextMeasurer> CurrentTextMeasurer();
void SetTextMeasurer(std::shared_ptr<TextMeasurer> measurer);

// Installs fake metrics for the lifetime of the object (tests).
class ScopedFakeTextMetrics {
public:
    explicit ScopedFakeTextMetrics(const FakeMetrics& metrics = {});
    ~ScopedFakeTextMetrics();
    ScopedFakeTextMetrics(const ScopedFakeTextMetrics&) = delete;
    ScopedFakeTextMetrics& operator=(const ScopedFakeTextMetrics&) = delete;

private:
    std::shared_ptr<TextMeasurer> m_previous;
};

} // namespace gdi
