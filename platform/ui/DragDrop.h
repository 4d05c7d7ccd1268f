// OLE drag and drop within the process. A window becomes a drop target with RegisterDragDrop;
// DoDragDrop runs the drag: it holds the mouse, asks the source whether to go on at each input
// (QueryContinueDrag), tells the targets under the pointer what happens (DragEnter, DragOver,
// DragLeave, Drop) and lets the source show the effect they answer (GiveFeedback). Targets
// choose the effect from the key state; StandardDropEffect is the usual rule.
#pragma once

#include "platform/ui/DataObject.h"
#include "platform/ui/Window.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// The key state drag and drop passes: the MK_ flags of mouse messages and this one for Alt.
constexpr DWORD MK_ALT = 0x20;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = hresult_detail::Code(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = hresult_detail::Code(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = hresult_detail::Code(0x80040102);

struct IDropSource : IUnknown {
    static constexpr IID iid = MakeGuid("00000121-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL ends the drag without a drop.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    // Shows the effect: the source sets its own cursor (S_OK), or answers
    // DRAGDROP_S_USEDEFAULTCURSORS for the standard ones.
    virtual HRESULT GiveFeedback(DWORD effect) = 0;
};
inline constexpr IID IID_IDropSource = IDropSource::iid;

// Points are in screen coordinates. *effect comes in as the effects the source allows and goes
// out as the one the target would carry out (DROPEFFECT_NONE: no drop here).
struct IDropTarget : IUnknown {
    static constexpr IID iid = MakeGuid("00000122-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                              DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
};
inline constexpr IID IID_IDropTarget = IDropTarget::iid;

// The window keeps a reference to the target until RevokeDragDrop or its destruction. A drag
// goes to the registered window under the pointer, or to its nearest registered ancestor.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);

// Runs the drag until the source drops or cancels, and returns DRAGDROP_S_DROP when a target
// took the drop (*effect: what it did, within okEffects) or DRAGDROP_S_CANCEL (*effect: none).
// Another drag under way, or missing arguments: E_UNEXPECTED, E_INVALIDARG.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

namespace ui {

// The usual choice of a target: Ctrl and Shift link, Ctrl copies, otherwise move - each only
// when the source allows it, falling back to copy, then move, then none.
DROPEFFECT StandardDropEffect(DWORD keyState, DROPEFFECT allowed);

// The usual answer of a source: goes on while the left button is down, drops on its release,
// cancels on Escape or when another button is pressed.
HRESULT StandardContinueDrag(BOOL escapePressed, DWORD keyState);

// The key state right now, as drag and drop passes it.
DWORD DragKeyState();

} // namespace ui
