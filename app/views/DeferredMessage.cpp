#include "app/views/DeferredMessage.h"

#include "platform/mfc/Wnd.h"

void CDeferredMessage::Post(CWnd& owner, const CString& text) {
    m_strText = text;
    owner.PostMessage(kShow);
}

void CDeferredMessage::Append(CWnd& owner, const CString& text) {
    if (text.IsEmpty())
        return;
    if (!IsPending())
        return Post(owner, text);
    m_strText += "\n\n" + text;
}

void CDeferredMessage::Show(CWnd& owner) {
    if (m_strText.IsEmpty())
        return;
    const CString text = m_strText;
    m_strText.Empty();
    // The keyboard goes back where it was: to a text kept for the user to mend.
    const HWND focus = ::GetFocus();
    owner.MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (focus && ::IsWindow(focus) && ::IsWindowVisible(focus))
        ::SetFocus(focus);
}
