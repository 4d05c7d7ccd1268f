/*
 * Fills the dialog controls of two property pages from a viewer's properties and writes them back
 * through the viewer's COM interface. In both classes Init loads the combo boxes and then reads
 * from FirstObject, ApplyTo stores the fields into the object it is given, and IsChange tells
 * which control notifications count as an edit. The three methods share no member state: the
 * dialog's controls hold the values in between, found by the ids below. Combo boxes carry the enum
 * value as item data, so neither the wording nor the position of an entry matters to the stored
 * property.
 */
#include "engine/viewers/ViewerPropertyPages.h"

#include "engine/output/EngineResources.h"

#include "reuse/EnumTable.h"
#include "reuse/WindowHelpers.h"

#include "platform/base/CrtFormat.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fvegn {

namespace {

// The value is attached at the index CB_ADDSTRING returns, because a sorted combo box may insert
// the text somewhere other than the end.
void AddComboItem(HWND dialog, int id, const char* text, LPARAM data) {
    const LRESULT index =
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessage(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

// Searches by item data, not by text. Entries must already have been added; when none matches, the
// selection stays as it was, and of duplicates the first wins.
void SelectComboData(HWND dialog, int id, LPARAM data) {
    const LRESULT count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

// With nothing selected CB_GETCURSEL gives CB_ERR, which is -1, so any negative index yields the
// fallback instead of being used to look up item data.
LPARAM SelectedComboData(HWND dialog, int id, LPARAM fallback) {
    const LRESULT selected = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    return selected < 0
               ? fallback
               : SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// A gap edit takes digits, signs, the decimal point and the editing keys only.
void AcceptNumbersOnly(HWND edit) {
    // Fetched before subclassing, since afterwards the window would report the new procedure. The
    // lambda keeps its own copy and hands on every message it does not swallow.
    const WindowProc previous = ui::GetWindowProc(edit);
    ui::SubclassWindow(edit, [previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CHAR) {
            // 8, 9 and 13 are the backspace, tab and return characters. Each character is judged
            // alone, not the text it makes, so "1-2" can be typed; ApplyTo then reads the leading
            // number, 1.
            const bool taken = (wParam >= '0' && wParam <= '9') || wParam == '+' || wParam == '-' ||
                               wParam == '.' || wParam == 8 || wParam == 9 || wParam == 13;
            if (!taken)
                return LRESULT{0};
        }
        return CallWindowProc(previous, hwnd, message, wParam, lParam);
    });
}

// Control ids of the print page. Init, ApplyTo and IsChange all rely on them, so a new field needs
// an entry in each of the three.
constexpr int kViewMode = 210;
constexpr int kColPages = 211;
constexpr int kGenerateStyle = 212;
constexpr int kRowPages = 213;
constexpr int kZoomPercent = 214;
constexpr int kShowToolbar = 215;
constexpr int kShowRuler = 216;

constexpr int kShowHeader = 207;
constexpr int kShowFooter = 208;
constexpr int kBorderStyle = 209;
// Init and ApplyTo pair this array by index with their own gap arrays, so the order here decides
// which property an edit belongs to.
constexpr int kGaps[4] = {218, 219, 220, 221}; // left, right, top, bottom

} // namespace

// ---- The print viewer's page ----

CFVPrintViewerProps::CFVPrintViewerProps()
    : CPropertyPageDialog(
          EngineInstance(), IDD_FV_PRINTVIEWER_PROPS,
          {IDS_FV_PRINTPROPS_TITLE, IDS_FV_PRINTPROPS_HELPFILE, IDS_FV_PRINTPROPS_DOC}) {}

// The combo boxes are filled before the viewer is read, because SelectComboData can only pick an
// entry that exists. If the first object is no print viewer, the lists are still filled but no
// values are loaded.
void CFVPrintViewerProps::Init(HWND dialog) {
    AddComboItem(dialog, kViewMode, "SinglePage", fvpvmSinglePage);
    AddComboItem(dialog, kViewMode, "MultiPage", fvpvmMultiPage);
    for (const FVReuse::CFVEnumItem& item :
         FVReuse::GetEnumTable(FVReuse::FVEnumKind::PrintGenerateStyle).Items())
        AddComboItem(dialog, kGenerateStyle, item.name.c_str(), item.value);
    CComQIPtr<IFVPrintViewer> viewer(FirstObject());
    if (viewer) {
        SHORT value = 0;
        viewer->get_ColPages(&value);
        // The cast widens the sign and TRUE asks for signed text: a SHORT of -1 becomes 0xFFFFFFFF
        // and is shown as "-1".
        SetDlgItemInt(dialog, kColPages, static_cast<UINT>(value), TRUE);
        viewer->get_RowPages(&value);
        SetDlgItemInt(dialog, kRowPages, static_cast<UINT>(value), TRUE);
        viewer->get_ZoomPercent(&value);
        SetDlgItemInt(dialog, kZoomPercent, static_cast<UINT>(value), TRUE);
        BOOL flag = FALSE;
        viewer->get_ShowToolbar(&flag);
        CheckDlgButton(dialog, kShowToolbar, flag ? BST_CHECKED : BST_UNCHECKED);
        viewer->get_ShowRuler(&flag);
        CheckDlgButton(dialog, kShowRuler, flag ? BST_CHECKED : BST_UNCHECKED);
        FVPrintViewMode mode = fvpvmSinglePage;
        viewer->get_ViewMode(&mode);
        SelectComboData(dialog, kViewMode, mode);
        FVPrintGenerateStyle style = fvpgsAll;
        viewer->get_GenerateStyle(&style);
        SelectComboData(dialog, kGenerateStyle, style);
    }
    FVReuse::SetComboDropHeight(GetDlgItem(dialog, kViewMode), 12);
    FVReuse::SetComboDropHeight(GetDlgItem(dialog, kGenerateStyle), 12);
}

// An object that does not offer IFVPrintViewer is passed over without any change.
void CFVPrintViewerProps::ApplyTo(HWND dialog, IUnknown* object) {
    CComQIPtr<IFVPrintViewer> viewer(object);
    if (!viewer)
        return;
    auto number = [dialog](int id) {
        // TRUE lets a minus sign through, and the inner cast turns the returned UINT back into a
        // signed number. No success flag is requested, so an empty field reads as 0.
        return static_cast<SHORT>(static_cast<int>(GetDlgItemInt(dialog, id, nullptr, TRUE)));
    };
    viewer->put_ColPages(number(kColPages));
    viewer->put_RowPages(number(kRowPages));
    viewer->put_ZoomPercent(number(kZoomPercent));
    viewer->put_ShowToolbar(Checked(dialog, kShowToolbar));
    viewer->put_ShowRuler(Checked(dialog, kShowRuler));
    viewer->put_ViewMode(
        static_cast<FVPrintViewMode>(SelectedComboData(dialog, kViewMode, fvpvmSinglePage)));
    viewer->put_GenerateStyle(
        static_cast<FVPrintGenerateStyle>(SelectedComboData(dialog, kGenerateStyle, fvpgsAll)));
}

// Notification codes overlap between control classes (CBN_SELCHANGE and BN_PAINT are both 1), so
// each id is compared with the code of its own kind of control. Other notifications, such as a
// combo box dropping down, are no edit.
bool CFVPrintViewerProps::IsChange(int id, WORD code) const {
    switch (id) {
    case kViewMode:
    case kGenerateStyle:
        return code == CBN_SELCHANGE;
    case kColPages:
    case kRowPages:
    case kZoomPercent:
        return code == EN_CHANGE;
    case kShowToolbar:
    case kShowRuler:
        return code == BN_CLICKED;
    default:
        return false;
    }
}

// ---- The display viewer's page ----

CFVDisplayViewerProps::CFVDisplayViewerProps()
    : CPropertyPageDialog(
          EngineInstance(), IDD_FV_DISPLAYVIEWER_PROPS,
          {IDS_FV_DISPLAYPROPS_TITLE, IDS_FV_DISPLAYPROPS_HELPFILE, IDS_FV_DISPLAYPROPS_DOC}) {}

void CFVDisplayViewerProps::Init(HWND dialog) {
    for (int id : kGaps)
        AcceptNumbersOnly(GetDlgItem(dialog, id));
    AddComboItem(dialog, kBorderStyle, "Fixed3D", fvvbsFixed3D);
    AddComboItem(dialog, kBorderStyle, "FixedSingle", fvvbsFixedSingle);
    AddComboItem(dialog, kBorderStyle, "None", fvvbsNone);
    CComQIPtr<IFVDisplayViewer> viewer(FirstObject());
    if (viewer) {
        BOOL flag = FALSE;
        viewer->get_ShowHeader(&flag);
        CheckDlgButton(dialog, kShowHeader, flag ? BST_CHECKED : BST_UNCHECKED);
        viewer->get_ShowFooter(&flag);
        CheckDlgButton(dialog, kShowFooter, flag ? BST_CHECKED : BST_UNCHECKED);
        FVViewerBorderStyle style = fvvbsFixed3D;
        viewer->get_BorderStyle(&style);
        SelectComboData(dialog, kBorderStyle, style);
        // Same order as kGaps: left, right, top, bottom.
        SHORT gaps[4] = {0, 0, 0, 0};
        viewer->get_LeftGap(&gaps[0]);
        viewer->get_RightGap(&gaps[1]);
        viewer->get_TopGap(&gaps[2]);
        viewer->get_BottomGap(&gaps[3]);
        for (int i = 0; i < 4; ++i)
            SetDlgItemText(dialog, kGaps[i],
                           crt::Format("%.0f", static_cast<double>(gaps[i])).c_str());
    }
    FVReuse::SetComboDropHeight(GetDlgItem(dialog, kBorderStyle), 12);
}

void CFVDisplayViewerProps::ApplyTo(HWND dialog, IUnknown* object) {
    CComQIPtr<IFVDisplayViewer> viewer(object);
    if (!viewer)
        return;
    viewer->put_ShowHeader(Checked(dialog, kShowHeader));
    viewer->put_ShowFooter(Checked(dialog, kShowFooter));
    viewer->put_BorderStyle(
        static_cast<FVViewerBorderStyle>(SelectedComboData(dialog, kBorderStyle, fvvbsFixed3D)));
    // Each gap read as the C library reads a number, truncated toward zero, within 16 bits.
    SHORT gaps[4];
    for (int i = 0; i < 4; ++i) {
        // "12.9" gives 12, "-3.7" gives -3, and an empty edit gives 0.
        const double gap =
            std::trunc(crt::atof(ui::GetWindowText(GetDlgItem(dialog, kGaps[i])).c_str()));
        // Clamping must come before the cast, because converting a double outside the range of
        // SHORT is undefined. "40000" is stored as 32767.
        gaps[i] = static_cast<SHORT>(std::clamp(gap, -32768.0, 32767.0));
    }
    viewer->put_LeftGap(gaps[0]);
    viewer->put_RightGap(gaps[1]);
    viewer->put_TopGap(gaps[2]);
    viewer->put_BottomGap(gaps[3]);
}

bool CFVDisplayViewerProps::IsChange(int id, WORD code) const {
    switch (id) {
    case kShowHeader:
    case kShowFooter:
        return code == BN_CLICKED;
    case kBorderStyle:
        return code == CBN_SELCHANGE;
    // These four are the ids in kGaps, written out; they must change together with that array, or
    // edits to a gap go unnoticed here.
    case 218:
    case 219:
    case 220:
    case 221:
        return code == EN_CHANGE;
    default:
        return false;
    }
}

} // namespace fvegn
