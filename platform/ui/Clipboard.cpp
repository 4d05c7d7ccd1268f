#include "platform/ui/Clipboard.h"

#include "platform/ui/Presenter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace {

struct ClipboardState {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    bool changed = false;
    DWORD sequence = 1;
    std::map<UINT, HGLOBAL> data;
    // Another program's text, fetched while the clipboard is open and dropped when it closes:
    // that program may copy something else at any time.
    HGLOBAL external = nullptr;
    std::map<std::string, UINT> formatsByName; // lower-case name
    std::map<UINT, std::string> formatNames;
    UINT nextFormat = 0xC000;
};

ClipboardState& TheClipboardState() {
    static ClipboardState state;
    return state;
}

void DropExternal(ClipboardState& state) {
    if (state.external)
        GlobalFree(state.external);
    state.external = nullptr;
}

void DropAll(ClipboardState& state) {
    for (auto& [format, block] : state.data)
        GlobalFree(block);
    state.data.clear();
    DropExternal(state);
    ++state.sequence;
}

HGLOBAL TextBlock(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return nullptr;
    char* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    return block;
}

std::optional<std::string> BlockText(HGLOBAL block) {
    const size_t size = GlobalSize(block);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes)
        return std::nullopt;
    // The text ends at its NUL, or at the block's end when a foreign block has none.
    const size_t length = strnlen(bytes, size);
    std::string text(bytes, length);
    GlobalUnlock(block);
    return text;
}

// Text of another program, when this process has none; kept until the clipboard closes.
HGLOBAL FetchExternalText(ClipboardState& state) {
    if (!state.data.empty())
        return nullptr; // our own data stands
    if (state.external)
        return state.external;
    std::optional<std::string> text = ui::GetPresenter().ReadClipboardText();
    if (text)
        state.external = TextBlock(*text);
    return state.external;
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    ClipboardState& state = TheClipboardState();
    if (state.open && state.opener != owner)
        return FALSE;
    state.open = true;
    state.opener = owner;
    state.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& state = TheClipboardState();
    if (!state.open)
        return FALSE;
    state.open = false;
    state.opener = nullptr;
    DropExternal(state);
    if (state.changed)
        ui::GetPresenter().ClipboardOwned(state.data.count(CF_TEXT) != 0);
    state.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& state = TheClipboardState();
    if (!state.open)
        return FALSE;
    DropAll(state);
    state.owner = state.opener;
    state.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& state = TheClipboardState();
    if (!state.open || !data || format == 0)
        return nullptr;
    HGLOBAL block = static_cast<HGLOBAL>(data);
    if (GlobalSize(block) == 0 && !GlobalLock(block))
        return nullptr; // not a block of ours
    DropExternal(state);
    auto& slot = state.data[format];
    if (slot && slot != block)
        GlobalFree(slot);
    slot = block;
    state.changed = true;
    ++state.sequence;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& state = TheClipboardState();
    if (!state.open)
        return nullptr;
    if (format == CF_OEMTEXT)
        format = CF_TEXT;
    if (format == CF_TEXT && state.data.empty())
        return FetchExternalText(state);
    auto it = state.data.find(format);
    return it == state.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardState& state = TheClipboardState();
    if (format == CF_OEMTEXT)
        format = CF_TEXT;
    if (state.data.count(format))
        return TRUE;
    if (format != CF_TEXT || !state.data.empty())
        return FALSE;
    if (state.open)
        return FetchExternalText(state) ? TRUE : FALSE;
    return ui::GetPresenter().ReadClipboardText() ? TRUE : FALSE;
}

int CountClipboardFormats() {
    return static_cast<int>(TheClipboardState().data.size());
}

UINT EnumClipboardFormats(UINT format) {
    const auto& data = TheClipboardState().data;
    auto it = data.upper_bound(format);
    return it == data.end() ? 0 : it->first;
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name)
        return 0;
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ClipboardState& state = TheClipboardState();
    auto it = state.formatsByName.find(key);
    if (it != state.formatsByName.end())
        return it->second;
    if (state.nextFormat == 0xFFFF)
        return 0;
    const UINT format = state.nextFormat++;
    state.formatsByName[key] = format;
    state.formatNames[format] = name;
    return format;
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const auto& names = TheClipboardState().formatNames;
    auto it = names.find(format);
    if (it == names.end())
        return 0;
    const int length = std::min(static_cast<int>(it->second.size()), size - 1);
    std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

DWORD GetClipboardSequenceNumber() {
    return TheClipboardState().sequence;
}

HWND GetClipboardOwner() {
    return TheClipboardState().owner;
}
HWND GetOpenClipboardWindow() {
    return TheClipboardState().open ? TheClipboardState().opener : nullptr;
}

namespace ui {

bool SetClipboardText(HWND owner, const std::string& text) {
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    HGLOBAL block = TextBlock(text);
    const bool done = block && SetClipboardData(CF_TEXT, block);
    if (block && !done)
        GlobalFree(block);
    CloseClipboard();
    return done;
}

std::optional<std::string> GetClipboardText(HWND owner) {
    if (!OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE block = GetClipboardData(CF_TEXT))
        text = BlockText(static_cast<HGLOBAL>(block));
    CloseClipboard();
    return text;
}

std::optional<std::string> LocalClipboardText() {
    ClipboardState& state = TheClipboardState();
    auto it = state.data.find(CF_TEXT);
    if (it == state.data.end())
        return std::nullopt;
    return BlockText(it->second);
}

void ClipboardTakenByOtherProgram() {
    ClipboardState& state = TheClipboardState();
    DropAll(state);
    state.owner = nullptr;
}

} // namespace ui

namespace ui::impl {

void ClipboardForgetWindow(HWND hwnd) {
    ClipboardState& state = TheClipboardState();
    if (state.open && state.opener == hwnd) {
        state.open = false;
        state.opener = nullptr;
    }
    if (state.owner == hwnd)
        state.owner = nullptr;
}

} // namespace ui::impl
