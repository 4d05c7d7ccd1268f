// The clipboard: data by format, opened by one window at a time. Text (CF_TEXT) is UTF-8 with a
// terminating NUL - in-process text is UTF-8. Text and the formats registered by name
// (RegisterClipboardFormat) go to and from other programs through the presenter's system
// clipboard (the X CLIPBOARD selection; registered formats under their names, so that another
// instance of the program pastes them); other standard formats live in this process only. When
// another program takes the system clipboard, the data of every format here is dropped: one
// clipboard holds one owner's data. Another program's data is read while the clipboard is open
// and kept until it closes; a read that fails is told to the user in a message box once the
// clipboard has closed and the input given meanwhile has gone where it was given (the keys typed
// while the other program was waited for land in their box first; RunAfterInputGiven), the same
// failure of the same copy once.
#pragma once

#include "platform/ui/GlobalMemory.h"
#include "platform/ui/Window.h"

#include <optional>
#include <string>
#include <vector>

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;

// Fails while another window holds the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Drops all data; the window that opened the clipboard becomes its owner.
BOOL EmptyClipboard();
// The clipboard takes the block (it frees it when the data is replaced or emptied); the caller
// must not free it. Only while open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's block for the format (still the clipboard's); only while open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one (0: the first); 0 after the last.
UINT EnumClipboardFormats(UINT format);
// The same name (without case) gives the same format, from 0xC000 upwards.
UINT RegisterClipboardFormat(LPCSTR name);
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);
HWND GetClipboardOwner();
// Grows with every change of the clipboard's contents.
DWORD GetClipboardSequenceNumber();
HWND GetOpenClipboardWindow();

namespace ui {

// Text helpers over CF_TEXT for the window system's own controls; false when the clipboard is
// held open by another window.
bool SetClipboardText(HWND owner, const std::string& text);
std::optional<std::string> GetClipboardText(HWND owner);
// For presenters: the data this process offers to other programs - its text, the names of the
// registered formats that hold data, the bytes of one of them by name (without case) - and the
// news that another program took the system clipboard.
std::optional<std::string> LocalClipboardText();
std::vector<std::string> LocalClipboardFormatNames();
std::optional<std::string> LocalClipboardData(const std::string& name);
void ClipboardTakenByOtherProgram();

} // namespace ui
