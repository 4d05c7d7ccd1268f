#include "platform/mfc/RecentFileList.h"

#include "platform/base/Utf8.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Menu.h"

#include <algorithm>
#include <string>

namespace {

// Paths in menus are cut to about this many characters.
constexpr size_t kMenuTextChars = 60;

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
    std::erase(m_files, file);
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
    const std::string& bytes = (*this)[index].str();
    for (size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = DecodeUtf8Char(bytes, pos);
        path += c.code;
        pos += c.length;
    }
    std::u32string shown = path;
    if (path.size() > kMenuTextChars) {
        // The file's own name stays whole; the folders before it lose their middle.
        const size_t slash = path.rfind(U'/');
        const size_t nameLength = path.size() - slash;
        const size_t head = nameLength + 8 < kMenuTextChars ? kMenuTextChars - nameLength - 4 : 4;
        shown = path.substr(0, std::min(head, slash)) + U"…" + path.substr(slash);
    }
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
