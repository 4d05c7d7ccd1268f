/*
 * Wraps the common file, colour, font, print and page setup dialogs. Each constructor fills the
 * structure its system call takes, DoModal sets the owner window and runs the call, and the
 * getters read the choice back from that structure or its buffers. DoModal returns IDCANCEL
 * whenever the call returns FALSE, so a failure looks the same as a cancel. The structures hold
 * pointers into their own dialog object or to data of the caller, which must outlive the call.
 */
#include "platform/mfc/CommonDialogs.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/GlobalMemory.h"

#include <cstring>

namespace {

// The parent may be a child control; its top-level window is taken, as a modal dialog disables its
// owner and the whole window has to be blocked. Without a usable parent the main window owns the
// dialog, or none does.
HWND OwnerOf(CWnd* parent) {
    if (parent && parent->m_hWnd)
        return ::GetAncestor(parent->m_hWnd, GA_ROOT);
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

// A DEVNAMES text by its offset.
CString DevNamesText(HGLOBAL names, WORD DEVNAMES::*offset) {
    if (!names)
        return CString();
    const auto* record = static_cast<const DEVNAMES*>(GlobalLock(names));
    if (!record)
        return CString();
    const size_t size = GlobalSize(names);
    CString text;
    const size_t at = record->*offset;
    if (at < size)
        text = CString(reinterpret_cast<const char*>(record) + at);
    GlobalUnlock(names);
    return text;
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName,
                         DWORD flags, LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_pParent(parent) {
    m_ofn.Flags = flags;
    m_ofn.lpstrFile = m_file;
    m_ofn.nMaxFile = sizeof(m_file);
    m_ofn.lpstrFileTitle = m_fileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_fileTitle);
    if (defaultExtension) {
        m_defaultExtension = defaultExtension;
        m_ofn.lpstrDefExt = m_defaultExtension.c_str();
    }
    if (fileName)
        std::strncpy(m_file, fileName, sizeof(m_file) - 1);
    if (filter) {
        m_filter = filter;
        // The dialog wants pairs separated by NULs with two NULs at the end. "Text|*.txt" becomes
        // Text, NUL, *.txt, and the NUL appended here plus the string's own terminator close the
        // list.
        for (char& ch : m_filter)
            if (ch == '|')
                ch = '\0';
        m_filter.push_back('\0');
        m_ofn.lpstrFilter = m_filter.c_str();
    }
}

void CFileDialog::SetTitle(LPCSTR title) {
    m_title = title ? title : "";
    m_ofn.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = OwnerOf(m_pParent);
    const BOOL ok = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return m_file;
}

CString CFileDialog::GetFileName() const {
    return GetFileNamePart(m_file);
}

CString CFileDialog::GetFileExt() const {
    const CString extension = GetExtensionPart(m_file);
    return extension.IsEmpty() ? extension : extension.Mid(1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.b.txt" gives "a.b". With its only dot in front, ".profile"
    // stays whole, since dot is 0.
    return dot > 0 ? name.Left(dot) : name;
}

// Shared by all colour dialogs, so custom colours the user mixes in one are offered again in the
// next while the program runs.
COLORREF CColorDialog::s_customColors[16] = {};

CColorDialog::CColorDialog(COLORREF color, DWORD flags, CWnd* parent) : m_pParent(parent) {
    m_cc.rgbResult = color;
    m_cc.Flags = flags | CC_RGBINIT;
    m_cc.lpCustColors = s_customColors;
}

INT_PTR CColorDialog::DoModal() {
    m_cc.hwndOwner = OwnerOf(m_pParent);
    return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

CFontDialog::CFontDialog(const LOGFONT* font, DWORD flags, CDC* printer, CWnd* parent)
    : m_pParent(parent) {
    if (font) {
        m_lf = *font;
        // Without this flag the dialog ignores the contents of m_lf as its initial choice, so it
        // is set only when a font was given.
        flags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf.Flags = flags;
    m_cf.lpLogFont = &m_lf;
    m_cf.hDC = printer ? printer->m_hDC : nullptr;
}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = OwnerOf(m_pParent);
    m_cf.lpLogFont = &m_lf;
    return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : m_pParent(parent) {
    // With PD_RETURNDC the call leaves a device context in m_pd.hDC that this object owns: the
    // destructor and the next DoModal or GetDefaults delete it. Code that keeps the handle longer
    // must clear the field.
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
    m_pd.hwndOwner = OwnerOf(m_pParent);
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    const DWORD flags = m_pd.Flags;
    // PD_RETURNDEFAULT fetches the default printer without showing a dialog. The caller's flags
    // are put back afterwards, so a later DoModal still shows the dialog first asked for.
    m_pd.Flags = (flags & ~PD_PRINTSETUP) | PD_RETURNDEFAULT | PD_RETURNDC;
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    const BOOL ok = PrintDlg(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

// Makes a new context that the caller must delete, separate from m_pd.hDC. It needs the device
// name from an earlier DoModal or GetDefaults and returns null without one.
HDC CPrintDialog::CreatePrinterDC() {
    const CString device = GetDeviceName();
    if (device.IsEmpty())
        return nullptr;
    const DEVMODE* mode = m_pd.hDevMode ? static_cast<const DEVMODE*>(GlobalLock(m_pd.hDevMode))
                                        : nullptr;
    HDC dc = ::CreateDC(nullptr, device, nullptr, mode);
    if (m_pd.hDevMode)
        GlobalUnlock(m_pd.hDevMode);
    return dc;
}

int CPrintDialog::GetCopies() const {
    // With this flag the copy count is kept in the DEVMODE, not in nCopies; a block that cannot be
    // locked counts as one copy.
    if ((m_pd.Flags & PD_USEDEVMODECOPIES) && m_pd.hDevMode) {
        const auto* mode = static_cast<const DEVMODE*>(GlobalLock(m_pd.hDevMode));
        const int copies = mode ? mode->dmCopies : 1;
        GlobalUnlock(m_pd.hDevMode);
        return copies;
    }
    return m_pd.nCopies;
}

CString CPrintDialog::GetDeviceName() const {
    return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
}

CString CPrintDialog::GetPortName() const {
    return DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset);
}

CString CPrintDialog::GetDriverName() const {
    return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset);
}

CPageSetupDialog::CPageSetupDialog(DWORD flags, CWnd* parent) : m_pParent(parent) {
    m_psd.Flags = flags;
}

INT_PTR CPageSetupDialog::DoModal() {
    m_psd.hwndOwner = OwnerOf(m_pParent);
    return PageSetupDlg(&m_psd) ? IDOK : IDCANCEL;
}

// Either pointer may be null when the caller wants only the other rectangle.
void CPageSetupDialog::GetMargins(RECT* margins, RECT* minMargins) const {
    if (margins)
        *margins = m_psd.rtMargin;
    if (minMargins)
        *minMargins = m_psd.rtMinMargin;
}
