// File names shown as the user wrote them, and messages written for the user's terminal, by the
// character set of the locale the environment names (installed on this machine or not).
#include "platform/base/Gb18030.h"
#include "platform/base/LocaleText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The locale variables of one case, the process's own put back afterwards.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* lang) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        Set("LC_ALL", all);
        Set("LC_CTYPE", nullptr);
        Set("LANG", lang);
    }
    ~LocaleVariables() {
        const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
        for (size_t i = 0; i < m_saved.size(); ++i)
            Set(names[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::optional<std::string>> m_saved;
};

const std::string kGbName = gb::FromUtf8("架空线路gb.tnd");
const std::string kUtf8Name = "架空线路.tnd";

TEST(LocaleText, FileNamesShowDecodedByTheLocaleElseAsGb18030) {
    const struct {
        const char* all;
        const char* lang;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {nullptr, "zh_CN.GB18030", kGbName, "架空线路gb.tnd"},
        {nullptr, "zh_CN.gb18030@stroke", gb::FromUtf8("/数据/") + kGbName, "/数据/架空线路gb.tnd"},
        {nullptr, "C.UTF-8", kUtf8Name, kUtf8Name},
        {nullptr, "C.UTF-8", kGbName, "架空线路gb.tnd"}, // not UTF-8: as the documents' texts are
        // Each part of a path by itself: a folder in UTF-8, a file copied into it in GB18030.
        {nullptr, "C.UTF-8", "/home/用户/" + kGbName, "/home/用户/架空线路gb.tnd"},
        {nullptr, nullptr, kUtf8Name, kUtf8Name},         // a plain C locale counts as UTF-8
        {nullptr, "C", kGbName, "架空线路gb.tnd"},
        {"C.UTF-8", "zh_CN.GB18030", kUtf8Name, kUtf8Name}, // LC_ALL comes first
        {nullptr, "zh_CN.GB18030", "ab.tnd", "ab.tnd"},
        // Bytes that are neither: each one that starts no character shows as U+FFFD.
        {nullptr, "C.UTF-8", "\xFF\xFF" "a.tnd", "\xEF\xBF\xBD\xEF\xBF\xBD" "a.tnd"},
    };
    for (const auto& c : cases) {
        LocaleVariables locale(c.all, c.lang);
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(no LANG)") + " " + c.shown);
        EXPECT_EQ(FileNameForDisplay(CString(c.bytes)).str(), c.shown);
    }
}

TEST(LocaleText, NamesTypedAreWrittenInTheLocalesCharacterSet) {
    const struct {
        const char* lang;
        std::string typed;
        std::string written;
    } cases[] = {
        {"zh_CN.GB18030", "测试.tnd", gb::FromUtf8("测试.tnd")},
        {"C.UTF-8", "测试.tnd", "测试.tnd"},
        {"de_DE.ISO-8859-1", "Größe.tnd", "Gr\xF6\xDF" "e.tnd"},
        // A name the character set cannot hold whole stays as typed, never with "?" in it.
        {"de_DE.ISO-8859-1", "Größe 名称.tnd", "Größe 名称.tnd"},
        // Bytes that are no UTF-8 text are a name already.
        {"zh_CN.GB18030", kGbName, kGbName},
    };
    for (const auto& c : cases) {
        LocaleVariables locale(nullptr, c.lang);
        SCOPED_TRACE(std::string(c.lang) + " " + c.typed);
        EXPECT_EQ(FileNameForTyped(c.typed), c.written);
    }
}

TEST(LocaleText, MessagesAreWrittenInTheLocalesCharacterSet) {
    const struct {
        const char* lang;
        const char* charset;
        std::string utf8;
        std::string written;
    } cases[] = {
        {"zh_CN.GB18030", "GB18030", "工程名称：n", gb::FromUtf8("工程名称：n")},
        {"C.UTF-8", "UTF-8", "工程名称：n", "工程名称：n"},
        {"C", "UTF-8", "工程名称：n", "工程名称：n"},
        // A character the set cannot hold is one "?".
        {"de_DE.ISO-8859-1", "ISO-8859-1", "Größe 名称", "Gr\xF6\xDF" "e ??"},
    };
    for (const auto& c : cases) {
        LocaleVariables locale(nullptr, c.lang);
        SCOPED_TRACE(c.lang);
        EXPECT_EQ(LocaleCharset(), c.charset);
        EXPECT_EQ(ToLocaleCharset(c.utf8), c.written);
    }
}

} // namespace
