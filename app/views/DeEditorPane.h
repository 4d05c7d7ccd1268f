// CDeEditorPane: the quota editor ("定额编辑器"), the docked pane that shows every field of the
// document's current quota row in a property grid laid out from "Grid.dat" (DeEditorRules.h)
// and stores what the user changes there into the row with the quota-rows page's own rules
// (DeRowRules.h). The child frame owns it and tells it when the current row changed; it tells
// the views of a stored change through the document's update hints.
//
// It shows a row only while the row is the document's current one: a row destroyed since it was
// handed over is never read.
#pragma once

#include "app/views/DeferredMessage.h"
#include "app/views/DeEditorRules.h"

#include "platform/kit/PropertyGrid.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/StringArray.h"

class CCheckBoxItem;
class CLombDoc;
class de;

// The in-place check box of a CCheckBoxItem while the item is selected: the item takes every
// state the box is given (a click or SetCheck) and reports it as a change of its value.
class CInplaceCheckButton : public CButton {
public:
    explicit CInplaceCheckButton(CCheckBoxItem* item) : m_pItem(item) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CCheckBoxItem* m_pItem;
    CBrush m_brush; // the grid's background, for the box's own
    COLORREF m_color = CLR_INVALID;
};

// A boolean field of the quota editor: a check mark drawn beside its text, and a check box over
// it while it is selected.
class CCheckBoxItem : public CXTPPropertyGridItem {
public:
    explicit CCheckBoxItem(LPCSTR caption);
    ~CCheckBoxItem() override;

    BOOL GetCheck() const { return m_bValue; }
    // Sets the value; an open box takes it too, which reports a change.
    void SetCheck(BOOL check);
    // The box's state, taken as the value and reported to the grid's owner.
    void TakeBoxState();

    CRect GetValueRect() override;
    BOOL OnDrawItemValue(CDC& dc, CRect value) override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    CInplaceCheckButton m_box;
    BOOL m_bValue = FALSE;
};

class CDeEditorPane : public CDialog {
public:
    CDeEditorPane();
    ~CDeEditorPane() override;

    // Creates the pane's window (template 323) as a child of the parent.
    BOOL Create(CWnd* parent);

    // The row to show (null shows every item empty) and its document; the row is shown at once,
    // or when the window is made.
    void SetCurrentRow(de* row, CLombDoc* doc);
    void ShowAll();
    // Shows the first item of the field again, and the fields shown with it.
    void ShowField(const CString& field, BOOL select);
    void ShowItem(const CString& field, int line, BOOL select);
    // The terrain item offers the entries of the terrain list.
    void ReloadTerrainList();
    // Stores the item's new value into the current row.
    void ApplyItem(CXTPPropertyGridItem* item);
    // The first item (no category) with the caption; null when none has it.
    CXTPPropertyGridItem* FindItem(const CString& caption) const;

    // The row shown: the current row handed over, while it is still the document's.
    de* GetRow() const;

    CXTPPropertyGrid m_grid;
    int m_bReady = 0;
    de* m_pRow = nullptr;
    CLombDoc* m_pDoc = nullptr;
    CStringArray m_arrTerrain;
    DeEditorLayout m_layout;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGridNotify(WPARAM code, LPARAM item);
    LRESULT OnShowRefusal(WPARAM, LPARAM);
    // The value being typed into an item is stored as Enter stores it; a refused one stays typed
    // in the item's editor.
    LRESULT OnEndEditUnderWay(WPARAM, LPARAM);

private:
    CXTPPropertyGridItem* ItemOfLine(int line) const;
    void ShowStored(CXTPPropertyGridItem* item, const CString& field);

    CDeferredMessage m_refusal; // why an edit was refused, told once the grid's edit has ended
};
