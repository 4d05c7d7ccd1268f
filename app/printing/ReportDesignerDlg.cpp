#include "app/printing/ReportDesignerDlg.h"

#include "app/printing/OwnReportIds.h"

#include "platform/com/Bstr.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The persisted properties of dialog 324's designer.
const ui::ControlPlacement kReportDesigner{kFVDesignerProgId,
                                           IDC_REPORT_DESIGNER_CONTROL,
                                           {0, 0, 480, 320},
                                           {{"ShowExplorer", 1},
                                            {"ShowInspector", 1},
                                            {"OnlyLayout", 0},
                                            {"AsNativeUI", 1},
                                            {"AsFormUI", 0}}};

// The designer action of an editing key with the modifiers held; -1 for any other key.
int DesignerActionOfKey(UINT key, bool ctrl, bool shift, bool alt) {
    if (alt || shift)
        return -1;
    if (!ctrl)
        return key == VK_DELETE ? fvdaEditDelete : -1;
    switch (key) {
    case 'Z':
        return fvdaEditUndo;
    case 'Y':
        return fvdaEditRedo;
    case 'A':
        return fvdaEditSelectAll;
    case 'C':
        return fvdaEditCopy;
    case 'X':
        return fvdaEditCut;
    case 'V':
        return fvdaEditPaste;
    default:
        return -1;
    }
}

// A window that takes typed text keeps the editing keys for its text.
bool IsTextField(HWND window) {
    if (!window)
        return false;
    const CString kind = ui::GetClassName(window);
    return kind.CompareNoCase("Edit") == 0 || kind.CompareNoCase("RichEdit20A") == 0 ||
           kind.CompareNoCase("ComboBox") == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CReportDesignerDlg, CHostedControlDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CReportDesignerDlg::CReportDesignerDlg(IFolvoReport* report, CWnd* parent)
    : CHostedControlDlg(IDD_REPORT_DESIGNER, kReportDesigner, "报表设计器", report, parent) {}

CReportDesignerDlg::~CReportDesignerDlg() {
    m_designer.Release();
}

BOOL CReportDesignerDlg::OnInitDialog() {
    m_designer = HostControl<IFVDesigner>();
    CComPtr<IDispatch> report;
    if (Report())
        Report()->QueryInterface(&report.p);
    if (!m_designer || !Check(report ? m_designer->put_Report(report) : E_POINTER, "打开报表")) {
        // Without the report nothing designed here could be written back.
        m_designer.Release();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetReady();
    return TRUE;
}

BOOL CReportDesignerDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && RunActionOfKey(*msg))
        return TRUE;
    return CHostedControlDlg::PreTranslateMessage(msg);
}

bool CReportDesignerDlg::RunActionOfKey(const MSG& msg) {
    if (!m_designer || !IsReady() || IsTextField(::GetFocus()))
        return false;
    const int action = DesignerActionOfKey(UINT(msg.wParam), GetKeyState(VK_CONTROL) < 0,
                                           GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0);
    if (action < 0)
        return false;
    BOOL enabled = FALSE;
    const auto designerAction = static_cast<FVDesignerAction>(action);
    if (SUCCEEDED(m_designer->IsActionEnabled(designerAction, &enabled)) && enabled)
        m_designer->DoAction(designerAction);
    return true;
}

bool CReportDesignerDlg::IsDesignChanged() const {
    BOOL dirty = FALSE;
    return m_designer && IsReady() && SUCCEEDED(m_designer->get_Dirty(&dirty)) && dirty;
}

bool CReportDesignerDlg::HasTyping() const {
    BOOL typing = FALSE;
    return m_designer && IsReady() && SUCCEEDED(m_designer->_HasTyping(&typing)) && typing;
}

bool CReportDesignerDlg::KeepDesign() {
    const bool typing = HasTyping();
    const bool posted = IsDesignChanged() && SUCCEEDED(m_designer->Post());
    return posted || typing;
}

bool CReportDesignerDlg::CopyDesign(IFolvoReport* copy, std::vector<CString>* refused) {
    CComPtr<IDispatch> target;
    if (!copy || !(IsDesignChanged() || HasTyping()) || FAILED(copy->QueryInterface(&target.p)))
        return false;
    CComBSTR refusedText;
    if (FAILED(m_designer->_PostCopy(target, &refusedText)))
        return false;
    // One refused value a line.
    for (std::string_view rest = BstrView(refusedText); refused && !rest.empty();) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        refused->push_back(CString(std::string(rest.substr(0, end))));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return true;
}

// The window's close box and Alt+F4 come as IDCANCEL, as Escape does.
void CReportDesignerDlg::OnOK() {
    if (CommitTyping())
        CHostedControlDlg::OnOK();
}

void CReportDesignerDlg::OnCancel() {
    if (CommitTyping())
        CHostedControlDlg::OnCancel();
}

bool CReportDesignerDlg::CommitTyping() {
    BOOL committed = TRUE;
    return !m_designer || !IsReady() || FAILED(m_designer->_CommitTyping(&committed)) ||
           committed;
}

// Runs on every way out, the close box included.
void CReportDesignerDlg::OnDestroy() {
    if (m_designer && IsReady())
        PostDesign();
    CHostedControlDlg::OnDestroy();
}

// The designer's post keeps the report's name, by which a report file saved from the print
// dialog is known as the form it belongs to.
void CReportDesignerDlg::PostDesign() {
    Check(m_designer->Post(), "写回设计", "设计没有应用到报表，报表保持原样。");
}
