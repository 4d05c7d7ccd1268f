/*
 * Runs the two modal dialogs that edit a picture or an RTF text held by the caller. Each works on
 * content of its own, a second picture pointer or the rich-edit control, so Cancel leaves the
 * caller's value as it was and OK writes it back with a modified flag. Loading goes the same way
 * in both: choose a file, check its size, then decode or stream it in. RTF passes through a pair
 * of stream callbacks whose cookie points at a string on the caller's stack.
 */
#include "fvdes/control/ContentDialogs.h"

#include "fvdes/control/DesignerDialogs.h"
#include "fvdes/control/SurfaceStrings.h"
#include "fvdes/model/InplaceEditors.h"

#include "reuse/Drawing.h"
#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "platform/base/File.h"
#include "platform/gdi/PictureObject.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/Rects.h"
#include "platform/rich/RichEdit.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fvdes {

namespace {

// The file chosen in the open-file dialog with the filter (tabs between its parts); empty when
// cancelled.
std::string ChooseContentFile(HWND owner, std::string filter) {
    // The dialog takes its filter as parts separated by NUL, closed by an empty part. The filters
    // built here end in a tab, so that tab becomes the end of the last pattern and the NUL pushed
    // after the loop closes the list.
    for (char& c : filter)
        if (c == '\t')
            c = '\0';
    filter.push_back('\0');
    char path[1024] = {};
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY |
                OFN_OVERWRITEPROMPT;
    if (!GetOpenFileName(&ofn))
        return std::string();
    return path;
}

// Files above the limit are refused with a message before anything is read.
bool ContentFileWithinLimit(const std::string& path) {
    // The error_code overload does not throw. A size that cannot be read counts as within the
    // limit, and the load that follows deals with the file. The limit is 32 << 20 = 33554432
    // bytes: a file of exactly that size passes, one byte more is refused.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kContentFileLimit) {
        RegisterSurfaceStrings();
        FVReuse::ShowMessageById(IDS_FVD_FILE_TOO_LARGE, FVReuse::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// Reads in binary mode, so line ends and raw bytes inside the RTF arrive unchanged. A file that
// does not open gives the same empty string as an empty file.
std::string ReadContentFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Registers the surface strings before the lookup, so a dialog can ask for a text without relying
// on an earlier registration.
CString ContentDialogString(UINT id) {
    RegisterSurfaceStrings();
    return FVReuse::LoadModuleString(id);
}

// The cookie of RtfStreamFromString: a borrowed string and how far it has been read. The string
// must outlive the stream call, and offset never passes its size.
struct RtfStreamSource {
    const std::string* bytes;
    size_t offset = 0;
};

// Hands out the next piece of the string on each call; a piece of 0 bytes tells the control that
// the text has ended. With 10000 bytes and a cb of 4096 the calls give 4096, 4096, 1808 and then
// 0. The return value 0 means no error, any other would stop the stream.
DWORD RtfStreamFromString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* source = reinterpret_cast<RtfStreamSource*>(cookie);
    const size_t left = source->bytes->size() - source->offset;
    // A negative cb is taken as 0, since the cast to size_t would otherwise turn it into a huge
    // count.
    const size_t count = std::min(left, static_cast<size_t>(std::max<LONG>(cb, 0)));
    std::copy_n(source->bytes->data() + source->offset, count, buffer);
    source->offset += count;
    *pcb = static_cast<LONG>(count);
    return 0;
}

// Appends each piece the control delivers. Reporting the whole cb as taken keeps the stream going
// until the control has no more.
DWORD RtfStreamToString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                  static_cast<size_t>(std::max<LONG>(cb, 0)));
    *pcb = cb;
    return 0;
}

// Streams the text into the control: RTF when it begins with '{', plain text otherwise.
void StreamIntoRichEdit(HWND edit, const std::string& text) {
    // The source and the stream live on this stack frame; that suffices because SendMessage
    // returns only after the callback has delivered everything.
    RtfStreamSource source{&text};
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = RtfStreamFromString;
    const WPARAM format = !text.empty() && text.front() == '{' ? SF_RTF : SF_TEXT;
    SendMessage(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

// Asks for RTF whatever was streamed in, so plain text comes back wrapped as RTF. SF_RTF without
// the selection flag takes the whole content.
std::string StreamOutOfRichEdit(HWND edit) {
    std::string out;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&out);
    stream.pfnCallback = RtfStreamToString;
    SendMessage(edit, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return out;
}

} // namespace

bool RunLoadPictureDialog(CComPtr<IPicture>& picture, bool& modified) {
    using namespace ui;
    const DialogTemplate dialogTemplate = DesignerDialogTemplate(
        250, 160, "载入图像",
        {
            LText("", IDC_PICTURE_FRAME, 7, 7, 180, 146),
            DefPushButton("确定", IDOK, 193, 7, 50, 14),
            PushButton("取消", IDCANCEL, 193, 25, 50, 14),
            PushButton("载入(&L)...", IDC_PICTURE_LOAD, 193, 50, 50, 14),
            PushButton("清除(&C)", IDC_PICTURE_CLEAR, 193, 68, 50, 14),
        });
    // The dialog edits this second pointer. The caller's picture and modified are written only
    // after OK, so a cancelled load or clear leaves no trace.
    CComPtr<IPicture> shown = picture;
    bool changed = false;
    const INT_PTR result = RunDesignerDialog(
        dialogTemplate, [&](HWND dialog, UINT message, WPARAM wParam) -> INT_PTR {
            switch (message) {
            case WM_INITDIALOG:
                return TRUE;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(dialog, &paint);
                RECT frame{};
                // GetWindowRect answers in screen coordinates while the paint DC uses the
                // dialog's, hence the mapping. The rectangle then shrinks by 2 on each side so the
                // picture stays inside the sunken edge.
                GetWindowRect(GetDlgItem(dialog, IDC_PICTURE_FRAME), &frame);
                MapWindowPoints(nullptr, dialog, &frame);
                DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
                InflateRect(&frame, -2, -2);
                // Centred, wholly in view, on white.
                FVReuse::DrawPicture(shown, 3, 4, dc, frame, 0xFFFFFF, 1, nullptr);
                EndPaint(dialog, &paint);
                return TRUE;
            }
            case WM_COMMAND:
                break;
            default:
                return FALSE;
            }
            switch (LOWORD(wParam)) {
            case IDC_PICTURE_CLEAR:
                // Clearing an empty frame is no change, so it does not set changed and OK will not
                // report a modification.
                if (shown) {
                    shown = nullptr;
                    changed = true;
                    InvalidateRect(dialog, nullptr, TRUE);
                }
                return TRUE;
            case IDC_PICTURE_LOAD: {
                const std::string filter =
                    std::string(ContentDialogString(IDS_FVD_ALL_PICTURES).c_str()) +
                    "(*.bmp,*.jpg,*.jpeg,*.gif,*.ico,*.emf,*.wmf)\t*.bmp;*.jpg;*.jpeg;*.gif;*.ico;"
                    "*.emf;*.wmf\t" +
                    ContentDialogString(IDS_FVD_BITMAP_FILES).c_str() +
                    "(*.bmp,*.jpg,*.jpeg,*.gif,*.ico)\t*.bmp;*.jpg;*.jpeg;*.gif;*.ico\t" +
                    ContentDialogString(IDS_FVD_METAFILES).c_str() + "(*.emf,*.wmf)\t*.emf;*.wmf\t";
                const std::string path = ChooseContentFile(dialog, filter);
                if (path.empty() || !ContentFileWithinLimit(path))
                    return TRUE;
                // A file that is no picture leaves none.
                shown = nullptr;
                IPicture* loaded = nullptr;
                // Attach takes over the reference that the loader returned, without adding
                // another.
                if (SUCCEEDED(FVReuse::LoadPictureFromFile(&loaded, path.c_str())))
                    shown.Attach(loaded);
                // Set even when the file could not be decoded: the old picture has been dropped by
                // then, and OK must hand back the empty one.
                changed = true;
                InvalidateRect(dialog, nullptr, TRUE);
                return TRUE;
            }
            // OK and Cancel arrive here and are left unhandled; this handler never ends the dialog
            // itself, and the code after the run looks only at the result.
            default:
                return FALSE;
            }
        });
    if (result != IDOK)
        return false;
    modified = changed;
    if (changed)
        picture = shown;
    return true;
}

bool RunLoadRtfDialog(CString& text, bool& modified) {
    // The template names the class RichEdit20A, which must be registered before the dialog creates
    // its controls.
    rich::RegisterRichEditClasses();
    using namespace ui;
    const DialogTemplate dialogTemplate = DesignerDialogTemplate(
        300, 180, "载入RTF",
        {
            Control("", IDC_RTF_EDIT, "RichEdit20A",
                    ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7,
                    230, 166),
            DefPushButton("确定", IDOK, 243, 7, 50, 14),
            PushButton("取消", IDCANCEL, 243, 25, 50, 14),
            PushButton("载入(&L)...", IDC_RTF_LOAD, 243, 50, 50, 14),
            PushButton("清除(&C)", IDC_RTF_CLEAR, 243, 68, 50, 14),
        });
    // The window while the dialog is up, null before WM_INITDIALOG and after WM_DESTROY. The
    // typing callback reads it by reference, so it is declared first and outlives the callback's
    // holder.
    HWND shown = nullptr;
    // Lets others read what has been typed without closing the dialog. It answers nothing when no
    // dialog is up or the text is unmodified, otherwise the current content as RTF.
    const FVRowDialogTyping typing([&shown]() -> std::optional<CString> {
        HWND edit = shown ? GetDlgItem(shown, IDC_RTF_EDIT) : nullptr;
        if (!edit || !SendMessage(edit, EM_GETMODIFY, 0, 0))
            return std::nullopt;
        return CString(StreamOutOfRichEdit(edit).c_str());
    });
    const INT_PTR result = RunDesignerDialog(
        dialogTemplate, [&](HWND dialog, UINT message, WPARAM wParam) -> INT_PTR {
            HWND edit = GetDlgItem(dialog, IDC_RTF_EDIT);
            if (message == WM_INITDIALOG) {
                StreamIntoRichEdit(edit, std::string(text.c_str()));
                // Streaming in the start content is no edit by the user, so the flag is cleared;
                // from here on it tells whether the text was typed in, loaded or cleared. The
                // dialog is published only afterwards.
                SendMessage(edit, EM_SETMODIFY, FALSE, 0);
                shown = dialog;
                return TRUE;
            }
            if (message == WM_DESTROY)
                shown = nullptr;
            if (message != WM_COMMAND)
                return FALSE;
            switch (LOWORD(wParam)) {
            case IDC_RTF_CLEAR:
                // Selects from 0 to the end (-1), so WM_CLEAR deletes the whole text. The modify
                // flag is then set explicitly, which makes a clear count as a change even on an
                // empty text.
                SendMessage(edit, EM_SETSEL, 0, -1);
                SendMessage(edit, WM_CLEAR, 0, 0);
                SendMessage(edit, EM_SETMODIFY, TRUE, 0);
                return TRUE;
            case IDC_RTF_LOAD: {
                const std::string filter = std::string(ContentDialogString(IDS_FVD_RTF_FILES).c_str()) +
                                           "(*.rtf)\t*.rtf\t" +
                                           ContentDialogString(IDS_FVD_ALL_FILES).c_str() +
                                           "(*.*)\t*.*\t";
                const std::string path = ChooseContentFile(dialog, filter);
                if (path.empty() || !ContentFileWithinLimit(path))
                    return TRUE;
                // An unreadable or empty file gives an empty text.
                StreamIntoRichEdit(edit, ReadContentFile(path));
                // Set by hand so that a loaded file counts as a modification like typing does.
                SendMessage(edit, EM_SETMODIFY, TRUE, 0);
                return TRUE;
            }
            case IDOK:
                // The text is replaced on every OK, also when nothing was modified: a plain text
                // then comes back as RTF with modified false.
                modified = SendMessage(edit, EM_GETMODIFY, 0, 0) != 0;
                text = CString(StreamOutOfRichEdit(edit).c_str());
                EndDialog(dialog, IDOK);
                return TRUE;
            default:
                return FALSE;
            }
        });
    return result == IDOK;
}

} // namespace fvdes
