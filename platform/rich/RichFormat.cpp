/*
 * Converts between a document's CharFormat and ParaFormat and the fixed-size records of the
 * rich-edit messages. ToRecord fills a record from one format; ApplyRecord changes a format by the
 * masked fields of a record and ends with Normalize. The two Read functions build on ToRecord:
 * they take the first format of the range as a reference, gather the attributes in which later
 * ones differ from it, and clear those mask bits once the record is filled. cbSize decides how far
 * a record may be accessed, so the caller sets it beforehand and nothing here changes it.
 */
#include "platform/rich/RichFormat.h"

#include <algorithm>
#include <cstring>

namespace rich {

namespace {

// The condition for the casts to the larger record below: a record with the smaller cbSize has no
// further fields, and reading them would go past its end.
bool IsFull(const CHARFORMAT& record) {
    return record.cbSize == sizeof(CHARFORMAT2);
}
bool IsFull(const PARAFORMAT& record) {
    return record.cbSize == sizeof(PARAFORMAT2);
}

// CFM_ALL lacks the weight bit, which is added when the record has a wWeight field. CFM_LINK is
// taken out because ToRecord fills no link attribute, and a set bit would promise a value.
DWORD CharMask(const CHARFORMAT& record) {
    return (CFM_ALL & ~CFM_LINK) | (IsFull(record) ? CFM_WEIGHT : 0);
}

// PFM_OFFSETINDENT is a way of setting, not an attribute. Left in a mask that was read, it would
// make ApplyRecord add dxStartIndent to the indent when the same record is sent back.
DWORD ParaMask(const PARAFORMAT& record) {
    return (IsFull(record) ? PFM_ALL2 : PFM_ALL) & ~PFM_OFFSETINDENT;
}

// The mask bits of the attributes in which two formats differ.
DWORD Differences(const CharFormat& a, const CharFormat& b) {
    DWORD differ = 0;
    // wWeight is derived from bold, so both bits go together; otherwise a mixed range would still
    // report a weight.
    if (a.bold != b.bold)
        differ |= CFM_BOLD | CFM_WEIGHT;
    if (a.italic != b.italic)
        differ |= CFM_ITALIC;
    if (a.underline != b.underline)
        differ |= CFM_UNDERLINE;
    if (a.strikeOut != b.strikeOut)
        differ |= CFM_STRIKEOUT;
    if (a.protect != b.protect)
        differ |= CFM_PROTECTED;
    if (a.height != b.height)
        differ |= CFM_SIZE;
    if (a.offset != b.offset)
        differ |= CFM_OFFSET;
    if (a.autoColor != b.autoColor || a.color != b.color)
        differ |= CFM_COLOR;
    if (a.face != b.face || a.pitchAndFamily != b.pitchAndFamily)
        differ |= CFM_FACE;
    if (a.charset != b.charset)
        differ |= CFM_CHARSET;
    return differ;
}

DWORD Differences(const ParaFormat& a, const ParaFormat& b) {
    DWORD differ = 0;
    if (a.startIndent != b.startIndent)
        differ |= PFM_STARTINDENT;
    if (a.rightIndent != b.rightIndent)
        differ |= PFM_RIGHTINDENT;
    if (a.offset != b.offset)
        differ |= PFM_OFFSET;
    if (a.alignment != b.alignment)
        differ |= PFM_ALIGNMENT;
    if (a.tabs != b.tabs)
        differ |= PFM_TABSTOPS;
    if (a.numbering != b.numbering)
        differ |= PFM_NUMBERING;
    if (a.spaceBefore != b.spaceBefore)
        differ |= PFM_SPACEBEFORE;
    if (a.spaceAfter != b.spaceAfter)
        differ |= PFM_SPACEAFTER;
    if (a.lineSpacingRule != b.lineSpacingRule || a.lineSpacing != b.lineSpacing)
        differ |= PFM_LINESPACING;
    if (a.numberingStyle != b.numberingStyle)
        differ |= PFM_NUMBERINGSTYLE;
    if (a.numberingTab != b.numberingTab)
        differ |= PFM_NUMBERINGTAB;
    if (a.numberingStart != b.numberingStart)
        differ |= PFM_NUMBERINGSTART;
    return differ;
}

} // namespace

bool IsCharFormatSize(UINT size) {
    return size == sizeof(CHARFORMAT) || size == sizeof(CHARFORMAT2);
}

bool IsParaFormatSize(UINT size) {
    return size == sizeof(PARAFORMAT) || size == sizeof(PARAFORMAT2);
}

void ToRecord(const CharFormat& format, CHARFORMAT& record) {
    record.dwMask = CharMask(record);
    record.dwEffects = (format.bold ? CFE_BOLD : 0) | (format.italic ? CFE_ITALIC : 0) |
                       (format.underline ? CFE_UNDERLINE : 0) |
                       (format.strikeOut ? CFE_STRIKEOUT : 0) |
                       (format.protect ? CFE_PROTECTED : 0) |
                       (format.autoColor ? CFE_AUTOCOLOR : 0);
    record.yHeight = format.height;
    record.yOffset = format.offset;
    record.crTextColor = format.color;
    record.bCharSet = format.charset;
    record.bPitchAndFamily = format.pitchAndFamily;
    LOGFONT face;
    gdi::SetFaceName(face, format.face.c_str());
    std::memcpy(record.szFaceName, face.lfFaceName, sizeof record.szFaceName);
    if (IsFull(record))
        static_cast<CHARFORMAT2&>(record).wWeight = format.bold ? FW_BOLD : FW_NORMAL;
}

void ToRecord(const ParaFormat& format, PARAFORMAT& record) {
    record.dwMask = ParaMask(record);
    record.wNumbering = static_cast<WORD>(format.numbering);
    record.dxStartIndent = format.startIndent;
    record.dxRightIndent = format.rightIndent;
    record.dxOffset = format.offset;
    record.wAlignment = static_cast<WORD>(format.alignment);
    record.cTabCount = static_cast<SHORT>(format.tabs.size());
    // Unused stops are cleared, so nothing from an earlier use of the record remains. The copy is
    // bounded by format.tabs alone, so the format may hold at most the 32 stops of rgxTabs.
    std::fill(std::begin(record.rgxTabs), std::end(record.rgxTabs), 0);
    std::copy(format.tabs.begin(), format.tabs.end(), record.rgxTabs);
    if (!IsFull(record))
        return;
    auto& full = static_cast<PARAFORMAT2&>(record);
    full.dySpaceBefore = format.spaceBefore;
    full.dySpaceAfter = format.spaceAfter;
    full.bLineSpacingRule = static_cast<BYTE>(format.lineSpacingRule);
    full.dyLineSpacing = format.lineSpacing;
    full.wNumberingStart = static_cast<WORD>(format.numberingStart);
    full.wNumberingStyle = static_cast<WORD>(format.numberingStyle);
    full.wNumberingTab = static_cast<WORD>(format.numberingTab);
}

void ApplyRecord(const CHARFORMAT& record, CharFormat& format) {
    const DWORD mask = record.dwMask;
    const DWORD effects = record.dwEffects;
    // The weight comes first so that CFM_BOLD has the last word when both bits are set. Alone, a
    // weight of 600 (FW_SEMIBOLD) or more means bold and 500 does not.
    if (IsFull(record) && (mask & CFM_WEIGHT))
        format.bold = static_cast<const CHARFORMAT2&>(record).wWeight >= FW_SEMIBOLD;
    if (mask & CFM_BOLD)
        format.bold = effects & CFE_BOLD;
    if (mask & CFM_ITALIC)
        format.italic = effects & CFE_ITALIC;
    if (mask & CFM_UNDERLINE)
        format.underline = effects & CFE_UNDERLINE;
    if (mask & CFM_STRIKEOUT)
        format.strikeOut = effects & CFE_STRIKEOUT;
    if (mask & CFM_PROTECTED)
        format.protect = effects & CFE_PROTECTED;
    if ((mask & CFM_SIZE) && record.yHeight > 0)
        format.height = record.yHeight;
    if (mask & CFM_OFFSET)
        format.offset = record.yOffset;
    if (mask & CFM_COLOR) {
        format.autoColor = effects & CFE_AUTOCOLOR;
        format.color = record.crTextColor;
    }
    if (mask & CFM_FACE) {
        // strnlen stops at LF_FACESIZE, so a name that fills the field without a terminating NUL
        // is taken whole.
        format.face.assign(record.szFaceName, strnlen(record.szFaceName, LF_FACESIZE));
        format.pitchAndFamily = record.bPitchAndFamily;
    }
    if (mask & CFM_CHARSET)
        format.charset = record.bCharSet;
    Normalize(format);
}

void ApplyRecord(const PARAFORMAT& record, ParaFormat& format) {
    const DWORD mask = record.dwMask;
    // The relative form wins when both bits are set: an indent of 720 with dxStartIndent -360
    // becomes 360, where PFM_STARTINDENT alone would give -360.
    if (mask & PFM_OFFSETINDENT)
        format.startIndent += record.dxStartIndent;
    else if (mask & PFM_STARTINDENT)
        format.startIndent = record.dxStartIndent;
    if (mask & PFM_RIGHTINDENT)
        format.rightIndent = record.dxRightIndent;
    if (mask & PFM_OFFSET)
        format.offset = record.dxOffset;
    if ((mask & PFM_ALIGNMENT) && record.wAlignment >= PFA_LEFT && record.wAlignment <= PFA_JUSTIFY)
        format.alignment = record.wAlignment;
    if (mask & PFM_TABSTOPS) {
        // A negative count leaves the paragraph without stops, and one above 32 is cut to the
        // array's length.
        const int count = std::clamp<int>(record.cTabCount, 0, MAX_TAB_STOPS);
        format.tabs.clear();
        for (int i = 0; i < count; ++i)
            format.tabs.push_back(record.rgxTabs[i] & 0x00FFFFFF); // the high byte is the kind
    }
    if (mask & PFM_NUMBERING)
        format.numbering = record.wNumbering;
    // For a short record these mask bits are ignored even if set, as the fields behind them do not
    // exist.
    if (IsFull(record)) {
        const auto& full = static_cast<const PARAFORMAT2&>(record);
        if (mask & PFM_SPACEBEFORE)
            format.spaceBefore = full.dySpaceBefore;
        if (mask & PFM_SPACEAFTER)
            format.spaceAfter = full.dySpaceAfter;
        if (mask & PFM_LINESPACING) {
            format.lineSpacingRule = full.bLineSpacingRule;
            format.lineSpacing = full.dyLineSpacing;
        }
        if (mask & PFM_NUMBERINGSTART)
            format.numberingStart = full.wNumberingStart;
        if (mask & PFM_NUMBERINGSTYLE)
            format.numberingStyle = full.wNumberingStyle;
        if (mask & PFM_NUMBERINGTAB)
            format.numberingTab = full.wNumberingTab;
    }
    Normalize(format);
}

void ReadCharFormat(const Document& document, int start, int end, const CharFormat& insertion,
                    CHARFORMAT& record) {
    if (start > end)
        std::swap(start, end);
    if (start == end) {
        ToRecord(insertion, record);
        return;
    }
    const Place first = document.PlaceOf(start);
    const Place last = document.PlaceOf(end);
    const CharFormat* reference = nullptr;
    DWORD differ = 0;
    // Comparing with the first format alone is enough: if the later ones equal it in an attribute,
    // they equal each other.
    const auto meet = [&](const CharFormat& format) {
        if (!reference)
            reference = &format;
        else
            differ |= Differences(*reference, format);
    };
    for (int i = first.paragraph; i <= last.paragraph; ++i) {
        const Paragraph& paragraph = document.ParagraphAt(i);
        const int from = i == first.paragraph ? first.offset : 0;
        const int to = i == last.paragraph ? last.offset : paragraph.Length();
        int at = 0;
        for (const Run& run : paragraph.runs) {
            // Overlap of the run with [from, to). With runs of 3 and 4 characters and the range 3
            // to 5, the first ends at 3 and is left out, the second covers 3 to 7 and is met.
            if (at < to && at + run.length > from)
                meet(run.format);
            at += run.length;
        }
    }
    // A range of paragraph marks alone reads the marks' formats.
    if (!reference)
        for (int i = first.paragraph; i < last.paragraph; ++i)
            meet(document.ParagraphAt(i).markFormat);
    ToRecord(reference ? *reference : insertion, record);
    // ToRecord has just set the full mask, so the bits are cleared after it. The fields of a
    // cleared bit still hold the first format's values.
    record.dwMask &= ~differ;
}

void ReadParaFormat(const Document& document, int start, int end, PARAFORMAT& record) {
    if (start > end)
        std::swap(start, end);
    const int first = document.PlaceOf(start).paragraph;
    // The paragraph of end counts even when end lies at its offset 0 and takes in none of its
    // characters.
    const int last = document.PlaceOf(end).paragraph;
    const ParaFormat& reference = document.ParagraphAt(first).format;
    DWORD differ = 0;
    for (int i = first + 1; i <= last; ++i)
        differ |= Differences(reference, document.ParagraphAt(i).format);
    ToRecord(reference, record);
    record.dwMask &= ~differ;
}

} // namespace rich
