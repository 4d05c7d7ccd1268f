// The load-picture dialog (101) and the load-RTF dialog (228), opened by the Inspector's picture
// and RTF rows: each shows the current content, loads another from a file or clears it, and
// hands the result back on OK. Files above kContentFileLimit are refused with a message;
// pictures go through the drawing layer's checked decoders and RTF through the rich-text
// reader.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"

#include <cstdint>

struct IPicture;

namespace fvdes {

constexpr uint64_t kContentFileLimit = 32u << 20;

// The caller's picture is replaced only for OK; modified says whether it changed.
bool RunLoadPictureDialog(CComPtr<IPicture>& picture, bool& modified);
// The text (RTF when it begins with '{', else plain) comes back as RTF for OK.
bool RunLoadRtfDialog(CString& text, bool& modified);

// Controls of the two dialogs.
enum : int {
    IDC_PICTURE_LOAD = 1003,
    IDC_PICTURE_CLEAR = 1004,
    IDC_PICTURE_FRAME = 1005,
    IDC_RTF_EDIT = 1010,
    IDC_RTF_LOAD = 1011,
    IDC_RTF_CLEAR = 1012,
};

} // namespace fvdes
