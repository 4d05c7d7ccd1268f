// The cell grid's in-place editors, laid over the cell being edited: an edit box for columns of
// editor kind 0 and a combo box for kinds 1 (drop-down list) and 2 (drop-down with an edit). Each
// starts with the cell's text, reacts to the key or click that opened it and, when it loses the
// focus, reports its final text and the key that ended it to the grid (GRIDDISPINFO, code -106)
// and closes; the object deletes itself with its window.
#pragma once

#include "app/grid/GridWindow.h"
#include "platform/base/CString.h"

class CGridCtrl;
class CStringArray;

class CGridInplaceEdit : public CGridWindow {
public:
    // Creates and shows the editor; its window, or null when it could not be made.
    static HWND Open(CGridCtrl* grid, const RECT& rect, DWORD style, UINT id, int row, int col,
                     const CString& text, UINT firstKey);
    void EndEdit();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    CGridInplaceEdit(CGridCtrl* grid, const RECT& rect, int row, int col, const CString& text,
                     UINT firstKey);
    void Widen();

    CGridCtrl* m_pGrid;
    int m_nRow;
    int m_nCol;
    CString m_strInitText;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows;
    RECT m_Rect;
    bool m_bEnded = false;
};

class CGridInplaceList;

// The edit inside a drop-down combo editor: passes the keys that end the edit to the combo.
class CGridComboEdit : public CGridWindow {
public:
    explicit CGridComboEdit(CGridInplaceList* owner) : m_pOwner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CGridInplaceList* m_pOwner;
};

class CGridInplaceList : public CGridWindow {
public:
    // listStyle: 2 a drop-down (options or free text), 3 a drop-down list (options only).
    static HWND Open(CGridCtrl* grid, const RECT& rect, DWORD listStyle, UINT id, int row,
                     int col, const CStringArray* options, const CString& text, UINT firstKey);
    void EndEdit();
    void SetLastKey(UINT key) { m_nLastChar = key; }
    // A key went down in the combo or its edit; only the release of a key pressed here ends the
    // edit (the release of the key that opened the editor does not).
    void NoteKeyDown(UINT key) { m_nPressedKey = key; }
    void RestoreText();
    CGridCtrl* GetGrid() const { return m_pGrid; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    CGridInplaceList(CGridCtrl* grid, int row, int col, const CString& text);
    ~CGridInplaceList() override;

    CGridCtrl* m_pGrid;
    CGridComboEdit m_edit;
    int m_nNumLines = 4;
    CString m_strInitText;
    int m_nRow;
    int m_nCol;
    UINT m_nLastChar = 0;
    UINT m_nPressedKey = 0;
    BOOL m_bDropDownList = FALSE;
    bool m_bEnded = false;
};
