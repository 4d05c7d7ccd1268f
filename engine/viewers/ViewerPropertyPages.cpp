#include "engine/viewers/ViewerPropertyPages.h"

#include "engine/output/EngineResources.h"

#include "reuse/EnumTable.h"
#include "reuse/WindowHelpers.h"

#include "platform/base/CrtFormat.h"
#include "platform/com/TaskMem.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fvegn {

namespace {

LPOLESTR TaskText(const char* text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

LPOLESTR TaskString(UINT id) {
    char text[128] = {};
    LoadString(EngineInstance(), id, text, sizeof(text));
    return TaskText(text);
}

void AddComboItem(HWND dialog, int id, const char* text, LPARAM data) {
    const LRESULT index =
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessage(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

void SelectComboData(HWND dialog, int id, LPARAM data) {
    const LRESULT count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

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
    const WindowProc previous = ui::GetWindowProc(edit);
    ui::SubclassWindow(edit, [previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CHAR) {
            const bool taken = (wParam >= '0' && wParam <= '9') || wParam == '+' || wParam == '-' ||
                               wParam == '.' || wParam == 8 || wParam == 9 || wParam == 13;
            if (!taken)
                return LRESULT{0};
        }
        return CallWindowProc(previous, hwnd, message, wParam, lParam);
    });
}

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
constexpr int kGaps[4] = {218, 219, 220, 221}; // left, right, top, bottom

} // namespace

// ---- The protocol ----

CFVViewerPropertyPage::~CFVViewerPropertyPage() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
}

HRESULT CFVViewerPropertyPage::SetPageSite(IPropertyPageSite* site) {
    m_site = site;
    return S_OK;
}

HRESULT CFVViewerPropertyPage::Activate(HostWindowHandle parent, const RECT& rect, BOOL) {
    if (m_dialog)
        return E_UNEXPECTED;
    m_dialog = CreateDialogParam(
        EngineInstance(), MAKEINTRESOURCE(static_cast<WORD>(m_dialogId)), static_cast<HWND>(parent),
        [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            return OnMessage(dialog, message, wParam, lParam);
        },
        0);
    if (!m_dialog)
        return E_FAIL;
    // Keyboard navigation enters the page.
    SetWindowLong(m_dialog, GWL_EXSTYLE,
                  GetWindowLong(m_dialog, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    MoveWindow(m_dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    return S_OK;
}

HRESULT CFVViewerPropertyPage::Deactivate() {
    if (m_dialog && IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    m_dialog = nullptr;
    return S_OK;
}

HRESULT CFVViewerPropertyPage::GetPageInfo(PROPPAGEINFO* info) {
    if (!info)
        return E_POINTER;
    info->pszTitle = TaskString(m_strings.title);
    info->pszHelpFile = TaskString(m_strings.helpFile);
    info->pszDocString = TaskString(m_strings.docString);
    info->dwHelpContext = 0;
    if (const ui::DialogTemplate* source =
            ui::FindDialogResource(EngineInstance(), static_cast<int>(m_dialogId))) {
        const SIZE base = ui::DialogBaseUnits(source->fontFace, source->fontPoints);
        info->size = SIZE{source->cx * base.cx / 4, source->cy * base.cy / 8};
    }
    return S_OK;
}

HRESULT CFVViewerPropertyPage::SetObjects(ULONG count, IUnknown** objects) {
    if (count && !objects)
        return E_POINTER;
    m_objects.clear();
    for (ULONG i = 0; i < count; ++i)
        if (objects[i])
            m_objects.emplace_back(objects[i]);
    return S_OK;
}

HRESULT CFVViewerPropertyPage::Show(UINT command) {
    if (m_dialog)
        ShowWindow(m_dialog, static_cast<int>(command));
    return S_OK;
}

HRESULT CFVViewerPropertyPage::Move(const RECT& rect) {
    if (m_dialog)
        MoveWindow(m_dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
    return S_OK;
}

HRESULT CFVViewerPropertyPage::IsPageDirty() {
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT CFVViewerPropertyPage::Apply() {
    if (!m_dialog)
        return S_OK;
    for (const auto& object : m_objects)
        ApplyTo(m_dialog, object);
    SetDirty(false);
    return S_OK;
}

void CFVViewerPropertyPage::SetDirty(bool dirty) {
    m_dirty = dirty;
    if (m_site)
        m_site->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE
                                     : PROPPAGESTATUS_CLEAN);
}

INT_PTR CFVViewerPropertyPage::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        m_initialising = true;
        Init(dialog);
        m_initialising = false;
        SetDirty(false);
        return TRUE;
    case WM_COMMAND:
        if (!m_initialising && IsChange(LOWORD(wParam), HIWORD(wParam)))
            SetDirty(true);
        return FALSE;
    case WM_STYLECHANGING:
        if (wParam == static_cast<WPARAM>(GWL_EXSTYLE))
            reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- The print viewer's page ----

CFVPrintViewerProps::CFVPrintViewerProps()
    : CFVViewerPropertyPage(
          IDD_FV_PRINTVIEWER_PROPS,
          {IDS_FV_PRINTPROPS_TITLE, IDS_FV_PRINTPROPS_HELPFILE, IDS_FV_PRINTPROPS_DOC}) {}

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

void CFVPrintViewerProps::ApplyTo(HWND dialog, IUnknown* object) {
    CComQIPtr<IFVPrintViewer> viewer(object);
    if (!viewer)
        return;
    auto number = [dialog](int id) {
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
    : CFVViewerPropertyPage(
          IDD_FV_DISPLAYVIEWER_PROPS,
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
        const double gap =
            std::trunc(crt::atof(ui::GetWindowText(GetDlgItem(dialog, kGaps[i])).c_str()));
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
