// Dialog data exchange: DoDataExchange moves values between a window's controls and its member
// variables, in both directions, with one DDX_ call per control. Loading (UpdateData(FALSE))
// shows the members in the controls; saving (UpdateData(TRUE)) reads the controls back and
// validates: a text that is not a number, or a value that a DDV_ call finds out of range, is
// shown to the user in a message box, the focus goes to the control, and the exchange stops
// (UpdateData returns FALSE). Loading leaves a box that already shows its text alone, so a
// handler of its change notification may exchange data while the user types: the caret and the
// selection stay.
//
//     void CNewDocDlg::DoDataExchange(CDataExchange* pDX) {
//         CDialog::DoDataExchange(pDX);
//         DDX_Text(pDX, 1010, m_strProjectName);
//         DDX_Text(pDX, 1011, m_fLineLength);
//         DDV_MinMaxFloat(pDX, m_fLineLength, 0, 10000);
//     }
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/Window.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    // The control with the id, remembered as the one a failure points to.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus on the last control prepared (and selects an edit's text), then stops the
    // exchange with CUserException. The caller has told the user why.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Edits. Numbers are shown in the system's number format ("%d", "%u", and "%.*g" with 6 digits
// for float, 15 for double) and read strictly: blanks around one number, nothing else.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// Buttons: a check box's state (0, 1, 2); the index of the checked radio button in the group
// that starts at id (-1 for none).
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
// List and combo boxes: the selected row's index, or its text (loading a text selects the first
// row that starts with it; the Exact forms need the whole text).
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_LBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
// Binds the object to the control (once, on the first exchange): it then receives the control's
// messages.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Validation, after the matching DDX_ call.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue);
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);

// The strict number reading of the DDX_ calls: blanks around one number and nothing else.
bool AfxParseInteger(const char* text, long long& value);
bool AfxParseReal(const char* text, double& value);
