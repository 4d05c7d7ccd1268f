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

// What RTF stands for. A whole document's last \par closes its last paragraph, as the RTF of a
// whole document ends with one; in a piece (pasted, or streamed into a selection) every \par
// ends a paragraph, so a piece that ends with a paragraph mark ends with an empty paragraph.
enum class RtfScope { Document, Piece };

// Reads RTF. Text that does not begin as RTF is read as plain text. defaultFormat gives the face
// and size of text the RTF does not format (and the format of an empty result).
RtfReadResult ReadRtf(std::string_view bytes, const CharFormat& defaultFormat = CharFormat(),
                      RtfScope scope = RtfScope::Document);

// Writes a whole document; its last paragraph ends with \par.
std::string WriteRtf(const Document& document);
// Writes the range [start, end) as a piece: \par stands for the marks inside the range only, so
// the piece reads back (as RtfScope::Piece) to Extract(start, end).
std::string WriteRtfPiece(const Document& document, int start, int end);

// Plain text as a document: line breaks end paragraphs.
Document ReadPlainText(std::string_view utf8, const CharFormat& format = CharFormat());

} // namespace rich
