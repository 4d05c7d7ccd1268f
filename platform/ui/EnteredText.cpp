/*
 * Filters control characters out of entered text, for code points and bytes alike. Both public
 * functions rest on DroppedLength, which tells how much to drop at one position; Kept walks the
 * text with it, copying where the answer is 0 and skipping ahead otherwise.
 */
#include "platform/ui/EnteredText.h"

#include <type_traits>

namespace ui {

namespace {

constexpr char32_t kEscape = 0x1B;
constexpr char32_t kDelete = 0x7F;

bool IsControl(char32_t c) {
    return c < 0x20 || c == kDelete;
}

bool IsLayout(char32_t c) {
    return c == U'\t' || c == U'\r' || c == U'\n';
}

// The character at text[i]; a byte as its unsigned value.
template <class Text> char32_t CharAt(Text text, size_t i) {
    using Unit = std::make_unsigned_t<typename Text::value_type>;
    return static_cast<char32_t>(static_cast<Unit>(text[i]));
}

// ESC '[' parameters (0x30-0x3F), intermediates (0x20-0x2F), a final character (0x40-0x7E): the
// length of the sequence at text[at], 0 when none is complete there.
template <class Text> size_t ControlSequenceLength(Text text, size_t at) {
    // Also false past the end, so the scans below stop there and a cut-off sequence counts as
    // incomplete.
    auto within = [&](size_t i, char32_t low, char32_t high) {
        return i < text.size() && CharAt(text, i) >= low && CharAt(text, i) <= high;
    };
    if (!within(at + 1, U'[', U'['))
        return 0;
    size_t end = at + 2;
    while (within(end, 0x30, 0x3F))
        ++end;
    while (within(end, 0x20, 0x2F))
        ++end;
    // For "\x1b[31m" at 0, end starts at 2, passes '3' and '1' to reach 4, and 'm' ends it: 4 + 1
    // - 0 = 5.
    return within(end, 0x40, 0x7E) ? end + 1 - at : 0;
}

template <class Text> size_t DroppedLength(Text text, size_t at, FieldLines lines) {
    const char32_t c = CharAt(text, at);
    if (!IsControl(c) || (lines == FieldLines::Many && IsLayout(c)))
        return 0;
    if (c == kEscape) {
        if (const size_t sequence = ControlSequenceLength(text, at))
            return sequence;
    }
    // An ESC without a complete sequence goes alone; the characters after it are judged on their
    // own.
    return 1;
}

template <class String, class Text> String Kept(Text text, FieldLines lines) {
    String kept;
    kept.reserve(text.size());
    // Moves on by at least one unit each pass, since a dropped length of 0 copies one.
    for (size_t at = 0; at < text.size();) {
        const size_t dropped = DroppedLength(text, at, lines);
        if (dropped == 0)
            kept += text[at++];
        else
            at += dropped;
    }
    return kept;
}

} // namespace

size_t DroppedControlLength(std::u32string_view text, size_t at, FieldLines lines) {
    return DroppedLength(text, at, lines);
}

size_t DroppedControlLength(std::string_view text, size_t at, FieldLines lines) {
    return DroppedLength(text, at, lines);
}

std::u32string KeptEnteredText(std::u32string_view text, FieldLines lines) {
    return Kept<std::u32string>(text, lines);
}

std::string KeptEnteredText(std::string_view text, FieldLines lines) {
    return Kept<std::string>(text, lines);
}

} // namespace ui
