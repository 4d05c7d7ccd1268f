#include "platform/mfc/RecentFileList.h"

#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/base/Utf8.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Menu.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Paths in menus are cut to about this many columns, a wide (Chinese) character taking two.
constexpr size_t kMenuTextColumns = 64;
// What is kept of the path's start at least, before its file's name.
constexpr size_t kLeastHeadColumns = 8;
// "…" shows as wide as a Chinese character in the menu's font.
constexpr size_t kEllipsisColumns = 2;

size_t Columns(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

size_t Columns(std::u32string_view text) {
    size_t columns = 0;
    for (char32_t c : text)
        columns += Columns(c);
    return columns;
}

// The longest start of the text within the columns.
std::u32string_view Head(std::u32string_view text, size_t columns) {
    size_t used = 0, length = 0;
    while (length < text.size() && used + Columns(text[length]) <= columns)
        used += Columns(text[length++]);
    return text.substr(0, length);
}

// The longest end of the text within the columns.
std::u32string_view Tail(std::u32string_view text, size_t columns) {
    size_t used = 0, length = 0;
    while (length < text.size() && used + Columns(text[text.size() - 1 - length]) <= columns)
        used += Columns(text[text.size() - 1 - length++]);
    return text.substr(text.size() - length);
}

// A long path with its middle left out: the file's own name stays whole while it leaves room for
// the start of the path; a name too long for that loses its own middle, keeping its end (and so
// its extension).
std::u32string ShortenedPath(const std::u32string& path) {
    if (Columns(path) <= kMenuTextColumns)
        return path;
    const size_t slash = path.rfind(U'/');
    const std::u32string_view name =
        std::u32string_view(path).substr(slash == std::u32string::npos ? 0 : slash);
    const size_t nameColumns = Columns(name);
    if (nameColumns + kEllipsisColumns + kLeastHeadColumns <= kMenuTextColumns) {
        const std::u32string_view head =
            Head(std::u32string_view(path).substr(0, path.size() - name.size()),
                 kMenuTextColumns - nameColumns - kEllipsisColumns);
        return std::u32string(head) + U"…" + std::u32string(name);
    }
    const std::u32string_view head = Head(path, (kMenuTextColumns - kEllipsisColumns) / 2);
    const std::u32string_view tail =
        Tail(path, kMenuTextColumns - kEllipsisColumns - Columns(head));
    return std::u32string(head) + U"…" + std::u32string(tail);
}

CString EntryName(int index) {
    CString name;
    name.Format("File%d", index + 1);
    return name;
}

bool IsUsablePath(const CString& path) {
    return path.GetLength() > 1 && path[0] == '/' && path.Find('\n') < 0 && path.Find('\r') < 0;
}

} // namespace

CRecentFileList::CRecentFileList(UINT firstCommand, LPCSTR section, int size)
    : m_nFirstCommand(firstCommand), m_strSection(section ? section : ""),
      m_nSize(std::max(size, 0)) {}

void CRecentFileList::Add(LPCSTR path) {
    const CString file(path ? path : "");
    if (!IsUsablePath(file) || m_nSize == 0)
        return;
    // One file is one entry, however its path was written.
    std::erase_if(m_files,
                  [&](const CString& entry) { return entry == file || IsSameFile(entry, file); });
    m_files.insert(m_files.begin(), file);
    if (static_cast<int>(m_files.size()) > m_nSize)
        m_files.resize(static_cast<size_t>(m_nSize));
    WriteList();
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= GetCount())
        return;
    m_files.erase(m_files.begin() + index);
    WriteList();
}

void CRecentFileList::ReadList() {
    m_files.clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        const CString file = app->GetProfileString(m_strSection, EntryName(i), "");
        if (IsUsablePath(file) && std::find(m_files.begin(), m_files.end(), file) == m_files.end())
            m_files.push_back(file);
    }
}

void CRecentFileList::WriteList() const {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nSize; ++i)
        app->WriteProfileString(m_strSection, EntryName(i),
                                i < GetCount() ? static_cast<LPCSTR>((*this)[i]) : nullptr);
}

CString CRecentFileList::MenuText(int index) const {
    CString text;
    if (index < 0 || index >= GetCount())
        return text;
    std::u32string path;
    const std::string bytes = FileNameForDisplay((*this)[index]).str();
    for (size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = DecodeUtf8Char(bytes, pos);
        path += c.code;
        pos += c.length;
    }
    const std::u32string shown = ShortenedPath(path);
    // "&" in a path would be taken for the mnemonic.
    std::string escaped;
    for (char32_t c : shown) {
        AppendUtf8(escaped, c);
        if (c == U'&')
            escaped += '&';
    }
    text.Format("&%d %s", index + 1, escaped.c_str());
    return text;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
    CMenu* menu = cmdUI ? cmdUI->m_pMenu : nullptr;
    if (!menu) {
        if (cmdUI)
            cmdUI->Enable(GetCount() > 0);
        return;
    }
    const UINT at = cmdUI->m_nIndex;
    if (m_strPlaceholder.IsEmpty())
        menu->GetMenuString(at, m_strPlaceholder, MF_BYPOSITION);
    // Every item of ours goes, wherever the last update put it.
    for (int i = 0; i < m_nSize; ++i)
        menu->DeleteMenu(m_nFirstCommand + static_cast<UINT>(i), MF_BYCOMMAND);
    if (m_files.empty()) {
        menu->InsertMenu(at, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nFirstCommand,
                         m_strPlaceholder);
    } else {
        for (int i = 0; i < GetCount(); ++i)
            menu->InsertMenu(at + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                             m_nFirstCommand + static_cast<UINT>(i), MenuText(i));
    }
    cmdUI->m_nIndex = at + static_cast<UINT>(std::max(GetCount(), 1)) - 1;
    cmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    cmdUI->m_bEnableChanged = TRUE; // the entries are as they should be
}
