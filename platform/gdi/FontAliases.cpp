/*
 * Finds the installed fonts for a face name by a linear search of one table. The family list and
 * the question of CJK metrics are answered from the same entry, so a face is measured by the rules
 * of the font it is drawn with. A face that is not in the table gets one of two default entries,
 * chosen by the character set.
 */
#include "platform/gdi/FontAliases.h"

#include "platform/gdi/Font.h"

#include <strings.h>

namespace gdi {

namespace {

// Every chain ends in Hanazono Mincho, which draws the ideographs of the CJK extensions B and
// beyond (rare surnames and place names) that the Noto CJK fonts lack.
constexpr const char* kSerifCjk = "Noto Serif CJK SC, HanaMinA, HanaMinB";
constexpr const char* kSansCjk = "Noto Sans CJK SC, HanaMinA, HanaMinB";
// Latin letters come from the first font, and Chinese characters, which it lacks, from the ones
// after it.
constexpr const char* kSans = "Liberation Sans, Noto Sans CJK SC, HanaMinA, HanaMinB";
constexpr const char* kSerif = "Liberation Serif, Noto Serif CJK SC, HanaMinA, HanaMinB";
constexpr const char* kMono = "Liberation Mono, Noto Sans Mono CJK SC, HanaMinA, HanaMinB";

struct Alias {
    const char* face;
    const char* family;
    bool cjk;
};

// The first match wins. The two defaults below are found by their index, so an entry added before
// either of them moves it.
constexpr Alias kAliases[] = {
    {"宋体", kSerifCjk, true},
    {"SimSun", kSerifCjk, true},
    {"新宋体", kSerifCjk, true},
    {"NSimSun", kSerifCjk, true},
    {"仿宋", kSerifCjk, true},
    {"仿宋_GB2312", kSerifCjk, true},
    {"FangSong", kSerifCjk, true},
    {"FangSong_GB2312", kSerifCjk, true},
    {"楷体", kSerifCjk, true},
    {"楷体_GB2312", kSerifCjk, true},
    {"KaiTi", kSerifCjk, true},
    {"KaiTi_GB2312", kSerifCjk, true},
    {"隶书", kSerifCjk, true},
    {"LiSu", kSerifCjk, true},
    {"黑体", kSansCjk, true},
    {"SimHei", kSansCjk, true},
    {"微软雅黑", kSansCjk, true},
    {"Microsoft YaHei", kSansCjk, true},
    {"幼圆", kSansCjk, true},
    {"YouYuan", kSansCjk, true},
    {"Arial", kSans, false},
    {"Arial Narrow", kSans, false},
    {"Tahoma", kSans, false},
    {"Verdana", kSans, false},
    {"MS Sans Serif", kSans, false},
    {"MS Shell Dlg", kSans, false},
    {"MS Shell Dlg 2", kSans, false},
    {"Microsoft Sans Serif", kSans, false},
    {"Helvetica", kSans, false},
    {"System", kSans, false},
    {"Times New Roman", kSerif, false},
    {"Times", kSerif, false},
    {"MS Serif", kSerif, false},
    {"Courier New", kMono, false},
    {"Courier", kMono, false},
    {"Lucida Console", kMono, false},
    {"Consolas", kMono, false},
    {"Fixedsys", kMono, false},
    {"Terminal", kMono, false},
};

constexpr size_t kSongTi = 0;
constexpr size_t kArial = 20;
// Stops the build when an index no longer points at its face, for example after an entry is
// inserted above Arial.
static_assert(std::string_view(kAliases[kSongTi].face) == "宋体");
static_assert(std::string_view(kAliases[kArial].face) == "Arial");

// Never fails: "@SimSun" loses its "@" and finds SimSun, while an unknown or empty face gets 宋体
// with GB2312_CHARSET and Arial with ANSI_CHARSET.
const Alias& AliasFor(std::string_view face, int charset) {
    if (!face.empty() && face.front() == '@') // vertical variants of the Chinese faces
        face.remove_prefix(1);
    for (const Alias& alias : kAliases) {
        std::string_view name(alias.face);
        // Equal lengths are required first, so that "Arial" does not match the start of "Arial
        // Narrow" and the comparison stays inside the view, which may lack a NUL. Upper and lower
        // case of Latin letters count as equal.
        if (name.size() == face.size() && strncasecmp(name.data(), face.data(), face.size()) == 0)
            return alias;
    }
    bool chinese = charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
    return chinese ? kAliases[kSongTi] : kAliases[kArial];
}

} // namespace

std::string FontFamilyFor(std::string_view face, int charset) {
    return AliasFor(face, charset).family;
}

bool HasCjkMetrics(std::string_view face, int charset) {
    return AliasFor(face, charset).cjk;
}

} // namespace gdi
