#include "app/shell/SplashDlg.h"

#include "app/shell/ShellIds.h"

#include "platform/ui/Controls/Static.h"
#include "platform/ui/Resources.h"

CSplashDlg::CSplashDlg(CWnd* parent) : CDialog(IDD_SPLASH, parent) {}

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
    if (HBITMAP picture = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SPLASH)))
        SendDlgItemMessage(IDC_SPLASH_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(picture));
    CenterWindow();
    return TRUE;
}

void CSplashDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    // A modeless splash is destroyed by start-up; ending it only hides it meanwhile.
    if (m_bModal)
        EndDialog(IDOK);
    else
        ShowWindow(SW_HIDE);
}
