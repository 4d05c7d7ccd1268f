// RTF in and out, in the dialect rich-edit controls write: "\ansicpg936" with the text of Chinese
// fonts as GB bytes in \'hh escapes, \uN escapes with their \ucN fallback, font and colour tables,
// character and paragraph formatting, \pn bullets and numbering, \par, \line and \tab.
//
// RTF comes from files, the clipboard and report templates, so the reader takes it as hostile:
// nesting, tables, \binN data, numbers and \uN values are bounded, unknown destinations are
// skipped, and a damaged text gives the document read up to the damage together with a message
// saying what was wrong. Bytes outside escapes are UTF-8 when they are valid UTF-8 (text in
// memory) and otherwise bytes of the font's code page (text from a file).
//
// The writer writes every character outside ASCII as escapes (GB bytes under a Chinese font,
// \uN otherwise), so the RTF it writes is ASCII and reads back to the same document.
#pragma once

#include "platform/rich/Document.h"

#include <string>
#include <string_view>

namespace rich {

struct RtfReadResult {
    Document document;
    // Empty when the whole text was read; otherwise what was wrong, in English.
    std::string message;
    bool Damaged() const { return !message.empty(); }
};

// True when the bytes begin as RTF does ("{\rtf").
bool LooksLikeRtf(std::string_view bytes);

// Reads RTF. Text that does not begin as RTF is read as plain text. defaultFormat is the format
// of text the RTF does not format (and of an empty result).
RtfReadResult ReadRtf(std::string_view bytes, const CharFormat& defaultFormat = CharFormat());

// Writes the range [start, end) of the document (all of it by default). A range that ends inside
// a paragraph ends without a paragraph mark, so that pasting it joins the paragraph it lands in.
std::string WriteRtf(const Document& document, int start = 0, int end = -1);

// Plain text as a document: line breaks end paragraphs.
Document ReadPlainText(std::string_view utf8, const CharFormat& format = CharFormat());

} // namespace rich
