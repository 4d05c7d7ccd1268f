// The report designer "报表设计器" (dialog 324): the designer control, hosted by ProgID with the
// persisted properties of the dialog's template (both panes, full editing, Chinese texts), edits
// the report of the print dialog. However the dialog closes, the control writes the design back
// into the report, which keeps its name; a write that fails leaves the report as it was and says
// so. A report the control refuses is shown and closes the dialog, so that nothing is designed
// that could not be kept. Before the dialog closes (the window's close box, Alt+F4, Escape), a
// value being typed in the Inspector is committed as Enter would commit it, as the Inspector
// commits when its editor loses the focus; a value it refuses is said in its commit dialog, and
// the dialog stays open.
//
// The standard editing keys run the designer's actions, each only while the designer says the
// action is enabled: Ctrl+Z undo, Ctrl+Y redo, Ctrl+A select all, Ctrl+C copy, Ctrl+X cut,
// Ctrl+V paste, Delete delete. In a text field (a value being typed in the Inspector) they stay
// the field's own.
#pragma once

#include "app/printing/HostedControlDlg.h"

#include "fvdes30/FVDesigner.h"

#include "platform/base/CString.h"

#include <vector>

class CReportDesignerDlg : public CHostedControlDlg {
public:
    CReportDesignerDlg(IFolvoReport* report, CWnd* parent = nullptr);
    ~CReportDesignerDlg() override;

    IFVDesigner* Designer() const { return m_designer; }
    // The design being changed written into the report now, as closing the dialog writes it
    // (the program is ending under the dialog): true when there was a change and it went in,
    // or a value is being typed in the designer (which the copies hold, CopyDesign). Nothing is
    // asked or shown; the design and the dialog stay as they are.
    bool KeepDesign();
    // The design being changed written into another report as closing the dialog would write
    // it into its own, with the value being typed in a box of the designer as confirming the box
    // would store it; the designer, its typing and its undo left as they are (a copy of the
    // user's work): false when there is no change nor typing, or it could not be written. Each
    // typed value the designer would refuse is added to `refused`, naming its box.
    bool CopyDesign(IFolvoReport* copy, std::vector<CString>* refused = nullptr);
    // Whether the design changed since it was opened or last written.
    bool IsDesignChanged() const;
    // Whether a box of the designer holds a typed value not yet stored.
    bool HasTyping() const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()
    void OnDestroy();

private:
    void PostDesign();
    // The Inspector's edit ended with its commit; false when the commit was refused.
    bool CommitTyping();
    // Runs the action of an editing key; false for any other key, and in a text field.
    bool RunActionOfKey(const MSG& msg);

    CComPtr<IFVDesigner> m_designer;
};
