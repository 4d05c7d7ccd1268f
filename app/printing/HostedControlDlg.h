// A dialog that one control fills on a report of the print dialog (the separate preview's print
// viewer, the report designer): the dialog opens centred and maximised, the control is created by
// ProgID with the persisted properties of the dialog's template, and once connected it covers the
// client area and follows the dialog's size. A dialog that prints keeps a status line below the
// control, which says what becomes of each print job: the dialog stands maximised over the main
// frame's status bar. A failing call of the control is shown at the dialog, never passed on.
#pragma once

#include "fvegn30/FolvoReport.h"

#include "platform/com/ComPtr.h"
#include "platform/mfc/Dialog.h"
#include "platform/ui/HostedControl.h"
#include "platform/ui/PrintJobStatusLine.h"

class CHostedControlDlg : public CDialog {
public:
    // True once the control is connected to its report.
    BOOL IsReady() const { return m_bReady; }

protected:
    // The placement outlives the dialog; the title begins the dialog's messages.
    CHostedControlDlg(UINT templateId, const ui::ControlPlacement& control, const char* title,
                      IFolvoReport* report, CWnd* parent);
    // The control goes before the report it works on.
    ~CHostedControlDlg() override;

    // Base initialisation, centring and maximising, then the control hosted and asked for the
    // interface; null after the failure was shown.
    template <class Interface> CComPtr<Interface> HostControl() {
        StartHosting();
        CComPtr<Interface> control = m_hosted.Query<Interface>();
        Check(control ? S_OK : E_POINTER, "的控件");
        return control;
    }
    // Shows what failed, with the error's text and, when given, what it means for the user's
    // work; true when the call succeeded.
    bool Check(HRESULT result, const char* what, const char* consequence = nullptr);
    // A status line along the bottom says every print job from now on (ui::PrintJobStatusLine).
    void SayPrintJobs(int statusLineId);
    // The control covers the client area (above the status line) from now on.
    void SetReady();
    IFolvoReport* Report() const { return m_report; }

    DECLARE_MESSAGE_MAP()
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

private:
    void StartHosting();
    void FitControl();

    const ui::ControlPlacement& m_placement;
    const char* m_title;
    CComPtr<IFolvoReport> m_report;
    ui::HostedControl m_hosted;
    ui::PrintJobStatusLine m_statusLine;
    BOOL m_bReady = FALSE;
};
