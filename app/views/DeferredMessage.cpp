#include "app/views/DeferredMessage.h"

#include "app/grid/EditEnding.h"

#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Mdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

namespace {

// The estimate window in front; null when there is none.
HWND FrontEstimate() {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* front = main ? main->MDIGetActive() : nullptr;
    return front ? front->m_hWnd : nullptr;
}

// A message about an estimate that another estimate came in front of while it waited (a file
// handed over by a second start) names it, so that the user knows which estimate to go back to.
CString NamingTheEstimate(CWnd& owner, const CString& text, HWND frontWhenPosted) {
    CFrameWnd* frame = owner.GetParentFrame();
    const HWND front = FrontEstimate();
    if (!frame || front == frontWhenPosted || front == frame->m_hWnd)
        return text;
    CDocument* document = frame->GetActiveDocument();
    if (!document || document->GetTitle().IsEmpty())
        return text;
    return "预算“" + document->GetTitle() + "”：\n" + text;
}

} // namespace

void CDeferredMessage::Post(CWnd& owner, const CString& text) {
    // Typing stored for an automatic copy is told nothing: the copy says what it left out.
    if (IsStoringTypingForCopy())
        return;
    m_strText = text;
    m_hFrontWhenPosted = FrontEstimate();
    owner.PostMessage(kShow);
}

void CDeferredMessage::Append(CWnd& owner, const CString& text) {
    if (text.IsEmpty() || IsStoringTypingForCopy())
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
    owner.MessageBox(NamingTheEstimate(owner, text, m_hFrontWhenPosted), nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (focus && ::IsWindow(focus) && ::IsWindowVisible(focus))
        ::SetFocus(focus);
}
