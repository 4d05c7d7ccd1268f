/*
 * Translates between colours and their keywords through one table, filled from a fixed list of
 * rows when it is first asked for and shared from then on. Text is looked up as a keyword first
 * and read as a hexadecimal number only when no name matches. A colour is looked up by value first
 * and otherwise printed as eight hexadecimal digits, a form the reader takes back. The table holds
 * signed 32-bit values, so a colour is cast on its way in and out, which keeps its bits.
 */
#include "reuse/ColorNames.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/HexDigit.h"

#include <cstdint>

namespace FVReuse {

namespace {

struct ColorRow {
    const char* name;
    uint32_t color;
};

// "Gray" is 0xA0A0A0 and "LtGray" 0xC1C1C1: 0x808080 is "DkGray" and 0xC0C0C0 "Silver".
constexpr ColorRow kColors[] = {
    {"ScrollBar", 0x80000000},
    {"Background", 0x80000001},
    {"ActiveCaption", 0x80000002},
    {"InactiveCaption", 0x80000003},
    {"Menu", 0x80000004},
    {"Window", 0x80000005},
    {"WindowFrame", 0x80000006},
    {"MenuText", 0x80000007},
    {"WindowText", 0x80000008},
    {"CaptionText", 0x80000009},
    {"ActiveBorder", 0x8000000A},
    {"InactiveBorder", 0x8000000B},
    {"AppWorkSpace", 0x8000000C},
    {"Highlight", 0x8000000D},
    {"HighlightText", 0x8000000E},
    {"BtnFace", 0x8000000F},
    {"BtnShadow", 0x80000010},
    {"GrayText", 0x80000011},
    {"BtnText", 0x80000012},
    {"InactiveCaptionText", 0x80000013},
    {"BtnHighlight", 0x80000014},
    {"3DDkShadow", 0x80000015},
    {"3DLight", 0x80000016},
    {"InfoText", 0x80000017},
    {"InfoBk", 0x80000018},
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0xA0A0A0},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"LtGray", 0xC1C1C1},
    {"DkGray", 0x808080},
    {"White", 0xFFFFFF},
};

// The leading hexadecimal number of the text, as strtoul reads it with base 16 and a 32-bit
// result: blanks, a sign, an optional "0x", digits.
COLORREF ReadHex(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negate = false;
    if (*p == '+' || *p == '-')
        negate = *p++ == '-';
    // The prefix is skipped only when a hexadecimal digit follows it: "0x1F" gives 0x1F, while
    // "0xZ" is read as the number "0" and stops at the "x".
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0)
        p += 2;
    uint64_t value = 0;
    for (; HexDigitValue(*p) >= 0; ++p) {
        value = value * 16 + static_cast<uint64_t>(HexDigitValue(*p));
        // Tested after each digit, so the 64-bit value cannot overflow. Returning here also passes
        // over the sign: "-1FFFFFFFF" gives 0xFFFFFFFF too.
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    const auto color = static_cast<COLORREF>(value);
    // Unsigned subtraction wraps at 32 bits: "-1" gives 0xFFFFFFFF.
    return negate ? static_cast<COLORREF>(0u - color) : color;
}

} // namespace

CFVColorNameTable::CFVColorNameTable() {
    for (const ColorRow& row : kColors)
        Add(CFVEnumItem(row.name, static_cast<int32_t>(row.color)));
}

const CFVColorNameTable& GetColorNameTable() {
    static const CFVColorNameTable table;
    return table;
}

COLORREF ColorFromText(const char* text) {
    if (!text)
        return 0;
    int32_t value = 0;
    if (GetColorNameTable().ValueFromName(text, value))
        return static_cast<COLORREF>(value);
    return ReadHex(text);
}

CString ColorToText(COLORREF color) {
    CString name;
    if (GetColorNameTable().NameFromValue(static_cast<int32_t>(color), name))
        return name;
    return CString(crt::Format("0x%.8x", static_cast<unsigned>(color)));
}

void ForEachColorName(const std::function<void(COLORREF color, const CString& name)>& callback) {
    for (const CFVEnumItem& item : GetColorNameTable().Items())
        callback(static_cast<COLORREF>(item.value), item.name);
}

} // namespace FVReuse
