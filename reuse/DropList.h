// The report modules' own drop-down list: a one-line text window with a combo arrow button drawn
// in its right edge, and a pop-up tool window with a list box. It can sit in any window and tells
// a derived class what happens through virtual operations instead of notifications.
//
// Items are added and removed on the list box (ListBox()) directly. The owner shows and places
// the text window that Create returns.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/Window.h"

namespace FVReuse {

class CFVDropList {
public:
    // Create's flags.
    enum : DWORD {
        kReadOnly = 1,        // the text cannot be typed
        kSorted = 2,          // the list sorts its items
        kOwnerDrawn = 4,      // fixed-height owner-drawn rows that keep their strings
        kClientEdge = 8,      // a sunken edge around the text
        kCommitFirstItem = 16 // choosing the first item commits it even when it is current
    };

    CFVDropList();
    virtual ~CFVDropList();
    CFVDropList(const CFVDropList&) = delete;
    CFVDropList& operator=(const CFVDropList&) = delete;

    // Creates the text window (hidden), the pop-up and its list box; returns the text window.
    HWND Create(HWND parent, DWORD flags);

    HWND TextWindow() const { return m_hWnd; }
    HWND ListBox() const { return m_list; }
    HWND Popup() const { return m_popup; }

    // The list box's selection while the pop-up exists, else the committed index.
    int GetCurSel() const;
    // Selects the item and shows its text (empty for -1); no OnSelChange.
    void SetCurSel(int index);
    // The item's length, or -1 for an index out of range (text is then emptied).
    int GetItemText(int index, CString& text) const;

    void DropDown();
    // Only while the pop-up is shown. With commit, a chosen item other than the committed one
    // (or the first item with kCommitFirstItem) becomes the committed one and OnSelChange runs.
    void CloseUp(bool commit);
    void ToggleDropDown();

    // The arrow button in the text window's client coordinates: 18 pixels wide, 1 from the right.
    RECT GetButtonRect() const;

    // A key is held down in the text window.
    bool IsKeyDown() const { return m_keyDown; }
    int MaxVisibleItems() const { return m_maxVisibleItems; }
    void SetMaxVisibleItems(int rows) { m_maxVisibleItems = rows > 0 ? rows : 1; }

protected:
    // The text window's messages; true when handled (with *result set), else they go to the
    // edit control.
    virtual bool ProcessEditMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // After the text window's last message.
    virtual void OnFinalMessage(HWND) {}
    // The list box's WM_DRAWITEM, for owner-drawn lists.
    virtual void OnDrawItem(UINT, WPARAM, LPARAM) {}
    // The user chose another item, in the list or with Up, Down or a double click.
    virtual void OnSelChange() {}
    // Enter in the text window.
    virtual void OnCommit() {}

    // The edit control's own handling of a message of the text window.
    LRESULT DefaultEditMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    bool ProcessListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    bool ProcessPopupMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void DrawButton(bool pushed);
    bool IsDropped() const;
    int ItemCount() const;

    int m_maxVisibleItems = 20;
    int m_currentIndex = -1;
    DWORD m_flags = 0;
    bool m_keyDown = false;
    bool m_buttonPressed = false;
    // The press on the button came while the list was shown: it closes the list, and its
    // release must not open it again.
    bool m_pressClosedList = false;
    HWND m_popup = nullptr;
    HWND m_list = nullptr;
    WindowProc m_editProc;
    WindowProc m_listProc;
};

} // namespace FVReuse
