/*
 * Stand-alone text helpers that share no state: they trim blanks, split lists, prepare dialog
 * filters, name columns and read a GB18030 file as UTF-8 text.
 */
#include "reuse/TextHelpers.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/base/Gb18030.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace FVReuse {

namespace {

// Report templates and rich texts are far smaller; this only turns away absurd files.
constexpr ULONGLONG kMaxFileBytes = 256u * 1024u * 1024u;

} // namespace

void TrimLeft(CString& text) {
    text.TrimLeft(' ');
}

void TrimRight(CString& text) {
    text.TrimRight(' ');
}

void Trim(CString& text) {
    text.Trim(' ');
}

void ForEachListItem(std::string_view text,
                     const std::function<void(const CString& item)>& callback) {
    for (;;) {
        const size_t semicolon = text.find(';');
        callback(CString(text.substr(0, semicolon)));
        // The item without a semicolon after it is the last. The return has to come before
        // remove_prefix: npos + 1 wraps to 0, nothing would be removed and the loop would not end.
        if (semicolon == std::string_view::npos)
            return;
        text.remove_prefix(semicolon + 1);
    }
}

void TabsToNulls(char* buffer) {
    if (!buffer)
        return;
    // The end is found first: the zeros written would otherwise end the walk at the first tab.
    char* end = buffer + std::strlen(buffer);
    // A buffer ending in a tab now ends in two zeros, the mark that closes a file dialog's filter
    // list.
    std::replace(buffer, end, '\t', '\0');
}

CString QueryColumnName(const char* name, int index) {
    if (name && *name)
        return CString(name);
    return CString(crt::Format("Exp%02d", index));
}

std::optional<CString> ReadFileAsBstr(const char* path) {
    if (!path || !*path)
        return std::nullopt;
    std::string bytes;
    try {
        CFile file;
        // Exclusive sharing makes the opening fail while another handle to the file is open.
        if (!file.Open(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary))
            return std::nullopt;
        const ULONGLONG length = file.GetLength();
        if (length == 0 || length > kMaxFileBytes)
            return std::nullopt;
        bytes.resize(static_cast<size_t>(length));
        // The limit checked above keeps the length within UINT. The outer resize drops the tail
        // when fewer bytes were read than the file's length promised.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(length)));
    } catch (const CFileException&) {
        return std::nullopt;
    }
    if (bytes.empty())
        return std::nullopt;
    return CString(gb::ToUtf8(bytes));
}

} // namespace FVReuse
