/*
 * Collects the particulars of a new budget document and turns them into the values its creation
 * needs. Setting up runs the base class first, which attaches the list members to their controls,
 * and then fills the lists from sections of the system data. Choosing a template writes its name,
 * or a path the user picks, into the template box. OK runs the data exchange, whose checks can
 * keep the dialog open, and only then looks up the selected names to fill m_choice.
 */
#include "app/shell/NewDocDlg.h"

#include "app/model/SystemData.h"
#include "app/shell/ShellIds.h"
#include "app/views/CellText.h"

#include "platform/base/Paths.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// Each description is followed by its pattern after a bar, and a double bar ends the list, as
// CFileDialog expects.
constexpr const char* kTemplateFilter =
    "Tarn电气安装概预算文件 (*.tnd)|*.tnd|Tarn电气安装概预算模板文件 (*.tmt)|*.tmt|"
    "所有文件 (*.*)|*.*||";

const SysSection& TemplateSection() {
    return GetSysSection(SysFile::templet, "Templet");
}

const SysSection& DocTypeSection() {
    return GetSysSection(SysFile::lombdata, "文档类型");
}

void FillCombo(CComboBox& combo, const CStringArray& entries) {
    combo.ResetContent();
    for (int i = 0; i < entries.GetSize(); ++i)
        combo.AddString(entries[i]);
    // An empty section leaves the box without a selection, which ComboText later reads as an empty
    // string.
    if (combo.GetCount() > 0)
        combo.SetCurSel(0);
}

// The drop-down list is as wide as its widest entry.
void WidenDropDown(CComboBox& combo) {
    // A fresh device context holds the system font, so the box's own font has to be selected
    // before measuring or the widths would be those of other letters.
    CClientDC dc(&combo);
    CFont* font = combo.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    int widest = 0;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    // The context must get its earlier font back before it is released at the end of the function.
    if (old)
        dc.SelectObject(old);
    if (widest > 0)
        combo.SetDroppedWidth(static_cast<UINT>(widest));
}

// GetCurSel gives -1 when nothing is selected; the text then stays empty and GetLBText is not
// called with a bad index.
CString ComboText(const CComboBox& combo) {
    CString text;
    const int selection = combo.GetCurSel();
    if (selection >= 0)
        combo.GetLBText(selection, text);
    return text;
}

// A number box of the dialog, read by the rule of the estimate's number cells (an empty box is
// 0, blanks around the number are allowed). Text that is no number, or a figure a float cannot
// hold, is refused with a message naming the field, and the box takes the focus.
void ExchangeNumberBox(CDataExchange* dx, int id, const char* field, float& value) {
    if (!dx->m_bSaveAndValidate) {
        DDX_Text(dx, id, value);
        return;
    }
    // Preparing the box before reading it tells the exchange which control Fail has to return the
    // focus to.
    HWND box = dx->PrepareEditCtrl(id);
    CString refusal;
    if (!ReadFloatCell(field, ui::GetWindowText(box), value, &refusal)) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

// The cost type box: the forms' titles and headings print the cost type ("总预算表"), so a
// document is not made without one; an empty box is refused naming it, and keeps the keyboard.
void ExchangeCostType(CDataExchange* dx, CString& value) {
    DDX_CBString(dx, IDC_COST_TYPE, value);
    if (!dx->m_bSaveAndValidate)
        return;
    // Trimming comes before the test, so a box holding only blanks counts as empty, and the value
    // handed on has no blanks around it.
    value.Trim();
    if (!value.IsEmpty())
        return;
    dx->PrepareCtrl(IDC_COST_TYPE);
    AfxMessageBox("请选择“造价类型”（概、预、结、决、估）：报表的标题和表头要印出它。",
                  MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

// Field 1 of the library entry whose key is the name; empty when none is.
CString LibraryCode(SysFile file, const char* section, const CString& key) {
    // Keys and fields run in parallel: a name found at index 2 takes codes[2]. The size check
    // covers a field list shorter than the keys.
    const SysSection& libraries = GetSysSection(file, section);
    const int index = StringArrayFind(libraries.keys, key);
    const CStringArray& codes = libraries.Field(1);
    return index < 0 || index >= codes.GetSize() ? CString() : codes[index];
}

} // namespace

CNewDocDlg::CNewDocDlg(CWnd* parent) : CDialog(IDD_NEWDOC, parent) {}

BEGIN_MESSAGE_MAP(CNewDocDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_TEMPLATE_LIST, &CNewDocDlg::OnTemplateSelected)
END_MESSAGE_MAP()

void CNewDocDlg::DoDataExchange(CDataExchange* dx) {
    // A refused field leaves the exchange through Fail, so the fields listed after it are not read
    // in that pass.
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TEMPLATE_LIST, m_templateList);
    DDX_Control(dx, IDC_DOC_TYPE, m_docTypeList);
    DDX_Control(dx, IDC_QUOTA_LIB, m_quotaLibList);
    DDX_Control(dx, IDC_MATERIAL_LIB, m_materialLibList);
    DDX_Control(dx, IDC_EQUIPMENT_LIB, m_equipmentLibList);
    DDX_Text(dx, IDC_PROJECT_NAME, m_strProjectName);
    DDX_Text(dx, IDC_INDEX_NO, m_strIndexNo);
    DDX_CBString(dx, IDC_VOLTAGE, m_strVoltage);
    ExchangeCostType(dx, m_strCostType);
    ExchangeNumberBox(dx, IDC_LINE_LENGTH, "线路长度", m_fLineLength);
    ExchangeNumberBox(dx, IDC_CAPACITY, "变压器容量", m_fCapacity);
    DDX_Text(dx, IDC_TEMPLATE_TEXT, m_strTemplateText);
}

BOOL CNewDocDlg::OnInitDialog() {
    // The base call runs the first exchange, which attaches m_templateList and the combo members;
    // filling them earlier would have no control to work on.
    CDialog::OnInitDialog();
    for (const char* level : {"10KV", "35KV", "110KV", "220KV", "500KV"})
        SendDlgItemMessage(IDC_VOLTAGE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
    // The first exchange met an empty list, so the preset cost type can be selected only after
    // these entries are in.
    for (const char* type : {"概", "预", "结", "决", "估"})
        SendDlgItemMessage(IDC_COST_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    // The box starts on its cost type, as the other lists start on their first entry.
    SendDlgItemMessage(IDC_COST_TYPE, CB_SELECTSTRING, WPARAM(-1),
                       reinterpret_cast<LPARAM>(m_strCostType.c_str()));

    const CStringArray& templates = TemplateSection().keys;
    for (int i = 0; i < templates.GetSize(); ++i)
        m_templateList.AddString(templates[i]);
    if (m_templateList.GetCount() > 0) {
        // SetCurSel sends no LBN_SELCHANGE, so the handler is called directly to fill the template
        // box for the first entry.
        m_templateList.SetCurSel(0);
        OnTemplateSelected();
    }
    FillCombo(m_docTypeList, DocTypeSection().keys);
    FillCombo(m_quotaLibList, GetSysSection(SysFile::dek, "dek").keys);
    FillCombo(m_materialLibList, GetSysSection(SysFile::dek, "zck").keys);
    // Widening measures the entries, so it has to follow the filling.
    WidenDropDown(m_quotaLibList);
    WidenDropDown(m_materialLibList);
    m_equipmentLibList.AddString("送电线路");
    m_equipmentLibList.AddString("电气安装");
    return TRUE;
}

void CNewDocDlg::OnTemplateSelected() {
    const int selection = m_templateList.GetCurSel();
    if (selection < 0)
        return;
    CString key;
    // The entry is looked up by its text, not its position, so the list's order need not match the
    // section's.
    m_templateList.GetText(selection, key);
    CString text = key;
    // A value of "?" marks the entry whose file the user chooses; other entries simply show their
    // key. Cancelling the chooser clears the box.
    if (LookupValueByKey(TemplateSection().keys, TemplateSection().values, key) == "?") {
        CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                            kTemplateFilter, this);
        chooser.SetTitle("选择模板文件");
        text = chooser.DoModal() == IDOK ? chooser.GetPathName() : CString();
    }
    // This changes the control alone; m_strTemplateText takes the text over at the next
    // UpdateData(TRUE), which OnOK runs.
    SetDlgItemText(IDC_TEMPLATE_TEXT, text);
}

void CNewDocDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Starting from a fresh choice keeps nothing of an earlier attempt, and templatePath keeps its
    // initial value when no template is selected or its value is empty.
    m_choice = CNewDocChoice();
    const int selection = m_templateList.GetCurSel();
    if (selection >= 0) {
        CString key;
        m_templateList.GetText(selection, key);
        // The value decides the path: "?" takes the path shown in the template box, while a file
        // name such as "a.tmt" is joined to the program's Templet folder.
        const CString value = LookupValueByKey(TemplateSection().keys, TemplateSection().values, key);
        if (value == "?")
            m_choice.templatePath = m_strTemplateText;
        else if (!value.IsEmpty())
            m_choice.templatePath = JoinPath(GetProgramSubFolder("Templet"), NormalizePath(value));
    }
    m_choice.templateText = m_strTemplateText;
    m_choice.projectName = m_strProjectName;
    m_choice.retrievalNumber = m_strIndexNo;
    m_choice.voltageLevel = m_strVoltage;
    m_choice.costType = m_strCostType;
    m_choice.lineLength = m_fLineLength;
    m_choice.transformerCapacity = m_fCapacity;
    m_choice.quotaLib = LibraryCode(SysFile::dek, "dek", ComboText(m_quotaLibList));
    m_choice.materialLib = LibraryCode(SysFile::dek, "zck", ComboText(m_materialLibList));
    const CString type = ComboText(m_docTypeList);
    const CString code = LookupValueByKey(DocTypeSection().keys, DocTypeSection().values, type);
    // atoi reads leading digits, so "12" gives 12, and a code without digits gives 0.
    m_choice.docType = std::atoi(code);
    // The dialog is ended directly because CDialog::OnOK would run the whole exchange and its
    // checks a second time.
    EndDialog(IDOK);
}
