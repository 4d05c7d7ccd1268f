// Take finds which numbering, if any, the codes followed by place before the edit; Renumber numbers
// the records so again, and otherwise a record that came in gives up a code another one holds.
#include "app/model/PlaceCodes.h"

#include "app/model/SummaryNames.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The ways 序号 number places, as the system's list of 序号 offers them.
enum Numbering { kChineseNumerals, kArabicNumerals, kBracketedNumerals, kNumberings };

// The 序号 of place `n` (the first is 1); empty where the numbering has none.
std::string PlaceCode(int numbering, int n) {
    static constexpr const char* kDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    switch (numbering) {
    case kChineseNumerals:
        if (n < 1 || n > 99)
            return {};
        if (n < 10)
            return kDigits[n];
        return std::string(n >= 20 ? kDigits[n / 10] : "") + "十" + kDigits[n % 10];
    case kArabicNumerals:
        return std::to_string(n);
    default:
        return "(" + std::to_string(n) + ")";
    }
}

// A 序号 as it is compared: without the blanks at either end.
std::string_view CodeOf(const CString& code) {
    return SummaryObjectName(code.view());
}

} // namespace

void PlaceCodes::Take(const std::vector<int>& ids, const std::vector<const CString*>& codes) {
    m_ids.insert(ids.begin(), ids.end());
    const int count = static_cast<int>(codes.size());
    if (count == 0)
        return;
    for (int numbering = 0; numbering < kNumberings; ++numbering) {
        bool follows = true;
        for (int i = 0; follows && i < count; ++i) {
            const std::string code = PlaceCode(numbering, i + 1);
            follows = !code.empty() && CodeOf(*codes[size_t(i)]) == code;
        }
        if (follows) {
            m_nNumbering = numbering;
            return;
        }
    }
}

std::vector<int> PlaceCodes::Renumber(const std::vector<int>& ids,
                                      const std::vector<CString*>& codes) const {
    std::vector<int> changed;
    const int count = static_cast<int>(codes.size());
    if (m_nNumbering >= 0 && !PlaceCode(m_nNumbering, count).empty()) {
        for (int i = 0; i < count; ++i) {
            const std::string code = PlaceCode(m_nNumbering, i + 1);
            if (codes[size_t(i)]->view() == code)
                continue;
            *codes[size_t(i)] = CString(code);
            changed.push_back(i);
        }
        return changed;
    }
    // A newcomer gives up a 序号 that one of the others holds.
    for (int i = 0; i < count; ++i) {
        const std::string_view code = CodeOf(*codes[size_t(i)]);
        if (m_ids.contains(ids[size_t(i)]) || code.empty())
            continue;
        for (int j = 0; j < count; ++j)
            if (j != i && CodeOf(*codes[size_t(j)]) == code) {
                codes[size_t(i)]->Empty();
                changed.push_back(i);
                break;
            }
    }
    return changed;
}
