#include "app/views/GridDrops.h"

#include "app/common/ClipboardHelper.h"

void RunRowBlockDrag(RowBlockDrag& drag, const RowBlockDrag& block, const char* format,
                     CObject& carrier) {
    drag = block;
    DROPEFFECT effect = DROPEFFECT_NONE;
    CClipboardHelper::CopyObject(FALSE, format, &carrier, &effect);
    drag = RowBlockDrag();
}
