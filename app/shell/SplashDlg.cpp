#include "app/shell/SplashDlg.h"

#include "app/shell/ShellIds.h"

#include "platform/ui/Controls/Static.h"
#include "platform/ui/Resources.h"

CSplashDlg::CSplashDlg(CWnd* parent) : CDialog(IDD_SPLASH, parent) {}

CSplashDlg::~CSplashDlg() {
    if (m_hWnd)
        DestroyWindow();
    if (m_hPicture)
        ::DeleteObject(m_hPicture);
}

BEGIN_MESSAGE_MAP(CSplashDlg, CDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

INT_PTR CSplashDlg::DoModal() {
    m_bModal = true;
    const INT_PTR result = CDialog::DoModal();
    m_bModal = false;
    return result;
}

// Centred over the parent, or the screen without one.
BOOL CSplashDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_hPicture)
        m_hPicture = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SPLASH));
    if (m_hPicture)
        SendDlgItemMessage(IDC_SPLASH_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_hPicture));
    CenterWindow();
    return TRUE;
}

void CSplashDlg::SetStatus(const char* text) {
    if (!m_hWnd)
        return;
    SetDlgItemText(int(IDC_SPLASH_STATUS), text);
    UpdateWindow();
}

void CSplashDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    // A modeless splash is destroyed by start-up; ending it only hides it meanwhile.
    if (m_bModal)
        EndDialog(IDOK);
    else
        ShowWindow(SW_HIDE);
}
