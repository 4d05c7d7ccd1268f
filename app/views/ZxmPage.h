// The sub-project page of the sub-project view (tab "项目"): the particulars of the document's
// current sub-project, edited in place, and its money totals, shown read-only. Every edit is
// stored in the sub-project at once, marks the document modified and keeps the sub-project's
// node in step; the formula when its box's edit ends, and only when the calculation can compute
// it (SummaryFormulaBox.h).
#pragma once

#include "app/views/SharedNameNotice.h"
#include "app/views/SummaryFormulaBox.h"

#include "platform/base/CString.h"

#include <optional>

class zxm;

class ZxmPage : public CSummaryFormulaPage {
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
    CString* RecordFormula() override;
    CString RecordName() const override;
    // Retitles the node and marks the document modified.
    void FormulaTaken() override;
    DECLARE_MESSAGE_MAP()

    // The name box takes each keystroke, and the user hears what the typing did to what the
    // summary formulas read once the box loses the focus (CNoticeHold).
    void OnTypingBegins();
    void OnTypingEnds();
    void OnNameChange();
    void OnNoteChange();
    void OnSeqSelChange();
    void OnSeqEditChange();
    void OnExcludedClicked();
    void OnUseFormulaClicked();
    void OnFormulaButton();

private:
    std::optional<CNoticeHold> m_typing;
    // While the values are shown in the controls, their change notifications store nothing.
    bool m_bShowing = false;

    // The document's current sub-project, taken afresh; null when there is none.
    zxm* SubProject();
    // Ends an edit of the sub-project: marks the document modified and tells the other views.
    void Stored();
    // The sub-project's node shows its caption again, through the view's host.
    void Retitle();
    // The text of one control, without the checks of a whole exchange.
    CString ControlText(unsigned id) const;
};
