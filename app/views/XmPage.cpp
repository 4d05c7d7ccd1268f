#include "app/views/XmPage.h"

#include "app/common/NodeLook.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/SummaryFormulaBox.h"
#include "app/views/TableChoices.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/DataExchange.h"

#include <cstdlib>
#include <vector>

BEGIN_MESSAGE_MAP(XmPage, CSummaryFormulaPage)
ON_EN_SETFOCUS(IDC_XM_NAME, &XmPage::OnTypingBegins)
ON_EN_KILLFOCUS(IDC_XM_NAME, &XmPage::OnTypingEnds)
ON_EN_CHANGE(IDC_XM_NAME, &XmPage::OnNameChange)
ON_EN_CHANGE(IDC_XM_NOTE, &XmPage::OnNoteChange)
ON_CBN_SELCHANGE(IDC_XM_SEQ, &XmPage::OnSeqSelChange)
ON_CBN_EDITCHANGE(IDC_XM_SEQ, &XmPage::OnSeqEditChange)
ON_CBN_SELCHANGE(IDC_XM_FEE_TABLE, &XmPage::OnFeeTableChange)
ON_CBN_SELCHANGE(IDC_XM_RATE_SCHEME, &XmPage::OnRateSchemeChange)
ON_CBN_SELCHANGE(IDC_XM_MATERIAL_TABLE, &XmPage::OnMaterialTableChange)
ON_CBN_SELCHANGE(IDC_XM_CATEGORY, &XmPage::OnCategoryChange)
ON_BN_CLICKED(IDC_XM_NO_ROLLUP, &XmPage::OnNoRollUpClicked)
ON_BN_CLICKED(IDC_XM_FORMULA_BUTTON, &XmPage::OnFormulaButton)
END_MESSAGE_MAP()

namespace {

// One entry of a drop-down list: its text and item data.
struct ListEntry {
    CString text;
    DWORD_PTR data = 0;
    bool operator==(const ListEntry& other) const {
        return text == other.text && data == other.data;
    }
};
using ListEntries = std::vector<ListEntry>;

// The keys of a section of "lombdata.dat"; with values, each entry's item data is the integer
// value of the key's value text.
ListEntries SectionKeys(const char* section, bool withValues) {
    const SysSection& list = GetSysSection(SysFile::lombdata, section);
    ListEntries entries;
    for (int i = 0; i < list.keys.GetSize(); ++i) {
        const bool valued = withValues && i < list.values.GetSize();
        entries.push_back({list.keys[i], valued ? DWORD_PTR(std::atoi(list.values[i])) : 0});
    }
    return entries;
}

// The entries of the tables, each with the table's id as item data, then the entry for none;
// then, when `linked` names a table the document does not have, an entry of its own for it,
// kMissingTableChoice with that id, so that the box shows the link missing and keeps it.
template <class Table>
ListEntries TableEntries(const CTypedPtrArray<CObArray, Table*>& tables, const char* none,
                         int linked) {
    ListEntries entries;
    for (const TableChoice& choice : TableChoicesOf(tables, none))
        entries.push_back({choice.text, DWORD_PTR(choice.id)});
    if (TableChoiceTextOfId(tables, linked) == kMissingTableChoice)
        entries.push_back({kMissingTableChoice, DWORD_PTR(linked)});
    return entries;
}

// Fills the box with the entries, unless it holds them already: a box whose own selection
// change caused the refresh keeps its entries.
void SyncList(CComboBox& box, const ListEntries& entries) {
    bool same = box.GetCount() == int(entries.size());
    for (int i = 0; same && i < box.GetCount(); ++i) {
        CString text;
        box.GetLBText(i, text);
        same = text == entries[i].text && box.GetItemData(i) == entries[i].data;
    }
    if (same)
        return;
    box.ResetContent();
    for (const ListEntry& entry : entries)
        box.SetItemData(box.AddString(entry.text), entry.data);
}

} // namespace

XmPage::XmPage()
    : CSummaryFormulaPage(IDD_XM_PAGE, IDC_XM_FORMULA, IDC_XM_FORMULA_BUTTON) {}

BOOL XmPage::OnInitDialog() {
    CSummaryFormulaPage::OnInitDialog();
    FillLists();
    return TRUE;
}

// The lists show the document as it stands now: tables made or removed since the last refresh
// are offered or gone.
void XmPage::FillLists() {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    const bool showing = m_bShowing;
    m_bShowing = true;
    SyncList(m_feeTableBox, TableEntries(doc->m_arrQfb, " ", m_pItem ? m_pItem->m_nQfbId : 0));
    SyncList(m_materialTableBox, TableEntries(doc->m_arrClb, "", m_pItem ? m_pItem->m_nClbId : 0));
    SyncList(m_seqBox, SectionKeys("序号", false));
    SyncList(m_categoryBox, SectionKeys("项目属性", true));
    SyncList(m_rateSchemeBox, SectionKeys("费率方案", true));
    m_rateSchemeBox.EnableWindow(doc->m_nDocType != 1);
    m_bShowing = showing;
}

void XmPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    // A record on its way out may hold the item: the document no longer has it as its current
    // one then, and the page lets go of it.
    if (hint == kHintRecordRemoving) {
        CLombDoc* doc = Document();
        if (!doc || doc->m_pCurXm != m_pItem)
            m_pItem = nullptr;
        return;
    }
    // Tables added, removed or renamed change the lists; the item's own changes its values.
    if (record && (record == m_pItem || dynamic_cast<qfb*>(record) || dynamic_cast<clb*>(record)))
        Refresh();
}

void XmPage::DoDataExchange(CDataExchange* dx) {
    CSummaryFormulaPage::DoDataExchange(dx);
    const bool showing = m_bShowing;
    m_bShowing = !dx->m_bSaveAndValidate;
    DDX_Control(dx, IDC_XM_SEQ, m_seqBox);
    DDX_Control(dx, IDC_XM_FEE_TABLE, m_feeTableBox);
    DDX_Control(dx, IDC_XM_RATE_SCHEME, m_rateSchemeBox);
    DDX_Control(dx, IDC_XM_MATERIAL_TABLE, m_materialTableBox);
    DDX_Control(dx, IDC_XM_CATEGORY, m_categoryBox);
    DDX_CBString(dx, IDC_XM_SEQ, m_strSeq);
    DDX_Text(dx, IDC_XM_NAME, m_strName);
    DDX_Text(dx, IDC_XM_FORMULA, m_strFormula);
    DDX_Text(dx, IDC_XM_NOTE, m_strNote);
    DDX_Check(dx, IDC_XM_NO_ROLLUP, m_bNoRollUp);
    DDX_Check(dx, IDC_XM_USE_FORMULA, m_bFormula);
    const unsigned firsts[4] = {IDC_XM_QUOTA_INSTALL, IDC_XM_TERRAIN_INSTALL,
                                IDC_XM_FEE_ADJ_INSTALL, IDC_XM_BEFORE_INSTALL};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            DDX_Text(dx, int(firsts[row]) + col, m_money[row][col]);
    DDX_Text(dx, IDC_XM_INSTALL_FEE, m_nInstallFee);
    DDX_Text(dx, IDC_XM_INSTALL_MATERIAL, m_nInstallMaterial);
    DDX_Text(dx, IDC_XM_TOTAL, m_nTotal);
    DDX_Text(dx, IDC_XM_COMMISSIONING, m_nCommissioning);
    DDX_Text(dx, IDC_XM_EQUIPMENT, m_nEquipment);
    DDX_Text(dx, IDC_XM_EQUIPMENT_FREIGHT, m_nEquipmentFreight);
    DDX_Text(dx, IDC_XM_EQUIPMENT_PURCHASE, m_nEquipmentPurchase);
    m_bShowing = showing;
    // The page is not left with a formula the item cannot take.
    ExchangeFormula(dx);
}

void XmPage::Refresh() {
    CLombDoc* doc = Document();
    m_pItem = doc ? doc->m_pCurXm : nullptr;
    if (!m_pItem)
        return;
    xm& item = *m_pItem;
    FillLists();
    const CostTotals& t = item.m_totals;
    m_strName = item.m_strName;
    m_strFormula = item.m_strFormula;
    m_bNoRollUp = item.m_bNoRollUp;
    m_strNote = item.m_strNote;
    m_bFormula = item.m_bFormula;
    const int money[4][4] = {
        {item.GetQuotaCost(), t.m_nQuotaLabour, t.m_nQuotaMaterial, t.m_nQuotaMachine},
        {item.GetTerrainAdjustCost(), t.m_nTerrainLabour, t.m_nTerrainMaterial,
         t.m_nTerrainMachine},
        {item.GetOtherAdjustCost(), t.m_nPreFeeLabour, t.m_nPreFeeMaterial, t.m_nPreFeeMachine},
        {item.GetInstallCost(), item.GetLabourCost(), item.GetMaterialCost(),
         item.GetMachineCost()},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m_money[row][col] = money[row][col];
    m_nInstallFee = item.GetInstallFee();
    m_nInstallMaterial = t.m_nInstallMaterial;
    m_strSeq = item.m_strSeq;
    m_nEquipment = t.m_nEquipment;
    m_nEquipmentFreight = t.m_nEquipmentFreight;
    m_nEquipmentPurchase = t.m_nEquipment + t.m_nEquipmentFreight;
    m_nCommissioning = t.m_nCommissioning;
    m_nTotal = t.m_nTotal;

    // A link that names no entry shows as such and stays as stored until the user chooses: a
    // table the document does not have by its own entry, none below 0 as none, a rate scheme or
    // category the system data does not list by no selection.
    if (!SelectByData(m_feeTableBox, item.m_nQfbId))
        m_feeTableBox.SetCurSel(int(doc->m_arrQfb.GetSize()));
    if (!SelectByData(m_rateSchemeBox, item.m_nRateScheme))
        m_rateSchemeBox.SetCurSel(-1);
    doc->m_pCurClb = nullptr;
    for (int i = 0; i < doc->m_arrClb.GetSize() && !doc->m_pCurClb; ++i)
        if (doc->m_arrClb[i]->m_nId == item.m_nClbId)
            doc->m_pCurClb = doc->m_arrClb[i];
    if (!SelectByData(m_materialTableBox, item.m_nClbId))
        m_materialTableBox.SetCurSel(int(doc->m_arrClb.GetSize()));
    if (!SelectByData(m_categoryBox, item.m_nKind))
        m_categoryBox.SetCurSel(-1);
    UpdateData(FALSE);
}

bool XmPage::SelectedData(const CComboBox& box, int& data) {
    const int selected = box.GetCurSel();
    if (selected < 0)
        return false;
    data = int(box.GetItemData(selected));
    return true;
}

bool XmPage::SelectByData(CComboBox& box, int value) {
    for (int i = 0; i < box.GetCount(); ++i) {
        if (int(box.GetItemData(i)) == value) {
            box.SetCurSel(i);
            return true;
        }
    }
    return false;
}

CString XmPage::ControlText(unsigned id) const {
    CString text;
    GetDlgItemText(int(id), text);
    return text;
}

void XmPage::Stored() {
    if (CLombDoc* doc = Document())
        doc->SetModifiedFlag(TRUE);
}

void XmPage::Retitle() {
    if (CViewHost* host = FindViewHost(this); host && m_pItem)
        host->RetitleNode(m_pItem);
}

void XmPage::SetNodeImage(int image) {
    if (CViewHost* host = FindViewHost(this); host && m_pItem)
        host->SetNodeImage(m_pItem, image);
}

void XmPage::OnTypingBegins() {
    m_typing.emplace(Document());
}

void XmPage::OnTypingEnds() {
    m_typing.reset();
}

// Each keystroke in a text field is stored at once; the whole page is checked when it is left.
void XmPage::OnNameChange() {
    if (m_bShowing || !m_pItem)
        return;
    const CSharedNameNotice notice(Document());
    m_strName = m_pItem->m_strName = ControlText(IDC_XM_NAME);
    Retitle();
    Stored();
}

void XmPage::OnNoteChange() {
    if (m_bShowing || !m_pItem)
        return;
    m_strNote = m_pItem->m_strNote = ControlText(IDC_XM_NOTE);
    Stored();
}

CString* XmPage::RecordFormula() {
    return m_pItem ? &m_pItem->m_strFormula : nullptr;
}

CString XmPage::RecordName() const {
    return m_pItem ? m_pItem->m_strName : CString();
}

void XmPage::FormulaTaken() {
    m_strFormula = m_pItem->m_strFormula;
    Retitle();
    Stored();
}

void XmPage::OnSeqSelChange() {
    const int selected = m_seqBox.GetCurSel();
    if (m_bShowing || !m_pItem || selected < 0)
        return;
    m_seqBox.GetLBText(selected, m_strSeq);
    m_pItem->m_strSeq = m_strSeq;
    Retitle();
    Stored();
}

void XmPage::OnSeqEditChange() {
    if (m_bShowing || !m_pItem)
        return;
    m_strSeq = m_pItem->m_strSeq = ControlText(IDC_XM_SEQ);
    Retitle();
    Stored();
}

// The entry of a missing table carries the link as stored: choosing it changes nothing.
void XmPage::OnFeeTableChange() {
    int id = 0;
    if (m_bShowing || !m_pItem || !SelectedData(m_feeTableBox, id) || id == m_pItem->m_nQfbId)
        return;
    m_pItem->m_nQfbId = id;
    Stored();
}

void XmPage::OnRateSchemeChange() {
    int code = 0;
    if (m_bShowing || !m_pItem || !SelectedData(m_rateSchemeBox, code))
        return;
    m_pItem->m_nRateScheme = code;
    Stored();
}

void XmPage::OnMaterialTableChange() {
    CLombDoc* doc = Document();
    int id = 0;
    if (m_bShowing || !m_pItem || !doc || !SelectedData(m_materialTableBox, id) ||
        id == m_pItem->m_nClbId)
        return;
    // The entries stand for the tables in their order; after them come none and a missing table.
    const int selected = m_materialTableBox.GetCurSel();
    doc->m_pCurClb = selected < doc->m_arrClb.GetSize() ? doc->m_arrClb[selected] : nullptr;
    m_pItem->m_nClbId = id;
    Stored();
    // The item view shows the chosen table below the item.
    if (CViewHost* host = FindViewHost(this))
        host->ShowItemView();
}

void XmPage::OnCategoryChange() {
    int category = 0;
    if (m_bShowing || !m_pItem || !SelectedData(m_categoryBox, category))
        return;
    m_pItem->m_nKind = category;
    SetNodeImage(nav::ItemImage(*m_pItem));
    Stored();
}

void XmPage::OnNoRollUpClicked() {
    if (m_bShowing || !m_pItem)
        return;
    const CSharedNameNotice notice(Document());
    m_bNoRollUp = IsDlgButtonChecked(int(IDC_XM_NO_ROLLUP)) ? 1 : 0;
    m_pItem->m_bNoRollUp = m_bNoRollUp;
    SetNodeImage(nav::ItemImage(*m_pItem));
    Stored();
}

void XmPage::OnFormulaButton() {
    CLombDoc* doc = Document();
    if (!m_pItem || !doc || !EditInFormulaEditor(*doc, m_strFormula))
        return;
    const CSharedNameNotice notice(doc);
    m_pItem->m_strFormula = m_strFormula;
    m_bShowing = true;
    SetDlgItemText(int(IDC_XM_FORMULA), m_strFormula);
    m_bShowing = false;
    Stored();
    Retitle();
}
