// The banner of a generated table's view: while the table (or the tower) no longer matches what
// it was made from, a line of the view's template says how, and the button beside it offers the
// update; both are hidden while there is nothing to say or the view's page shows no figures.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Wnd.h"

inline void ShowStaleBanner(CWnd& view, unsigned textId, unsigned buttonId, const CString& text,
                            bool pageShowsFigures = true) {
    const int show = pageShowsFigures && !text.IsEmpty() ? SW_SHOW : SW_HIDE;
    if (CWnd* line = view.GetDlgItem(int(textId))) {
        line->SetWindowText(text);
        line->ShowWindow(show);
    }
    if (CWnd* button = view.GetDlgItem(int(buttonId)))
        button->ShowWindow(show);
}
