/*
 * Creates dialog windows from templates and binds them to CDialog objects. DoModal and the
 * modeless create calls copy the template, let PreCreateDialog alter the copy, and hook window
 * creation so that the object is bound when WM_INITDIALOG reaches AfxDialogProc. That procedure
 * calls OnInitDialog and then centres a dialog left unplaced. Modal dialogs also sit on a shared
 * stack, which idle handling and centring consult, so DoModal must pop its entry on return and on
 * an exception alike.
 */
#include "platform/mfc/Dialog.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/MessageLoop.h"

#include <cstdio>
#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// The framework's modal dialogs, innermost last: the innermost one gets WM_KICKIDLE.
std::vector<CDialog*>& ModalDialogs() {
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

// Registers one idle handler, at the first modal dialog. It stays registered and answers false
// while no modal dialog is running.
void InstallKickIdle() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ui::AddIdleHandler([](long count) {
        auto& dialogs = ModalDialogs();
        if (dialogs.empty())
            return false;
        CDialog* dialog = dialogs.back();
        // The dialog is on the stack before its window exists, so there may be nothing to send to
        // yet.
        if (!dialog->m_hWnd)
            return false;
        return dialog->SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, count) != 0;
    });
}

} // namespace

bool AfxInModalDialog() {
    return !ModalDialogs().empty();
}

namespace {

// Where the framework places a dialog: a pop-up that its OnInitDialog neither showed nor moved
// is centred on its owner (on the screen without one) when it is modal or has no owner; a
// modeless dialog of an owner keeps the place its template gives it.
void CenterIfUnplaced(CDialog& dialog, const RECT& before) {
    const DWORD style = dialog.GetStyle();
    if (style & (WS_CHILD | WS_VISIBLE))
        return;
    CRect after;
    dialog.GetWindowRect(&after);
    // The top left corner alone is compared, so a dialog that OnInitDialog merely resized is still
    // centred.
    if (after.left != before.left || after.top != before.top)
        return;
    const bool modal = !ModalDialogs().empty() && ModalDialogs().back() == &dialog;
    if (!modal && ::GetWindow(dialog.m_hWnd, GW_OWNER))
        return;
    dialog.CenterWindow();
}

} // namespace

INT_PTR AfxDialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (!dialog)
        return TRUE;
    RECT before;
    ::GetWindowRect(hwnd, &before);
    const BOOL focusFirst = dialog->OnInitDialog();
    // OnInitDialog may have destroyed the window, and the object with it, so the dialog is not
    // touched again unless the window still exists.
    if (::IsWindow(hwnd))
        CenterIfUnplaced(*dialog, before);
    return focusFirst;
}

// OnOK and OnCancel are virtual, so a derived class changes them by overriding, without map
// entries of its own.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {
    m_nIDHelp = templateId;
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_strTemplateName(templateName), m_pParentWnd(parent) {}

// Keeps a pointer, not a copy, so the template must stay alive until DoModal has run. It takes
// precedence over a name or id.
void CDialog::InitModalIndirect(const ui::DialogTemplate& source, CWnd* parent) {
    m_pTemplateIndirect = &source;
    m_pParentWnd = parent;
}

const ui::DialogTemplate* CDialog::FindTemplate(HINSTANCE* module) const {
    *module = nullptr;
    if (m_pTemplateIndirect)
        return m_pTemplateIndirect;
    const ui::ResourceName name = m_strTemplateName.IsEmpty()
                                      ? ui::ResourceName(static_cast<int>(m_nIDTemplate))
                                      : ui::ResourceName(m_strTemplateName.str());
    const ui::DialogTemplate* found = AfxFindDialogResource(name, module);
    if (!found)
        std::fprintf(stderr, "no dialog template %u %s\n", m_nIDTemplate, m_strTemplateName.c_str());
    return found;
}

void CDialog::PreCreateDialog(ui::DialogTemplate&) {}

// Goes up from a child control or view to its top-level window, since that is the window a modal
// dialog has to disable.
HWND CDialog::GetSafeOwner() const {
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parent) {
        if (CWnd* main = AfxGetMainWnd())
            parent = main->m_hWnd;
    }
    if (!parent)
        return nullptr;
    HWND top = ::GetAncestor(parent, GA_ROOT);
    return top ? top : parent;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE module = nullptr;
    const ui::DialogTemplate* found = FindTemplate(&module);
    if (!found)
        return -1;
    // PreCreateDialog may change the template, and the one found is shared, so it works on a copy.
    ui::DialogTemplate source = *found;
    PreCreateDialog(source);
    HWND owner = GetSafeOwner();
    InstallKickIdle();
    // Pushed before creation because WM_INITDIALOG arrives during it, and CenterIfUnplaced knows a
    // modal dialog by its place on top of the stack.
    ModalDialogs().push_back(this);
    AfxHookWindowCreate(this);
    INT_PTR result = -1;
    try {
        result = ::DialogBoxIndirectParam(module, &source, owner, AfxDialogProc, 0);
    } catch (...) {
        AfxUnhookWindowCreate();
        ModalDialogs().pop_back();
        throw;
    }
    AfxUnhookWindowCreate();
    ModalDialogs().pop_back();
    // The window is gone once the loop returns; a window that failed in its creation never bound.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    if (owner && ::IsWindow(owner) && ::IsWindowVisible(owner))
        ::SetActiveWindow(owner);
    return result;
}

BOOL CDialog::CreateDialogWindow(const ui::DialogTemplate& source, HINSTANCE module, HWND parent) {
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParam(module, &source, parent, AfxDialogProc, 0);
    // PostNcDestroy is where a class may delete itself, so after this call the local handle is
    // read and no member is.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    return hwnd != nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    // FindTemplate prefers a name to an id, so a name left from earlier is cleared.
    m_strTemplateName.Empty();
    if (!m_nIDHelp)
        m_nIDHelp = templateId;
    return CreateFromTemplate(parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
    m_strTemplateName = templateName;
    m_nIDTemplate = 0;
    return CreateFromTemplate(parent);
}

BOOL CDialog::CreateFromTemplate(CWnd* parent) {
    m_pTemplateIndirect = nullptr;
    m_pParentWnd = parent;
    HINSTANCE module = nullptr;
    const ui::DialogTemplate* found = FindTemplate(&module);
    if (!found)
        return FALSE;
    ui::DialogTemplate source = *found;
    PreCreateDialog(source);
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!owner && !(source.style & WS_CHILD)) {
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    }
    return CreateDialogWindow(source, module, owner);
}

BOOL CDialog::CreateIndirect(const ui::DialogTemplate& source, CWnd* parent) {
    m_pParentWnd = parent;
    ui::DialogTemplate copy = source;
    PreCreateDialog(copy);
    return CreateDialogWindow(copy, nullptr, parent ? parent->m_hWnd : nullptr);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Ends the loop started by DoModal. A modeless dialog is closed with DestroyWindow, so its class
// overrides OnOK and OnCancel.
void CDialog::EndDialog(int result) {
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, FALSE);
}

// With TRUE as the last argument the message takes a window handle; with FALSE, as above, 0 means
// the next control and 1 the previous one.
void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT id) {
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(RECT* rect) const {
    ::MapDialogRect(m_hWnd, rect);
}

// IsDialogMessage handles keys such as Tab, Enter and Escape. TRUE means the message has been
// processed and must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    return ::IsDialogMessage(m_hWnd, msg);
}

// The dialog's own handlers come first. Of what they leave, a command with id 0x8003 goes on to
// the application, while IDOK, which is 1, and ids from 0xF000 up do not.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands (not control notifications) the dialog leaves go on to the application.
    if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000)
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
