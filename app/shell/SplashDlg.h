// CSplashDlg: the splash picture, shown modeless while start-up reads the system data and modal
// by the "欢迎辞" command; a click anywhere in it closes it. Its status line welcomes the user,
// and says that the system data is being read while start-up reads it.
#pragma once

#include "platform/mfc/Dialog.h"

inline constexpr const char* kSplashWelcome = "欢迎使用！单击此处关闭。";
inline constexpr const char* kSplashReading = "正在读取系统数据……";

class CSplashDlg : public CDialog {
public:
    explicit CSplashDlg(CWnd* parent = nullptr);
    ~CSplashDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    // The status line, painted at once (start-up handles no messages meanwhile).
    void SetStatus(const char* text);

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT flags, CPoint point);

private:
    bool m_bModal = false;
    HBITMAP m_hPicture = nullptr; // the picture control shows it but does not own it
};
