/*
 * Keeps one cursor and one show count for the program and tells the presenter what to display when
 * either is changed. LoadCursor reduces an id to a standard shape, whose number serves as the
 * handle, and CursorShape turns a handle back into that number.
 */
#include "platform/ui/Cursor.h"

#include "platform/ui/Presenter.h"

#include <map>

namespace {

// A cursor handle is its standard shape's id; handles are never freed.
HCURSOR HandleFor(WORD shape) {
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(shape));
}

struct CursorState {
    HCURSOR current = HandleFor(32512);
    int showCount = 0;
    std::map<WORD, WORD> resources; // program resource id -> standard shape
};

CursorState& TheCursorState() {
    static CursorState state;
    return state;
}

bool IsStandard(WORD id) {
    return (id >= 32512 && id <= 32651) || (id >= 32760 && id <= 32762);
}

} // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return HandleFor(32512);
    const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (!instance && IsStandard(id))
        return HandleFor(id);
    // A registered mapping comes before the standard reading of the same id when an instance is
    // given.
    auto& resources = TheCursorState().resources;
    auto it = resources.find(id);
    if (it != resources.end())
        return HandleFor(it->second);
    return IsStandard(id) ? HandleFor(id) : HandleFor(32512);
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& state = TheCursorState();
    const HCURSOR previous = state.current;
    if (cursor == previous)
        return previous;
    state.current = cursor;
    // While the count is negative the presenter gets nullptr, but the choice is kept and appears
    // once ShowCursor brings the count back to 0.
    ui::GetPresenter().CursorChanged(state.showCount >= 0 ? cursor : nullptr);
    return previous;
}

HCURSOR GetCursor() {
    return TheCursorState().current;
}

int ShowCursor(BOOL show) {
    CursorState& state = TheCursorState();
    state.showCount += show ? 1 : -1;
    ui::GetPresenter().CursorChanged(state.showCount >= 0 ? state.current : nullptr);
    return state.showCount;
}

BOOL DestroyCursor(HCURSOR /*cursor*/) {
    return TRUE;
}

namespace ui {

void MapCursorResource(WORD resourceId, LPCSTR standardId) {
    TheCursorState().resources[resourceId] = static_cast<WORD>(reinterpret_cast<uintptr_t>(standardId));
}

WORD CursorShape(HCURSOR cursor) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    // A null handle also yields the arrow, since 0 is not a standard id.
    return value <= 0xFFFF && IsStandard(static_cast<WORD>(value)) ? static_cast<WORD>(value)
                                                                   : 32512;
}

} // namespace ui
