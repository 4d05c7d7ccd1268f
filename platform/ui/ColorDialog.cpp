// The colour dialog: 48 basic colours, 16 custom ones the caller keeps, and the red, green and
// blue of the colour chosen.
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/CommonDialog.h"

#include <array>
#include <memory>

namespace {

// Shows a colour dialog and writes the choice back to the caller's CHOOSECOLOR. ChooseColor copies
// the caller's colours into a ColorState that the dialog callback shares; ColorProc then changes
// that state on swatch clicks, typed values and the add button, and DrawSwatch paints from it. The
// edits and the current colour are kept in step in both directions, with a flag to stop one update
// from setting off the other. The code here writes to the caller's record only on OK, so custom
// colours added before a cancel are not copied back.
constexpr std::array<COLORREF, 48> kBasic{
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

struct ColorState {
    // The caller's record, not owned; it must outlive the dialog, because OK writes through it.
    CHOOSECOLOR* choose = nullptr;
    COLORREF current = 0;
    std::array<COLORREF, 16> custom{};
    // Custom slot, 0 to 15, that the add button fills next; clicking a custom swatch moves it
    // there.
    int nextCustom = 0;
    bool writingEdits = false;
};

void ShowColor(HWND dialog, ColorState& state) {
    // Writing an edit raises EN_CHANGE, which would read all three edits back into state.current
    // halfway through. Going from (255, 0, 0) to (0, 128, 255), the first write would make the
    // colour (0, 0, 0) and the 128 and 255 would be lost.
    state.writingEdits = true;
    SetDlgItemInt(dialog, IDC_COLOR_RED, GetRValue(state.current), FALSE);
    SetDlgItemInt(dialog, IDC_COLOR_GREEN, GetGValue(state.current), FALSE);
    SetDlgItemInt(dialog, IDC_COLOR_BLUE, GetBValue(state.current), FALSE);
    state.writingEdits = false;
    InvalidateRect(GetDlgItem(dialog, IDC_COLOR_CURRENT), nullptr, TRUE);
}

// The colour of the edits, each 0 to 255; false while one holds no such number.
bool ReadEdits(HWND dialog, COLORREF* color) {
    UINT parts[3];
    const int ids[3] = {IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE};
    // The result is written only after all three parts pass, so a caller may hand in its live
    // colour and keep it on failure.
    for (int i = 0; i < 3; ++i) {
        BOOL valid = FALSE;
        parts[i] = GetDlgItemInt(dialog, ids[i], &valid, FALSE);
        if (!valid || parts[i] > 255)
            return false;
    }
    *color = RGB(parts[0], parts[1], parts[2]);
    return true;
}

// Swatch ids run consecutively, so the offset from the first id is the array index:
// IDC_COLOR_BASIC + 8 gives RGB(255, 0, 0). Any id outside both ranges gets the current colour.
COLORREF SwatchColor(const ColorState& state, int id) {
    if (id >= IDC_COLOR_BASIC && id < IDC_COLOR_BASIC + 48)
        return kBasic[static_cast<size_t>(id - IDC_COLOR_BASIC)];
    if (id >= IDC_COLOR_CUSTOM && id < IDC_COLOR_CUSTOM + 16)
        return state.custom[static_cast<size_t>(id - IDC_COLOR_CUSTOM)];
    return state.current;
}

void DrawSwatch(const ColorState& state, const DRAWITEMSTRUCT* item) {
    RECT rect = item->rcItem;
    const COLORREF color = SwatchColor(state, static_cast<int>(item->CtlID));
    // BF_ADJUST shrinks rect to the inside of the edge, so the fill below does not paint over it.
    DrawEdge(item->hDC, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(item->hDC, &rect, brush);
    DeleteObject(brush);
    if (item->itemState & ODS_FOCUS) {
        // Starts again from rcItem because rect has been shrunk by now.
        RECT focus = item->rcItem;
        DrawFocusRect(item->hDC, &focus);
    }
}

INT_PTR ColorProc(ColorState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        ShowColor(dialog, state);
        return TRUE;
    case WM_DRAWITEM:
        DrawSwatch(state, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if ((id >= IDC_COLOR_BASIC && id < IDC_COLOR_BASIC + 48) ||
            (id >= IDC_COLOR_CUSTOM && id < IDC_COLOR_CUSTOM + 16)) {
            if (HIWORD(wParam) == BN_CLICKED) {
                state.current = SwatchColor(state, id);
                // Basic ids reach this test too, so the single bound relies on custom ids being
                // numbered above the basic ones.
                if (id >= IDC_COLOR_CUSTOM)
                    state.nextCustom = id - IDC_COLOR_CUSTOM;
                ShowColor(dialog, state);
            }
            return TRUE;
        }
        switch (id) {
        case IDC_COLOR_RED:
        case IDC_COLOR_GREEN:
        case IDC_COLOR_BLUE:
            // The flag is tested before ReadEdits, which overwrites state.current when it
            // succeeds. While an edit is empty or above 255, the last valid colour stays.
            if (HIWORD(wParam) == EN_CHANGE && !state.writingEdits &&
                ReadEdits(dialog, &state.current))
                InvalidateRect(GetDlgItem(dialog, IDC_COLOR_CURRENT), nullptr, TRUE);
            return TRUE;
        case IDC_COLOR_ADD:
            state.custom[static_cast<size_t>(state.nextCustom)] = state.current;
            InvalidateRect(GetDlgItem(dialog, IDC_COLOR_CUSTOM + state.nextCustom), nullptr, TRUE);
            // After slot 15 the next addition goes to slot 0 and replaces what is there.
            state.nextCustom = (state.nextCustom + 1) % 16;
            return TRUE;
        case IDOK: {
            COLORREF typed = 0;
            // Reads the edits again instead of taking state.current, which may still hold an
            // earlier valid colour while an edit is invalid. On failure the dialog stays open.
            if (!ReadEdits(dialog, &typed)) {
                MessageBox(dialog, "红、绿、蓝必须是 0 到 255 之间的整数。", "颜色",
                           MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            state.choose->rgbResult = typed;
            if (state.choose->lpCustColors)
                std::copy(state.custom.begin(), state.custom.end(), state.choose->lpCustColors);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

} // namespace

BOOL ChooseColor(CHOOSECOLOR* choose) {
    // The size is checked before any other field is read; a larger structure is accepted.
    if (!choose || choose->lStructSize < sizeof(CHOOSECOLOR)) {
        ui::impl::SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    auto state = std::make_shared<ColorState>();
    state->choose = choose;
    // The mask keeps the three colour bytes and clears the top one; without CC_RGBINIT the dialog
    // starts at black.
    state->current = (choose->Flags & CC_RGBINIT) ? choose->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
    // A caller's array must hold 16 colours, as all are read here and written back on OK.
    if (choose->lpCustColors)
        std::copy_n(choose->lpCustColors, 16, state->custom.begin());
    else
        state->custom.fill(RGB(255, 255, 255));
    ui::impl::CommonDialogCall call;
    call.kind = ui::CommonDialogKind::Color;
    call.instance = reinterpret_cast<HINSTANCE>(choose->hInstance);
    call.callerTemplate = (choose->Flags & CC_ENABLETEMPLATE) ? choose->lpTemplateName : nullptr;
    call.ownTemplate = "COLORDLG";
    call.owner = choose->hwndOwner;
    call.hook = (choose->Flags & CC_ENABLEHOOK) ? choose->lpfnHook : nullptr;
    call.record = reinterpret_cast<LPARAM>(choose);
    // The callback captures the shared pointer by value, so the state lives as long as the
    // callback does.
    call.proc = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return ColorProc(*state, dialog, message, wParam, lParam);
    };
    return ui::impl::RunCommonDialog(std::move(call)) ? TRUE : FALSE;
}
