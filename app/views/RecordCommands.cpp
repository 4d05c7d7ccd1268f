/*
 * Turns record command ids into the row operations of a list and shows the grids' context menu.
 * RunRecordCommand applies the same rule as IsRecordCommandEnabled before it dispatches, and
 * TrackGridContextMenu has PrepareGridContextMenu dress the popup before it is shown.
 */
#include "app/views/RecordCommands.h"

#include "app/common/ViewHost.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"

bool CRecordCommandTarget::IsRecordCommandEnabled(unsigned id) const {
    // Focus and count are asked for afresh at each call. With no focus (-1) and 3 rows, next
    // applies since -1 < 2, but previous and delete do not.
    return IsRowCommandEnabled(id, RecordFocusRow(), RecordCount());
}

void CRecordCommandTarget::RunRecordCommand(unsigned id) {
    // Tested again here, so moving up from row 0 never reaches MoveRowUp, whoever sent the
    // command.
    if (!IsRecordCommandEnabled(id))
        return;
    switch (id) {
    case ID_REC_FIRST:
        GoFirstRow();
        break;
    case ID_REC_PREV:
        GoPrevRow();
        break;
    case ID_REC_NEXT:
        GoNextRow();
        break;
    case ID_REC_LAST:
        GoLastRow();
        break;
    case ID_REC_MOVEUP:
        MoveRowUp();
        break;
    case ID_REC_MOVEDOWN:
        MoveRowDown();
        break;
    case ID_REC_INSERT_BEFORE:
        InsertRowBefore();
        break;
    case ID_REC_INSERT_AFTER:
        InsertRowAfter();
        break;
    case ID_REC_APPEND:
        AppendRow();
        break;
    case ID_REC_COPY:
        CopyRow();
        break;
    case ID_REC_CLEAR:
        DeleteAllRows();
        break;
    case ID_REC_DELETE:
        DeleteRow();
        break;
    }
}

void TrackGridContextMenu(CWnd& owner, int rowCount) {
    // The menu's commands act on the rows as stored: the edit under way ends first.
    if (!EndHostEditUnderWay(&owner))
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_GRID_RCLICK))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    PrepareGridContextMenu(*popup, rowCount);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, &owner);
}

void PrepareGridContextMenu(CMenu& popup, int rowCount) {
    popup.SetPicturesFromToolBar(IDR_RECORD_TOOLBAR);
    // Only the clear command is greyed here; the other items keep their state.
    if (rowCount == 0)
        popup.EnableMenuItem(ID_REC_CLEAR, MF_BYCOMMAND | MF_GRAYED);
}
