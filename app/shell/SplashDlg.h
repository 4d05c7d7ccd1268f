// CSplashDlg: the splash picture, shown modeless while start-up reads the system data and modal
// by the "欢迎辞" command; a click anywhere in it closes it.
#pragma once

#include "platform/mfc/Dialog.h"

class CSplashDlg : public CDialog {
public:
    explicit CSplashDlg(CWnd* parent = nullptr);
    ~CSplashDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT flags, CPoint point);

private:
    bool m_bModal = false;
    HBITMAP m_hPicture = nullptr; // the picture control shows it but does not own it
};
