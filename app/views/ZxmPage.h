// The sub-project page of the sub-project view (tab "项目"): the particulars of the document's
// current sub-project, edited in place, and its money totals, shown read-only. Every edit is
// stored in the sub-project at once, marks the document modified and keeps the sub-project's
// node in step; a formula only while the calculation can compute it, and the page is not left
// with one it cannot.
#pragma once

#include "app/common/PropertyView.h"
#include "app/views/SummaryFormulaBox.h"

#include "platform/base/CString.h"

class CLombDoc;
class zxm;

class ZxmPage : public CPropertyViewPage {
public:
    ZxmPage();

    // Loads the document's current sub-project.
    void Refresh();
    // Changes of the sub-project show at once.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;

    zxm* m_pSubProject = nullptr; // the sub-project last loaded

    // The dialog values.
    CString m_strSeq;
    CString m_strName;
    CString m_strNote;
    CString m_strFormula;
    int m_bExcluded = 0;
    int m_bFormula = 0;
    int m_nTotal = 0;
    int m_nBuilding = 0;
    int m_nInstall = 0;
    int m_nOther = 0;
    int m_nEquipment = 0;

    CComboBox m_seqBox;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

    void OnNameChange();
    void OnNoteChange();
    void OnFormulaKillFocus();
    LRESULT OnFormulaLeft(WPARAM, LPARAM);
    LRESULT OnEndEditUnderWay(WPARAM, LPARAM);
    void OnSeqSelChange();
    void OnSeqEditChange();
    void OnExcludedClicked();
    void OnUseFormulaClicked();
    void OnFormulaButton();

private:
    // While the values are shown in the controls, their change notifications store nothing.
    bool m_bShowing = false;
    CSummaryFormulaBox m_formulaBox;

    CLombDoc* Document() const;
    // The document's current sub-project, taken afresh; null when there is none.
    zxm* SubProject();
    // Ends an edit of the sub-project: marks the document modified and tells the other views.
    void Stored();
    // The sub-project's node shows its caption again, through the view's host.
    void Retitle();
    // The text of one control, without the checks of a whole exchange.
    CString ControlText(unsigned id) const;
    // Ends the edit of the formula box (CSummaryFormulaBox::End); a formula taken retitles the
    // node and marks the document modified.
    FormulaBoxEnd EndFormulaEdit();
};
