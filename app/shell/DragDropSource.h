// CDragDropSource: the source side of every drag of the program. It ends the drag as usual (a
// release drops, Escape or another button cancels) and shows the program's own copy and move
// cursors.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/ui/DragDrop.h"

// The program's drag cursors.
constexpr unsigned IDC_DRAG_MOVE = 282;
constexpr unsigned IDC_DRAG_COPY = 283;

namespace ui {
struct ModuleResources;
}

// Adds the two drag cursors to the program's resources.
void AddDragDropResources(ui::ModuleResources& resources);

class CDragDropSource : public CUnknownImpl<IDropSource> {
public:
    CDragDropSource() = default;

    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    // The first feedback comes before the pointer has moved: the cursor stays as it is. Then
    // none shows the "no" cursor, copy and move the program's cursors, anything else the
    // standard ones.
    HRESULT GiveFeedback(DWORD effect) override;

private:
    bool m_bDragStarted = false;
};
