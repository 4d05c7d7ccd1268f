/*
 * Runs drag and drop inside one process on top of mouse capture and a message loop of its own.
 * RegisterDragDrop and RevokeDragDrop keep a map from windows to drop targets; DoDragDrop allows
 * one drag at a time and hands it to a DragLoop, which blocks until the drag ends. Mouse moves,
 * buttons and key presses become calls of Step: the source first decides whether to go on, then
 * the target under the pointer is entered, left or updated, and its answer, cut to the allowed
 * effects, picks the cursor. The ui functions offer stock answers for sources and targets.
 */
#include "platform/ui/DragDrop.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"

#include <map>

namespace {

constexpr const char* kTrackerClass = "OleDragTracker";

struct DragDropState {
    std::map<HWND, CComPtr<IDropTarget>> targets;
    bool dragging = false;
};

DragDropState& TheDragDropState() {
    static DragDropState state;
    return state;
}

// The registered window at the point: the window under it or its nearest registered ancestor.
HWND TargetWindowAt(POINT screen) {
    const auto& targets = TheDragDropState().targets;
    for (HWND hwnd = WindowFromPoint(screen); hwnd; hwnd = GetParent(hwnd))
        if (targets.count(hwnd))
            return hwnd;
    return nullptr;
}

// One drag, from DoDragDrop's start to its return.
class DragLoop {
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD okEffects)
        : m_data(data), m_source(source), m_okEffects(okEffects) {}

    HRESULT Run(DWORD* effect) {
        static bool registered = false;
        if (!registered) {
            ui::impl::RegisterControlClass(kTrackerClass, DefWindowProc, 0, IDC_ARROW);
            registered = true;
        }
        // A hidden window holds the mouse, so every move and release reaches this loop.
        m_tracker = CreateWindowEx(WS_EX_TOOLWINDOW, kTrackerClass, nullptr, WS_POPUP, 0, 0, 0,
                                   0, nullptr, nullptr, nullptr, nullptr);
        SetCapture(m_tracker);
        ui::KeyboardLoopScope keys; // Escape cancels, whatever the input method is composing
        POINT start;
        GetCursorPos(&start);
        // Steps once before any input, so a target already under the pointer hears DragEnter at
        // once and the source can end the drag straight away.
        Step(start, false);
        MSG msg;
        while (!m_done) {
            // Tested on every pass, since a handler run by DispatchMessage or a call into a target
            // may have moved the capture.
            if (GetCapture() != m_tracker) {
                Cancel(); // another window took the mouse
                break;
            }
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                // This loop has consumed the WM_QUIT, so it is posted again for the outer message
                // loop, which still has to end.
                if (msg.message == WM_QUIT)
                    PostQuitMessage(static_cast<int>(msg.wParam));
                Cancel(); // nothing more can come
                break;
            }
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                Step(msg.pt, false);
                continue;
            }
            // Keys step too: pressing or releasing Ctrl or Shift can change the effect while the
            // mouse rests.
            if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP) {
                POINT at;
                GetCursorPos(&at);
                Step(at, msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE);
                continue;
            }
            if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
                continue;
            DispatchMessage(&msg);
        }
        // After a cancel by lost capture the mouse belongs to another window and must stay there.
        if (GetCapture() == m_tracker)
            ReleaseCapture();
        DestroyWindow(m_tracker);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        *effect = m_dropped ? m_effect : DROPEFFECT_NONE;
        return m_dropped ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    }

private:
    void Step(POINT screen, bool escapePressed) {
        const DWORD keys = ui::DragKeyState();
        const HRESULT answer = m_source->QueryContinueDrag(escapePressed ? TRUE : FALSE, keys);
        if (answer == DRAGDROP_S_DROP) {
            Drop(screen, keys);
            return;
        }
        if (answer != S_OK) {
            Cancel();
            return;
        }
        const POINTL point{screen.x, screen.y};
        const HWND window = TargetWindowAt(screen);
        // The window is remembered even when its target refuses DragEnter, so a refusal is not
        // asked again at each move, only after the pointer has left that window.
        if (window != m_targetWindow) {
            Leave();
            m_targetWindow = window;
            if (window) {
                m_target = TheDragDropState().targets[window];
                m_effect = m_okEffects;
                if (FAILED(m_target->DragEnter(m_data, keys, point, &m_effect))) {
                    m_target = nullptr; // refused: as if no target were there
                    m_effect = DROPEFFECT_NONE;
                }
            }
        } else if (m_target) {
            // Refilled before each call: m_effect still holds the last answer, which would narrow
            // what the target may choose from.
            m_effect = m_okEffects;
            if (FAILED(m_target->DragOver(keys, point, &m_effect)))
                m_effect = DROPEFFECT_NONE;
        }
        if (!m_target)
            m_effect = DROPEFFECT_NONE;
        // With okEffects 3 (copy and move), an answer of 4 (link) becomes 0, none. The scroll bit
        // passes, so GiveFeedback can see it.
        m_effect &= m_okEffects | DROPEFFECT_SCROLL;
        if (m_source->GiveFeedback(m_effect) == DRAGDROP_S_USEDEFAULTCURSORS)
            SetCursor(LoadCursor(nullptr, DefaultCursor(m_effect)));
    }

    static LPCSTR DefaultCursor(DWORD effect) {
        // An answer with several bits shows the first match: move before copy before link. The
        // scroll bit alone shows IDC_NO.
        if (effect & DROPEFFECT_MOVE)
            return ui::IDC_DRAGMOVE;
        if (effect & DROPEFFECT_COPY)
            return ui::IDC_DRAGCOPY;
        if (effect & DROPEFFECT_LINK)
            return ui::IDC_DRAGLINK;
        return IDC_NO;
    }

    void Leave() {
        if (m_target)
            m_target->DragLeave();
        m_target = nullptr;
        m_targetWindow = nullptr;
    }

    // A drop where the target last answered none is no drop: the target hears DragLeave.
    void Drop(POINT screen, DWORD keys) {
        m_done = true;
        // m_target and m_effect come from the last Step that went on; the release point is not
        // looked up again.
        if (!m_target || (m_effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
            Leave();
            return;
        }
        // Cleared before the call, so a target hears either Drop or DragLeave, not both. If Drop
        // fails, m_dropped stays false and Run reports a cancel.
        CComPtr<IDropTarget> target = m_target;
        m_target = nullptr;
        m_effect = m_okEffects;
        if (FAILED(target->Drop(m_data, keys, POINTL{screen.x, screen.y}, &m_effect)))
            return;
        m_effect &= m_okEffects;
        m_dropped = true;
    }

    void Cancel() {
        m_done = true;
        Leave();
    }

    // Plain pointers: DoDragDrop holds the references for as long as the loop runs.
    IDataObject* m_data;
    IDropSource* m_source;
    DWORD m_okEffects;
    HWND m_tracker = nullptr;
    HWND m_targetWindow = nullptr;
    CComPtr<IDropTarget> m_target;
    DWORD m_effect = DROPEFFECT_NONE;
    bool m_done = false;
    bool m_dropped = false;
};

} // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
    if (!target)
        return E_INVALIDARG;
    if (!IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    // The lookup creates an empty slot for a new window, so the IsWindow test has to come first or
    // a bad handle would leave an entry behind.
    CComPtr<IDropTarget>& slot = TheDragDropState().targets[hwnd];
    if (slot)
        return DRAGDROP_E_ALREADYREGISTERED;
    slot = target;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    auto& targets = TheDragDropState().targets;
    auto it = targets.find(hwnd);
    if (it == targets.end())
        return DRAGDROP_E_NOTREGISTERED;
    // Moved out so that the reference is released on return, after the entry is gone; a target
    // destroyed by that release finds the map already settled.
    CComPtr<IDropTarget> target = std::move(it->second);
    targets.erase(it);
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
    if (!data || !source || !effect)
        return E_INVALIDARG;
    DragDropState& state = TheDragDropState();
    // Run dispatches messages, so a handler can get here during a drag; the nested call is turned
    // away.
    if (state.dragging)
        return E_UNEXPECTED;
    state.dragging = true;
    CComPtr<IDataObject> heldData = data;
    CComPtr<IDropSource> heldSource = source;
    DragLoop loop(data, source, okEffects);
    const HRESULT result = loop.Run(effect);
    state.dragging = false;
    return result;
}

namespace ui {

DROPEFFECT StandardDropEffect(DWORD keyState, DROPEFFECT allowed) {
    DROPEFFECT wanted = DROPEFFECT_MOVE;
    if ((keyState & MK_CONTROL) && (keyState & MK_SHIFT))
        wanted = DROPEFFECT_LINK;
    else if (keyState & MK_CONTROL)
        wanted = DROPEFFECT_COPY;
    // Ctrl with only move allowed: wanted is copy, which fails twice, then move is returned. Link
    // is not a fallback, so with only link allowed and no keys down the result is none.
    for (DROPEFFECT effect : {wanted, DROPEFFECT_COPY, DROPEFFECT_MOVE})
        if (allowed & effect)
            return effect;
    return DROPEFFECT_NONE;
}

HRESULT StandardContinueDrag(BOOL escapePressed, DWORD keyState) {
    // Tested before the release, so Escape cancels even when the left button is already up.
    if (escapePressed || (keyState & (MK_RBUTTON | MK_MBUTTON)))
        return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON))
        return DRAGDROP_S_DROP;
    return S_OK;
}

DWORD DragKeyState() {
    DWORD keys = 0;
    const std::pair<int, DWORD> flags[] = {
        {VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
        {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT},
    };
    // GetKeyState sets the high bit of its result while a key is down, which makes it negative.
    for (const auto& [key, flag] : flags)
        if (GetKeyState(key) < 0)
            keys |= flag;
    return keys;
}

} // namespace ui

namespace ui::impl {

// A window's registration goes with it; a drag under way keeps its own reference.
void DragDropForgetWindow(HWND hwnd) {
    RevokeDragDrop(hwnd);
}

} // namespace ui::impl
