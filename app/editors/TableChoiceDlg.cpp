/*
 * Builds the templates of two choice dialogs and runs them. The base dialog fills its tree through
 * AddItems, each item carrying its record's id, and on OK hands the id of each ticked item to
 * SelectRecord, which sets the mark on the record in the document. The derived dialogs supply the
 * records and the messages, so the order of steps stands in one place. The templates must be in
 * the module's resources before a dialog is opened by its id.
 */
#include "app/editors/TableChoiceDlg.h"

#include "app/editors/EditorsIds.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/Towers.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Resources.h"

namespace {

// Both dialogs share this layout, so a control moved here moves in both. Only the earthwork dialog
// passes `merge`, and only its class exchanges that check box.
ui::DialogTemplate ChoiceTemplate(const char* caption, const char* prompt, const char* replace,
                                  bool merge) {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 260;
    dialog.cy = 200;
    dialog.caption = caption;
    auto& items = dialog.items;
    items.push_back(ui::LText(prompt, -1, 7, 7, 246, 8));
    items.push_back(ui::Control("", int(IDC_CHOICE_TREE), WC_TREEVIEW,
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_CHECKBOXES |
                                    TVS_FULLROWSELECT | TVS_SHOWSELALWAYS,
                                7, 18, 160, 175));
    // WS_GROUP starts the radio group here, and the append button follows without it. The order
    // gives the mode its number: replace is 0, append is 1.
    items.push_back(ui::AutoRadioButton(replace, int(IDC_CHOICE_REPLACE), 175, 18, 80, 10,
                                        WS_GROUP | WS_TABSTOP));
    items.push_back(ui::LText("(清空原有数据)", -1, 187, 30, 70, 8));
    items.push_back(ui::AutoRadioButton("追加方式生成", int(IDC_CHOICE_APPEND), 175, 44, 80, 10));
    items.push_back(ui::LText("(保留原有数据)", -1, 187, 56, 70, 8));
    if (merge)
        items.push_back(ui::AutoCheckBox("方量属性相同自动合并", int(IDC_CHOICE_MERGE), 175, 74, 80, 20,
                                         WS_TABSTOP | WS_DISABLED | BS_MULTILINE));
    items.push_back(ui::DefPushButton("生成", IDOK, 190, 155, 50, 14));
    items.push_back(ui::PushButton("取消", IDCANCEL, 190, 175, 50, 14));
    return dialog;
}

// A tree view with TVS_CHECKBOXES keeps the tick as a state image: 1 is an empty box, 2 a ticked
// one.
constexpr UINT kCheckedImage = 2;

} // namespace

void AddTableChoiceResources(ui::ModuleResources& resources) {
    resources.dialogs[ui::ResourceName(int(IDD_EARTHWORK_TOWERS))] =
        ChoiceTemplate("土石方量表生成", "请在需要生成土石方量的杆塔前打上\"√\"", "重量生成数据", true);
    resources.dialogs[ui::ResourceName(int(IDD_WEIGHT_TABLES))] =
        ChoiceTemplate("生成工地运输重量计算表", "请在需要生成运输重量的材料表前打上\"√\"", "重新生成数据",
                       false);
}

CRecordChoiceDlg::CRecordChoiceDlg(UINT templateId, CLombDoc* doc, CWnd* parent)
    : CDialog(templateId, parent), m_pDoc(doc) {}

void CRecordChoiceDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, int(IDC_CHOICE_REPLACE), m_nMode);
}

BOOL CRecordChoiceDlg::OnInitDialog() {
    // The tree is attached first, as the lines below send their messages through m_tree.
    m_tree.SubclassDlgItem(IDC_CHOICE_TREE, this);
    CDialog::OnInitDialog();
    m_tree.SendMessage(TVM_SETITEMHEIGHT, 16);
    if (m_pDoc) {
        m_tree.DeleteAllItems();
        AddItems();
    }
    return TRUE;
}

// Nothing is marked until the mode has been read. The two refusals return without EndDialog, so
// the dialog stays open for another try.
void CRecordChoiceDlg::OnOK() {
    m_bFound = false;
    if (!UpdateData(TRUE))
        return;
    const HTREEITEM first = m_tree.GetRootItem();
    // The state image's index stands in bits 12 to 15, hence the shift. SelectRecord is called
    // before `|| m_bFound` is looked at: the other way round, the first record found would keep
    // the later ticked ones from being marked.
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item))
        if ((m_tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == kCheckedImage)
            m_bFound = SelectRecord(int(m_tree.GetItemData(item))) || m_bFound;
    // An empty tree also leaves m_bFound false, so it is asked about first and gets its own
    // message.
    if (!first) {
        AfxMessageBox(EmptyMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_bFound) {
        AfxMessageBox(NoneTickedMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

CEarthworkTowerDlg::CEarthworkTowerDlg(CLombDoc* doc, CWnd* parent)
    : CRecordChoiceDlg(IDD_EARTHWORK_TOWERS, doc, parent) {}

void CEarthworkTowerDlg::DoDataExchange(CDataExchange* dx) {
    CRecordChoiceDlg::DoDataExchange(dx);
    DDX_Check(dx, int(IDC_CHOICE_MERGE), m_bMerge);
}

// Relies on a document being there: OnInitDialog calls it only then. Items carry the tower's id
// rather than its index, and SelectRecord searches by that id.
void CEarthworkTowerDlg::AddItems() {
    for (int i = 0; i < m_pDoc->m_arrGt.GetSize(); ++i) {
        const gt& tower = *m_pDoc->m_arrGt[i];
        CString text;
        text.Format("%s [%s] (%i基)", tower.m_strNo.c_str(), tower.m_strName.c_str(), tower.m_nBaseCount);
        m_tree.SetItemData(m_tree.InsertItem(text.c_str()), DWORD_PTR(tower.m_nId));
    }
}

// Can run without the window, through SelectTower, so the document is tested here too. With a
// repeated id only the first tower is marked.
bool CEarthworkTowerDlg::SelectRecord(int id) {
    for (int i = 0; m_pDoc && i < m_pDoc->m_arrGt.GetSize(); ++i)
        if (m_pDoc->m_arrGt[i]->m_nId == id) {
            m_pDoc->m_arrGt[i]->m_bSelected = 1;
            return true;
        }
    return false;
}

const char* CEarthworkTowerDlg::EmptyMessage() const {
    return "供选择的杆塔表为空,无法生成土石方量表";
}

const char* CEarthworkTowerDlg::NoneTickedMessage() const {
    return "请选择需要生成土石方量的杆塔";
}

CWeightTableDlg::CWeightTableDlg(CLombDoc* doc, CWnd* parent)
    : CRecordChoiceDlg(IDD_WEIGHT_TABLES, doc, parent) {}

// The same pairing as for the towers: the id stored with the item is what SelectRecord looks up in
// m_arrClb.
void CWeightTableDlg::AddItems() {
    for (int i = 0; i < m_pDoc->m_arrClb.GetSize(); ++i) {
        const clb& table = *m_pDoc->m_arrClb[i];
        CString text;
        text.Format("%s [%s]", table.m_strName.c_str(), table.m_strCategory.c_str());
        m_tree.SetItemData(m_tree.InsertItem(text.c_str()), DWORD_PTR(table.m_nId));
    }
}

bool CWeightTableDlg::SelectRecord(int id) {
    for (int i = 0; m_pDoc && i < m_pDoc->m_arrClb.GetSize(); ++i)
        if (m_pDoc->m_arrClb[i]->m_nId == id) {
            m_pDoc->m_arrClb[i]->m_bSelected = 1;
            return true;
        }
    return false;
}

const char* CWeightTableDlg::EmptyMessage() const {
    return "供选择的材料表为空,无法成生重量表";
}

// Asks for material tables (the choice is of tables, not towers).
const char* CWeightTableDlg::NoneTickedMessage() const {
    return "请选择需要生成运输重量的材料表";
}
