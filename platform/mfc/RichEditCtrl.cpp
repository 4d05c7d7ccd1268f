/*
 * Turns calls on the rich-edit object into the control's window messages; text, selection and
 * formats stay in the control, so there is no copy here to keep in step. The window classes must
 * be registered before the window is made, which Create sees to itself. RTF moves through stream
 * callbacks: GetRtf and SetRtf put a string cookie on the stack, and the control calls WriteString
 * or ReadString with its address while it handles the message.
 */
#include "platform/mfc/RichEditCtrl.h"

#include <string>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL AfxInitRichEdit2() {
    rich::RegisterRichEditClasses();
    return TRUE;
}

BOOL AfxInitRichEdit() {
    return AfxInitRichEdit2();
}

namespace {

// The state the callbacks share with their caller. Reading advances position through the text;
// writing appends to the text and leaves position alone.
struct StringCookie {
    std::string text;
    size_t position = 0;
};

// Hands the control the next piece. With 10 bytes of text, position 8 and a size of 4, count is 2;
// the call after that yields 0, which the control takes as the end of the stream.
DWORD ReadString(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
    auto* source = reinterpret_cast<StringCookie*>(cookie);
    const size_t count = std::min<size_t>(static_cast<size_t>(std::max<LONG>(size, 0)),
                                          source->text.size() - source->position);
    std::copy_n(source->text.data() + source->position, count, buffer);
    source->position += count;
    *done = static_cast<LONG>(count);
    return 0;
}

DWORD WriteString(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
    auto* target = reinterpret_cast<StringCookie*>(cookie);
    target->text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::max<LONG>(size, 0)));
    *done = size;
    return 0;
}

} // namespace

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    AfxInitRichEdit2();
    return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}

long CRichEditCtrl::StreamIn(int format, EDITSTREAM& stream) {
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format),
                                         reinterpret_cast<LPARAM>(&stream)));
}

long CRichEditCtrl::StreamOut(int format, EDITSTREAM& stream) {
    return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format),
                                         reinterpret_cast<LPARAM>(&stream)));
}

CString CRichEditCtrl::GetRtf() const {
    StringCookie cookie;
    EDITSTREAM stream;
    // The cookie is a bare pointer to a local, which works because SendMessage returns only once
    // the streaming is over.
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    stream.pfnCallback = WriteString;
    SendMessage(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return CString(std::move(cookie.text));
}

void CRichEditCtrl::SetRtf(const CString& rtf) {
    StringCookie cookie;
    cookie.text = rtf.str();
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    stream.pfnCallback = ReadString;
    // Without SFF_SELECTION the stream replaces the whole content.
    SendMessage(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
    CHARRANGE range;
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}

void CRichEditCtrl::SetSel(long start, long end) {
    CHARRANGE range;
    range.cpMin = start;
    range.cpMax = end;
    SetSel(range);
}

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE range;
    GetSel(range);
    const long count = std::max<long>(0, range.cpMax - range.cpMin);
    // Four bytes for each selected character, the longest a UTF-8 character can be, and one for
    // the terminating null: 3 characters give 13 bytes. The reply then cuts the buffer to the
    // length copied.
    std::string buffer(static_cast<size_t>(count) * 4 + 1, '\0');
    const LRESULT length = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(std::max<LRESULT>(0, length)));
    return CString(std::move(buffer));
}

void CRichEditCtrl::ReplaceSel(LPCSTR text, BOOL canUndo) {
    // A null text is sent as an empty one, so it deletes the selection.
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text ? text : ""));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) const {
    // The control tells the versions of this structure apart by cbSize, so it is set here whatever
    // the caller left in it. The returned mask names the attributes that are the same throughout
    // the selection.
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const {
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& format) {
    format.cbSize = sizeof(CHARFORMAT);
    // With SCF_WORD an empty selection inside a word formats that whole word.
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD,
                                         reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& format) const {
    format.cbSize = sizeof(PARAFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
    format.cbSize = sizeof(PARAFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}
