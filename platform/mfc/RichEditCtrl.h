// CRichEditCtrl: the rich-edit control ("RichEdit20A", platform/rich) as a framework object.
// AfxInitRichEdit2 registers the control's classes; programs call it in their start-up before a
// dialog holding one is made.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/rich/RichEdit.h"

BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit();

// Holds no data of its own: apart from Create, the methods send messages to the window, so it must
// exist before they are called. The inline ones pass the control's answer straight on.
class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Streams (SF_RTF or SF_TEXT, SFF_SELECTION to replace the selection only); returns the
    // characters read or written.
    long StreamIn(int format, EDITSTREAM& stream);
    long StreamOut(int format, EDITSTREAM& stream);
    // The whole text as RTF, and back.
    CString GetRtf() const;
    void SetRtf(const CString& rtf);

    // Returns the previous mask, so a caller can silence notifications for a while and then put it
    // back. The control sends its optional notifications, such as EN_CHANGE, only for the bits set
    // here.
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& start, long& end) const;
    // Positions count characters from 0, with the end exclusive; 0 and -1 select everything.
    void SetSel(long start, long end);
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    CString GetSelText() const;
    WORD GetSelectionType() const { return static_cast<WORD>(SendMessage(EM_SELECTIONTYPE)); }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& format);
    DWORD GetDefaultCharFormat(CHARFORMAT& format) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& format);
    BOOL SetWordCharFormat(CHARFORMAT& format);
    DWORD GetParaFormat(PARAFORMAT& format) const;
    BOOL SetParaFormat(PARAFORMAT& format);
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    // Format 0 asks whether the clipboard holds anything the control can take.
    BOOL CanPaste(UINT format = 0) const { return static_cast<BOOL>(SendMessage(EM_CANPASTE, format)); }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    // The limit goes in the second message parameter, unlike EM_LIMITTEXT, which has it in the
    // first.
    void LimitText(long chars = 0) { SendMessage(EM_EXLIMITTEXT, 0, chars); }
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    // With systemColor set the control uses the system's window background and ignores color. The
    // result is the previous background colour.
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color) { return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, systemColor, static_cast<LPARAM>(color))); }
    void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }
};
