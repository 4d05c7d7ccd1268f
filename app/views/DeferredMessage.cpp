#include "app/views/DeferredMessage.h"

#include "platform/mfc/Wnd.h"

void CDeferredMessage::Post(CWnd& owner, const CString& text) {
    m_strText = text;
    owner.PostMessage(kShow);
}

void CDeferredMessage::Show(CWnd& owner) {
    if (m_strText.IsEmpty())
        return;
    const CString text = m_strText;
    m_strText.Empty();
    owner.MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
