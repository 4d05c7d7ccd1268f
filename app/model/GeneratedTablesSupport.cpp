// Earthwork rows are compared field by field and their figures to the bit; the figures a base
// count changes are said to two places, as the grid shows them.
#include "app/model/GeneratedTablesSupport.h"

#include "app/model/Towers.h"

#include "platform/base/CrtFormat.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace generatedtables {

CString InQuotes(const CString& text) {
    return CString("“") + text + "”";
}

// Zero gives an empty string, so a caller can append the result without testing first. A caller
// that has already named one difference passes the number of differences less one.
CString MoreText(size_t more, const char* what) {
    return more ? CString(crt::Format("（另有 %zu %s）", more, what)) : CString();
}

bool SameItem(const tsf& a, const tsf& b) {
    // Comparing bit patterns also keeps 0.0 and -0.0 apart, which == on floats would call equal.
    auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    auto figures = [&bits](const tsf& item) {
        return std::array<std::uint32_t, 8>{bits(item.m_fLength),     bits(item.m_fWidth),
                                            bits(item.m_fHeight),     bits(item.m_fPitVolume),
                                            bits(item.m_fRampVolume), bits(item.m_fBaseVolume),
                                            bits(item.m_fPeakVolume), bits(item.m_fTotalVolume)};
    };
    // A field missing from this chain or from the array above would let two different rows pass as
    // copies.
    return a.m_strCalcType == b.m_strCalcType && a.m_strVolumeType == b.m_strVolumeType &&
           a.m_nReserved == b.m_nReserved && a.m_strName == b.m_strName &&
           a.m_strSoil == b.m_strSoil && a.m_nPitsPerBase == b.m_nPitsPerBase &&
           a.m_nBaseCount == b.m_nBaseCount && figures(a) == figures(b);
}

bool DifferInCountAlone(const tsf& held, const tsf& given) {
    // The three figures that may differ are taken over from the given row, so whatever still
    // differs afterwards lies in another field and fails the first test. The second test rejects
    // rows that were identical from the start.
    tsf same = held;
    same.m_nBaseCount = given.m_nBaseCount;
    same.m_fTotalVolume = given.m_fTotalVolume;
    same.m_fPeakVolume = given.m_fPeakVolume;
    return SameItem(same, given) && !SameItem(held, given);
}

CString BasesChangeText(const tsf& held, const tsf& given) {
    std::vector<std::string> changes;
    if (held.m_nBaseCount != given.m_nBaseCount)
        changes.push_back(crt::Format("基数 %d → %d", held.m_nBaseCount, given.m_nBaseCount));
    auto figure = [&changes](const char* caption, float from, float to) {
        const std::string before = crt::Format("%.2f", double(from));
        const std::string after = crt::Format("%.2f", double(to));
        // The printed texts are compared, not the floats: 133.001 and 133.004 both print as 133.00
        // and give no entry.
        if (before != after)
            changes.push_back(crt::Format("%s %s → %s", caption, before.c_str(), after.c_str()));
    };
    figure("总方量", held.m_fTotalVolume, given.m_fTotalVolume);
    figure("施工基面方量", held.m_fPeakVolume, given.m_fPeakVolume);
    std::string text;
    for (const std::string& change : changes)
        text += (text.empty() ? "" : "，") + change;
    return CString(std::move(text));
}

} // namespace generatedtables
