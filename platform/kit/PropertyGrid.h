// The property grid: a list of named values grouped in categories, each edited in place.
//
// Categories (AddCategory) hold items (AddChildItem), shown one row each below their expanded
// category: the caption on the left, the value on the right. Selecting an editable item opens
// its in-place editor over the value, by the item's flags: a text box (xtpGridItemHasEdit), a
// drop-down list of the item's constraints (xtpGridItemHasComboButton; typed text too with
// xtpGridItemHasEdit) or a text box with an ellipsis button (xtpGridItemHasExpandButton, which
// calls the item's OnInplaceButtonDown). The user's change of a value (a text committed with
// Enter or by leaving the editor, an entry picked) reaches the item's OnValueChanged, which
// stores the value and tells the grid's owner: XTPWM_PROPERTYGRID_NOTIFY with
// XTP_PGN_ITEMVALUE_CHANGED and the item. Escape puts the value back.
//
// Item classes of a program may draw their value themselves, move the value's rectangle and
// place windows of their own over the grid's list window (GetGrid) while selected (OnSelect,
// OnDeselect).
//
// Whatever moves the selected item's row (the wheel, the scroll bar, the keys, a resize, rows
// opened or closed above it), the windows over the list go with it, the grid's editor taking the
// value's new width too: an in-place window never stands over another row.
#pragma once

#include "platform/mfc/Controls.h"

#include <memory>
#include <vector>

// Sent to the grid's owner: wParam the code, lParam the item.
constexpr UINT XTPWM_PROPERTYGRID_NOTIFY = WM_USER + 9950;
constexpr WPARAM XTP_PGN_SELECTION_CHANGED = 2;
constexpr WPARAM XTP_PGN_ITEMVALUE_CHANGED = 3;
constexpr WPARAM XTP_PGN_INPLACEBUTTONDOWN = 5;

// In-place editing of an item.
constexpr UINT xtpGridItemHasEdit = 1;
constexpr UINT xtpGridItemHasExpandButton = 2;
constexpr UINT xtpGridItemHasComboButton = 4;

// Themes of the grid.
enum XTPPropertyGridPaintTheme {
    xtpGridThemeDefault = 0,
    xtpGridThemeNativeWinXP = 1,
    xtpGridThemeOffice2003 = 2,
};

class CXTPPropertyGrid;
class CXTPPropertyGridView;

// The entries a list item offers.
class CXTPPropertyGridItemConstraints {
public:
    int AddConstraint(LPCSTR text);
    void RemoveAll() { m_entries.clear(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CString GetAt(int index) const;
    // The entry's index, -1 when there is none.
    int FindConstraint(LPCSTR text) const;

private:
    std::vector<CString> m_entries;
};

class CXTPPropertyGridItem {
public:
    explicit CXTPPropertyGridItem(LPCSTR caption, LPCSTR value = nullptr);
    virtual ~CXTPPropertyGridItem();
    CXTPPropertyGridItem(const CXTPPropertyGridItem&) = delete;
    CXTPPropertyGridItem& operator=(const CXTPPropertyGridItem&) = delete;

    // Takes the item over as the last child; returns it.
    CXTPPropertyGridItem* AddChildItem(CXTPPropertyGridItem* item);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CXTPPropertyGridItem* GetChild(int index) const;
    CXTPPropertyGridItem* GetParentItem() const { return m_pParent; }
    BOOL IsCategory() const { return m_bCategory; }

    const CString& GetCaption() const { return m_strCaption; }
    void SetCaption(LPCSTR caption);
    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(LPCSTR description) { m_strDescription = description ? description : ""; }
    virtual CString GetValue() const { return m_strValue; }
    // Stores the value and shows it; the owner is not told.
    virtual void SetValue(CString value);
    UINT GetID() const { return m_nID; }
    void SetID(UINT id) { m_nID = id; }
    BOOL GetReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(BOOL readOnly);
    UINT GetFlags() const { return m_nFlags; }
    void SetFlags(UINT flags);
    CXTPPropertyGridItemConstraints* GetConstraints() { return &m_constraints; }

    void Expand();
    void Collapse();
    BOOL IsExpanded() const { return m_bExpanded; }
    // Selects the item (its category expanded).
    void Select();
    BOOL IsSelected() const;
    // The grid's list window the item shows in; null before it is added to a grid.
    CXTPPropertyGridView* GetGrid() const { return m_pView; }

    // The item's row and its value's part, in the list window's client coordinates (empty when
    // the item shows in no row).
    CRect GetItemRect() const;
    virtual CRect GetValueRect();

    // Draws the value in the rectangle; FALSE leaves the drawing of the value text to the grid.
    virtual BOOL OnDrawItemValue(CDC& dc, CRect value);
    // The item became the selected one: the base opens the in-place editor.
    virtual void OnSelect();
    // The item is no longer selected: the base closes the in-place editor.
    virtual void OnDeselect();
    // The user changed the value: the base stores it and tells the grid's owner.
    virtual void OnValueChanged(CString value);
    // The ellipsis button was pressed; the base tells the grid's owner.
    virtual void OnInplaceButtonDown();

protected:
    CXTPPropertyGridItem() = default;

private:
    friend class CXTPPropertyGrid;
    friend class CXTPPropertyGridView;
    void SetView(CXTPPropertyGridView* view);
    void Redraw();

    CString m_strCaption;
    CString m_strValue;
    CString m_strDescription;
    UINT m_nID = 0;
    UINT m_nFlags = xtpGridItemHasEdit;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bExpanded = FALSE;
    BOOL m_bCategory = FALSE;
    CXTPPropertyGridItemConstraints m_constraints;
    CXTPPropertyGridItem* m_pParent = nullptr;
    CXTPPropertyGridView* m_pView = nullptr;
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> m_children;
};

// The grid's list of rows, and the in-place editors over it.
class CXTPPropertyGridView : public CListBox {
    DECLARE_DYNAMIC(CXTPPropertyGridView)
public:
    CXTPPropertyGrid* GetPropertyGrid() const { return m_pGrid; }
    // The item shown in the row, null for none.
    CXTPPropertyGridItem* GetItem(int row) const;
    int RowOf(const CXTPPropertyGridItem* item) const;
    // Where the value column starts, in client coordinates.
    int GetDividerPos() const;
    COLORREF GetBackColor() const;

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CXTPPropertyGrid;
    friend class CXTPPropertyGridItem;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The rows again from the categories' expansion, the selected item kept.
    void Rebuild();
    // The item's row and, while it is expanded, its descendants' rows.
    void AddRows(CXTPPropertyGridItem* item);
    void SelectRow(int row);
    void OpenEditor(CXTPPropertyGridItem* item);
    // The editor's windows over the value rectangle.
    void PlaceEditor(const CRect& value);
    // Moves the windows over the list by as much as the selected item's value moved since they
    // were placed.
    void FollowSelectedRow();
    // With the keyboard on the list, typing opens the selected item's editor over its value: the
    // input method is told that place (ui::PlaceTypingSpot).
    void PlaceTypingSpot();
    void CloseEditor();
    // Commits the editor's text (or the picked entry); false when the editor was not open.
    bool CommitEditor();
    void CancelEditor();
    bool OwnsFocus() const;
    void OnPress(CPoint point, bool doubleClick);

    CXTPPropertyGrid* m_pGrid = nullptr;
    CXTPPropertyGridItem* m_pSelected = nullptr;
    CXTPPropertyGridItem* m_pEditing = nullptr;
    CEdit m_wndEdit;
    CComboBox m_wndCombo;
    CButton m_wndButton;
    bool m_bCommitting = false;
    CRect m_placedValue; // the selected item's value rectangle its windows were placed for
    bool m_bFollowing = false;
};

class CXTPPropertyGrid : public CWnd {
    DECLARE_DYNAMIC(CXTPPropertyGrid)
public:
    CXTPPropertyGrid();
    ~CXTPPropertyGrid() override;

    // A child of the parent at the rectangle; the list window gets the style (owner-drawn rows
    // of fixed height are always added).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id,
                DWORD listStyle = LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT);

    CXTPPropertyGridItem* AddCategory(LPCSTR caption);
    int GetCategoryCount() const { return static_cast<int>(m_categories.size()); }
    CXTPPropertyGridItem* GetCategory(int index) const;
    void ResetContent();
    // The first item (categories included, in display order) bearing the caption; null for none.
    CXTPPropertyGridItem* FindItem(LPCSTR caption) const;
    CXTPPropertyGridItem* FindItem(UINT id) const;
    CXTPPropertyGridItem* GetSelectedItem() const;

    // The description area under the list.
    void ShowHelp(BOOL show = TRUE);
    BOOL IsHelpVisible() const { return m_bHelpVisible; }
    void SetTheme(XTPPropertyGridPaintTheme theme);
    XTPPropertyGridPaintTheme GetCurrentTheme() const { return m_theme; }
    CXTPPropertyGridView& GetGridView() { return m_wndView; }

    // Ends the in-place edit as Enter does: the editor's text (or the picked entry) reaches the
    // item's OnValueChanged when it differs from the value. False when no editor is open.
    bool CommitEdit() { return m_wndView.CommitEditor(); }
    // Tells the owner (the parent) of an item's event.
    LRESULT Notify(WPARAM code, CXTPPropertyGridItem* item);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CXTPPropertyGridView;
    void Layout();
    void PaintHelp();
    CRect HelpRect() const;

    CXTPPropertyGridView m_wndView;
    std::vector<std::unique_ptr<CXTPPropertyGridItem>> m_categories;
    BOOL m_bHelpVisible = TRUE;
    XTPPropertyGridPaintTheme m_theme = xtpGridThemeDefault;
};
