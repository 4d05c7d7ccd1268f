/*
 * Keeps one process-wide record of the box that holds the PRIMARY selection and of a function that
 * yields its text, and tells the presenter when the program as a whole gains or gives up the
 * selection. Text is fetched on demand: a reader gets the local holder's text when there is a
 * holder, and otherwise what the presenter reads from another program. Owner and function are set
 * and cleared together.
 */
#include "platform/ui/PrimarySelection.h"

#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"

#include <utility>

namespace {

struct PrimaryState {
    HWND owner = nullptr;
    ui::SelectedText selectedText;
};

PrimaryState& ThePrimaryState() {
    static PrimaryState state;
    return state;
}

} // namespace

namespace ui {

void TakePrimarySelection(HWND box, SelectedText selectedText) {
    PrimaryState& state = ThePrimaryState();
    if (!box || !selectedText)
        return;
    const bool heldAlready = state.owner != nullptr;
    state.owner = box;
    state.selectedText = std::move(selectedText);
    // The screen hears of it once: from one box of the program to another it stays the program's.
    if (!heldAlready)
        GetPresenter().SelectionOwned(Selection::Primary, true);
}

void ReleasePrimarySelection(HWND box) {
    PrimaryState& state = ThePrimaryState();
    // A box that has lost the selection changes nothing here, so its late release cannot take it
    // from the box that holds it now.
    if (!box || state.owner != box)
        return;
    state.owner = nullptr;
    state.selectedText = nullptr;
    GetPresenter().SelectionOwned(Selection::Primary, false);
}

HWND GetPrimarySelectionOwner() {
    return ThePrimaryState().owner;
}

std::optional<std::string> GetPrimarySelectionText(HWND reader) {
    if (ThePrimaryState().owner)
        return LocalPrimaryText();
    const ClipboardReading reading = GetPresenter().ReadForeignSelection(Selection::Primary, "");
    if (!reading.failure.empty()) {
        impl::TellPasteFailure("无法粘贴其他程序中选定的文本：" + reading.failure, reader);
        return std::nullopt;
    }
    return reading.bytes;
}

std::optional<std::string> LocalPrimaryText() {
    // A copy: asking the box must not find the function replaced under it.
    const SelectedText selectedText = ThePrimaryState().selectedText;
    if (!selectedText)
        return std::nullopt;
    return selectedText();
}

// The presenter is not told, since the selection has already gone elsewhere; a later release by
// the former owner does nothing.
void PrimaryTakenByOtherProgram() {
    PrimaryState& state = ThePrimaryState();
    state.owner = nullptr;
    state.selectedText = nullptr;
}

} // namespace ui

namespace ui::impl {

void PrimaryForgetWindow(HWND hwnd) {
    ReleasePrimarySelection(hwnd);
}

} // namespace ui::impl
