/*
 * Routes the edit and format commands to the rich edit control of the notes page and reports that
 * control's state back to the menus and toolbar. Creation adds both pages, the initial update
 * fills the information page, and destruction writes the notes to the document. The handlers that
 * use the control directly first test its window handle and leave it alone while there is none.
 */
#include "app/views/FirstPropertyView.h"

#include "app/common/CommonIds.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/rich/RichEdit.h"
#include "platform/ui/Clipboard.h"

IMPLEMENT_DYNCREATE(FirstPropertyView, CPropertyView)

BEGIN_MESSAGE_MAP(FirstPropertyView, CPropertyView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_PASTE, &FirstPropertyView::OnEditCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_COPY, ID_EDIT_PASTE, &FirstPropertyView::OnUpdateEdit)
ON_COMMAND(ID_PARA_BULLET, &FirstPropertyView::OnBullet)
// The notes toolbar sends these to the notes page itself; reaching the view they do nothing.
// The number between bold and italic is the frame's cost calculation, which the view leaves to
// the frame.
ON_COMMAND_RANGE(ID_CHAR_BOLD, ID_CHAR_BOLD, &FirstPropertyView::OnFormatCommand)
ON_COMMAND_RANGE(ID_CHAR_ITALIC, ID_PARA_RIGHT, &FirstPropertyView::OnFormatCommand)
ON_COMMAND_RANGE(ID_NOTES_IMPORT_RTF, ID_NOTES_EXPORT_RTF, &FirstPropertyView::OnFormatCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_CHAR_BOLD, ID_CHAR_BOLD, &FirstPropertyView::OnUpdateFormat)
ON_UPDATE_COMMAND_UI_RANGE(ID_CHAR_ITALIC, ID_PARA_BULLET, &FirstPropertyView::OnUpdateFormat)
ON_UPDATE_COMMAND_UI(IDC_FONTNAME, &FirstPropertyView::OnUpdateFormat)
END_MESSAGE_MAP()

int FirstPropertyView::OnCreate(LPCREATESTRUCT create) {
    if (CPropertyView::OnCreate(create) == -1)
        return -1;
    // Returning -1 makes the creation of the window fail, so the view does not stay open with only
    // one of its pages.
    if (!AddPage(&m_infoPage) || !AddPage(&m_notesPage))
        return -1;
    return 0;
}

void FirstPropertyView::OnInitialUpdate() {
    CPropertyView::OnInitialUpdate();
    m_infoPage.Refresh();
}

void FirstPropertyView::OnDestroy() {
    // WM_DESTROY reaches a parent before its child windows are destroyed, so the notes can still
    // be read here.
    m_notesPage.SaveNotesToDocument();
    CPropertyView::OnDestroy();
}

void FirstPropertyView::OnEditCommand(UINT id) {
    CFormatRichEdit& notes = m_notesPage.m_notes;
    if (!notes.m_hWnd)
        return;
    // An id of the mapped range that is none of these three does nothing.
    if (id == ID_EDIT_CUT)
        notes.Cut();
    else if (id == ID_EDIT_COPY)
        notes.Copy();
    else if (id == ID_EDIT_PASTE)
        notes.Paste();
}

void FirstPropertyView::OnUpdateEdit(CCmdUI* cmdUI) {
    const CFormatRichEdit& notes = m_notesPage.m_notes;
    if (!notes.m_hWnd)
        return cmdUI->Enable(FALSE);
    // The selection type is a set of flags: text selected together with an object gives SEL_TEXT
    // and SEL_OBJECT, so the bit is tested instead of the whole value.
    const bool text = (notes.GetSelectionType() & SEL_TEXT) != 0;
    switch (cmdUI->m_nID) {
    case ID_EDIT_CUT:
        return cmdUI->Enable(text);
    case ID_EDIT_COPY:
        if (text)
            return cmdUI->Enable(TRUE);
        // A selection of objects alone keeps the state it had.
        if (notes.GetSelectionType() == SEL_EMPTY)
            cmdUI->Enable(FALSE);
        return;
    case ID_EDIT_PASTE:
        // Paste depends on the control accepting plain text; a clipboard that holds only a picture
        // leaves it disabled.
        return cmdUI->Enable(notes.CanPaste(CF_TEXT));
    default:
        return;
    }
}

void FirstPropertyView::OnUpdateFormat(CCmdUI* cmdUI) {
    CRichNotesPage& page = m_notesPage;
    if (!page.m_notes.m_hWnd)
        return;
    // The character and paragraph buttons only get their check mark here.
    switch (cmdUI->m_nID) {
    case ID_CHAR_BOLD:
        return cmdUI->SetCheck(page.CharEffectState(CFE_BOLD));
    case ID_CHAR_ITALIC:
        return cmdUI->SetCheck(page.CharEffectState(CFE_ITALIC));
    case ID_CHAR_UNDERLINE:
        return cmdUI->SetCheck(page.CharEffectState(CFE_UNDERLINE));
    case ID_CHAR_STRIKEOUT:
        return cmdUI->SetCheck(page.CharEffectState(CFE_STRIKEOUT));
    case ID_PARA_LEFT:
        return cmdUI->SetCheck(page.AlignmentState(PFA_LEFT));
    case ID_PARA_CENTER:
        return cmdUI->SetCheck(page.AlignmentState(PFA_CENTER));
    case ID_PARA_RIGHT:
        return cmdUI->SetCheck(page.AlignmentState(PFA_RIGHT));
    case ID_PARA_BULLET:
        return cmdUI->SetCheck(page.BulletState());
    default:
        // The font combos follow the selection through the toolbar's own update.
        return cmdUI->Enable(TRUE);
    }
}

void FirstPropertyView::OnBullet() {
    m_notesPage.ToggleBullets();
}
