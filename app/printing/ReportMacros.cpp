/*
 * Replaces "&[...]" macros in a text with values from the report, the clock or the running print.
 * ExpandMacros scans the text once from left to right, looks up each "&[" in kPageMacros and
 * appends the value chosen by the entry's MacroValue. The result is built in a separate string and
 * replaces the caller's text only at the end. Callers with no print running pass a null info, and
 * the macros that depend on it then stay in the text as typed.
 */
#include "app/printing/Report.h"

#include "platform/base/Clock.h"
#include "platform/mfc/Printing.h"

#include <cstring>
#include <string_view>

namespace {

// The six values from year to second must stay adjacent and in this order, because ExpandMacros
// turns them into an array index by subtracting year.
enum class MacroValue {
    setPageNumber, setPageCount, pageNumber, pageCount, year, month, day, hour, minute, second,
    projectName, workName, compilingUnit, compiler, fileName, fullFileName, lineLength, preText
};

struct PageMacro {
    std::string_view name;
    MacroValue value;
    // Must be true for each macro whose case in ExpandMacros dereferences info; this flag is the
    // only null check there.
    bool needsPrintInfo;
};

constexpr PageMacro kPageMacros[] = {
    {"&[设页码]", MacroValue::setPageNumber, true},
    {"&[设总页数]", MacroValue::setPageCount, false},
    {"&[页码]", MacroValue::pageNumber, true},
    {"&[总页数]", MacroValue::pageCount, true},
    {"&[年]", MacroValue::year, false},
    {"&[月]", MacroValue::month, false},
    {"&[日]", MacroValue::day, false},
    {"&[时]", MacroValue::hour, false},
    {"&[分]", MacroValue::minute, false},
    {"&[秒]", MacroValue::second, false},
    {"&[项目名称]", MacroValue::projectName, false},
    {"&[工程名称]", MacroValue::workName, false},
    {"&[编制单位]", MacroValue::compilingUnit, false},
    {"&[编制人]", MacroValue::compiler, false},
    {"&[文件名]", MacroValue::fileName, false},
    {"&[文件全名]", MacroValue::fullFileName, false},
    {"&[线路全长]", MacroValue::lineLength, false},
    {"&[预]", MacroValue::preText, false},
};

CString MacroNumber(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

} // namespace

void Report::ExpandMacros(CString& text, const CPrintInfo* info) const {
    const std::string_view stored = text.str();
    if (stored.find("&[") == std::string_view::npos)
        return;
    std::string expanded;
    expanded.reserve(stored.size());
    for (size_t pos = 0; pos < stored.size();) {
        const PageMacro* found = nullptr;
        // Near the end of the text compare shortens the range itself, so a lone "&" as last
        // character simply does not match.
        if (stored.compare(pos, 2, "&[") == 0)
            for (const PageMacro& macro : kPageMacros)
                if (stored.compare(pos, macro.name.size(), macro.name) == 0) {
                    found = &macro;
                    break;
                }
        // An unknown macro, or one lacking its print info, loses just one byte to the output per
        // round, so it comes out unchanged.
        if (!found || (found->needsPrintInfo && !info)) {
            expanded += stored[pos++];
            continue;
        }
        // Skips the macro's name in the source; the value goes to the output only, so a macro
        // inside a value is not expanded.
        pos += found->name.size();
        SYSTEMTIME now{};
        CString value;
        switch (found->value) {
        case MacroValue::setPageNumber:
            // With a first page number of 5, the third page printed gives 5 - 1 + 3 = 7.
            value = MacroNumber(m_nFirstPageNumber - 1 + int(info->m_nCurPage));
            break;
        case MacroValue::setPageCount:
            value = MacroNumber(m_nTotalPageCount);
            break;
        case MacroValue::pageNumber:
            value = MacroNumber(int(info->m_nCurPage));
            break;
        case MacroValue::pageCount:
            value = MacroNumber(int(info->GetMaxPage()));
            break;
        case MacroValue::year:
        case MacroValue::month:
        case MacroValue::day:
        case MacroValue::hour:
        case MacroValue::minute:
        case MacroValue::second: {
            // Each date macro reads the time anew.
            GetLocalTime(&now);
            const WORD parts[] = {now.wYear, now.wMonth, now.wDay,
                                  now.wHour, now.wMinute, now.wSecond};
            // For hour the index is 3, which picks wHour.
            value = MacroNumber(parts[int(found->value) - int(MacroValue::year)]);
            break;
        }
        case MacroValue::projectName:
            value = m_strProjectName;
            break;
        case MacroValue::workName:
            value = m_strWorkName;
            break;
        case MacroValue::compilingUnit:
            value = m_strCompilingUnit;
            break;
        case MacroValue::compiler:
            value = m_strCompiler;
            break;
        case MacroValue::fileName:
            value = m_strFileName;
            break;
        case MacroValue::fullFileName:
            value = m_strFullFileName;
            break;
        case MacroValue::lineLength:
            // A length of zero leaves value empty, so the macro vanishes from the text; 12.5 gives
            // "12.500KM".
            if (m_fLineLength != 0.0f)
                value.Format("%.3fKM", double(m_fLineLength));
            break;
        case MacroValue::preText:
            value = m_strPreText;
            break;
        }
        expanded += value.str();
    }
    text.str() = std::move(expanded);
}
