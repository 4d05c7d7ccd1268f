// The small dialogs of the Inspector: the commit error dialog that shows why a value was refused,
// the text dialog of the static box's "Text" row and of the parameter's "Value". The memo,
// picture and rich-text rows open the designer's own dialogs (ExpressionDialogs.h,
// ContentDialogs.h). Each is modal to the active window
// (or the given owner) and centred on it.
#pragma once

#include "fvdes/model/PropertyItems.h"

#include "platform/ui/Window.h"

namespace fvdes {

// "提交属性值失败" with the refusal's text: IDOK (keep the typed value) or IDCANCEL (restore).
int RunCommitErrorDialog(const CString& message);

// The text edit dialog over the text: true and the new text for OK with the text changed.
bool RunTextEditDialog(const FVElementList& elements, CString& text);

enum FVValueDialogControl : int {
    IDC_COMMIT_ERROR_ICON = 201,
    IDC_COMMIT_ERROR_TITLE = 202,
    IDC_COMMIT_ERROR_TEXT = 203,
    IDC_TEXT_EDIT = 214,
};

} // namespace fvdes
