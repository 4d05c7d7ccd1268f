/*
 * Builds the texts of a desktop entry and a MIME package and installs them, with an icon, under
 * the user's data folder. AfxRegisterDesktopEntry fills in the details of the running executable
 * and passes them to AfxInstallDesktopEntry, which writes each file through WriteIfChanged. The
 * changed flags set there decide which desktop tools run afterwards, so a start with nothing new
 * writes no file and runs no tool. The tools come last because they read the files just written.
 */
#include "platform/mfc/ShellRegistration.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/mfc/ShellExecute.h"
#include "platform/ui/Presenter.h"

#include <string>
#include <unistd.h>

namespace {

// One line of a desktop entry: no line breaks, and the entry format's escapes.
CString DesktopValue(const CString& text) {
    CString value;
    for (char ch : text.view()) {
        // A line break would end the value and let the rest be read as another key. Each one
        // becomes a space, so a CR LF pair gives two.
        if (ch == '\n' || ch == '\r')
            value += ' ';
        else if (ch == '\\')
            value += "\\\\";
        else
            value += ch;
    }
    return value;
}

// Escapes text for both element content and double-quoted attributes. Going through the input once
// keeps the ampersands it adds from being escaped again: "a<b" becomes "a&lt;b".
CString XmlText(const CString& text) {
    CString value;
    for (char ch : text.view()) {
        switch (ch) {
        case '&':
            value += "&amp;";
            break;
        case '<':
            value += "&lt;";
            break;
        case '>':
            value += "&gt;";
            break;
        case '"':
            value += "&quot;";
            break;
        default:
            value += ch;
        }
    }
    return value;
}

// A path in the Exec line: quoted, with the quoting rules of the entry format; a literal percent
// sign is doubled, or the desktop would read it as a field code.
CString ExecArgument(const CString& path) {
    // The quotes keep a path with spaces as one argument.
    CString quoted("\"");
    for (char ch : path.view()) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
            quoted += "\\\\";
        if (ch == '%')
            quoted += '%';
        quoted += ch;
    }
    quoted += "\"";
    return quoted;
}

// Only absolute paths count: a relative or empty XDG_DATA_HOME falls through to HOME. With neither
// usable the result is empty, and the installer gives up on that.
CString DataHome() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return JoinPath(JoinPath(home, ".local"), "share");
    return CString();
}

// A file that cannot be read gives an empty string, the same as an empty file, so callers that
// care must test for existence themselves.
std::string ReadFile(const CString& path) {
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
        // Cut to the bytes actually read, in case that is fewer than the length reported.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        return bytes;
    } catch (const CException&) {
        return std::string();
    }
}

// Writes the content unless the file holds it already; true when the file holds it afterwards.
bool WriteIfChanged(const CString& path, const std::string& content, bool* changed) {
    // The existence test matters when the content is empty: a missing file also reads as empty and
    // would pass for already written.
    if (CFile::Exists(path) && ReadFile(path) == content)
        return true;
    if (!CreateFolder(GetFolderPart(path)))
        return false;
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write(content.data(), static_cast<UINT>(content.size()));
        // Closed inside the try block, so an exception thrown on closing also counts as a failed
        // write.
        file.Close();
    } catch (const CException&) {
        return false;
    }
    *changed = true;
    return true;
}

} // namespace

CString AfxDesktopFileText(const DesktopEntry& entry) {
    CString text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + DesktopValue(entry.name) + "\n";
    // Languages without a name get no line, so the desktop falls back to the plain Name for them.
    // The comments below work the same way.
    for (const DesktopTranslation& translation : entry.translations)
        if (!translation.name.IsEmpty())
            text += "Name[" + DesktopValue(translation.locale) + "]=" +
                    DesktopValue(translation.name) + "\n";
    if (!entry.comment.IsEmpty())
        text += "Comment=" + DesktopValue(entry.comment) + "\n";
    for (const DesktopTranslation& translation : entry.translations)
        if (!translation.comment.IsEmpty())
            text += "Comment[" + DesktopValue(translation.locale) + "]=" +
                    DesktopValue(translation.comment) + "\n";
    // The desktop replaces %F with the chosen files as separate arguments, which is why it stands
    // outside the quotes of the program path.
    text += "Exec=" + ExecArgument(entry.program) + " --shell-open %F\n";
    // A bare name, without folder or extension, is looked up in the icon theme; it matches the
    // file name the installer gives the icon.
    text += "Icon=" + DesktopValue(entry.id) + "\n";
    text += "Terminal=false\nCategories=Office;\n";
    // The class the program's windows give the desktop, by which it matches them to the entry.
    text += "StartupWMClass=" + DesktopValue(ui::ProgramWindowClass(entry.id.str())) + "\n";
    if (!entry.types.empty()) {
        text += "MimeType=";
        // The list format ends every item with a semicolon, the last one too: "a/b;c/d;".
        for (const ShellFileType& type : entry.types)
            text += DesktopValue(type.mimeType) + ";";
        text += "\n";
    }
    return text;
}

CString AfxMimePackageText(const DesktopEntry& entry) {
    CString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const ShellFileType& type : entry.types) {
        CString extension = type.extension;
        // One leading dot is dropped because the pattern adds its own: ".tnd" and "tnd" both give
        // "*.tnd".
        if (extension.Left(1) == ".")
            extension = extension.Mid(1);
        text += "  <mime-type type=\"" + XmlText(type.mimeType) + "\">\n";
        text += "    <comment>" + XmlText(type.description) + "</comment>\n";
        text += "    <glob pattern=\"*." + XmlText(extension) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}

bool AfxInstallDesktopEntry(const DesktopEntry& entry) {
    const CString data = DataHome();
    // The id becomes part of file names, so a slash or backslash in it could lead to another
    // folder.
    if (data.IsEmpty() || entry.id.IsEmpty() || entry.id.FindOneOf("/\\") >= 0)
        return false;
    bool mimeChanged = false, desktopChanged = false, iconChanged = false;
    bool ok = true;
    if (!entry.types.empty())
        ok = WriteIfChanged(JoinPath(JoinPath(JoinPath(data, "mime"), "packages"), entry.id + ".xml"),
                            AfxMimePackageText(entry).str(), &mimeChanged) &&
             ok;
    const CString applications = JoinPath(data, "applications");
    // The write stands to the left of the && so that it runs even when an earlier one failed; one
    // failure still makes the final result false.
    ok = WriteIfChanged(JoinPath(applications, entry.id + ".desktop"),
                        AfxDesktopFileText(entry).str(), &desktopChanged) &&
         ok;
    // An icon that is absent is skipped and does not count as a failure.
    if (!entry.iconFile.IsEmpty() && CFile::Exists(entry.iconFile)) {
        const CString extension = GetExtensionPart(entry.iconFile);
        // The theme keeps drawings that scale in a folder of their own; an icon with any other
        // extension goes to the 48 pixel folder, whatever its real size.
        const CString folder = extension.CompareNoCase(".svg") == 0
                                   ? JoinPath(data, "icons/hicolor/scalable/apps")
                                   : JoinPath(data, "icons/hicolor/48x48/apps");
        ok = WriteIfChanged(JoinPath(folder, entry.id + extension), ReadFile(entry.iconFile),
                            &iconChanged) &&
             ok;
    }
    // The desktop's caches; a missing tool is no failure.
    if (mimeChanged)
        AfxRunProgram("update-mime-database", {JoinPath(data, "mime")}, true);
    // The defaults are set only when the entry's text changed, so a user who later picks another
    // opener keeps that choice across further starts. A new MIME type alters the MimeType line and
    // so leads here as well.
    if (desktopChanged) {
        AfxRunProgram("update-desktop-database", {applications}, true);
        // The program opens its own file types by default.
        for (const ShellFileType& type : entry.types)
            AfxRunProgram("xdg-mime", {"default", entry.id + ".desktop", type.mimeType}, true);
    }
    return ok;
}

// Takes the entry by value because it overwrites the id, program, icon and types; of what the
// caller gives, only the name, comment and translations survive.
bool AfxRegisterDesktopEntry(DesktopEntry entry, const std::vector<ShellFileType>& types) {
    char program[4096];
    // The link points to the running executable. readlink adds no terminating null, so one byte is
    // held back for it.
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0)
        return false;
    program[length] = '\0';
    // The id comes first, as the default name and the icon path are built from it: "/opt/x/foo"
    // gives "foo" and "/opt/x/share/foo.svg".
    entry.id = GetFileNamePart(program);
    if (entry.name.IsEmpty())
        entry.name = entry.id;
    entry.program = program;
    entry.iconFile = JoinPath(JoinPath(GetFolderPart(program), "share"), entry.id + ".svg");
    entry.types = types;
    return AfxInstallDesktopEntry(entry);
}
