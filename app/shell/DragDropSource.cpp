/*
 * Registers the two drag cursors under the program's ids, then answers OLE during a drag, loading
 * those same ids for copy and move.
 */
#include "app/shell/DragDropSource.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Resources.h"

void AddDragDropResources(ui::ModuleResources& resources) {
    resources.cursors[WORD(IDC_DRAG_MOVE)] = ui::IDC_DRAGMOVE;
    resources.cursors[WORD(IDC_DRAG_COPY)] = ui::IDC_DRAGCOPY;
}

namespace {

// Null without an application object, which GiveFeedback turns into the standard cursors.
HCURSOR ProgramCursor(unsigned id) {
    CWinApp* app = AfxGetApp();
    return app ? LoadCursor(app->m_hInstance, MAKEINTRESOURCE(WORD(id))) : nullptr;
}

} // namespace

HRESULT CDragDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    return ui::StandardContinueDrag(escapePressed, keyState);
}

HRESULT CDragDropSource::GiveFeedback(DWORD effect) {
    // The flag is never reset, so only an object's first call skips the cursor.
    if (!m_bDragStarted) {
        m_bDragStarted = true;
        return S_OK;
    }
    HCURSOR cursor = nullptr;
    // The scroll bit would hide the effect: copy while scrolling, 0x80000001, becomes 1 and
    // matches copy.
    switch (effect & ~DROPEFFECT_SCROLL) {
    case DROPEFFECT_NONE:
        cursor = LoadCursor(nullptr, IDC_NO);
        break;
    case DROPEFFECT_COPY:
        cursor = ProgramCursor(IDC_DRAG_COPY);
        break;
    case DROPEFFECT_MOVE:
        cursor = ProgramCursor(IDC_DRAG_MOVE);
        break;
    default:
        break;
    }
    // Reached by a link, a combined effect or a failed load.
    if (!cursor)
        return DRAGDROP_S_USEDEFAULTCURSORS;
    SetCursor(cursor);
    return S_OK;
}
