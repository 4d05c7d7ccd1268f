// CAboutDlg: the About box, with links to the maker's two mail addresses and web page.
#pragma once

#include "platform/kit/HyperLink.h"
#include "platform/mfc/Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

    BOOL OnInitDialog() override;

    CHyperLink m_mailLink;
    CHyperLink m_mailLink2;
    CHyperLink m_homeLink;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// The maker's addresses that the About box and the help menu open.
extern const char* const kMakerMail;
extern const char* const kMakerMail2;
extern const char* const kMakerHomePage;
