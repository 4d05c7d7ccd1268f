// The Inspector: the property pane of the designer. It shows the properties of the inspected
// design elements (normally the designer's selection) as a grid of rows, grouped by category or
// sorted by name, and lets the user edit them in place; each confirmed edit is committed through
// the row's property item into every inspected element as one undo step.
//
// CFVInspector is the pane (object list, the two order buttons, the grid, the description);
// CFVPropertyGrid is the grid window inside it, with its own property table. The designer's pane
// shows everything; the dialogs that embed an Inspector show the grid alone.
//
// A pending edit is never carried over to other elements: the Inspector replaces its elements
// only once the edit was committed or dropped, and an edit whose commit was refused and kept by
// the user is dropped when the elements are replaced anyway.
#pragma once

#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/InplaceEditors.h"
#include "fvdes/model/PropertyTable.h"

#include "reuse/PaneWindow.h"

#include "platform/gdi/ScreenScale.h"

#include "platform/ui/Controls/ImageList.h"

#include <memory>
#include <optional>
#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVInspector;

// The kinds of the grid's visible rows.
enum FVGridRowKind : int {
    kCategoryRow = 0,
    kCompoundRow = 1,
    kItemRow = 2,
    kSubItemRow = 3,
};

struct FVCategoryRow {
    int value = 0;
    CString name;
    CString text;
    bool expanded = true;
};

struct FVGridRow {
    int kind = kItemRow;
    int category = 0;                // category rows: the category's index
    CFVPropertyItem* item = nullptr; // item and sub-item rows
};

class CFVPropertyGrid : public FVReuse::CFVPaneWindow, public CFVEditorHost {
public:
    // Sizes of a 96-dot screen, at the screen's scale: the margin of the expand boxes, the
    // narrowest names and the narrowest values.
    static constexpr gdi::ScaledPixels kMargin{20};
    static constexpr gdi::ScaledPixels kMinSplit{44};
    static constexpr gdi::ScaledPixels kRightKeep{24};

    explicit CFVPropertyGrid(CFVInspector& inspector);
    ~CFVPropertyGrid() override;

    // Rows for the inspected elements; values loaded.
    void Refresh();
    // The values again (another element changed them).
    void ReloadValues();
    // The active rows are rebuilt at the next refresh.
    void ForgetCommonCode() { m_commonCode.reset(); }
    // A refresh asked for while a commit runs: it runs when the commit ends.
    void DeferRefresh() { m_refreshPending = true; }
    void SetOrderByCategory(bool byCategory);
    bool IsOrderByCategory() const { return m_byCategory; }

    const std::vector<FVGridRow>& Rows() const { return m_rows; }
    const std::vector<FVCategoryRow>& Categories() const { return m_categories; }
    int CurrentRow() const { return m_current; }
    CFVPropertyItem* CurrentItem() const;
    // Makes the row current (clamped); false when the pending edit was refused.
    bool SetCurrentRow(int index);
    // The row's category or compound item expanded or collapsed.
    void ToggleRow(int index);
    // The displayed name of a row: the caption with the native interface, else the key.
    CString RowName(const FVGridRow& row) const;

    // Ends the current edit; false when its commit was refused.
    bool EndEdit(bool commit);
    // Commits the current row; false when refused.
    bool CommitCurrent();
    // A commit was refused and the user kept the typed text in the editor.
    bool HasRefusedEdit() const { return m_refused; }
    // For a copy of the user's work (CFVTypingHolder): whether the current row's editor holds a
    // typed value not yet committed; that value, naming its element and row; and the value
    // committed into the counterparts of the inspected elements in another design, as Enter
    // would commit it (false when refused). The row, its editor and the inspected elements are
    // left as they are.
    bool HasTyping();
    CString DescribeTyping();
    bool StoreTypingInto(CFVReportDesign& design);
    void ShowEditor();
    CFVInplaceEditor* Editor() const { return m_editor.get(); }
    HWND EditorWindow() const { return m_editor ? m_editor->Window() : nullptr; }

    int RowHeight() const { return m_rowHeight; }
    int SplitX() const { return m_split; }
    int ScrollPosition() const { return m_scroll; }
    // The rows that fit the window.
    int PageRows() const;
    // Rows painted by the last WM_PAINT.
    int LastPaintedRows() const { return m_lastPainted; }
    CFVPropertyTable& Table() { return m_table; }

    // CFVEditorHost
    bool CommitFromEditor() override;
    void CancelFromEditor() override;
    void EditorLostFocus(HWND to) override;
    bool IsCommitting() const override { return m_committing; }
    void SetCommitting(bool committing) override { m_committing = committing; }
    bool IsNativeUI() const override;
    const FVElementList& InspectedElements() const override;
    void SetDesignerDirty() override;
    HWND HostWindow() const override { return m_hWnd; }

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnMouseMove(int shift, int x, int y) override;
    void OnMouseUp(int button, int shift, int x, int y) override;
    void OnSetCursor(int x, int y) override;
    void OnKeyDown(int shift, UINT key) override;

private:
    void SortActiveRows();
    void RebuildVisibleRows();
    void SetSplit(int x, bool keepPercent);
    void ScrollTo(int position);
    void EnsureVisible(int index);
    void PlaceEditor();
    void DestroyEditor();
    void UpdateScrollBar();
    void InvalidateRow(int index);
    void ShowDescription();
    void PaintRow(HDC dc, int index, const RECT& rect, bool focused);
    // The commit's notifications, held until it ends.
    void RunDeferredRefresh();
    bool HasFocusWithin() const;

    CFVInspector& m_inspector;
    CFVPropertyTable m_table;
    std::vector<FVCategoryRow> m_categories;
    std::optional<FVDesignClassCode> m_commonCode;
    std::vector<CFVPropertyTableEntry*> m_active;
    std::vector<FVGridRow> m_rows;
    bool m_byCategory = false;
    int m_current = -1;
    int m_rowHeight = 18;
    int m_split = 0;
    int m_percent = 50;
    int m_scroll = 0;
    int m_width = 0;
    int m_height = 0;
    int m_lastPainted = 0;
    bool m_dragging = false;
    bool m_committing = false;
    bool m_ending = false;
    bool m_refused = false;
    bool m_closing = false;
    bool m_reloadPending = false;
    bool m_refreshPending = false;
    std::unique_ptr<CFVInplaceEditor> m_editor;
    std::unique_ptr<CFVInplaceEditor> m_retired;
    CFVPropertyItem* m_editorItem = nullptr;
    HFONT m_boldFont = nullptr;
};

// While its window exists an Inspector is one of the designer's typing holders: a copy made
// meanwhile holds the value typed in its current row as Enter would commit it.
class CFVInspector : public FVReuse::CFVPaneWindow,
                     public CFVDesignerListener,
                     public CFVTypingHolder {
public:
    static constexpr int kObjectListId = 10001;
    static constexpr int kToolbarId = 10000;
    static constexpr int kGridId = 10002;
    static constexpr int kAlphabeticalCommand = 105;
    static constexpr int kByCategoryCommand = 104;

    explicit CFVInspector(CFVDesigner& designer);
    ~CFVInspector() override;

    void SetOptions(bool showObjectList, bool showDescription, bool registerListener);
    HWND Create(HWND parent, bool clientEdge);

    void SetObjects(const FVElementList& elements);
    void SetObject(CFVDesignElement* element);
    // The inspected elements; the designer's selection while a batch holds the rows back.
    const FVElementList& Objects() const;
    void Refresh();
    // The element's object-list entry; its index, or -1 while the list is refilled (the entries
    // are placed when the refill ends).
    int AddObject(CFVDesignElement* element);
    // Ends the current row's edit; false when its commit was refused.
    bool CommitEdit(bool commit);

    CFVDesigner& Designer() const { return m_designer; }
    CFVPropertyGrid& Grid() { return m_grid; }
    HWND ObjectList() const { return m_objectList; }
    HWND Toolbar() const { return m_toolbar; }
    HWND DescriptionTitle() const { return m_descriptionTitle; }
    HWND DescriptionText() const { return m_descriptionText; }
    void SetDescription(const CString& title, const CString& text);

    // Designer listener slots.
    void OnSelectionChanged() override;
    void OnValuesChanged() override;
    void OnPropertiesChanged() override;
    void OnChildrenChanged() override;
    void OnModelReloaded() override;
    void OnTextChanged() override;

    // CFVTypingHolder
    bool HasTyping() override { return m_grid.HasTyping(); }
    CString DescribeTyping() override { return m_grid.DescribeTyping(); }
    bool StoreTyping(CFVReportDesign& design) override { return m_grid.StoreTypingInto(design); }

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(const PAINTSTRUCT& paint) override;

private:
    struct ObjectListEntry {
        CString text;
        CFVDesignElement* element;
    };
    void FillObjectList();
    int AddObjectListEntry(const CString& text, CFVDesignElement* element);
    void SelectObjectListEntry();
    void TakeSelection();
    void EndEditOfElements();

    CFVDesigner& m_designer;
    CFVPropertyGrid m_grid;
    FVElementList m_elements;
    // The entries of the object list while it is refilled; null otherwise.
    std::vector<ObjectListEntry>* m_filling = nullptr;
    // The selection changed inside a notification batch: the rows show the elements inspected
    // before it and are refreshed once, when the batch ends; the selection is inspected.
    bool m_staleInBatch = false;
    bool m_showObjectList = true;
    bool m_showDescription = true;
    bool m_registerListener = true;
    bool m_registered = false;
    HWND m_objectList = nullptr;
    HWND m_toolbar = nullptr;
    HWND m_descriptionTitle = nullptr;
    HWND m_descriptionText = nullptr;
    HFONT m_titleFont = nullptr;
    HIMAGELIST m_images = nullptr;
};

// The focus of a dialog that embeds an Inspector: back from another window, the Inspector has
// the focus (its editor when it had it, else its grid). Nothing moves the focus while the dialog
// loses the activation: that would take the activation back from the window being activated
// (the commit error dialog over this one).
class CFVEmbeddedInspectorFocus {
public:
    // The dialog's WM_ACTIVATE; true when the focus was set.
    bool OnActivate(bool active, HWND grid);

private:
    bool m_deactivated = false;
    HWND m_focusBefore = nullptr;
};

} // namespace fvdes
