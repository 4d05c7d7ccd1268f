// The small dialogs of the Inspector: the commit error dialog that shows why a value was refused,
// the text dialogs of the static box's and the memo box's "Text" rows and of the parameter's
// "Value", and the dialogs of picture and rich-text rows. Each is modal to the active window
// (or the given owner) and centred on it.
#pragma once

#include "fvdes/model/PropertyItems.h"

#include "platform/ui/Window.h"

namespace fvdes {

// "提交属性值失败" with the refusal's text: IDOK (keep the typed value) or IDCANCEL (restore).
int RunCommitErrorDialog(const CString& message);

// The text edit dialog over the text: true and the new text for OK with the text changed.
bool RunTextEditDialog(const FVElementList& elements, CString& text);
// The same for the memo box's text.
bool RunMemoTextDialog(const FVElementList& elements, CString& text);

// A picture loaded from a file the user chooses: true and the picture for OK.
bool RunPictureDialog(HWND owner, CComPtr<IPicture>& picture);
// The rich text's source edited: true and the new text for OK with the text changed.
bool RunRtfDialog(HWND owner, CString& rtf);

enum FVValueDialogControl : int {
    IDC_COMMIT_ERROR_ICON = 201,
    IDC_COMMIT_ERROR_TITLE = 202,
    IDC_COMMIT_ERROR_TEXT = 203,
    IDC_TEXT_EDIT = 214,
};

} // namespace fvdes
