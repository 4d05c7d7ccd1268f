// The item page of the project item view (tab "项目"): the particulars of the document's current
// project item, edited in place, and its money totals, shown read-only. Every edit is stored in
// the item at once and marks the document modified; the formula when its box's edit ends, and
// only when the calculation can compute it (SummaryFormulaBox.h).
#pragma once

#include "app/views/SharedNameNotice.h"
#include "app/views/SummaryFormulaBox.h"

#include "platform/base/CString.h"

#include <optional>

class xm;

class XmPage : public CSummaryFormulaPage {
public:
    XmPage();

    // Loads the document's current project item, with the lists of tables as the document has
    // them now. Loading changes nothing of the item: a fee table or material table that the
    // document does not have shows as "(已删除)", a rate scheme or category that the system data
    // does not list as no selection, each kept until the user chooses another.
    void Refresh();
    // Tables added or removed, and changes of the item, show at once.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;

    xm* m_pItem = nullptr; // the item last loaded

    // The dialog values.
    CString m_strSeq;
    CString m_strName;
    CString m_strFormula;
    CString m_strNote;
    int m_bNoRollUp = 0;
    int m_bFormula = 0;
    // The money block: installation, labour, material, machine of the quota totals, the terrain
    // adjustment, the fee adjustment and the total before fees.
    int m_money[4][4] = {};
    int m_nInstallFee = 0;
    int m_nInstallMaterial = 0;
    int m_nTotal = 0;
    int m_nCommissioning = 0;
    int m_nEquipment = 0;
    int m_nEquipmentFreight = 0;
    int m_nEquipmentPurchase = 0;

    CComboBox m_seqBox;
    CComboBox m_feeTableBox;
    CComboBox m_rateSchemeBox;
    CComboBox m_materialTableBox;
    CComboBox m_categoryBox;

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
    void OnFeeTableChange();
    void OnRateSchemeChange();
    void OnMaterialTableChange();
    void OnCategoryChange();
    void OnNoRollUpClicked();
    void OnFormulaButton();

private:
    std::optional<CNoticeHold> m_typing;
    // While the values are shown in the controls, their change notifications store nothing.
    bool m_bShowing = false;

    // Ends an edit of the item: marks the document modified.
    void Stored();
    // Sets the caption or the images of the item's tree node, through the view's host.
    void Retitle();
    void SetNodeImage(int image);
    // The text of one control, without the checks of a whole exchange.
    CString ControlText(unsigned id) const;
    // The item data of the selected entry of a drop-down list; false when none is selected.
    static bool SelectedData(const CComboBox& box, int& data);
    // Selects the first entry whose item data equals the value; false when none does.
    static bool SelectByData(CComboBox& box, int value);
    void FillLists();
};
