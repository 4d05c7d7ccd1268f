/*
 * Adds character and paragraph formatting, RTF loading and a right-click menu to a rich edit
 * control. The menu is prepared from the selection's present state, tracked, and its result is
 * carried out directly rather than sent as a command. Formatting goes through structures kept as
 * members, which serve both as the result of the last query and as the next request. Their dwMask
 * has two meanings: after a query it names the attributes that are the same over the whole
 * selection, and before a change it names the attributes to apply. A query must therefore come
 * directly before code that relies on it.
 */
#include "app/common/FormatRichEdit.h"

#include "app/common/CommonIds.h"

#include "platform/base/File.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"

#include <cstring>

namespace {

// Reads the requested bytes from the file the cookie names.
DWORD ReadFromFile(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* read) {
    // The cookie must be the address of a live CFile, as LoadRtf passes it.
    auto* file = reinterpret_cast<CFile*>(cookie);
    *read = static_cast<LONG>(file->Read(buffer, static_cast<UINT>(size)));
    // Zero tells the control to go on; the stream ends when a call reports no bytes read.
    return 0;
}

// Covers the list mark together with both indents, so that turning a list off also clears the
// indents.
constexpr DWORD kNumberingMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSET; // 0x25
// Covers the mark and its numbering details but no indents, so an existing offset is kept.
constexpr DWORD kNumberingStyleMask =
    PFM_NUMBERING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB | PFM_NUMBERINGSTART; // 0xE020

} // namespace

BEGIN_MESSAGE_MAP(CFormatRichEdit, CRichEditCtrl)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CFormatRichEdit::CFormatRichEdit() {
    // The control tells the structure versions apart by cbSize, so it must be set before any
    // message uses them.
    m_charFormat.cbSize = sizeof(CHARFORMAT);
    m_paraFormat.cbSize = sizeof(PARAFORMAT);
    m_paraFormat2.cbSize = sizeof(PARAFORMAT2);
}

long CFormatRichEdit::LoadRtf(CFile& file) {
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&file);
    stream.pfnCallback = ReadFromFile;
    return StreamIn(SF_RTF, stream);
}

// Returns the effects and leaves dwMask in m_charFormat, where callers check whether an effect is
// uniform over the selection.
DWORD CFormatRichEdit::ReadCharFormat() {
    m_charFormat.cbSize = sizeof(CHARFORMAT);
    GetSelectionCharFormat(m_charFormat);
    return m_charFormat.dwEffects;
}

// Expects a CFM_ constant whose CFE_ counterpart is the same bit, as with bold, italic and
// underline; that is why the mask can serve as the effect value. Attributes outside the mask stay
// untouched.
void CFormatRichEdit::SetEffect(DWORD mask, BOOL on) {
    m_charFormat.cbSize = sizeof(CHARFORMAT);
    m_charFormat.dwMask = mask;
    m_charFormat.dwEffects = on ? mask : 0;
    SetSelectionCharFormat(m_charFormat);
}

void CFormatRichEdit::ToggleBold() {
    // The query must run before dwMask is read on the next statement.
    const DWORD effects = ReadCharFormat();
    // Mixed bold over the selection becomes bold throughout.
    const BOOL uniform = (m_charFormat.dwMask & CFM_BOLD) != 0;
    SetEffect(CFM_BOLD, uniform ? !(effects & CFE_BOLD) : TRUE);
}

void CFormatRichEdit::ToggleItalic() {
    SetEffect(CFM_ITALIC, m_bItalicSwitch);
    m_bItalicSwitch = !m_bItalicSwitch;
}

void CFormatRichEdit::ToggleUnderline() {
    SetEffect(CFM_UNDERLINE, m_bUnderlineSwitch);
    m_bUnderlineSwitch = !m_bUnderlineSwitch;
}

BOOL CFormatRichEdit::IsBold() {
    // The left side of && is evaluated first, so the mask tested on the right is the fresh one.
    // Partly bold text counts as not bold.
    return (ReadCharFormat() & CFE_BOLD) != 0 && (m_charFormat.dwMask & CFM_BOLD);
}

BOOL CFormatRichEdit::IsItalic() {
    return (ReadCharFormat() & CFE_ITALIC) != 0 && (m_charFormat.dwMask & CFM_ITALIC);
}

BOOL CFormatRichEdit::IsUnderline() {
    return (ReadCharFormat() & CFE_UNDERLINE) != 0 && (m_charFormat.dwMask & CFM_UNDERLINE);
}

// Only the alignment bit is in the mask, so stale values in the other fields of m_paraFormat are
// ignored.
void CFormatRichEdit::Align(WORD alignment) {
    m_paraFormat.cbSize = sizeof(PARAFORMAT);
    m_paraFormat.dwMask = PFM_ALIGNMENT;
    m_paraFormat.wAlignment = alignment;
    SetParaFormat(m_paraFormat);
}

WORD CFormatRichEdit::ParagraphAlignment() {
    m_paraFormat.cbSize = sizeof(PARAFORMAT);
    GetParaFormat(m_paraFormat);
    // Paragraphs with different alignments give 0, which equals none of the PFA_ values, so the
    // menu then checks no alignment.
    return (m_paraFormat.dwMask & PFM_ALIGNMENT) ? m_paraFormat.wAlignment : 0;
}

BOOL CFormatRichEdit::IsBulleted() {
    m_paraFormat.cbSize = sizeof(PARAFORMAT);
    GetParaFormat(m_paraFormat);
    return (m_paraFormat.dwMask & PFM_NUMBERING) && m_paraFormat.wNumbering == PFN_BULLET;
}

// The same message serves both structure versions; cbSize asks for the longer one with the
// numbering fields.
void CFormatRichEdit::GetParaFormat2(PARAFORMAT2& format) {
    format.cbSize = sizeof(PARAFORMAT2);
    SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

void CFormatRichEdit::SetParaFormat2(PARAFORMAT2& format) {
    format.cbSize = sizeof(PARAFORMAT2);
    SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

// Turns the list marks of the kind off where the paragraphs have them, otherwise on; paragraphs
// without a hanging offset get `indent`, so that the marks stand clear of the text.
template <class Format>
static void ToggleListFormat(Format& format, WORD kind, LONG indent, DWORD keepOffsetMask) {
    // Needs a format that was just queried, because dwMask is read here as "uniform over the
    // selection" and then overwritten with what to set. Marks on only some of the paragraphs fail
    // the test, so the list is switched on for all of them.
    if ((format.dwMask & PFM_NUMBERING) && format.wNumbering == kind) {
        format.wNumbering = 0;
        format.dxOffset = 0;
        format.dxStartIndent = 0;
        format.dwMask = kNumberingMask;
        return;
    }
    format.wNumbering = kind;
    // Paragraphs with an offset of 360, for example, keep it, and only the fields in the caller's
    // mask are applied.
    if (format.dxOffset != 0) {
        format.dwMask = keepOffsetMask;
        return;
    }
    // From offset 0 a bullet gets offset 4 and the mask 0x25; the start indent is written back as
    // it was queried.
    format.dxOffset = indent;
    format.dwMask = kNumberingMask;
}

void CFormatRichEdit::ToggleBullet() {
    m_paraFormat.cbSize = sizeof(PARAFORMAT);
    GetParaFormat(m_paraFormat);
    ToggleListFormat(m_paraFormat, PFN_BULLET, 4, PFM_NUMBERING);
    SetParaFormat(m_paraFormat);
}

void CFormatRichEdit::ToggleNumbering() {
    GetParaFormat2(m_paraFormat2);
    // Numbers from 1, a quarter inch (360 twips) before the text.
    m_paraFormat2.wNumberingStart = 1;
    m_paraFormat2.wNumberingStyle = 1;
    m_paraFormat2.wNumberingTab = 360;
    ToggleListFormat(m_paraFormat2, PFN_ARABIC, m_nDefaultIndent, kNumberingStyleMask);
    SetParaFormat2(m_paraFormat2);
}

void CFormatRichEdit::ChooseTextColor() {
    // The selection's own colour is what Cancel puts back.
    ReadCharFormat();
    // While the automatic colour effect is set the control ignores crTextColor, so it has to be
    // cleared.
    m_charFormat.dwEffects &= ~CFE_AUTOCOLOR;
    CColorDialog dialog;
    if (dialog.DoModal() == IDOK)
        m_charFormat.crTextColor = dialog.GetColor();
    // Replaces the mask left by the query, so that nothing but the colour is applied.
    m_charFormat.dwMask = CFM_COLOR;
    SetSelectionCharFormat(m_charFormat);
}

void CFormatRichEdit::ChooseFont() {
    CHARFORMAT format; // zeroed
    // With no selection the dialog starts from the control's default format.
    if (GetSelectionType() != SEL_EMPTY)
        GetSelectionCharFormat(format);
    else
        GetDefaultCharFormat(format);

    LOGFONT font;
    // Twips to pixels at 96 dots per inch, 1440 / 96 = 15: a 12-point font is 240 twips and gives
    // 16.
    font.lfHeight = format.yHeight / 15;
    font.lfWeight = (format.dwEffects & CFE_BOLD) ? 700 : 400;
    font.lfItalic = (format.dwEffects & CFE_ITALIC) ? 1 : 0;
    font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    font.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
    font.lfCharSet = format.bCharSet;
    font.lfPitchAndFamily = format.bPitchAndFamily;
    std::memcpy(font.lfFaceName, format.szFaceName, sizeof font.lfFaceName);
    // Guarantees a terminated name even if the copied bytes fill the whole array.
    font.lfFaceName[sizeof font.lfFaceName - 1] = '\0';

    CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS);
    dialog.m_cf.rgbColors = format.crTextColor;
    // Cancel leaves the text as it was, since nothing has been applied yet.
    if (dialog.DoModal() != IDOK)
        return;
    LOGFONT chosen;
    dialog.GetCurrentFont(&chosen);
    CHARFORMAT result;
    // All these attributes are applied together, so a selection with mixed fonts becomes uniform.
    result.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_FACE |
                    CFM_SIZE | CFM_CHARSET;
    // The reverse of the conversion above: a weight of 700 or more becomes bold, while 600 does
    // not.
    result.dwEffects = (chosen.lfWeight >= 700 ? CFE_BOLD : 0) |
                       (chosen.lfItalic ? CFE_ITALIC : 0) |
                       (chosen.lfUnderline ? CFE_UNDERLINE : 0) |
                       (chosen.lfStrikeOut ? CFE_STRIKEOUT : 0);
    // GetSize reports 120 for 12 points, which gives 240 twips.
    result.yHeight = dialog.GetSize() * 2; // tenths of a point to twips
    result.crTextColor = dialog.GetColor();
    result.bCharSet = chosen.lfCharSet;
    result.bPitchAndFamily = chosen.lfPitchAndFamily;
    std::memcpy(result.szFaceName, chosen.lfFaceName, sizeof result.szFaceName);
    SetSelectionCharFormat(result);
}

// Sets the state from the present selection, so it has to run before the menu is shown. Items not
// named here, such as select all, font and colour, keep the state they have in the menu resource.
void CFormatRichEdit::PrepareMenu(CMenu& menu) {
    auto enable = [&menu](UINT id, bool on) {
        menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    auto check = [&menu](UINT id, bool on) {
        menu.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    const bool selection = GetSelectionType() != SEL_EMPTY;
    enable(ID_EDIT_UNDO, CanUndo());
    enable(ID_EDIT_CUT, selection);
    enable(ID_EDIT_COPY, selection);
    enable(ID_EDIT_CLEAR, selection);
    enable(ID_EDIT_PASTE, CanPaste());
    check(ID_RICHTEXT_BOLD, IsBold());
    check(ID_RICHTEXT_ITALIC, IsItalic());
    check(ID_RICHTEXT_UNDERLINE, IsUnderline());
    const WORD alignment = ParagraphAlignment();
    check(ID_RICHTEXT_LEFT, alignment == PFA_LEFT);
    check(ID_RICHTEXT_CENTER, alignment == PFA_CENTER);
    check(ID_RICHTEXT_RIGHT, alignment == PFA_RIGHT);
    check(ID_RICHTEXT_BULLET, IsBulleted());
}

void CFormatRichEdit::OnRButtonDown(UINT, CPoint point) {
    // Takes the focus first, so that the commands and the caret belong to this control.
    SetFocus();
    CMenu menu;
    if (!menu.LoadMenu(IDR_RICHTEXT_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    PrepareMenu(*popup);
    // The mouse position is in client coordinates, but the menu is placed in screen coordinates.
    ClientToScreen(&point);
    CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : this;
    // TPM_RETURNCMD makes the call return the chosen id, and TPM_NONOTIFY keeps the owner from
    // being notified. The result is 0 when the menu is dismissed.
    const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, point.x, point.y, owner));
    if (chosen != 0)
        ExecuteMenuCommand(chosen, *popup);
}

// Ids without a case are treated as macro variables, so a new menu command needs its own case or
// its label is inserted as text. The menu must still exist here, because the label is read from
// it.
void CFormatRichEdit::ExecuteMenuCommand(UINT id, CMenu& menu) {
    switch (id) {
    case ID_EDIT_UNDO:
        if (CanUndo())
            Undo();
        return;
    case ID_EDIT_COPY:
        Copy();
        return;
    case ID_EDIT_CUT:
        Cut();
        return;
    case ID_EDIT_CLEAR:
        Clear();
        return;
    case ID_EDIT_PASTE:
        if (CanPaste())
            Paste();
        return;
    case ID_EDIT_SELECT_ALL:
        SetSel(0, -1);
        return;
    case ID_RICHTEXT_FONT:
        ChooseFont();
        return;
    case ID_RICHTEXT_BOLD:
        ToggleBold();
        return;
    case ID_RICHTEXT_ITALIC:
        ToggleItalic();
        return;
    case ID_RICHTEXT_UNDERLINE:
        ToggleUnderline();
        return;
    case ID_RICHTEXT_COLOR:
        ChooseTextColor();
        return;
    case ID_RICHTEXT_LEFT:
        AlignLeft();
        return;
    case ID_RICHTEXT_CENTER:
        AlignCenter();
        return;
    case ID_RICHTEXT_RIGHT:
        AlignRight();
        return;
    case ID_RICHTEXT_BULLET:
        ToggleBullet();
        return;
    default:
        break;
    }
    // A macro variable: its name as a placeholder at the caret.
    CString name;
    // An id that is not in the menu, or has no text, inserts nothing.
    if (menu.GetMenuString(id, name, MF_BYCOMMAND) <= 0)
        return;
    CString placeholder;
    // An item labelled "Name" becomes "[#Name#]", with the label used exactly as the menu holds
    // it.
    placeholder.Format("[#%s#]", name.c_str());
    // Replaces any selected text; FALSE means that the insertion cannot be undone.
    ReplaceSel(placeholder, FALSE);
}
