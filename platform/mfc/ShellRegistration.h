// The program's place on the user's desktop: its desktop entry (so the file manager can open the
// program's files with it), its icon, and the MIME types of its files, written into the user's
// XDG data folder ($XDG_DATA_HOME, else ~/.local/share). Files are written only when their
// content changed, and the desktop's caches are refreshed with update-mime-database and
// update-desktop-database when they exist; the program becomes the default opener of its types
// (xdg-mime default) when its entry changed.
#pragma once

#include "platform/base/CString.h"

#include <vector>

struct ShellFileType {
    CString mimeType;    // "application/x-lomb-estimate"
    CString extension;   // ".tnd"
    CString description; // shown by the file manager
};

// The program's name and description in one language, "zh_CN" ...
struct DesktopTranslation {
    CString locale;
    CString name;
    CString comment;
};

struct DesktopEntry {
    CString id;       // the file names: <id>.desktop, <id>.xml, icon <id>
    CString name;     // the program's name as the menu shows it
    CString comment;  // what the program is for, one line (may be empty)
    std::vector<DesktopTranslation> translations;
    CString program;  // absolute path of the executable
    CString iconFile; // an SVG or PNG to install as the icon (may be empty)
    std::vector<ShellFileType> types;
};

// Installs the entry; false when a file could not be written.
bool AfxInstallDesktopEntry(const DesktopEntry& entry);
// The entry of the running program: its id, this executable and the icon "share/<id>.svg" of the
// program folder when there is one, with the texts given (the id for want of a name).
bool AfxRegisterDesktopEntry(DesktopEntry texts, const std::vector<ShellFileType>& types);
// The texts installed, for tests and for tools that show them.
CString AfxDesktopFileText(const DesktopEntry& entry);
CString AfxMimePackageText(const DesktopEntry& entry);
