// The file dialogs: a folder's files (the folders first, then the files the chosen filter
// matches), a file name to type or pick, the filters, and OK that checks the choice.
//
// Names are shown as the user wrote them (FileNameForDisplay) and the bytes on the disk stay what
// is opened and saved: a name typed or picked is the file the list shows so, and a new name is
// written in the locale's character set.
#include "platform/base/File.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Input.h"
#include "platform/ui/impl/CommonDialog.h"
#include "platform/ui/impl/ControlUtil.h"

#include <fnmatch.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// One item of the type box. The position in FileDialogState::filters has to equal the item's index
// in the box, because the selected index is used to look the filter up.
struct Filter {
    std::string description;
    std::vector<std::string> patterns;
};

struct Entry {
    std::string name; // the bytes on the disk
    std::string shown;
    bool folder = false;
};

// What one run of the dialog shares between its handlers. The caller's record behind ofn is read
// by Start and Commit, and the answer is written to it by Commit; folder, entries and chain are
// refilled together by Navigate, so they describe the same place.
struct FileDialogState {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::string folder;
    std::vector<Filter> filters;
    std::vector<std::string> typedPatterns; // a pattern typed as the name, until the filter changes
    std::vector<Entry> entries;             // what the list shows, by item value
    std::vector<std::string> chain;         // the folders of the folder box, by item
};

// The filter pairs of lpstrFilter; at most 256 pairs, read no further than its final empty text.
std::vector<Filter> ParseFilters(LPCSTR text) {
    std::vector<Filter> filters;
    if (!text)
        return filters;
    // "Text\0*.txt; *.md\0\0" gives one filter, Text, with the patterns *.txt and *.md; text then
    // stands on the final null and the loop ends.
    for (int pairs = 0; *text && pairs < 256; ++pairs) {
        Filter filter;
        filter.description = text;
        text += filter.description.size() + 1;
        const std::string patterns = text;
        size_t start = 0;
        while (start < patterns.size()) {
            // Without a further ';' find gives npos, which is cut to the size, so the last pattern
            // is taken like the others and start then passes the end.
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string pattern = patterns.substr(start, end - start);
            // A piece of nothing but spaces is erased whole (find gives npos) and skipped below.
            pattern.erase(0, pattern.find_first_not_of(' '));
            if (!pattern.empty())
                filter.patterns.push_back(pattern);
            start = end + 1;
        }
        filters.push_back(std::move(filter));
        if (patterns.empty())
            break; // the list ended without its last pattern
        text += patterns.size() + 1;
    }
    return filters;
}

int SelectedFilter(HWND dialog) {
    return static_cast<int>(SendDlgItemMessage(dialog, IDC_FILE_TYPES, CB_GETCURSEL, 0, 0));
}

// A typed pattern wins over the selected filter. With no valid selection, as when the caller gave
// no filters, all files match.
std::vector<std::string> CurrentPatterns(HWND dialog, const FileDialogState& state) {
    if (!state.typedPatterns.empty())
        return state.typedPatterns;
    const int index = SelectedFilter(dialog);
    if (index >= 0 && index < static_cast<int>(state.filters.size()))
        return state.filters[static_cast<size_t>(index)].patterns;
    return {"*"};
}

bool Matches(const std::string& name, const std::vector<std::string>& patterns) {
    // "*.*" is taken as all files: fnmatch alone would want a dot and leave out a name such as
    // Makefile. Case does not count.
    for (const std::string& pattern : patterns)
        if (pattern == "*.*" || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

std::string Shown(const std::string& bytes) {
    return FileNameForDisplay(CString(bytes)).str();
}

void FillFolderChain(HWND dialog, FileDialogState& state) {
    HWND combo = GetDlgItem(dialog, IDC_FILE_FOLDER);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    state.chain.clear();
    fs::path path(state.folder);
    // Walks from the folder up to the root, putting each parent in front: /home/a gives "/",
    // "/home", "/home/a". The box and chain are filled in step, so an item's index finds its path,
    // and the last item is the folder itself.
    while (true) {
        state.chain.insert(state.chain.begin(), path.string());
        const std::string shown = Shown(path.string());
        SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (!path.has_relative_path())
            break;
        path = path.parent_path();
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(SendMessage(combo, CB_GETCOUNT, 0, 0) - 1), 0);
}

// Rounds up, so a small file does not show as 0 KB: 1 byte and 1024 bytes give 1 KB, 1025 bytes
// give 2 KB, and only an empty file gives 0.
std::string SizeText(uintmax_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

void FillList(HWND dialog, FileDialogState& state) {
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    state.entries.clear();
    const std::vector<std::string> patterns = CurrentPatterns(dialog, state);
    std::vector<Entry> folders;
    std::vector<std::pair<Entry, uintmax_t>> files;
    std::error_code error;
    // The error_code forms keep a folder that cannot be read from throwing; the list then holds
    // what was read before the error.
    for (fs::directory_iterator it(state.folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue; // hidden, as the desktop hides them
        // Kept apart from error, which ends the loop: an entry whose kind or size cannot be read
        // must not cut the listing short. An unreadable size counts as 0.
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            folders.push_back(Entry{name, Shown(name), true});
        } else if (Matches(name, patterns)) {
            std::error_code sizeError;
            const uintmax_t size = it->file_size(sizeError);
            files.emplace_back(Entry{name, Shown(name), false}, sizeError ? 0 : size);
        }
    }
    // Sorted by the text the user sees, not by the bytes on the disk, which may be in another
    // order.
    auto byName = [](const Entry& a, const Entry& b) {
        return ui::impl::CompareItemText(a.shown, b.shown) < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return byName(a.first, b.first); });
    auto add = [&](const Entry& entry, const std::string& detail) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(state.entries.size());
        item.pszText = const_cast<char*>(entry.shown.c_str());
        // The item value is the index the entry gets in state.entries by the push_back below.
        // ListNotice finds the entry through it, so the two must stay in step.
        item.lParam = static_cast<LPARAM>(state.entries.size());
        const int index = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEM sub;
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(detail.c_str());
        // Uses the index the insertion returned, so the size lands in the row the list really gave
        // the item.
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        state.entries.push_back(entry);
    };
    for (const Entry& folder : folders)
        add(folder, "文件夹");
    for (const auto& [file, size] : files)
        add(file, SizeText(size));
}

// The one way to change folder. It sets state.folder first, because FillFolderChain and FillList
// both read it.
void Navigate(HWND dialog, FileDialogState& state, const std::string& folder) {
    std::error_code error;
    // Resolves links and ".." and accepts a path whose end does not exist. If that fails, the
    // folder is used as given.
    const fs::path canonical = fs::weakly_canonical(fs::path(folder), error);
    state.folder = error ? folder : canonical.string();
    FillFolderChain(dialog, state);
    FillList(dialog, state);
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// The extension a name typed without one gets: the chosen filter's own, else the default one.
std::string DefaultExtension(HWND dialog, const FileDialogState& state) {
    const int index = SelectedFilter(dialog);
    if (state.typedPatterns.empty() && index >= 0 && index < static_cast<int>(state.filters.size())) {
        // "*.txt" gives "txt" and "*.tar.gz" gives "tar.gz"; "*.*" is passed over since its rest
        // is a wildcard. The first usable pattern wins, and a typed pattern turns the filter's
        // extension off.
        for (const std::string& pattern : state.filters[static_cast<size_t>(index)].patterns) {
            if (pattern.rfind("*.", 0) == 0 && pattern.size() > 2 &&
                !HasWildcard(pattern.substr(2)))
                return pattern.substr(2);
        }
    }
    return state.ofn->lpstrDefExt ? state.ofn->lpstrDefExt : "";
}

// The bytes of one part of a typed path in its folder: the entry the folder shows so, else the
// entry with these very bytes, else the part as a new name is written.
std::string PartBytes(const fs::path& folder, const std::string& typed) {
    // An ASCII part needs no look at the folder and is returned as typed; this also lets ".."
    // through untouched.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(typed.begin(), typed.end(), ascii))
        return typed;
    std::error_code error;
    // Only remembered, not returned at once, since a later entry that is shown as typed takes
    // precedence over one with the same bytes.
    std::string exact;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (Shown(name) == typed)
            return name;
        if (name == typed)
            exact = name;
    }
    return exact.empty() ? FileNameForTyped(typed) : exact;
}

// A path typed (absolute, or in the folder shown) as the bytes to open or save.
fs::path TypedPath(const std::string& folder, const std::string& typed) {
    // Built part by part, as each part is looked up in the folder the parts before it have led to:
    // "b/c.txt" in /home/a looks for b in /home/a, then for c.txt in /home/a/b. The caller must
    // pass a name that is not empty.
    fs::path path = typed[0] == '/' ? fs::path("/") : fs::path(folder);
    for (const fs::path& part : fs::path(typed).relative_path())
        path /= PartBytes(path, part.string());
    return path;
}

// The message carries the dialog's own title, so a title set by the caller shows here too. Returns
// the button pressed.
int Ask(HWND dialog, const std::string& text, UINT type) {
    return MessageBox(dialog, text.c_str(), ui::GetWindowText(dialog).c_str(), type);
}

// OK: a folder is opened, a pattern filters, a file is checked and becomes the answer.
void Commit(HWND dialog, FileDialogState& state) {
    // Spaces around the name are cut. A name of spaces alone becomes empty, and OK then does
    // nothing.
    std::string name = ui::GetWindowText(GetDlgItem(dialog, IDC_FILE_NAME)).str();
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty())
        return;
    fs::path path = TypedPath(state.folder, name);
    std::error_code error;
    // Asked before the wildcard test, so an existing folder with '*' or '?' in its name can still
    // be opened, and ".." goes up.
    if (fs::is_directory(path, error)) {
        SetDlgItemText(dialog, IDC_FILE_NAME, "");
        Navigate(dialog, state, path.string());
        return;
    }
    if (HasWildcard(name)) {
        state.typedPatterns = {path.filename().string()};
        Navigate(dialog, state, path.parent_path().string());
        return;
    }
    const DWORD flags = state.ofn->Flags;
    if (!path.has_extension()) {
        const std::string extension = DefaultExtension(dialog, state);
        if (!extension.empty())
            path += "." + extension;
    }
    // Without its dots, but naming the file the checks below find: a ".." after a linked folder
    // leads where the system goes.
    const std::string full = AbsoluteFilePath(path.string()).str();
    // A name no file may have is said here, so the dialog never closes without a file.
    if (state.save &&
        (path.filename().string().size() > kMaxFileNameBytes || full.size() >= PATH_MAX)) {
        // No file operation has failed yet; the exception is built by hand only to get the wording
        // of the cause for a name that is too long.
        const CString cause =
            CFileException(CFileException::badPath, ENAMETOOLONG, full.c_str()).GetWriteCause();
        Ask(dialog,
            "无法保存 " + PathForMessage(full.c_str()).str() + "：" + cause.str() +
                "。\n请改用较短的名称。",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!fs::is_directory(path.parent_path(), error)) {
        Ask(dialog, PathForMessage(full.c_str()).str() + "\n路径不存在。\n请检查路径是否正确。",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A failed check counts as not existing. When opening, a missing file is refused only under
    // OFN_FILEMUSTEXIST; otherwise its name is returned.
    const bool exists = fs::exists(path, error);
    if (!state.save && (flags & OFN_FILEMUSTEXIST) && !exists) {
        Ask(dialog, PathForMessage(full.c_str()).str() + "\n找不到文件。\n请检查文件名是否正确，然后重试。",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Enter on the question keeps the file: No is its default button.
    if (state.save && exists && (flags & OFN_OVERWRITEPROMPT) &&
        Ask(dialog, PathForMessage(full.c_str()).str() + " 已存在。\n要替换它吗？",
            MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    OPENFILENAME* ofn = state.ofn;
    // The ending null needs a byte too, so a path of 259 bytes just fits an nMaxFile of 260.
    if (!ofn->lpstrFile || full.size() + 1 > ofn->nMaxFile) {
        ui::impl::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            // The buffer's first two bytes tell the caller the size needed, low byte first: 300 is
            // 0x012C, stored as 0x2C, 0x01. Larger needs are capped at 0xFFFF, the most two bytes
            // hold.
            const size_t needed = std::min<size_t>(full.size() + 1, 0xFFFF);
            ofn->lpstrFile[0] = static_cast<char>(needed & 0xFF);
            ofn->lpstrFile[1] = static_cast<char>(needed >> 8);
        }
        // Ends the dialog with neither IDOK nor IDCANCEL; the reason is in the common dialog error
        // set above.
        EndDialog(dialog, IDABORT);
        return;
    }
    std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
    // For /home/a/b.txt the last slash is at 7, so the name starts at 8; the dot at 9 puts the
    // extension at 10.
    const size_t slash = full.rfind('/');
    ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    // A dot counts only after the name's first character: one in a folder's name, or one that
    // starts the name, makes no extension, and nFileExtension then points at the ending null.
    const size_t dot = full.rfind('.');
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > ofn->nFileOffset
                                                ? dot + 1
                                                : full.size());
    // The test for 0 also keeps nMaxFileTitle - 1 from wrapping round.
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = full.substr(ofn->nFileOffset);
        const size_t length = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), length);
        ofn->lpstrFileTitle[length] = '\0';
    }
    // Counted from 1 for the caller. With nothing selected the index is -1, which max raises to 0,
    // giving 1.
    ofn->nFilterIndex = static_cast<DWORD>(std::max(0, SelectedFilter(dialog)) + 1);
    const std::string extension = dot != std::string::npos && dot > ofn->nFileOffset ? full.substr(dot + 1) : "";
    // Compared without case, so "TXT" equals "txt"; a name without an extension differs from a
    // default one. The flag is cleared otherwise, as the record may come in with it set.
    if (ofn->lpstrDefExt && strcasecmp(extension.c_str(), ofn->lpstrDefExt) != 0)
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    else
        ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
    EndDialog(dialog, IDOK);
}

// Fills the dialog from the caller's record. Filters and their selection must be in place before
// Navigate at the end, since FillList picks the files by them.
void Start(HWND dialog, FileDialogState& state) {
    OPENFILENAME* ofn = state.ofn;
    SetWindowText(dialog, ofn->lpstrTitle ? ofn->lpstrTitle : state.save ? "另存为" : "打开");
    if (state.save)
        SetDlgItemText(dialog, IDOK, "保存(&S)");
    HWND list = GetDlgItem(dialog, IDC_FILE_LIST);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    int index = 0;
    for (auto [title, width] : {std::pair{"名称", 280}, std::pair{"大小", 100}}) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(title);
        column.cx = gdi::ScaleForScreen(width); // widths of a 96-dot screen
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&column));
    }
    state.filters = ParseFilters(ofn->lpstrFilter);
    for (const Filter& filter : state.filters)
        SendDlgItemMessage(dialog, IDC_FILE_TYPES, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(filter.description.c_str()));
    // nFilterIndex counts from 1; 0 also selects the first filter.
    const DWORD filterIndex = ofn->nFilterIndex > 0 ? ofn->nFilterIndex - 1 : 0;
    SendDlgItemMessage(dialog, IDC_FILE_TYPES, CB_SETCURSEL, filterIndex, 0);
    // The initial name may carry its folder.
    std::string initial = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
    std::string folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    // The folder in the name is used only when lpstrInitialDir gives none; either way just the
    // last part goes into the name box.
    if (!initial.empty() && initial.find('/') != std::string::npos) {
        const fs::path path(initial);
        if (folder.empty())
            folder = path.parent_path().string();
        initial = path.filename().string();
    }
    if (folder.empty()) {
        std::error_code error;
        folder = fs::current_path(error).string();
    }
    // A file of the folder is proposed as the list shows it; a new name as the caller wrote it.
    std::error_code error;
    // Tested with the caller's bytes, before any conversion for display, because those are what
    // the disk knows.
    const bool onDisk = !initial.empty() && fs::exists(fs::path(folder) / initial, error);
    SetDlgItemText(dialog, IDC_FILE_NAME, (onDisk ? Shown(initial) : initial).c_str());
    Navigate(dialog, state, folder);
}

// What the list tells: a picked file goes into the name; a folder opens with a double click.
void ListNotice(HWND dialog, FileDialogState& state, const NMHDR* header) {
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // Selecting another item also reports the one losing its selection; only the newly
        // selected one matters here.
        if (!(change->uNewState & LVIS_SELECTED) || change->iItem < 0)
            return;
        // lParam is the value FillList gave the item. Picking a folder leaves the name box as it
        // is, so a name typed for saving survives a walk through folders.
        const size_t index = static_cast<size_t>(change->lParam);
        if (index < state.entries.size() && !state.entries[index].folder)
            SetDlgItemText(dialog, IDC_FILE_NAME, state.entries[index].shown.c_str());
        return;
    }
    if (header->code == NM_DBLCLK) {
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
        if (activate->iItem < 0 || static_cast<size_t>(activate->iItem) >= state.entries.size())
            return;
        // The row number is not used as the entry's index; the item's own value is fetched for
        // that.
        LVITEM item;
        item.mask = LVIF_PARAM;
        item.iItem = activate->iItem;
        SendMessage(header->hwndFrom, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        const Entry& entry = state.entries[static_cast<size_t>(item.lParam)];
        // Navigate empties state.entries and with it the entry referred to here, so the path is
        // built before the call and entry must not be used after it.
        if (entry.folder) {
            Navigate(dialog, state, (fs::path(state.folder) / entry.name).string());
            return;
        }
        // Goes through the name box and Commit, so a double click passes the same checks and
        // questions as OK.
        SetDlgItemText(dialog, IDC_FILE_NAME, entry.shown.c_str());
        Commit(dialog, state);
    }
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    // Tested before any other field is read: a smaller record would not hold all the fields used
    // below.
    if (!ofn || ofn->lStructSize < sizeof(OPENFILENAME)) {
        ui::impl::SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Shared with the procedure below, which captures it by value, so the state lives as long as
    // any copy of that procedure.
    auto state = std::make_shared<FileDialogState>();
    state->ofn = ofn;
    state->save = save;
    ui::impl::CommonDialogCall call;
    call.kind = save ? ui::CommonDialogKind::Save : ui::CommonDialogKind::Open;
    call.instance = ofn->hInstance;
    call.callerTemplate = (ofn->Flags & OFN_ENABLETEMPLATE) ? ofn->lpTemplateName : nullptr;
    call.ownTemplate = "FILEDLG";
    call.owner = ofn->hwndOwner;
    call.hook = (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr;
    call.record = reinterpret_cast<LPARAM>(ofn);
    call.proc = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG: {
            Start(dialog, *state);
            // The keyboard starts in the name box with the proposed name selected, so a name
            // typed at once replaces it.
            HWND name = GetDlgItem(dialog, IDC_FILE_NAME);
            SetFocus(name);
            SendMessage(name, EM_SETSEL, 0, -1);
            // FALSE tells the dialog manager that the focus is already set; TRUE would let it move
            // the focus to its own choice.
            return FALSE;
        }
        case WM_NOTIFY:
            if (wParam == static_cast<WPARAM>(IDC_FILE_LIST))
                ListNotice(dialog, *state, reinterpret_cast<const NMHDR*>(lParam));
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK:
                Commit(dialog, *state);
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            case IDC_FILE_UP:
                // The parent of "/" is "/" itself, so at the root this only reads the folder
                // again.
                Navigate(dialog, *state, fs::path(state->folder).parent_path().string());
                return TRUE;
            case IDC_FILE_TYPES:
                if (HIWORD(wParam) == CBN_SELCHANGE) {
                    // Dropped before the list is filled, or CurrentPatterns would go on using the
                    // typed pattern instead of the filter just chosen.
                    state->typedPatterns.clear();
                    FillList(dialog, *state);
                }
                return TRUE;
            case IDC_FILE_FOLDER:
                if (HIWORD(wParam) == CBN_SELCHANGE) {
                    // With no selection the -1 turns into the largest size_t and fails the range
                    // test. The path is passed as a copy because Navigate clears the chain.
                    const auto index = static_cast<size_t>(
                        SendDlgItemMessage(dialog, IDC_FILE_FOLDER, CB_GETCURSEL, 0, 0));
                    if (index < state->chain.size())
                        Navigate(dialog, *state, std::string(state->chain[index]));
                }
                return TRUE;
            default:
                return FALSE;
            }
        default:
            return FALSE;
        }
    };
    return ui::impl::RunCommonDialog(std::move(call)) ? TRUE : FALSE;
}

} // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    // As an open dialog it heeds OFN_FILEMUSTEXIST and does not ask about replacing a file.
    return RunFileDialog(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn) {
    // As a save dialog it heeds OFN_OVERWRITEPROMPT, ignores OFN_FILEMUSTEXIST and refuses names
    // too long for the file system while the dialog is still open.
    return RunFileDialog(ofn, true);
}
