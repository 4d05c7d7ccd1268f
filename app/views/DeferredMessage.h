// A message for the user that waits until the notification being handled is over. A message box
// opened inside a grid's notification would run its loop while the grid is still ending its
// edit; posted to the owner, it opens once the grid is done.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/Messages.h"

class CWnd;

class CDeferredMessage {
public:
    // Posted to the owner, whose handler calls Show.
    static constexpr UINT kShow = WM_APP + 32;

    void Post(CWnd& owner, const CString& text);
    // Adds the text, after a blank line, to the one waiting to be shown, or posts it; nothing
    // for an empty text.
    void Append(CWnd& owner, const CString& text);
    // A text posted and not shown yet.
    bool IsPending() const { return !m_strText.IsEmpty(); }
    // The text posted last, in a message box with the exclamation icon; nothing when it was
    // shown already.
    void Show(CWnd& owner);

private:
    CString m_strText;
    HWND m_hFrontWhenPosted = nullptr; // the estimate window in front when it was posted
};
