/*
 * Turns RTF bytes into a Document, and a Document or a range of it back into RTF. Reader walks the
 * input once: braces save and restore a GroupState, control words change it, and text gathers in
 * m_bytes and m_text until FlushText hands it on with the format then in force. Writer first
 * collects fonts and colours, then writes header and body, giving formats where they change. The
 * units, code page and numbering texts Writer uses are ones Reader converts back, so a change on
 * one side needs its counterpart on the other.
 */
#include "platform/rich/Rtf.h"

#include "platform/base/Gb18030.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>

namespace rich {

namespace {

// ---- Code pages --------------------------------------------------------------------------------

constexpr int kCodePageGb = 936;
constexpr int kCodePageLatin = 1252;

// Windows-1252 bytes 0x80 to 0x9F; the rest is Latin-1.
constexpr std::array<char16_t, 32> kLatinHigh = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Documents hold no NUL characters: text ends at them in the rest of the system.
void DecodeBytes(std::string_view bytes, int codePage, std::u32string& out) {
    // Appends the decoded text to out. A GB character may span two bytes, so both have to be
    // passed in the same call; the reader therefore gathers bytes before decoding. In the Latin
    // page 0x80 maps through the table to U+20AC, while 0xE9 lies outside it and is its own code
    // point, U+00E9.
    if (codePage == kCodePageGb) {
        for (const char32_t c : DecodeUtf8(gb::ToUtf8(bytes)))
            if (c != 0)
                out += c;
        return;
    }
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c != 0)
            out += c >= 0x80 && c < 0xA0 ? char32_t(kLatinHigh[c - 0x80]) : char32_t(c);
    }
}

// The code page of text in a font of the character set.
int CodePageOf(int charset, int documentCodePage) {
    switch (charset) {
    case 0:   // ANSI
    case 2:   // symbol
    case 77:  // Mac
    case 238: // eastern European: shown as Latin rather than refused
        return kCodePageLatin;
    case 134: // GB2312
        return kCodePageGb;
    // Charset 1, the default of a font entry, ends here and follows the page set by \ansicpg.
    default:
        return documentCodePage;
    }
}

// ---- Reader ------------------------------------------------------------------------------------

constexpr int kMaxDepth = 200;
constexpr size_t kMaxFonts = 4096;
constexpr size_t kMaxColors = 4096;
constexpr int kMaxWordLength = 32;
constexpr int kMaxSkipCount = 8;

// What the text of the current group is for. It is part of GroupState, so a closing brace brings
// back the outer destination and a Skip ends with the group that set it.
enum class Destination { Text, Skip, FontTable, ColorTable, Numbering, NumberBefore, NumberAfter };

struct FontEntry {
    std::string face;
    int charset = 1;
    int pitchAndFamily = 0;
    int codePage = 0; // \cpgN, 0 when not given
};

// Paragraph properties as RTF gives them: the left and first-line indents are separate.
struct ParagraphState {
    ParaFormat format;
    int left = 0;
    int firstLine = 0;
};

// Copied on '{' and put back on '}', so what a control word changes here lasts to the end of its
// group. The font and colour tables, the code page and the last line spacing are kept outside it
// and outlive the group that set them.
struct GroupState {
    Destination destination = Destination::Text;
    CharFormat format; // face and charset come from the font
    // The number from \f, kept unresolved: CurrentFont looks it up when text is flushed. -1 means
    // that neither \f nor \deff has given one.
    int font = -1;
    ParagraphState paragraph;
    int skipCount = 1; // \ucN
};

// A \pn group: what numbering the paragraph gets when the group closes.
struct NumberingGroup {
    // One object serves the \pn group and its text groups. It sits in the Reader, not in
    // GroupState, so what \pntxtb and \pntxta gather survives their closing braces.
    int numbering = kNumberArabic;
    int start = 1;
    int tab = 0;
    std::u32string before;
    std::u32string after;
};

// For a single use: Read moves the document and the message out at the end. The reader keeps a
// view of the input, which has to outlive the call. m_pos is already past the byte being handled,
// so handlers read on from there or look back by one.
class Reader {
public:
    Reader(std::string_view input, const CharFormat& defaultFormat, RtfScope scope)
        : m_input(input), m_default(defaultFormat), m_document(defaultFormat), m_scope(scope),
          m_rawUtf8(IsValidUtf8(input)) {
        // Text the RTF does not format is in the default face and size, and otherwise plain.
        const CharFormat plain;
        // Effects, offset and the automatic-colour flag go back to those of a fresh CharFormat;
        // face, height, charset and pitch stay the caller's. The initialiser list built m_document
        // from the unreset format, so it is built again below once m_default is final.
        m_default.bold = plain.bold;
        m_default.italic = plain.italic;
        m_default.underline = plain.underline;
        m_default.strikeOut = plain.strikeOut;
        m_default.protect = plain.protect;
        m_default.offset = plain.offset;
        m_default.autoColor = plain.autoColor;
        Normalize(m_default);
        m_document = Document(m_default);
        GroupState initial;
        initial.format = m_default;
        initial.paragraph.format = ParaFormat();
        m_state = initial;
    }

    // Runs until the input ends, the outermost group closes (m_finished) or damage is met that
    // cannot be passed (m_stopped). What follows the outermost closing brace is ignored. In each
    // case the gathered text is still flushed and the last paragraph given its formats, so broken
    // input yields the part read so far together with a message.
    RtfReadResult Read() {
        while (m_pos < m_input.size() && !m_stopped) {
            const char c = m_input[m_pos++];
            switch (c) {
            case '{':
                OpenGroup();
                break;
            case '}':
                CloseGroup();
                break;
            case '\\':
                ControlWord();
                break;
            // A raw line break in RTF source is layout, not text; after a backslash it ends a
            // paragraph, see ControlSymbol.
            case '\r':
            case '\n':
                break;
            default:
                TextByte(c);
                break;
            }
            if (m_finished)
                break;
        }
        // CloseGroup does not pop the outermost group, so the stack still holds one entry after a
        // normal end; m_finished tells that from input that breaks off.
        if (!m_finished && !m_stopped && (!m_stack.empty() || m_overflowDepth > 0))
            Problem("the text ends inside " + std::to_string(m_stack.size() + m_overflowDepth) +
                    " open groups");
        FlushText();
        FinishDocument();
        RtfReadResult result;
        result.document = std::move(m_document);
        result.message = std::move(m_message);
        return result;
    }

private:
    // ---- Problems

    void Problem(const std::string& what) {
        if (m_message.empty())
            m_message = "RTF: " + what + " (at byte " + std::to_string(m_pos) +
                        "); the text before it is kept";
    }

    // ---- Groups

    void OpenGroup() {
        FlushText();
        m_skipping = 0;
        if (m_overflowDepth > 0 || m_stack.size() >= static_cast<size_t>(kMaxDepth)) {
            if (m_overflowDepth == 0)
                Problem("groups nested deeper than " + std::to_string(kMaxDepth));
            ++m_overflowDepth;
            return;
        }
        m_stack.push_back(m_state);
        m_ignorableNext = false;
    }

    void CloseGroup() {
        // Has to come before the state is restored, because FlushText uses the inner group's font,
        // format and destination.
        FlushText();
        m_skipping = 0;
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return;
        }
        if (m_stack.size() <= 1) {
            // The end of the outermost group ends the document; its state stays for the last
            // paragraph.
            m_finished = true;
            return;
        }
        const GroupState closed = std::move(m_state);
        m_state = std::move(m_stack.back());
        m_stack.pop_back();
        // An entry such as {\f0 ...} may lack its ';', so closing its group commits it too. If the
        // semicolon has done so already, m_fontIndex is -1 and nothing is added. The test on the
        // outer destination leaves out the brace that closes the table itself.
        if (closed.destination == Destination::FontTable &&
            m_state.destination == Destination::FontTable)
            CommitFont();
        // m_state is the outer group's by now, so the numbering lands on the paragraph around the
        // \pn group. A plain group nested inside \pn does not trigger it early.
        if (closed.destination == Destination::Numbering &&
            m_state.destination != Destination::Numbering)
            ApplyNumbering();
    }

    // ---- Control words

    void ControlWord() {
        // The word, its number and one delimiting space are consumed before the depth and skip
        // tests, so that a word which is skipped, too long or unknown leaves none of its
        // characters behind as text.
        if (m_pos >= m_input.size())
            return;
        const char first = m_input[m_pos];
        if (!IsLetter(first)) {
            ++m_pos;
            ControlSymbol(first);
            return;
        }
        const size_t start = m_pos;
        while (m_pos < m_input.size() && IsLetter(m_input[m_pos]))
            ++m_pos;
        std::string_view word = m_input.substr(start, m_pos - start);
        if (word.size() > static_cast<size_t>(kMaxWordLength)) {
            Problem("a control word longer than " + std::to_string(kMaxWordLength) + " letters");
            word = {};
        }
        std::optional<int> parameter = Number();
        if (m_pos < m_input.size() && m_input[m_pos] == ' ')
            ++m_pos;
        // \bin is obeyed even in skipped or too deep groups, since its raw bytes may contain
        // braces and backslashes that would upset the group count.
        if (word == "bin") {
            Binary(parameter.value_or(0));
            return;
        }
        if (m_overflowDepth > 0)
            return; // inside groups nested too deep: skipped
        if (m_skipping > 0) {
            --m_skipping;
            return;
        }
        // \uN adds to the text: a surrogate pair must meet its other half.
        if (word != "u")
            FlushText();
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        if (!word.empty())
            Word(word, parameter, ignorable);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // An optional signed number after a control word, held within the int range.
    std::optional<int> Number() {
        // m_pos moves only when a digit is found, so a '-' without digits stays in the text. The
        // value is capped after each digit: 99999999999 gives 2147483647, or -2147483647 with the
        // sign, and neither the product nor the negation overflows.
        size_t at = m_pos;
        bool negative = false;
        if (at < m_input.size() && m_input[at] == '-') {
            negative = true;
            ++at;
        }
        if (at >= m_input.size() || m_input[at] < '0' || m_input[at] > '9')
            return std::nullopt;
        long long value = 0;
        while (at < m_input.size() && m_input[at] >= '0' && m_input[at] <= '9') {
            value = std::min<long long>(value * 10 + (m_input[at] - '0'), INT_MAX);
            ++at;
        }
        m_pos = at;
        return static_cast<int>(negative ? -value : value);
    }

    void Binary(int length) {
        if (length <= 0)
            return;
        // A count past the end leaves no known place to go on from, so the loop is stopped rather
        // than taking binary bytes for RTF.
        if (static_cast<size_t>(length) > m_input.size() - m_pos) {
            Problem("\\bin data longer than the rest of the text");
            m_stopped = true;
            return;
        }
        // Binary data is never text: pictures and objects are skipped.
        m_pos += static_cast<size_t>(length);
    }

    void ControlSymbol(char c) {
        // The symbol is consumed without effect, which also keeps an escaped brace from being
        // counted as a real one.
        if (m_overflowDepth > 0) {
            if (c == '\'')
                m_pos += std::min<size_t>(2, m_input.size() - m_pos);
            return;
        }
        if (c == '\'') {
            const int high = m_pos < m_input.size() ? HexDigitValue(m_input[m_pos]) : -1;
            const int low = m_pos + 1 < m_input.size() ? HexDigitValue(m_input[m_pos + 1]) : -1;
            if (high < 0 || low < 0) {
                Problem("a \\' escape without two hexadecimal digits");
                return;
            }
            m_pos += 2;
            if (m_skipping > 0) {
                --m_skipping;
                return;
            }
            Byte(static_cast<char>(high * 16 + low));
            return;
        }
        if (c == '*') {
            m_ignorableNext = true;
            return;
        }
        if (m_skipping > 0) {
            --m_skipping;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Character(static_cast<unsigned char>(c));
            break;
        case '~':
            Character(0x00A0);
            break;
        case '_':
            Character(0x2011);
            break;
        case '\r':
        case '\n':
            // ControlWord does not flush for symbols, so it is done here, before Paragraph copies
            // the formats.
            FlushText();
            Paragraph();
            break;
        default: // \- optional hyphen, \: index entry, \| formula: nothing to show
            break;
        }
    }

    void Word(std::string_view word, std::optional<int> parameter, bool ignorable) {
        const int value = parameter.value_or(0);
        const bool on = !parameter || *parameter != 0;
        // Destinations are tried whatever the current one is. The table and numbering words come
        // next, because a word such as \f means something else in the font table than in text.
        if (Destinations(word, ignorable))
            return;
        Destination& destination = m_state.destination;
        if (destination == Destination::Skip)
            return;
        if (destination == Destination::FontTable) {
            FontTableWord(word, value);
            return;
        }
        if (destination == Destination::ColorTable) {
            ColorWord(word, value);
            return;
        }
        if (destination == Destination::Numbering) {
            NumberingWord(word, value);
            return;
        }
        CharFormat& format = m_state.format;
        ParagraphState& paragraph = m_state.paragraph;
        // Character formatting.
        if (word == "plain") {
            const int skip = m_state.skipCount;
            format = m_default;
            m_state.font = m_defaultFont;
            m_state.skipCount = skip;
        } else if (word == "b") {
            format.bold = on;
        } else if (word == "i") {
            format.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" ||
                   word == "ulw" || word == "ulth" || word == "ulwave") {
            format.underline = on;
        } else if (word == "ulnone") {
            format.underline = false;
        } else if (word == "strike" || word == "striked") {
            format.strikeOut = on;
        } else if (word == "protect") {
            format.protect = on;
        } else if (word == "f") {
            m_state.font = value;
        } else if (word == "fs") {
            // \fs counts half-points and the format twips, ten to one: \fs24 is 240 twips, or 12
            // points. The minimum is taken before the multiplication so that it cannot overflow;
            // \fs0 is ignored.
            if (value > 0)
                format.height = std::min(value, kMaxHeight / 10) * 10;
        } else if (word == "cf") {
            SetColor(format, value);
        } else if (word == "up" || word == "dn") {
            // Half-points, held within the largest height as \fs is, so the twips stay in range.
            const int twips =
                parameter ? std::clamp(value, -kMaxHeight / 10, kMaxHeight / 10) * 10 : 60;
            format.offset = word == "up" ? twips : -twips;
        } else if (word == "super") {
            // A third of the height in force now, 80 for 240 twips; a later \fs does not adjust
            // it.
            format.offset = format.height / 3;
        } else if (word == "sub") {
            format.offset = -format.height / 3;
        } else if (word == "nosupersub") {
            format.offset = 0;
        } else if (word == "uc") {
            m_state.skipCount = std::clamp(value, 0, kMaxSkipCount);
        } else if (word == "u") {
            Unicode(value);
            m_skipping = m_state.skipCount;
        }
        // Paragraph formatting.
        else if (word == "pard") {
            paragraph = ParagraphState();
        } else if (word == "ql") {
            paragraph.format.alignment = kAlignLeft;
        } else if (word == "qr") {
            paragraph.format.alignment = kAlignRight;
        } else if (word == "qc") {
            paragraph.format.alignment = kAlignCenter;
        } else if (word == "qj") {
            paragraph.format.alignment = kAlignJustify;
        } else if (word == "li") {
            paragraph.left = value;
        } else if (word == "fi") {
            paragraph.firstLine = value;
        } else if (word == "ri") {
            paragraph.format.rightIndent = value;
        } else if (word == "sb") {
            paragraph.format.spaceBefore = value;
        } else if (word == "sa") {
            paragraph.format.spaceAfter = value;
        } else if (word == "sl") {
            LineSpacing(paragraph.format, value, false);
        } else if (word == "slmult") {
            // \slmult follows \sl, whose value was first taken as twips and is now read again as a
            // multiple: \sl360\slmult1 ends as 360 / 12 = 30 twentieths, one and a half lines.
            if (value == 1)
                LineSpacing(paragraph.format, m_lastLineSpacing, true);
        } else if (word == "tx" || word == "tb") {
            if (paragraph.format.tabs.size() < static_cast<size_t>(kMaxTabStops) * 4)
                paragraph.format.tabs.push_back(value);
        }
        // Text.
        else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            Paragraph();
        } else if (word == "line") {
            Character(kLineBreak);
        } else if (word == "tab" || word == "cell") {
            Character(U'\t');
        } else if (word == "emdash") {
            Character(0x2014);
        } else if (word == "endash") {
            Character(0x2013);
        } else if (word == "emspace") {
            Character(0x2003);
        } else if (word == "enspace") {
            Character(0x2002);
        } else if (word == "bullet") {
            Character(0x2022);
        } else if (word == "lquote") {
            Character(0x2018);
        } else if (word == "rquote") {
            Character(0x2019);
        } else if (word == "ldblquote") {
            Character(0x201C);
        } else if (word == "rdblquote") {
            Character(0x201D);
        } else if (word == "ansicpg") {
            m_codePage = value == kCodePageGb ? kCodePageGb : kCodePageLatin;
        } else if (word == "deff") {
            m_defaultFont = value;
            // The state's font is filled in as well when still unset, since the outermost group
            // has already begun when \deff is read.
            if (m_state.font < 0)
                m_state.font = value;
        }
    }

    // Words that open a destination; true when the word was one.
    bool Destinations(std::string_view word, bool ignorable) {
        Destination& destination = m_state.destination;
        if (word == "pn") {
            // A \pn met outside plain text, in a skipped group for instance, is skipped itself and
            // leaves m_numbering as it was.
            if (destination == Destination::Text) {
                destination = Destination::Numbering;
                m_numbering = NumberingGroup();
            } else {
                destination = Destination::Skip;
            }
            return true;
        }
        if (word == "pntxta" || word == "pntxtb") {
            destination = destination == Destination::Numbering
                              ? (word == "pntxta" ? Destination::NumberAfter
                                                  : Destination::NumberBefore)
                              : Destination::Skip;
            return true;
        }
        if (word == "fonttbl") {
            destination = Destination::FontTable;
            m_font = FontEntry();
            m_fontIndex = -1;
            m_fontName.clear();
            return true;
        }
        if (word == "colortbl") {
            destination = Destination::ColorTable;
            m_color.reset();
            return true;
        }
        static constexpr std::string_view kSkipped[] = {
            "stylesheet", "info",     "pict",         "object",    "header",     "headerl",
            "headerr",    "headerf",  "footer",       "footerl",   "footerr",    "footerf",
            "footnote",   "pntext",   "listtext",     "fldinst",   "xe",         "tc",
            "themedata",  "listtable", "listoverridetable", "rsidtbl", "generator", "private",
            "colorschememapping", "latentstyles", "datastore", "revtbl", "annotation",
            "atnid",      "atnauthor", "template",    "nonshppict", "shp",       "shppict"};
        // The words handled above are honoured with or without \*. A word that gets this far after
        // \* makes its group skipped, as does one from the list.
        if (ignorable || std::find(std::begin(kSkipped), std::end(kSkipped), word) !=
                             std::end(kSkipped)) {
            destination = Destination::Skip;
            return true;
        }
        return false;
    }

    void FontTableWord(std::string_view word, int value) {
        if (word == "f") {
            // A table without inner groups gives one \f after another, so a new number closes the
            // entry before it.
            CommitFont();
            m_fontIndex = value;
        } else if (word == "fcharset") {
            m_font.charset = std::clamp(value, 0, 255);
        } else if (word == "cpg") {
            m_font.codePage = value;
        } else if (word == "fprq") {
            // Pitch and family share one value: \fprq replaces the low four bits and the family
            // words the others. \froman with \fprq2 gives 0x10 | 2 = 0x12.
            m_font.pitchAndFamily = (m_font.pitchAndFamily & 0xF0) | std::clamp(value, 0, 2);
        } else if (word == "u") {
            FlushFontName();
            AppendCodePoint(m_fontNameText, value);
            m_skipping = m_state.skipCount;
        } else {
            static constexpr std::pair<std::string_view, int> kFamilies[] = {
                {"fnil", 0x00},    {"froman", 0x10}, {"fswiss", 0x20}, {"fmodern", 0x30},
                {"fscript", 0x40}, {"fdecor", 0x50}, {"ftech", 0x00},  {"fbidi", 0x00}};
            for (const auto& [name, family] : kFamilies)
                if (word == name)
                    m_font.pitchAndFamily = (m_font.pitchAndFamily & 0x0F) | family;
        }
    }

    void CommitFont() {
        // Decodes the name bytes still waiting, then stores the entry under its number; without a
        // number it is not stored. When the table is full, a number already in it can still be
        // redefined. The working fields are then cleared for the next entry.
        FlushFontName();
        if (m_fontIndex < 0)
            return;
        if (m_fonts.size() >= kMaxFonts && !m_fonts.count(m_fontIndex)) {
            Problem("a font table of more than " + std::to_string(kMaxFonts) + " fonts");
        } else {
            std::u32string& name = m_fontNameText;
            EndLoneSurrogate(name);
            while (!name.empty() && name.back() == U' ')
                name.pop_back();
            m_font.face = EncodeUtf8(name);
            m_fonts[m_fontIndex] = m_font;
        }
        m_fontIndex = -1;
        m_font = FontEntry();
        m_fontNameText.clear();
    }

    void FlushFontName() {
        if (m_fontName.empty())
            return;
        EndLoneSurrogate(m_fontNameText);
        // Name bytes wait until the entry ends or a character arrives as a code point, so
        // \fcharset and \cpg can count even after the name has begun. \cpg goes before the
        // charset, and the charset before the document's page: 134 without \cpg decodes as 936.
        const int codePage = m_font.codePage == kCodePageGb  ? kCodePageGb
                             : m_font.codePage != 0          ? kCodePageLatin
                                                             : CodePageOf(m_font.charset, m_codePage);
        DecodeBytes(m_fontName, codePage, m_fontNameText);
        m_fontName.clear();
    }

    void ColorWord(std::string_view word, int value) {
        const int component = std::clamp(value, 0, 255);
        // The first word makes the entry a real colour, starting at black; an entry without words
        // stays empty and means automatic. A COLORREF has red in its low byte:
        // \red255\green128\blue0 gives 0x0080FF.
        if (!m_color)
            m_color = 0;
        if (word == "red")
            *m_color = (*m_color & 0xFFFF00) | static_cast<COLORREF>(component);
        else if (word == "green")
            *m_color = (*m_color & 0xFF00FF) | (static_cast<COLORREF>(component) << 8);
        else if (word == "blue")
            *m_color = (*m_color & 0x00FFFF) | (static_cast<COLORREF>(component) << 16);
    }

    void NumberingWord(std::string_view word, int value) {
        if (word == "pnlvlblt")
            m_numbering.numbering = kNumberBullet;
        else if (word == "pnlvlcont")
            m_numbering.numbering = kNumberNone;
        else if (word == "pndec" || word == "pnord" || word == "pncard")
            m_numbering.numbering = kNumberArabic;
        else if (word == "pnlcltr")
            m_numbering.numbering = kNumberLowerLetter;
        else if (word == "pnucltr")
            m_numbering.numbering = kNumberUpperLetter;
        else if (word == "pnlcrm")
            m_numbering.numbering = kNumberLowerRoman;
        else if (word == "pnucrm")
            m_numbering.numbering = kNumberUpperRoman;
        else if (word == "pnstart")
            m_numbering.start = value;
        else if (word == "pnindent")
            m_numbering.tab = value;
    }

    void ApplyNumbering() {
        ParaFormat& format = m_state.paragraph.format;
        format.numbering = m_numbering.numbering;
        format.numberingStart = m_numbering.start;
        format.numberingTab = m_numbering.tab;
        const std::u32string& before = m_numbering.before;
        const std::u32string& after = m_numbering.after;
        // The style is recognised from the texts around the number, with the values of the PFNS_
        // constants: "(" and ")" give 0x100, ")" without "(" gives 0x000, no text gives 0x300, and
        // other texts, such as ".", give 0x200.
        if (before == U"(" && after == U")")
            format.numberingStyle = 0x100;
        else if (after == U")")
            format.numberingStyle = 0x000;
        else if (after.empty() && before.empty())
            format.numberingStyle = 0x300;
        else
            format.numberingStyle = 0x200;
    }

    void LineSpacing(ParaFormat& format, int value, bool multiple) {
        // Remembered before it is interpreted, because \slmult needs it again. For twips the sign
        // carries the meaning: \sl240 is at least 240, \sl-240 exactly 240; \sl0 is single
        // spacing.
        m_lastLineSpacing = value;
        if (value == 0) {
            format.lineSpacingRule = kSpacingSingle;
            format.lineSpacing = 0;
        } else if (multiple) {
            // \slN\slmult1 is N / 240 lines; the rule counts twentieths of a line.
            format.lineSpacingRule = kSpacingMultiple;
            format.lineSpacing = value == INT_MIN ? INT_MAX / 12 : std::abs(value) / 12;
        } else if (value > 0) {
            format.lineSpacingRule = kSpacingAtLeast;
            format.lineSpacing = value;
        } else {
            format.lineSpacingRule = kSpacingExactly;
            format.lineSpacing = value == INT_MIN ? INT_MAX : -value;
        }
    }

    void SetColor(CharFormat& format, int index) {
        // Colours are resolved at once, unlike fonts, so the table has to come before the \cf that
        // uses it. Index 0, an index beyond the table and an empty entry give the automatic
        // colour.
        const bool known = index > 0 && static_cast<size_t>(index) < m_colors.size() &&
                           m_colors[static_cast<size_t>(index)];
        format.autoColor = !known;
        format.color = known ? *m_colors[static_cast<size_t>(index)] : 0;
    }

    // ---- Text

    void TextByte(char c) {
        if (m_overflowDepth > 0)
            return;
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && m_rawUtf8) {
            const Utf8Char decoded = DecodeUtf8Char(m_input, m_pos - 1);
            m_pos += decoded.length - 1;
            if (m_skipping > 0) {
                --m_skipping;
                return;
            }
            Character(decoded.code);
            return;
        }
        if (m_skipping > 0) {
            --m_skipping;
            return;
        }
        switch (m_state.destination) {
        case Destination::FontTable:
            if (c == ';')
                CommitFont();
            else
                m_fontName += c;
            return;
        case Destination::ColorTable:
            // The semicolon ends an entry. A table that begins with one stores an empty entry 0,
            // the automatic colour. Other characters between the words are dropped.
            if (c == ';') {
                if (m_colors.size() < kMaxColors)
                    m_colors.push_back(m_color);
                else
                    Problem("a colour table of more than " + std::to_string(kMaxColors) +
                            " colours");
                m_color.reset();
            }
            return;
        default:
            break;
        }
        if (byte >= 0x80) {
            Byte(c);
            return;
        }
        if (byte == '\t')
            Character(U'\t');
        else if (byte >= 0x20)
            Character(byte);
    }

    // A byte of the current font's code page.
    void Byte(char c) {
        // Bytes are only stored here: a GB character may arrive as two \'hh escapes and can be
        // decoded once both are present.
        switch (m_state.destination) {
        case Destination::FontTable:
            m_fontName += c;
            return;
        case Destination::Text:
        case Destination::NumberBefore:
        case Destination::NumberAfter:
            m_bytes += c;
            return;
        default:
            return;
        }
    }

    void Unicode(int value) {
        switch (m_state.destination) {
        case Destination::Text:
        case Destination::NumberBefore:
        case Destination::NumberAfter:
            FlushBytes();
            AppendCodePoint(m_text, value);
            return;
        default:
            return;
        }
    }

    // \uN: a signed 16-bit value; surrogate pairs come as two escapes.
    void AppendCodePoint(std::u32string& out, int value) {
        if (value < -32768 || value > 65535) {
            EndLoneSurrogate(out);
            out += U'\uFFFD';
            return;
        }
        char32_t code = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (code >= 0xDC00 && code <= 0xDFFF && !out.empty() && out.back() >= 0xD800 &&
            out.back() <= 0xDBFF) {
            out.back() = 0x10000 + ((out.back() - 0xD800) << 10) + (code - 0xDC00);
            return;
        }
        EndLoneSurrogate(out);
        if (code == 0)
            return;
        if (code >= 0xDC00 && code <= 0xDFFF)
            code = U'\uFFFD';
        out += code;
    }

    void Character(char32_t c) {
        switch (m_state.destination) {
        case Destination::Text:
        case Destination::NumberBefore:
        case Destination::NumberAfter:
            // Waiting bytes are decoded first, or they would end up behind c; a high surrogate
            // still waiting can no longer meet its other half.
            FlushBytes();
            EndLoneSurrogate(m_text);
            m_text += c;
            return;
        case Destination::FontTable:
            FlushFontName();
            EndLoneSurrogate(m_fontNameText);
            m_fontNameText += c;
            return;
        default:
            return;
        }
    }

    static void EndLoneSurrogate(std::u32string& text) {
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.back() = U'\uFFFD';
    }

    void FlushBytes() {
        if (m_bytes.empty())
            return;
        EndLoneSurrogate(m_text);
        // Decoding uses the font in m_state, so it has to happen before a control word or brace
        // changes that font; ControlWord and the group methods see to it through FlushText.
        DecodeBytes(m_bytes, CodePage(), m_text);
        m_bytes.clear();
    }

    int CodePage() const {
        // Order of choice: the font's \cpg, its charset, the document's page. With no font entry
        // the charset of the default format decides.
        const FontEntry* font = CurrentFont();
        if (!font)
            return CodePageOf(m_default.charset, m_codePage);
        if (font->codePage != 0)
            return font->codePage == kCodePageGb ? kCodePageGb : kCodePageLatin;
        return CodePageOf(font->charset, m_codePage);
    }

    const FontEntry* CurrentFont() const {
        auto it = m_fonts.find(m_state.font);
        if (it == m_fonts.end())
            it = m_fonts.find(m_defaultFont);
        return it == m_fonts.end() ? nullptr : &it->second;
    }

    CharFormat EffectiveFormat() const {
        CharFormat format = m_state.format;
        if (const FontEntry* font = CurrentFont()) {
            format.face = font->face;
            format.charset = static_cast<BYTE>(font->charset);
            format.pitchAndFamily = static_cast<BYTE>(font->pitchAndFamily);
        }
        Normalize(format);
        return format;
    }

    ParaFormat EffectiveParagraph() const {
        // RTF measures the first line from the left indent, the document the later lines from the
        // first: \li720\fi-360 becomes startIndent 360 and offset 360. The sum is made in long
        // long, since two int values could overflow, and then clamped.
        ParaFormat format = m_state.paragraph.format;
        const long long left = m_state.paragraph.left;
        const long long first = m_state.paragraph.firstLine;
        format.startIndent = static_cast<int>(std::clamp<long long>(left + first, INT_MIN, INT_MAX));
        format.offset = static_cast<int>(std::clamp<long long>(-first, INT_MIN, INT_MAX));
        Normalize(format);
        return format;
    }

    // Text gathered since the last control word goes where the group's destination says.
    void FlushText() {
        FlushBytes();
        if (m_text.empty())
            return;
        EndLoneSurrogate(m_text);
        switch (m_state.destination) {
        case Destination::Text:
            // The new text belongs to the next paragraph, so an end still held back has to reach
            // the document before it.
            CommitPendingParagraph();
            m_document.Append(m_text, EffectiveFormat());
            break;
        case Destination::NumberBefore:
            m_numbering.before += m_text;
            break;
        case Destination::NumberAfter:
            m_numbering.after += m_text;
            break;
        default:
            break;
        }
        m_text.clear();
    }

    // \par closes the paragraph. Closing is held back until more text comes, because the last
    // \par of a document closes its last paragraph rather than opening an empty one.
    void Paragraph() {
        if (m_state.destination != Destination::Text)
            return;
        // An end already held back is committed first, so two \par in a row give an empty
        // paragraph. The formats are copied now, because a \pard or \plain after \par must not
        // change the paragraph just closed. With two lines that each end in \par, the second end
        // is still pending at the close and the document has two paragraphs, not three.
        CommitPendingParagraph();
        m_pendingParagraph = std::make_pair(EffectiveParagraph(), EffectiveFormat());
    }

    void CommitPendingParagraph() {
        if (!m_pendingParagraph)
            return;
        m_document.EndParagraph(m_pendingParagraph->first, m_pendingParagraph->second);
        m_pendingParagraph.reset();
    }

    void FinishDocument() {
        // A piece takes its last \par literally: committing it opens one more paragraph, which
        // gets the current formats. Otherwise a pending end formats the last paragraph, and input
        // without a final \par uses the state left by the outermost group.
        if (m_scope == RtfScope::Piece)
            CommitPendingParagraph();
        if (m_pendingParagraph) {
            m_document.SetLastParagraphFormats(m_pendingParagraph->first,
                                               m_pendingParagraph->second);
            return;
        }
        m_document.SetLastParagraphFormats(EffectiveParagraph(), EffectiveFormat());
    }

    std::string_view m_input;
    size_t m_pos = 0;
    CharFormat m_default;
    Document m_document;
    RtfScope m_scope;
    // Tested once on the whole input: one invalid sequence anywhere makes raw bytes from 0x80 up
    // count as code-page bytes throughout.
    bool m_rawUtf8;
    std::string m_message;
    bool m_stopped = false;
    bool m_finished = false;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    bool m_ignorableNext = false;
    int m_skipping = 0; // characters still to skip after \uN

    int m_codePage = kCodePageLatin;
    std::map<int, FontEntry> m_fonts;
    int m_defaultFont = -1;
    FontEntry m_font;
    int m_fontIndex = -1;
    std::string m_fontName; // bytes not yet decoded
    std::u32string m_fontNameText;
    std::vector<std::optional<COLORREF>> m_colors; // empty entries are the automatic colour
    std::optional<COLORREF> m_color;
    NumberingGroup m_numbering;
    int m_lastLineSpacing = 0;

    std::string m_bytes;   // code-page bytes not yet decoded
    std::u32string m_text; // text not yet given to the document
    std::optional<std::pair<ParaFormat, CharFormat>> m_pendingParagraph;
};

// ---- Writer ------------------------------------------------------------------------------------

struct FontKey {
    // What makes two fonts the same table entry. The comparison lets it be a map key; font numbers
    // follow the order of meeting, not this order.
    std::string face;
    int charset;
    int pitchAndFamily;
    friend auto operator<=>(const FontKey&, const FontKey&) = default;
};

FontKey KeyOf(const CharFormat& format) {
    return FontKey{format.face, format.charset, format.pitchAndFamily};
}

bool WritesGbBytes(int charset) {
    // Charset 1 follows the document's code page, which Write gives as 936, so its text can go as
    // GB bytes like that of charset 134.
    return charset == 134 || charset == 1;
}

// For a single use: Write moves m_out away. The methods share m_delimit, which is true when the
// output ends in a control word that needs a space before plain text. Code that appends to m_out
// directly has to keep it in step.
class Writer {
public:
    Writer(const Document& document, int start, int end, bool whole)
        : m_document(document), m_start(start), m_end(end), m_whole(whole) {}

    std::string Write() {
        CollectTables();
        m_out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
        std::vector<std::pair<int, FontKey>> fonts;
        for (const auto& [key, index] : m_fontIndexes)
            fonts.emplace_back(index, key);
        // The map runs in key order; sorting by number puts \f0 first.
        std::sort(fonts.begin(), fonts.end());
        for (const auto& [index, key] : fonts) {
            m_out += "{\\f" + std::to_string(index);
            m_out += FamilyWord(key.pitchAndFamily);
            if (key.pitchAndFamily & 0x03)
                m_out += "\\fprq" + std::to_string(key.pitchAndFamily & 0x03);
            m_out += "\\fcharset" + std::to_string(key.charset) + " ";
            Text(DecodeUtf8(key.face), key.charset, false);
            m_out += ";}";
        }
        if (m_symbolFont >= 0)
            m_out += "{\\f" + std::to_string(m_symbolFont) + "\\fnil\\fcharset2 Symbol;}";
        m_out += "}\r\n";
        if (!m_colors.empty()) {
            // The lone ';' is entry 0, the automatic colour, so the first collected colour is
            // \cf1, as ColorIndex counts.
            m_out += "{\\colortbl ;";
            for (const COLORREF color : m_colors) {
                char entry[48];
                std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", GetRValue(color),
                              GetGValue(color), GetBValue(color));
                m_out += entry;
            }
            m_out += "}\r\n";
        }
        m_out += "\\viewkind4\\uc1";
        m_out.reserve(m_out.size() + static_cast<size_t>(m_end - m_start) * 6 + 1024);
        Body();
        m_out += "}\r\n";
        return std::move(m_out);
    }

private:
    static const char* FamilyWord(int pitchAndFamily) {
        static constexpr const char* kWords[] = {"\\fnil",    "\\froman",  "\\fswiss",
                                                 "\\fmodern", "\\fscript", "\\fdecor"};
        // The high four bits are the index, so 0x20 gives \fswiss; larger values than the table
        // has are cut to \fdecor.
        return kWords[std::min((pitchAndFamily & 0xF0) >> 4, 5)];
    }

    void CollectTables() {
        const auto addFont = [&](const CharFormat& format) {
            const FontKey key = KeyOf(format);
            if (!m_fontIndexes.count(key))
                m_fontIndexes.emplace(key, 0);
        };
        const auto addColor = [&](const CharFormat& format) {
            if (!format.autoColor &&
                std::find(m_colors.begin(), m_colors.end(), format.color) == m_colors.end())
                m_colors.push_back(format.color);
        };
        // Whole paragraphs are collected, with the formats of their marks, because Body writes
        // those too. A format missing here would get font 0 or a colour index past the table.
        const Place first = m_document.PlaceOf(m_start);
        const Place last = m_document.PlaceOf(m_end);
        for (int i = first.paragraph; i <= last.paragraph; ++i) {
            const rich::Paragraph& paragraph = m_document.ParagraphAt(i);
            for (const Run& run : paragraph.runs) {
                addFont(run.format);
                addColor(run.format);
            }
            addFont(paragraph.markFormat);
            addColor(paragraph.markFormat);
            // Just a flag for now. The number is set at the end, behind the other fonts: with two
            // of them Symbol is \f2.
            if (paragraph.format.numbering == kNumberBullet)
                m_symbolFont = 0;
        }
        // Fonts in the order they were met keep the first one as \deff0.
        std::vector<FontKey> order;
        for (int i = first.paragraph; i <= last.paragraph; ++i) {
            const rich::Paragraph& paragraph = m_document.ParagraphAt(i);
            const auto note = [&](const CharFormat& format) {
                const FontKey key = KeyOf(format);
                if (std::find(order.begin(), order.end(), key) == order.end())
                    order.push_back(key);
            };
            for (const Run& run : paragraph.runs)
                note(run.format);
            note(paragraph.markFormat);
        }
        for (size_t k = 0; k < order.size(); ++k)
            m_fontIndexes[order[k]] = static_cast<int>(k);
        if (m_symbolFont >= 0)
            m_symbolFont = static_cast<int>(order.size());
    }

    void Word(std::string_view word) {
        m_out += word;
        m_delimit = true;
    }

    // Characters in a font of the character set. Under a Chinese font every character the GB
    // code page has in two bytes goes as two \'hh escapes, any other as \uN.
    void Text(std::u32string_view text, int charset, bool body) {
        const bool gbFont = WritesGbBytes(charset);
        std::string bytes;
        if (gbFont)
            gb::FromUtf8(EncodeUtf8(text), bytes);
        size_t at = 0; // in bytes
        for (const char32_t c : text) {
            if (c < 0x80) {
                ++at;
                Ascii(c, body);
                continue;
            }
            // GB18030 writes a character in four bytes exactly when its second byte is a digit.
            const bool twoBytes = gbFont && at + 1 < bytes.size() &&
                                  !(bytes[at + 1] >= '0' && bytes[at + 1] <= '9');
            if (twoBytes) {
                static constexpr char kHex[] = "0123456789abcdef";
                for (size_t k = 0; k < 2; ++k) {
                    const auto b = static_cast<unsigned char>(bytes[at + k]);
                    const char escape[] = {'\\', '\'', kHex[b >> 4], kHex[b & 15]};
                    m_out.append(escape, sizeof escape);
                }
                m_delimit = false;
            } else {
                UnicodeEscape(c);
            }
            at += gbFont ? (twoBytes ? 2 : 4) : 0;
        }
    }

    void Ascii(char32_t c, bool body) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Delimit();
            m_out += '\\';
            m_out += static_cast<char>(c);
            return;
        case '\t':
            Word("\\tab");
            return;
        case kLineBreak:
            Word("\\line");
            return;
        default:
            break;
        }
        if (c >= 0x20 && c != 0x7F && !(c == ';' && !body)) {
            Delimit();
            m_out += static_cast<char>(c);
            return;
        }
        UnicodeEscape(c);
    }

    void UnicodeEscape(char32_t c) {
        const auto unit = [&](unsigned value) {
            m_out += "\\u" + std::to_string(static_cast<int16_t>(value)) + "?";
            m_delimit = false;
        };
        if (c > 0xFFFF) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }

    void Delimit() {
        if (m_delimit)
            m_out += ' ';
        m_delimit = false;
    }

    void Body() {
        const Place first = m_document.PlaceOf(m_start);
        const Place last = m_document.PlaceOf(m_end);
        std::optional<ParaFormat> written;
        // Worked out over the whole document, so a piece that starts inside a list keeps the
        // numbers its paragraphs have there.
        const std::vector<int> numbers = ParagraphNumbers(m_document);
        for (int i = first.paragraph; i <= last.paragraph; ++i) {
            const rich::Paragraph& paragraph = m_document.ParagraphAt(i);
            const ParaFormat& format = paragraph.format;
            // Paragraph properties last beyond \par, so they are written again only when they
            // change, starting afresh from \pard.
            if (!written || *written != format) {
                ParagraphFormat(format);
                written = format;
            }
            if (format.numbering != kNumberNone)
                NumberingText(format, numbers[static_cast<size_t>(i)],
                              paragraph.runs.empty() ? paragraph.markFormat
                                                     : paragraph.runs.front().format);
            const int from = i == first.paragraph ? first.offset : 0;
            const int to = i == last.paragraph ? last.offset : paragraph.Length();
            int at = 0;
            for (const Run& run : paragraph.runs) {
                // The part of the run inside the range: a run of 5 characters at 0 with the range
                // 2 to 4 gives characters 2 and 3.
                const int a = std::max(at, from);
                const int b = std::min(at + run.length, to);
                if (a < b) {
                    CharacterFormat(run.format);
                    Text(std::u32string_view(paragraph.text)
                             .substr(static_cast<size_t>(a), static_cast<size_t>(b - a)),
                         run.format.charset, true);
                }
                at += run.length;
            }
            // The open end of a piece still says its mark's format.
            CharacterFormat(paragraph.markFormat);
            // A piece leaves out the last \par, which would open one paragraph too many when read
            // as RtfScope::Piece. A range that ends at the start of a paragraph still has the \par
            // of the one before.
            if (i < last.paragraph || m_whole) {
                Word("\\par");
                m_out += "\r\n";
                m_delimit = false;
            }
        }
    }

    void ParagraphFormat(const ParaFormat& format) {
        Word("\\pard");
        if (format.alignment == kAlignRight)
            Word("\\qr");
        else if (format.alignment == kAlignCenter)
            Word("\\qc");
        else if (format.alignment == kAlignJustify)
            Word("\\qj");
        // The reverse of EffectiveParagraph: startIndent 360 and offset 360 give \fi-360\li720.
        if (format.offset != 0)
            Word("\\fi" + std::to_string(-format.offset));
        if (format.startIndent + format.offset != 0)
            Word("\\li" + std::to_string(format.startIndent + format.offset));
        if (format.rightIndent != 0)
            Word("\\ri" + std::to_string(format.rightIndent));
        if (format.spaceBefore != 0)
            Word("\\sb" + std::to_string(format.spaceBefore));
        if (format.spaceAfter != 0)
            Word("\\sa" + std::to_string(format.spaceAfter));
        // Single spacing needs no word after \pard. Twips are positive for at least and negative
        // for exactly; multiples are twentieths times 12, so 30 gives \sl360.
        switch (format.lineSpacingRule) {
        case kSpacingOneAndHalf:
            Word("\\sl360\\slmult1");
            break;
        case kSpacingDouble:
            Word("\\sl480\\slmult1");
            break;
        case kSpacingAtLeast:
            Word("\\sl" + std::to_string(format.lineSpacing) + "\\slmult0");
            break;
        case kSpacingExactly:
            Word("\\sl-" + std::to_string(format.lineSpacing) + "\\slmult0");
            break;
        case kSpacingMultiple:
            Word("\\sl" + std::to_string(format.lineSpacing * 12) + "\\slmult1");
            break;
        default:
            break;
        }
        for (const int tab : format.tabs)
            Word("\\tx" + std::to_string(tab));
        if (format.numbering == kNumberNone)
            return;
        // Has to follow \pard, which resets the numbering in Reader. \* lets a reader that does
        // not know \pn pass over the group.
        m_out += "{\\*\\pn";
        if (format.numbering == kNumberBullet) {
            m_out += "\\pnlvlblt\\pnf" + std::to_string(m_symbolFont) + "\\pnindent" +
                     std::to_string(format.numberingTab) + "{\\pntxtb\\'b7}}";
            m_delimit = false;
            return;
        }
        static constexpr const char* kKinds[] = {"\\pndec", "\\pnlcltr", "\\pnucltr", "\\pnlcrm",
                                                 "\\pnucrm"};
        // kKinds follows the order of the numbering constants from kNumberArabic on, so the
        // difference is its index; a new kind needs its word there.
        m_out += "\\pnlvlbody\\pnindent" + std::to_string(format.numberingTab) + "\\pnstart" +
                 std::to_string(format.numberingStart) + kKinds[format.numbering - kNumberArabic];
        // The texts are those ApplyNumbering recognises; the default writes none, which reads back
        // as 0x300.
        switch (format.numberingStyle) {
        case 0x000:
            m_out += "{\\pntxta )}";
            break;
        case 0x100:
            m_out += "{\\pntxtb (}{\\pntxta )}";
            break;
        case 0x200:
            m_out += "{\\pntxta .}";
            break;
        default:
            break;
        }
        m_out += "}";
        m_delimit = false;
    }

    // The number or bullet as text, for readers that do not number paragraphs themselves.
    void NumberingText(const ParaFormat& format, int number, const CharFormat& font) {
        // Reader skips \pntext groups, so this text does not turn into paragraph text when the
        // output is read back.
        if (format.numbering == kNumberBullet) {
            m_out += "{\\pntext\\f" + std::to_string(m_symbolFont) + "\\'b7\\tab}";
            m_delimit = false;
            return;
        }
        const std::string text = rich::NumberingText(format, number);
        m_out += "{\\pntext\\f" + std::to_string(m_fontIndexes[KeyOf(font)]) + " " + text +
                 "\\tab}";
        m_delimit = false;
    }

    void CharacterFormat(const CharFormat& format) {
        // Writes the difference from the format last written. The first call has nothing to
        // compare with, so it gives font and size in any case and other attributes where they are
        // not plain. m_current is kept across paragraphs, as \pard does not reset character
        // formatting.
        const bool first = !m_current;
        const CharFormat current = m_current.value_or(CharFormat());
        if (first || KeyOf(current) != KeyOf(format))
            Word("\\f" + std::to_string(m_fontIndexes[KeyOf(format)]));
        if (first || current.height != format.height)
            Word("\\fs" + std::to_string(format.height / 10));
        if (first ? !format.autoColor
                  : current.autoColor != format.autoColor || current.color != format.color)
            Word("\\cf" + std::to_string(ColorIndex(format)));
        const auto flag = [&](bool was, bool is, const char* on, const char* off) {
            if ((first && is) || (!first && was != is))
                Word(is ? on : off);
        };
        flag(current.bold, format.bold, "\\b", "\\b0");
        flag(current.italic, format.italic, "\\i", "\\i0");
        flag(current.underline, format.underline, "\\ul", "\\ulnone");
        flag(current.strikeOut, format.strikeOut, "\\strike", "\\strike0");
        flag(current.protect, format.protect, "\\protect", "\\protect0");
        if ((first && format.offset != 0) || (!first && current.offset != format.offset)) {
            if (format.offset >= 0)
                Word("\\up" + std::to_string(format.offset / 10));
            else
                Word("\\dn" + std::to_string(-format.offset / 10));
        }
        m_current = format;
    }

    int ColorIndex(const CharFormat& format) const {
        if (format.autoColor)
            return 0;
        const auto it = std::find(m_colors.begin(), m_colors.end(), format.color);
        return static_cast<int>(it - m_colors.begin()) + 1;
    }

    const Document& m_document;
    int m_start;
    int m_end;
    bool m_whole;
    std::string m_out;
    bool m_delimit = false;
    std::map<FontKey, int> m_fontIndexes;
    int m_symbolFont = -1;
    std::vector<COLORREF> m_colors;
    std::optional<CharFormat> m_current;
};

} // namespace

bool LooksLikeRtf(std::string_view bytes) {
    return bytes.starts_with("{\\rtf");
}

RtfReadResult ReadRtf(std::string_view bytes, const CharFormat& defaultFormat, RtfScope scope) {
    // Input without the RTF signature is read as plain text; scope plays no part then and no
    // message is set.
    if (!LooksLikeRtf(bytes)) {
        RtfReadResult result;
        result.document = ReadPlainText(bytes, defaultFormat);
        return result;
    }
    return Reader(bytes, defaultFormat, scope).Read();
}

std::string WriteRtf(const Document& document) {
    return Writer(document, 0, document.Length(), true).Write();
}

std::string WriteRtfPiece(const Document& document, int start, int end) {
    if (start > end)
        std::swap(start, end);
    // end is clamped first because it is the upper bound for start: with length 10, 4 to 50
    // becomes 4 to 10, and 20 to 50 the empty range at 10.
    end = std::clamp(end, 0, document.Length());
    start = std::clamp(start, 0, end);
    return Writer(document, start, end, false).Write();
}

Document ReadPlainText(std::string_view bytes, const CharFormat& format) {
    CharFormat normalized = format;
    Normalize(normalized);
    Document document(normalized);
    // Input that is not valid UTF-8 throughout is taken as GB as a whole. NULs are then removed,
    // as the RTF path drops them too.
    std::u32string text = IsValidUtf8(bytes) ? DecodeUtf8(bytes) : DecodeUtf8(gb::ToUtf8(bytes));
    std::erase(text, U'\0');
    document.Insert(0, text, normalized);
    return document;
}

} // namespace rich
