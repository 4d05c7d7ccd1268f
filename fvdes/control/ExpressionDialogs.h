// The dialogs that write the field references of a memo text, where "[#" expression [":" format]
// "#]" embeds a value: the memo text dialog (385) edits the whole text, the expression dialog
// (386) one embedded expression with its format, and the data-field dialog (387) picks one
// reference (a field, a parameter, a text box, a summary function over a field, a system
// variable).
#pragma once

#include "platform/base/CString.h"

#include <string>
#include <vector>

namespace fvdes {

class CFVReportDesign;

// The token around a selection of a memo text; positions count characters (code points).
struct FVMemoToken {
    bool inside = false;
    int start = -1;  // of "[#"
    int end = -1;    // after "#]"
    CString inner;   // between them
};
FVMemoToken MemoTokenAt(const CString& text, int selectionStart, int selectionEnd);

// The inner text split at its first ':' into the expression and the format, and joined back
// (no ':' for an empty format).
void SplitMemoExpression(const CString& inner, CString& expression, CString& format);
CString JoinMemoExpression(const CString& expression, const CString& format);

// The reference of dialog 387's choice; empty when the choice is incomplete (the dialog beeps).
// type 0 field, 1 parameter, 2 text box, 3 summary function, 4 system variable; first is the
// choice of the first list (or the text box name), second the summary field.
CString BuildFieldReference(int type, const CString& first, int summaryFunction,
                            const CString& second);
// The summary functions without a field: Count, Min and Max.
bool SummaryTakesNoField(int summaryFunction);

// The names the lists offer: the recordset's fields and the report's parameters.
std::vector<CString> DesignFieldNames(CFVReportDesign* report);
std::vector<CString> DesignParameterNames(CFVReportDesign* report);

// The format choosers dialog 386 opens (the number and the date-time format dialogs); while
// none is set, their buttons only beep.
using FVFormatChooser = bool (*)(const CString& current, CString& chosen);
void SetExpressionFormatChoosers(FVFormatChooser number, FVFormatChooser dateTime);

// Each runs its dialog modally, owned by the active window; true for OK, with the text changed.
bool RunMemoTextDialog(CFVReportDesign* report, CString& text, bool& modified);
bool RunExpressionDialog(CFVReportDesign* report, CString& inner);
bool RunFieldSelectDialog(CFVReportDesign* report, CString& reference);

// Controls of the three dialogs.
enum : int {
    IDC_MEMO_TEXT = 214,
    IDC_MEMO_INSERT_FIELD = 215,
    IDC_MEMO_EDIT_EXPRESSION = 216,
    IDC_EXPR_NUMBER_FORMAT = 216,
    IDC_EXPR_DIGIT_0 = 217, // 217 to 226 "0" to "9", 227 to 232 "+ - * / ( )"
    IDC_EXPR_DATE_FORMAT = 234,
    IDC_EXPR_EXPRESSION = 240,
    IDC_EXPR_FORMAT = 241,
    IDC_FIELD_TYPE = 234,
    IDC_FIELD_FIRST_LIST = 235,
    IDC_FIELD_FIRST_LABEL = 236,
    IDC_FIELD_SECOND_LABEL = 237,
    IDC_FIELD_SECOND_LIST = 238,
    IDC_FIELD_TEXT = 239,
};

} // namespace fvdes
