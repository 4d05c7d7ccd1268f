#include "platform/ui/Clipboard.h"

#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

namespace {

struct ClipboardState {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    bool changed = false;
    DWORD sequence = 1;
    std::map<UINT, HGLOBAL> data;
    // Another program's clipboard while this one is open: what it offers (by our format, with the
    // name it offers it under) and the data read, dropped when the clipboard closes: that program
    // may copy something else at any time.
    bool offerAsked = false;
    std::map<UINT, std::string> offered;
    std::map<UINT, HGLOBAL> external;
    // A failed read, told when the clipboard closes; the failure told last and of which copy.
    std::string failure;
    std::string toldFailure;
    unsigned long long toldSource = 0;
    std::map<std::string, UINT> formatsByName; // lower-case name
    std::map<UINT, std::string> formatNames;
    UINT nextFormat = 0xC000;
};

ClipboardState& TheClipboardState() {
    static ClipboardState state;
    return state;
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void DropExternal(ClipboardState& state) {
    for (auto& [format, block] : state.external)
        GlobalFree(block);
    state.external.clear();
    state.offered.clear();
    state.offerAsked = false;
}

void DropAll(ClipboardState& state) {
    for (auto& [format, block] : state.data)
        GlobalFree(block);
    state.data.clear();
    DropExternal(state);
    ++state.sequence;
}

HGLOBAL BytesBlock(const std::string& bytes, bool terminated) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + (terminated ? 1 : 0));
    if (!block)
        return nullptr;
    char* memory = static_cast<char*>(GlobalLock(block));
    std::memcpy(memory, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block; // blocks are zero-filled: a text block ends with its NUL
}

HGLOBAL TextBlock(const std::string& text) {
    return BytesBlock(text, true);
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

std::optional<std::string> BlockBytes(HGLOBAL block) {
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (!bytes)
        return std::nullopt;
    std::string copy(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return copy;
}

// The formats of ours that another program's clipboard offers, with the names it offers them
// under (empty for text); empty when no other program owns the clipboard.
std::map<UINT, std::string> OfferedFormats(const ClipboardState& state) {
    std::map<UINT, std::string> formats;
    std::optional<ui::ClipboardOffer> offer = ui::GetPresenter().ForeignSelectionOffer(ui::Selection::Clipboard);
    if (!offer)
        return formats;
    if (offer->text)
        formats[CF_TEXT] = std::string();
    for (const std::string& name : offer->names) {
        auto it = state.formatsByName.find(LowerCase(name));
        if (it != state.formatsByName.end())
            formats.emplace(it->second, name);
    }
    return formats;
}

// What another program offers, asked once while the clipboard is open; our own data stands over
// it.
const std::map<UINT, std::string>& Offered(ClipboardState& state) {
    if (!state.data.empty()) {
        state.offered.clear();
        return state.offered;
    }
    if (!state.offerAsked) {
        state.offered = OfferedFormats(state);
        state.offerAsked = true;
    }
    return state.offered;
}

void NoteFailure(ClipboardState& state, UINT format, const ui::ClipboardReading& reading) {
    const std::string what =
        format == CF_TEXT ? std::string("文本") : "数据“" + state.formatNames[format] + "”";
    const std::string failure = "无法粘贴其他程序复制的" + what + "：" + reading.failure;
    if (reading.source != 0 && failure == state.toldFailure && reading.source == state.toldSource)
        return; // a command that keeps asking gets one box, not one each time
    state.failure = failure;
    state.toldFailure = failure;
    state.toldSource = reading.source;
}

// Another program's data of the format, when this process has none; kept until the clipboard
// closes.
HGLOBAL FetchExternal(ClipboardState& state, UINT format) {
    if (!state.data.empty())
        return nullptr; // our own data stands
    auto kept = state.external.find(format);
    if (kept != state.external.end())
        return kept->second;
    const std::map<UINT, std::string>& offered = Offered(state);
    auto offer = offered.find(format);
    if (offer == offered.end())
        return nullptr;
    const ui::ClipboardReading reading = ui::GetPresenter().ReadForeignSelection(ui::Selection::Clipboard, offer->second);
    if (!reading.failure.empty()) {
        NoteFailure(state, format, reading);
        return nullptr;
    }
    if (!reading.bytes || (format != CF_TEXT && reading.bytes->empty()))
        return nullptr;
    state.toldFailure.clear();
    HGLOBAL block = BytesBlock(*reading.bytes, format == CF_TEXT);
    if (block)
        state.external[format] = block;
    return block;
}

// Data that other programs can be given: text and the formats registered by name.
bool HoldsDataForOtherPrograms(const ClipboardState& state) {
    for (const auto& [format, block] : state.data)
        if (format == CF_TEXT || state.formatNames.count(format))
            return true;
    return false;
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
    const HWND opener = state.opener;
    state.open = false;
    state.opener = nullptr;
    DropExternal(state);
    if (state.changed)
        ui::GetPresenter().SelectionOwned(ui::Selection::Clipboard,
                                         HoldsDataForOtherPrograms(state));
    state.changed = false;
    if (!state.failure.empty())
        ui::impl::TellPasteFailure(std::exchange(state.failure, std::string()), opener);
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
    if (state.data.empty())
        return FetchExternal(state, format);
    auto it = state.data.find(format);
    return it == state.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardState& state = TheClipboardState();
    if (format == CF_OEMTEXT)
        format = CF_TEXT;
    if (!state.data.empty())
        return state.data.count(format) ? TRUE : FALSE;
    if (state.open)
        return Offered(state).count(format) ? TRUE : FALSE;
    return OfferedFormats(state).count(format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    ClipboardState& state = TheClipboardState();
    if (!state.data.empty())
        return static_cast<int>(state.data.size());
    if (state.open)
        return static_cast<int>(Offered(state).size());
    return static_cast<int>(OfferedFormats(state).size());
}

// Another program's formats are listed while the clipboard is open, as they are read.
UINT EnumClipboardFormats(UINT format) {
    ClipboardState& state = TheClipboardState();
    if (state.data.empty() && !state.open)
        return 0;
    auto next = [format](const auto& formats) {
        auto it = formats.upper_bound(format);
        return it == formats.end() ? 0 : it->first;
    };
    return state.data.empty() ? next(Offered(state)) : next(state.data);
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name)
        return 0;
    const std::string key = LowerCase(name);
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

std::vector<std::string> LocalClipboardFormatNames() {
    ClipboardState& state = TheClipboardState();
    std::vector<std::string> names;
    for (const auto& [format, block] : state.data) {
        auto name = state.formatNames.find(format);
        if (name != state.formatNames.end())
            names.push_back(name->second);
    }
    return names;
}

std::optional<std::string> LocalClipboardData(const std::string& name) {
    ClipboardState& state = TheClipboardState();
    auto format = state.formatsByName.find(LowerCase(name));
    if (format == state.formatsByName.end())
        return std::nullopt;
    auto it = state.data.find(format->second);
    if (it == state.data.end())
        return std::nullopt;
    return BlockBytes(it->second);
}

void ClipboardTakenByOtherProgram() {
    ClipboardState& state = TheClipboardState();
    DropAll(state);
    state.owner = nullptr;
}

} // namespace ui

namespace ui::impl {

// Told once the input given before it has gone where it was given: the keys typed while the
// other program was waited for land in their box, and the box does not take them.
void TellPasteFailure(std::string failure, HWND window) {
    ui::RunAfterInputGiven([failure = std::move(failure), window] {
        HWND owner = window && IsWindow(window) ? window : GetActiveWindow();
        MessageBox(owner, failure.c_str(), "粘贴", MB_OK | MB_ICONEXCLAMATION);
    });
}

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
