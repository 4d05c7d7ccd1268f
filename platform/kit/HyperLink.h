// The hyperlink: a static text drawn as a link (underlined when asked, in the link colour) that
// opens its target (a web address, a "mailto:" link or a file) with the user's preferred program
// when clicked. Bound to a dialog's static text (DDX_Control, SubclassDlgItem) or created.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"

class CHyperLink : public CStatic {
    DECLARE_DYNAMIC(CHyperLink)
public:
    // The target; without one the link's text is opened.
    void SetURL(LPCSTR url) { m_strURL = url ? url : ""; }
    const CString& GetURL() const { return m_strURL; }
    void SetUnderline(BOOL underline = TRUE);
    BOOL GetUnderline() const { return m_bUnderline; }
    BOOL IsVisited() const { return m_bVisited; }

    // Opens the target, as a click does; FALSE when it could not be opened.
    BOOL GotoURL();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CString m_strURL;
    BOOL m_bUnderline = FALSE;
    BOOL m_bVisited = FALSE;
    CFont m_underlinedFont;
};
