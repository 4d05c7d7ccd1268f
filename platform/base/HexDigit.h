// The value of one hexadecimal digit, for the readers of hex text (colours, GUIDs, binary values
// in templates, escapes in rich text).
#pragma once

// 0 to 15, or -1 when c is no hexadecimal digit; either letter case.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
