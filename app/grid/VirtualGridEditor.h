// The virtual grid's in-place editor: an edit control laid over the focus cell (CGridEdit), with
// a button in its right part (CGridButton) for cells whose edit style is an ellipsis button (1)
// or a pick list (2, 3), and the pick list's drop-down list (CGridListBox). The grid opens,
// commits and closes the editor; the editor handles its own keys, list and button.
#pragma once

#include "app/grid/GridWindow.h"
#include "platform/base/CString.h"
#include "platform/gdi/Handles.h"

#include <memory>

class CVirtualGridCtrl;
class CGridEdit;

class CGridButton : public CGridWindow {
public:
    explicit CGridButton(CGridEdit* editor) : m_pEditor(editor) {}
    ~CGridButton() override;
    BOOL IsPressed() const { return m_bPressed; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Draw(HDC dc);

    CGridEdit* m_pEditor;
    BOOL m_bPressed = FALSE;
};

class CGridListBox : public CGridWindow {
public:
    CGridListBox(CVirtualGridCtrl* grid, CGridEdit* editor) : m_pGrid(grid), m_pEditor(editor) {}
    ~CGridListBox() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CVirtualGridCtrl* m_pGrid;
    CGridEdit* m_pEditor;
};

class CGridEdit : public CGridWindow {
public:
    static constexpr int kDropDownRows = 8;

    explicit CGridEdit(CVirtualGridCtrl* grid);
    ~CGridEdit() override;

    // Creates the edit window (hidden) as a child of the grid.
    BOOL CreateEditor();

    virtual BOOL CanTypeText();
    virtual void CloseList(BOOL accept);
    virtual void PlaceList();
    virtual void FillList();
    virtual void UpdateStyle();
    virtual void ApplyListChoice(BOOL accept);
    virtual void LoadContents();
    virtual void PlaceEditorWindow(BOOL scrollCaret);
    virtual void CreateButton();
    virtual CGridListBox* GetList();

    void Show();
    void Hide();
    void DropDown();
    // Drops the list down, or closes a dropped one taking its item (F4, Alt+Down).
    void ToggleList();
    BOOL IsDropped() const { return m_bDropped; }
    int GetEditStyle() const { return m_nEditStyle; }
    BOOL IsPickList() const { return m_nEditStyle == 2 || m_nEditStyle == 3; }
    CString GetText() const;
    void SetText(const CString& text);
    CVirtualGridCtrl* GetGrid() const { return m_pGrid; }
    CGridButton* GetButton() const { return m_pButton.get(); }
    HWND GetListWindow() const;
    int GetButtonWidth() const { return m_nButtonWidth; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKeyDown(UINT key, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void StepList(BOOL down);

    CVirtualGridCtrl* m_pGrid;
    int m_nEditStyle = 0;
    int m_nButtonWidth;
    BOOL m_bDropped = FALSE;
    std::unique_ptr<CGridListBox> m_pList;
    std::unique_ptr<CGridButton> m_pButton;
    BOOL m_bMultiLine = FALSE;
    BOOL m_bWordWrap = FALSE;
    int m_nAlignment = 0;
    BOOL m_bClosing = FALSE;
};
