// The recent-file list: the documents last opened or saved, newest first, without repeats, kept
// in the application's profile (one section, entries "File1", "File2" ...) and offered in the
// file menu, where its entries ("&1 path" ...) take the place of the item of the first recent-file
// command. With no entry the item stays as the menu has it, disabled.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <vector>

class CCmdUI;

class CRecentFileList {
public:
    // Entries carry the commands firstCommand, firstCommand + 1 ... (at most `size` of them).
    CRecentFileList(UINT firstCommand, LPCSTR section, int size);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    const CString& operator[](int index) const { return m_files[static_cast<size_t>(index)]; }

    // Puts the path first (an entry of the same file, however its path is written, gives way to
    // it), dropping the oldest beyond the size; the profile is written at once, so the list
    // outlives a program that ends abruptly.
    void Add(LPCSTR path);
    void Remove(int index);
    // Reads the list from the application's profile: absolute one-line paths only, at most the
    // size of the list, without repeats.
    void ReadList();
    void WriteList() const;

    // The menu text of an entry: "&1 " and the path, with its middle left out ("…") when it is
    // long, so that no entry widens the menu past about 64 columns (a Chinese character two).
    CString MenuText(int index) const;
    // For the menu update of the first command: the menu's recent-file items are replaced by the
    // list's entries, the update going on after the last of them.
    void UpdateMenu(CCmdUI* cmdUI);

private:
    UINT m_nFirstCommand;
    CString m_strSection;
    int m_nSize;
    std::vector<CString> m_files;
    CString m_strPlaceholder; // the menu's own text of the item, shown while the list is empty
};
