// The project information page ("工程信息") of the cover view: the document's header fields and
// its document type. Each control stores its own field the moment it changes and marks the
// document modified; a number field whose text is no number (or past what it holds) stores
// nothing and says so once, naming the field, when it loses the focus.
#pragma once

#include "app/common/PropertyView.h"

class CLombDoc;

class CProjectInfoPage : public CPropertyViewPage {
public:
    CProjectInfoPage();

    // Shows the document's header and document type.
    void Refresh();
    void OnInitialUpdate() override;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnEditChange(UINT id);
    void OnComboEditChange(UINT id);
    void OnComboSelChange(UINT id);
    void OnNumberKillFocus(UINT id);
    // A number field holding text it does not take holds a command back: told at once, the text
    // waits in the field.
    LRESULT OnEndEditUnderWay(WPARAM, LPARAM);
    void OnDocTypeChange();

private:
    CLombDoc* Document() const;
    // Stores the control's text into its field; the project name retitles the tree's root.
    void Store(unsigned id, const CString& text);
    // Why the number field does not take its text; empty when it does.
    CString NumberRefusal(unsigned id);

    bool m_bShowing = false; // the controls are being filled: their changes are not typing
    bool m_bTelling = false; // a number field's refusal is shown while the field keeps the keyboard
};
