// CDialog: a dialog made from a dialog template of the program's resources (or given in
// memory), run modally (DoModal) or modeless (Create).
//
// A modal dialog (or one without an owner) that its OnInitDialog neither shows nor moves is
// centred on its owner, or on the screen without one; a modeless dialog of an owner stays where
// its template puts it.
//
// The dialog's controls exist when OnInitDialog runs; the default OnInitDialog shows the
// members in the controls (UpdateData(FALSE)). OK (IDOK, Enter) reads them back with validation
// and ends the dialog when they pass; Cancel (IDCANCEL, Escape, the close box) ends it without
// reading. Commands the dialog does not handle go on to the application.
//
// While a modal dialog's loop is idle the dialog receives WM_KICKIDLE (wParam MSGF_DIALOGBOX,
// lParam the idle count; a non-zero answer asks for more idle time); the application's own idle
// processing waits until the dialog has ended.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/Dialog.h"

constexpr WPARAM MSGF_DIALOGBOX = 0;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // The result given to EndDialog (IDOK, IDCANCEL ...), or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless, as a child of the parent when the template asks for WS_CHILD, else owned by it.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const ui::DialogTemplate& source, CWnd* parent = nullptr);
    // For DoModal: a template in memory instead of a resource.
    void InitModalIndirect(const ui::DialogTemplate& source, CWnd* parent = nullptr);

    virtual BOOL OnInitDialog();
    void EndDialog(int result);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    // The dialog unit rectangle in pixels of this dialog's font.
    void MapDialogRect(RECT* rect) const;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CString m_strTemplateName;
    CWnd* m_pParentWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    virtual void OnOK();
    virtual void OnCancel();
    // The template as found, for a class to adjust before the window is made (child style ...).
    virtual void PreCreateDialog(ui::DialogTemplate& source);
    // The owner of a modal dialog: the parent's top-level window, else the main window.
    HWND GetSafeOwner() const;

    // The modeless window of the template the members name.
    BOOL CreateFromTemplate(CWnd* parent);
    // Makes the window of a (modeless) dialog from the template, bound to the object.
    BOOL CreateDialogWindow(const ui::DialogTemplate& source, HINSTANCE module, HWND parent);
    // The template named by the members; null (and a message on stderr) when there is none.
    const ui::DialogTemplate* FindTemplate(HINSTANCE* module) const;

private:
    const ui::DialogTemplate* m_pTemplateIndirect = nullptr;
};

// The framework's dialog procedure: WM_INITDIALOG calls OnInitDialog of the bound object.
INT_PTR AfxDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// True while a dialog of the framework runs modally.
bool AfxInModalDialog();
