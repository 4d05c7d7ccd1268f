// The user's decimal, thousand, currency, date and time separators that the value formats use.
// They are read once when a report module starts and are read-only afterwards. Nothing on this
// system is taken from the process locale: the separators are this system's fixed defaults
// unless a module (or a test) sets others.
#pragma once

#include "platform/base/CString.h"

namespace FVReuse {

struct FVLocaleSeparators {
    CString decimal = ".";
    CString thousand = ",";
    CString currency = "￥";
    CString date = "-";
    CString time = ":";
};

const FVLocaleSeparators& GetLocaleSeparators();

// Replaces the separators. A field that is empty or longer than 7 bytes of stored text (the
// size the formats were made for) falls back to its default.
void SetLocaleSeparators(const FVLocaleSeparators& separators);

// Start-up of a report module: reads the separators (the fixed defaults).
void LoadLocaleSeparators();

} // namespace FVReuse
