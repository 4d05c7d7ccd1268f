/*
 * Holds the set of separators that value formatting reads and replaces it field by field after a
 * length check. No lock protects the set, so it must be in place before other threads format
 * values.
 */
#include "reuse/LocaleSeparators.h"

#include "platform/base/Gb18030.h"

namespace FVReuse {

namespace {

constexpr size_t kMaxSeparatorBytes = 7;

FVLocaleSeparators& Current() {
    static FVLocaleSeparators separators;
    return separators;
}

CString Checked(const CString& text, const CString& fallback) {
    if (text.IsEmpty() || gb::ByteLength(text.view()) > kMaxSeparatorBytes)
        return fallback;
    return text;
}

} // namespace

const FVLocaleSeparators& GetLocaleSeparators() {
    return Current();
}

void SetLocaleSeparators(const FVLocaleSeparators& separators) {
    // Fallbacks come from a fresh object, not from the values in force, so a rejected field also
    // loses an earlier custom value.
    const FVLocaleSeparators defaults;
    FVLocaleSeparators& current = Current();
    current.decimal = Checked(separators.decimal, defaults.decimal);
    current.thousand = Checked(separators.thousand, defaults.thousand);
    current.currency = Checked(separators.currency, defaults.currency);
    current.date = Checked(separators.date, defaults.date);
    current.time = Checked(separators.time, defaults.time);
}

void LoadLocaleSeparators() {
    SetLocaleSeparators(FVLocaleSeparators());
}

} // namespace FVReuse
