/*
 * Translates between the window's side of a viewer and its COM side. A mouse message is decoded
 * into a MouseMessage, FireMouseEvent picks the event and the shift flags for it, and
 * CFVViewerEvents packs the arguments into VARIANTs for the connection point. The remaining
 * functions stand apart from that path: one answers which keys the viewer wants from a dialog, the
 * others move single numbers in and out of a property bag.
 */
#include "engine/viewers/ViewerControl.h"

#include "fvegn30/FVViewers.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

namespace fvegn {

namespace {

// Keeps the low 16 bits only: 40000 would arrive at the sinks as -25536.
CComVariant Short(int value) {
    return CComVariant(static_cast<SHORT>(value));
}

} // namespace

void CFVViewerEvents::Fire(DISPID event, std::initializer_list<VARIANT> arguments) {
    m_point.FireEvent(event, arguments);
}

// An object without IDispatch fires no event either.
void CFVViewerEvents::FireSender(DISPID event, IUnknown* sender) {
    CComPtr<IDispatch> dispatch;
    if (!sender || FAILED(sender->QueryInterface(&dispatch)) || !dispatch)
        return;
    // A plain VARIANT only borrows the pointer. The CComPtr holds the reference until FireEvent
    // has returned, so clearing the argument here would release it once too often.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = dispatch;
    m_point.FireEvent(event, {argument});
}

void CFVViewerEvents::Click() {
    Fire(DISPID_FVVIEWER_CLICK);
}
void CFVViewerEvents::DblClick() {
    Fire(DISPID_FVVIEWER_DBLCLICK);
}
void CFVViewerEvents::KeyDown(int shift, UINT key) {
    Fire(DISPID_FVVIEWER_KEYDOWN, {CComVariant(shift), Short(static_cast<int>(key))});
}
void CFVViewerEvents::KeyPress(UINT character) {
    // Only the low byte is sent: character 0x20AC reaches the sinks as 0xAC.
    Fire(DISPID_FVVIEWER_KEYPRESS, {CComVariant(static_cast<BYTE>(character))});
}
void CFVViewerEvents::KeyUp(int shift, UINT key) {
    Fire(DISPID_FVVIEWER_KEYUP, {CComVariant(shift), Short(static_cast<int>(key))});
}
void CFVViewerEvents::MouseDown(int button, int shift, int x, int y) {
    Fire(DISPID_FVVIEWER_MOUSEDOWN, {CComVariant(button), CComVariant(shift), Short(x), Short(y)});
}
void CFVViewerEvents::MouseUp(int button, int shift, int x, int y) {
    Fire(DISPID_FVVIEWER_MOUSEUP, {CComVariant(button), CComVariant(shift), Short(x), Short(y)});
}
void CFVViewerEvents::MouseMove(int shift, int x, int y) {
    Fire(DISPID_FVVIEWER_MOUSEMOVE, {CComVariant(shift), Short(x), Short(y)});
}

LRESULT ViewerDialogCode(LRESULT defaultCode, LPARAM lParam, bool keepsEscape) {
    const bool escape = !keepsEscape && ui::AsksForEscape(lParam);
    // Just the claim on all keys is dropped for Escape; the arrows and the default code's own
    // flags stay in the answer.
    return defaultCode | DLGC_WANTARROWS | (escape ? 0 : DLGC_WANTALLKEYS);
}

MouseMessage DecodeMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    MouseMessage mouse;
    switch (message) {
    case WM_LBUTTONDOWN:
        mouse = {MouseMessageKind::Down, fvmbLeft};
        break;
    case WM_RBUTTONDOWN:
        mouse = {MouseMessageKind::Down, fvmbRight};
        break;
    case WM_MBUTTONDOWN:
        mouse = {MouseMessageKind::Down, fvmbMiddle};
        break;
    case WM_LBUTTONUP:
        mouse = {MouseMessageKind::Up, fvmbLeft};
        break;
    case WM_RBUTTONUP:
        mouse = {MouseMessageKind::Up, fvmbRight};
        break;
    case WM_MBUTTONUP:
        mouse = {MouseMessageKind::Up, fvmbMiddle};
        break;
    case WM_LBUTTONDBLCLK:
        mouse = {MouseMessageKind::DoubleClick, fvmbLeft};
        break;
    case WM_RBUTTONDBLCLK:
        mouse = {MouseMessageKind::DoubleClick, fvmbRight};
        break;
    case WM_MBUTTONDBLCLK:
        mouse = {MouseMessageKind::DoubleClick, fvmbMiddle};
        break;
    case WM_MOUSEMOVE:
        mouse = {MouseMessageKind::Move, 0};
        break;
    default:
        // Kind None, which IsMouseMessage relies on to tell other messages apart.
        return mouse;
    }
    // Signed: under a capture the pointer may be left of or above the window.
    mouse.x = static_cast<short>(LOWORD(lParam));
    // A high word of 0xFFFB gives -5, five pixels above the client area; without the cast it would
    // be 65531.
    mouse.y = static_cast<short>(HIWORD(lParam));
    mouse.keys = wParam;
    return mouse;
}

void FireMouseEvent(CFVViewerEvents& events, const MouseMessage& mouse, POINT point,
                    bool moveAddsDouble) {
    const int shift = FVReuse::GetMouseShiftState(mouse.keys);
    switch (mouse.kind) {
    case MouseMessageKind::Down:
        events.MouseDown(mouse.button, shift, point.x, point.y);
        break;
    case MouseMessageKind::DoubleClick:
        // Windows sends the second press of a double click as this message in place of a
        // button-down, so sinks see down, up, down with fvssDouble, up. The DblClick event is not
        // fired here.
        events.MouseDown(mouse.button, shift | fvssDouble, point.x, point.y);
        break;
    case MouseMessageKind::Up:
        events.MouseUp(mouse.button, shift, point.x, point.y);
        break;
    case MouseMessageKind::Move:
        events.MouseMove(moveAddsDouble ? shift | fvssDouble : shift, point.x, point.y);
        break;
    case MouseMessageKind::None:
        break;
    }
}

namespace {

// The type set beforehand tells the bag which type is wanted. It is checked again after the read,
// since the member pointer picks one field of the VARIANT's union and would misread another type;
// on a failure or a mismatch the value stays as it was.
template <class T>
void ReadBag(IPropertyBag* bag, const char* name, VARTYPE type, T& value, T VARIANT::*member) {
    CComVariant read;
    read.vt = type;
    if (SUCCEEDED(bag->Read(name, &read, nullptr)) && read.vt == type)
        value = read.*member;
}

} // namespace

void ReadBagValue(IPropertyBag* bag, const char* name, SHORT& value) {
    ReadBag(bag, name, VT_I2, value, &VARIANT::iVal);
}

void ReadBagValue(IPropertyBag* bag, const char* name, LONG& value) {
    ReadBag(bag, name, VT_I4, value, &VARIANT::lVal);
}

void WriteBagValue(IPropertyBag* bag, const char* name, LONG value) {
    // An int makes this a VT_I4, the type the LONG overload of ReadBagValue asks for.
    CComVariant written(static_cast<int>(value));
    bag->Write(name, &written);
}

} // namespace fvegn
