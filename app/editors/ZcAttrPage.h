// The material table view's first tab, "名称及属性": the current material table's name, remark
// and component type ("材料表归属", a name of "构件类型"). Each control stores its own field the
// moment the user changes it and marks the document modified; the name retitles the table's
// node. When the view closes only what the user changed is written again: a table whose type is
// not among the names keeps it however long it was looked at.
#pragma once

#include "app/common/PropertyView.h"

class CLombDoc;
class clb;

class CZcAttrPage : public CPropertyViewPage {
public:
    CZcAttrPage();

    // Shows the document's current table. While a project item is selected (the view is the
    // pane below the item) the name cannot be typed in.
    void Refresh();
    void OnInitialUpdate() override;
    // Writes the fields the user changed since the last refresh into the table; the document's
    // flag is left as it is (each change marked it already).
    void SaveToTable();

    clb* m_pTable = nullptr; // the table shown, taken from the document at every refresh

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnNameChange();
    void OnRemarkChange();
    void OnTypeChange();

private:
    CLombDoc* Document() const;
    CString ControlText(unsigned id) const;
    // The chosen component type, empty without a selection.
    CString ChosenType() const;
    void Changed();

    bool m_bShowing = false; // the controls are being filled: their changes are not typing
    bool m_bRemarkTyped = false;
    bool m_bTypeChosen = false;
};
