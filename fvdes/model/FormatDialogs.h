// The dialogs that build a display format text instead of typing its syntax: numbers (with
// money, percent and page-number formats), dates and times, and booleans. Each shows the format
// parsed from the current text, offers ready-made formats by category and previews what the
// format makes of sample values (the date preview reads the process's clock).
//
// Each chooser runs its dialog modally, owned by the active window: true and the chosen text for
// OK, false and an empty text otherwise. The number chooser returns an empty text for the default
// format, so a default choice stores no format.
#pragma once

#include "platform/base/CString.h"

namespace fvdes {

bool RunNumberFormatDialog(const CString& current, CString& chosen);
bool RunDateTimeFormatDialog(const CString& current, CString& chosen);
bool RunBooleanFormatDialog(const CString& current, CString& chosen);

// The control ids the dialogs share.
enum FVFormatDialogControl : int {
    IDC_FORMAT_CATEGORY = 204,
    IDC_FORMAT_TEXT = 228,
    IDC_FORMAT_LIST = 229,
    // Number format.
    IDC_NUMBER_THOUSANDS = 230,
    IDC_NUMBER_BRACKETS = 231,
    IDC_NUMBER_PLUS = 232,
    IDC_NUMBER_PREVIEW_ZERO = 233,
    IDC_NUMBER_PREVIEW_POSITIVE = 234,
    IDC_NUMBER_PREVIEW_NEGATIVE = 235,
    IDC_NUMBER_MONEY_TEXT = 236,
    IDC_NUMBER_FIXED_DECIMALS = 240,
    IDC_NUMBER_DECIMALS_LABEL = 241,
    IDC_NUMBER_HIDE_ZERO = 242,
    IDC_NUMBER_DECIMALS = 246,
    // Date and time format.
    IDC_DATE_PREVIEW = 236,
    // Boolean format.
    IDC_BOOL_TRUE_TEXT = 208,
    IDC_BOOL_FALSE_TEXT = 209,
    IDC_BOOL_TRUE_PREVIEW = 210,
    IDC_BOOL_FALSE_PREVIEW = 237,
};

} // namespace fvdes
