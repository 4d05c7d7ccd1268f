// Ending the edit under way. What the user types into a grid's cell or into a box that stores
// what it holds when it is left is not yet part of the estimate. Before a command reads, writes,
// prints, calculates or closes the estimate, and before another node, page or estimate is shown,
// that edit is ended as Enter would end it: the text is stored, or, when it is refused, the user
// is told why (the window's usual message), the text waits where it was typed for the user to
// mend, and the command or switch does not go on.
//
// Every window that holds such an edit answers WM_ENDEDITUNDERWAY: the grids for their cell
// editors, and pages and views for their own boxes.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/Messages.h"

#include <vector>

class CWnd;

// Sent to a window: end the edit you hold. wParam and lParam are 0.
constexpr UINT WM_ENDEDITUNDERWAY = WM_APP + 33;

// The answers.
constexpr LRESULT kNoEditUnderWay = 0; // nothing of the window's own was being edited
constexpr LRESULT kEditEnded = 1;      // stored (or nothing was changed), the editor closed
constexpr LRESULT kEditRefused = 2;    // refused and told; the text waits in its editor

// Ends the edit under way in the window and every window below it. FALSE when one of them
// refused its text; the windows after it are left as they are.
bool EndEditsUnderWay(HWND top);

// The answer of a box that stores what it holds as it is typed, for a text it cannot take: the
// reason is told at once (with `telling` set meanwhile, so that the box's losing the keyboard to
// the message tells nothing more) and the keyboard goes back to the box, its text selected to be
// mended. kNoEditUnderWay when there is no reason.
LRESULT RefuseBoxText(CWnd& owner, HWND box, const CString& reason, bool& telling);

// Typing that an automatic copy holds. A copy holds what is being typed in a cell as Enter would
// store it, while the cell's editor stays open for the user: the text is stored for the copy
// without a word to the user (a refusal's message is not shown, a question is answered as Enter
// answers it) and, unless the program ends, taken back once the copy is written.
constexpr UINT WM_EDITFORCOPY = WM_APP + 34;
// wParam of WM_EDITFORCOPY; lParam is the TypedEdit to fill (kStoreTyping) or take back
// (kTakeBackTyping), 0 for kHasTyping. A window without typing answers kNoEditUnderWay.
constexpr WPARAM kHasTyping = 0;      // answers kEditEnded when its editor holds a changed text
constexpr WPARAM kStoreTyping = 1;    // stores it: kEditEnded, or kEditRefused when refused
constexpr WPARAM kTakeBackTyping = 2; // stores the cell's earlier text again

struct TypedEdit {
    HWND window = nullptr; // the grid
    int row = -1;
    int col = -1;
    CString cell;     // the cell's name: its column's caption and its row's number
    CString typed;    // what the editor holds
    CString earlier;  // what the cell showed before
    bool refused = false;
};

// Whether a window at or below `top` holds typing its cell does not show yet.
bool HasTypingUnderWay(HWND top);
// Stores the typing under way at or below `top` for a copy; what was stored and what was refused.
std::vector<TypedEdit> StoreTypingForCopy(HWND top);
// Takes back the stores of StoreTypingForCopy, last first; refused ones were never stored.
void TakeBackTypingForCopy(const std::vector<TypedEdit>& edits);
// True while typing is stored or taken back for a copy: messages for the user are not shown.
bool IsStoringTypingForCopy();
