// Date/time and boolean display formats of report values.
//
// A date format is written in pattern letters (yyyy-MM-dd HH:mm, d/M/yy h:mm tt ...) and turned
// once into a time pattern in the C library's % notation, which FormatTimePattern applies to
// each value. "/" and ":" in the format become the module's date and time separators.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/OleDate.h"
#include "platform/base/Types.h"

#include <string_view>

namespace FVReuse {

// The validity status an OLE date value carries beside its number.
enum class FVDateStatus { valid, invalid, null };

class CFVDateTimeFormat {
public:
    CFVDateTimeFormat() = default;

    // Stores the format and derives the time pattern ("%c" when nothing of it remains).
    void Parse(const char* text);
    // The form the component boundary hands over; a null text parses as the empty text.
    // (Takes UTF-8 until the boundary's string type is wired in.)
    void ParseWide(const char* text) { Parse(text ? text : ""); }

    // Empty for a null date, "Invalid DateTime" for an invalid one or one outside the OLE date
    // range, else the date through the time pattern.
    CString Format(DATE date, FVDateStatus status = FVDateStatus::valid) const;

    const CString& GetFormatText() const { return m_format; }
    const CString& GetPattern() const { return m_pattern; }

private:
    CString m_format;
    CString m_pattern = "%c";
};

class CFVBooleanFormat {
public:
    CFVBooleanFormat() { Parse(""); }

    // "true text:false text"; without ':' the whole text is the true text and the false text is
    // empty; the empty format shows "是" and "否".
    void Parse(const char* text);
    void ParseWide(const char* text) { Parse(text ? text : ""); }

    const CString& Format(bool value) const { return value ? m_trueText : m_falseText; }
    const CString& GetFormatText() const { return m_format; }
    const CString& GetTrueText() const { return m_trueText; }
    const CString& GetFalseText() const { return m_falseText; }

private:
    CString m_format;
    CString m_trueText;
    CString m_falseText;
};

// The C library's strftime conversions as templates use them, with the names of this system's
// users' locale (星期一, 周一, 一月, 上午/下午) and the module's separators:
//   %a %A %b %B %p   names;  %d %H %I %j %m %M %S %U %w %W %y %Y   numbers;  %% a percent sign;
//   %c date and time (2024-3-5 9:05:07), %x the date, %X the time; %z %Z nothing.
// The flag '#' drops the leading zeros of a number (%#d gives 5, %#j gives 64) and selects the
// long date in %#c and %#x (2024年3月5日); other conversions ignore it. A conversion it does not
// know is copied as it stands.
CString FormatTimePattern(std::string_view pattern, const SYSTEMTIME& time);

// The local date and time now, as an OLE date, from the process's clock.
DATE GetCurrentDateTime();

} // namespace FVReuse
