/*
 * Runs three nested modal dialogs over helpers that work on plain strings. The memo dialog finds
 * the token around the caret, hands its inner text to the expression dialog or asks the field
 * dialog for a reference, and writes the result back between "[#" and "#]". The expression dialog
 * splits that inner text into two edits and joins them again on OK. A caller's string changes on
 * OK, not on Cancel. The selection is read before a nested dialog opens and set again afterwards,
 * so the text lands where the user clicked. The two format choosers are shared by the whole
 * process and have to be set before their buttons do more than beep.
 */
#include "fvdes/control/ExpressionDialogs.h"

#include "fvdes/control/DesignerDialogs.h"
#include "fvdes/model/InplaceEditors.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/WindowHelpers.h"

#include "platform/base/Utf8.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <string>

namespace fvdes {

namespace {

// Turns UTF-8 into one element per character, so that an index here means the same as a character
// position in an edit control; byte offsets would drift after the first Chinese character.
std::u32string MemoCodePoints(const CString& text) {
    std::u32string points;
    const std::string_view bytes(text.c_str());
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t cp = 0;
        const size_t length = DecodeUtf8(bytes, pos, &cp);
        points.push_back(cp);
        // A decode length of 0 still moves on by one byte; otherwise the loop would never end on
        // malformed text.
        pos += length > 0 ? length : 1;
    }
    return points;
}

// Encodes the half-open range from start up to but not including end; an end beyond the text is
// cut off at its last character.
CString MemoFromCodePoints(const std::u32string& points, size_t start, size_t end) {
    std::string text;
    for (size_t i = start; i < end && i < points.size(); ++i)
        AppendUtf8(text, points[i]);
    return CString(text.c_str());
}

// The last occurrence of the pair that begins at or before the position; npos for none.
size_t LastPairAtOrBefore(const std::u32string& text, const char32_t* pair, long position) {
    // The position is signed because callers pass selectionStart - 1, which is -1 for a caret at
    // the very beginning. Cast to size_t, that would become the largest value and make rfind
    // search the whole text.
    if (position < 0)
        return std::u32string::npos;
    return text.rfind(pair, static_cast<size_t>(position));
}

// Null until SetExpressionFormatChoosers is called. They are read at each button click, so a
// chooser set later also works in a dialog that is already open.
FVFormatChooser g_numberChooser = nullptr;
FVFormatChooser g_dateTimeChooser = nullptr;

// The name is both the list entry and the text written into the reference; the value travels as
// the combo's item data.
struct FVSummaryFunctionName {
    const char* name;
    int value;
};
// The values matter to SummaryTakesNoField, which tests for the range 3 to 5. Renumbering or
// inserting a function means changing that test too.
constexpr FVSummaryFunctionName kSummaryFunctions[] = {
    {"Sum", 1}, {"Avg", 2}, {"Count", 3}, {"Min", 4}, {"Max", 5}};
constexpr FVSummaryFunctionName kSystemVariables[] = {
    {"CurrentDateTime", 1}, {"PageCount", 2},   {"PageNumber", 3},  {"RowNo", 4},
    {"Group1RowNo", 5},     {"Group2RowNo", 6}, {"Group3RowNo", 7}};
// The order is the type number: the index of the chosen entry becomes the type that refill and
// BuildFieldReference switch on.
constexpr const char* kReferenceTypes[] = {"字段", "参数", "文字部件框", "统计函数", "系统变量"};

// Reads a control's whole text. The buffer has one extra byte for the terminator GetWindowText
// writes, and the resize drops it again.
CString MemoDialogItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    const int length = GetWindowTextLength(item);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(item, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return CString(text.c_str());
}

// Returns an empty string when nothing is selected (CB_GETCURSEL gives a negative value), which
// BuildFieldReference takes as an incomplete choice.
CString MemoComboSelectedText(HWND dialog, int id) {
    const LRESULT selection = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    if (selection < 0)
        return CString();
    return MemoDialogItemText(dialog, id);
}

// Replaces the list and with it any selection, so the user must choose again after a refill. The
// data runs parallel to the texts and may be shorter or absent; entries beyond its end get no item
// data.
void FillMemoCombo(HWND dialog, int id, const std::vector<CString>& texts,
               const std::vector<int>& data = {}) {
    SendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < texts.size(); ++i) {
        // Item data is attached at the index the combo reports, not at i, so it stays with its
        // text even if the combo places the entry elsewhere.
        const LRESULT item = SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(texts[i].c_str()));
        if (i < data.size())
            SendDlgItemMessage(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(item), data[i]);
    }
}

// With an empty selection this inserts at the caret. FALSE means that the edit control's undo does
// not take the replacement back.
void ReplaceMemoEditSelection(HWND dialog, int id, const CString& text) {
    SendDlgItemMessage(dialog, id, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace

// Looks left from the selection for the nearest "[#" and right for the nearest "#]". In
// "ab[#x:0#]c" with the caret at 5, the opening pair is at 2 and the closing pair at 7, giving
// start 2, end 9 and inner "x:0". A caret at 2, just before the token, or at 9, just after it, is
// outside, and the default token with inside false comes back.
FVMemoToken MemoTokenAt(const CString& text, int selectionStart, int selectionEnd) {
    FVMemoToken token;
    const std::u32string points = MemoCodePoints(text);
    const size_t p1 = LastPairAtOrBefore(points, U"[#", selectionStart - 1);
    const size_t p2 = LastPairAtOrBefore(points, U"#]", selectionStart - 1);
    // A closing pair nearer than the opening one means that the token on the left has already
    // ended before the selection.
    if (p1 == std::u32string::npos || (p2 != std::u32string::npos && p2 > p1))
        return token;
    const size_t end = static_cast<size_t>(std::max(0, selectionEnd));
    const size_t q1 = points.find(U"#]", end);
    const size_t nextOpen = points.find(U"[#", end);
    // If another "[#" comes before the next "#]", that closing pair belongs to a later token and
    // the one on the left is unclosed.
    if (q1 == std::u32string::npos || (nextOpen != std::u32string::npos && nextOpen < q1))
        return token;
    token.inside = true;
    token.start = static_cast<int>(p1);
    // The 2 covers the "#]" itself, so start to end selects the token with both its delimiters.
    token.end = static_cast<int>(q1 + 2);
    token.inner = MemoFromCodePoints(points, p1 + 2, q1);
    return token;
}

// Later colons stay in the format: "T:HH:mm" gives "T" and "HH:mm". Without a colon, substr up to
// npos yields the whole text as the expression and the format is emptied.
void SplitMemoExpression(const CString& inner, CString& expression, CString& format) {
    const std::string text(inner.c_str());
    const size_t colon = text.find(':');
    expression = CString(text.substr(0, colon).c_str());
    format = colon == std::string::npos ? CString() : CString(text.substr(colon + 1).c_str());
}

// Not an exact inverse of the split: "Price:" splits into "Price" and an empty format, and comes
// back as "Price" without its colon.
CString JoinMemoExpression(const CString& expression, const CString& format) {
    if (format.IsEmpty())
        return expression;
    return expression + ":" + format;
}

// The bounds are the values of Count, Min and Max in kSummaryFunctions. 0, which stands for no
// selected function, counts as one that takes a field.
bool SummaryTakesNoField(int summaryFunction) {
    return summaryFunction >= 3 && summaryFunction <= 5;
}

// Type 3 with "Sum" and "Amount" gives "Sum(Amount)"; with "Count" it gives "Count()", ignoring
// whatever the second list still has selected. Type 4 with "PageNumber" gives
// "SystemVar(PageNumber)". An unknown type gives an empty string, the same answer as an incomplete
// choice.
CString BuildFieldReference(int type, const CString& first, int summaryFunction,
                            const CString& second) {
    switch (type) {
    case 0:
    case 1:
    case 2:
        return first;
    case 3: {
        if (first.IsEmpty())
            return CString();
        const bool noField = SummaryTakesNoField(summaryFunction);
        if (!noField && second.IsEmpty())
            return CString();
        return first + "(" + (noField ? CString() : second) + ")";
    }
    case 4:
        return first.IsEmpty() ? CString() : "SystemVar(" + first + ")";
    default:
        return CString();
    }
}

// A null report gives an empty list, so the dialog can still open without a report.
std::vector<CString> DesignFieldNames(CFVReportDesign* report) {
    std::vector<CString> names;
    if (report)
        report->ForEachField([&](CFVDesignElement& field) { names.push_back(field.GetName()); });
    return names;
}

std::vector<CString> DesignParameterNames(CFVReportDesign* report) {
    std::vector<CString> names;
    if (report)
        report->ForEachParameter(
            [&](CFVDesignElement& parameter) { names.push_back(parameter.GetName()); });
    return names;
}

// Replaces both choosers at once; passing null for one makes its button beep again.
void SetExpressionFormatChoosers(FVFormatChooser number, FVFormatChooser dateTime) {
    g_numberChooser = number;
    g_dateTimeChooser = dateTime;
}

// Dialog 387

bool RunFieldSelectDialog(CFVReportDesign* report, CString& reference) {
    using namespace ui;
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // The first list and the text edit occupy the same place at 60, 27. They are alternatives, and
    // refill shows one of them according to the type.
    const DialogTemplate dialogTemplate = DesignerDialogTemplate(
        220, 110, "选择数据域",
        {
            LText("引用类型:", -1, 7, 9, 50, 9),
            ComboBox(IDC_FIELD_TYPE, 60, 7, 100, 100, combo),
            LText("", IDC_FIELD_FIRST_LABEL, 7, 29, 50, 9),
            ComboBox(IDC_FIELD_FIRST_LIST, 60, 27, 100, 100, combo),
            EditText(IDC_FIELD_TEXT, 60, 27, 100, 13),
            LText("", IDC_FIELD_SECOND_LABEL, 7, 49, 50, 9),
            ComboBox(IDC_FIELD_SECOND_LIST, 60, 47, 100, 100, combo),
            DefPushButton("确定", IDOK, 166, 7, 47, 14),
            PushButton("取消", IDCANCEL, 166, 25, 47, 14),
        });
    // Both name lists are collected once, before the dialog opens, and reused each time the type
    // changes.
    const std::vector<CString> fields = DesignFieldNames(report);
    const std::vector<CString> parameters = DesignParameterNames(report);
    int type = 0;
    // Fits the controls to the current type: each case labels and fills what it needs and records
    // the ids in shown, and the loop at the end hides the rest.
    auto refill = [&](HWND dialog) {
        std::vector<int> shown;
        auto show = [&](int id, const char* label = nullptr) {
            if (label)
                SetDlgItemText(dialog, id, label);
            shown.push_back(id);
        };
        switch (type) {
        case 0:
            show(IDC_FIELD_FIRST_LABEL, "字段");
            FillMemoCombo(dialog, IDC_FIELD_FIRST_LIST, fields);
            show(IDC_FIELD_FIRST_LIST);
            break;
        case 1:
            show(IDC_FIELD_FIRST_LABEL, "参数");
            FillMemoCombo(dialog, IDC_FIELD_FIRST_LIST, parameters);
            show(IDC_FIELD_FIRST_LIST);
            break;
        case 2:
            show(IDC_FIELD_FIRST_LABEL, "文字框名称");
            show(IDC_FIELD_TEXT);
            break;
        case 3: {
            show(IDC_FIELD_FIRST_LABEL, "统计函数");
            std::vector<CString> names;
            std::vector<int> values;
            for (const auto& function : kSummaryFunctions)
                names.push_back(function.name), values.push_back(function.value);
            // The values go along as item data because selectedFunction reads the function number
            // from there.
            FillMemoCombo(dialog, IDC_FIELD_FIRST_LIST, names, values);
            show(IDC_FIELD_FIRST_LIST);
            show(IDC_FIELD_SECOND_LABEL, "统计字段");
            FillMemoCombo(dialog, IDC_FIELD_SECOND_LIST, fields);
            show(IDC_FIELD_SECOND_LIST);
            break;
        }
        default: {
            show(IDC_FIELD_FIRST_LABEL, "系统变量");
            std::vector<CString> names;
            std::vector<int> values;
            for (const auto& variable : kSystemVariables)
                names.push_back(variable.name), values.push_back(variable.value);
            FillMemoCombo(dialog, IDC_FIELD_FIRST_LIST, names, values);
            show(IDC_FIELD_FIRST_LIST);
            break;
        }
        }
        for (int id : {IDC_FIELD_FIRST_LABEL, IDC_FIELD_FIRST_LIST, IDC_FIELD_TEXT,
                       IDC_FIELD_SECOND_LABEL, IDC_FIELD_SECOND_LIST}) {
            const bool visible = std::find(shown.begin(), shown.end(), id) != shown.end();
            ShowWindow(GetDlgItem(dialog, id), visible ? SW_SHOW : SW_HIDE);
            // Enabling is reset here because choosing Count, Min or Max disables the second label
            // and list; without it they would still be disabled when the user leaves the summary
            // type and returns to it.
            EnableWindow(GetDlgItem(dialog, id), TRUE);
        }
    };
    // Gives the function's value, not its list index: Count is at index 2 but yields 3. The first
    // list carries other data for other types, so callers check for type 3 first.
    auto selectedFunction = [](HWND dialog) {
        const LRESULT selection = SendDlgItemMessage(dialog, IDC_FIELD_FIRST_LIST, CB_GETCURSEL, 0, 0);
        return selection < 0 ? 0
                             : static_cast<int>(SendDlgItemMessage(
                                   dialog, IDC_FIELD_FIRST_LIST, CB_GETITEMDATA,
                                   static_cast<WPARAM>(selection), 0));
    };
    const INT_PTR result = RunDesignerDialog(
        dialogTemplate, [&](HWND dialog, UINT message, WPARAM wParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                for (int id : {IDC_FIELD_TYPE, IDC_FIELD_FIRST_LIST, IDC_FIELD_SECOND_LIST})
                    FVReuse::SetComboDropHeight(GetDlgItem(dialog, id), 12);
                std::vector<CString> names(std::begin(kReferenceTypes), std::end(kReferenceTypes));
                FillMemoCombo(dialog, IDC_FIELD_TYPE, names, {0, 1, 2, 3, 4});
                // Setting the selection from code sends no CBN_SELCHANGE, hence the explicit
                // refill below.
                SendDlgItemMessage(dialog, IDC_FIELD_TYPE, CB_SETCURSEL, 0, 0);
                type = 0;
                refill(dialog);
                return TRUE;
            }
            if (message != WM_COMMAND)
                return FALSE;
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == IDC_FIELD_TYPE && code == CBN_SELCHANGE) {
                const LRESULT selection = SendDlgItemMessage(dialog, IDC_FIELD_TYPE, CB_GETCURSEL, 0, 0);
                type = selection < 0 ? 0 : static_cast<int>(selection);
                refill(dialog);
                return TRUE;
            }
            // The first list serves several types, and only for summary functions does its choice
            // decide whether a second field is needed.
            if (id == IDC_FIELD_FIRST_LIST && code == CBN_SELCHANGE && type == 3) {
                const bool enable = !SummaryTakesNoField(selectedFunction(dialog));
                EnableWindow(GetDlgItem(dialog, IDC_FIELD_SECOND_LABEL), enable);
                EnableWindow(GetDlgItem(dialog, IDC_FIELD_SECOND_LIST), enable);
                return TRUE;
            }
            if (id != IDOK)
                return FALSE;
            const CString first = type == 2 ? MemoDialogItemText(dialog, IDC_FIELD_TEXT)
                                            : MemoComboSelectedText(dialog, IDC_FIELD_FIRST_LIST);
            // The second list is read for every type, but BuildFieldReference uses it for type 3
            // alone, so entries left from an earlier type do no harm.
            const CString built = BuildFieldReference(
                type, first, type == 3 ? selectedFunction(dialog) : 0,
                MemoComboSelectedText(dialog, IDC_FIELD_SECOND_LIST));
            // An incomplete choice keeps the dialog open and leaves the caller's reference
            // untouched.
            if (built.IsEmpty()) {
                MessageBeep(0);
                return TRUE;
            }
            reference = built;
            EndDialog(dialog, IDOK);
            return TRUE;
        });
    return result == IDOK;
}

// Dialog 386

bool RunExpressionDialog(CFVReportDesign* report, CString& inner) {
    using namespace ui;
    std::vector<DialogItemTemplate> items = {
        LText("表达式:", -1, 7, 9, 40, 9),
        EditText(IDC_EXPR_EXPRESSION, 50, 7, 170, 13),
        LText("格式串:", -1, 7, 27, 40, 9),
        EditText(IDC_EXPR_FORMAT, 50, 25, 170, 13),
        PushButton("插入域...", IDC_MEMO_INSERT_FIELD, 7, 86, 60, 14),
        PushButton("数字格式串...", IDC_EXPR_NUMBER_FORMAT, 72, 86, 70, 14),
        PushButton("日期时间格式串...", IDC_EXPR_DATE_FORMAT, 147, 86, 73, 14),
        DefPushButton("确定", IDOK, 226, 7, 47, 14),
        PushButton("取消", IDCANCEL, 226, 25, 47, 14),
    };
    // The order must follow the control ids, since a click is turned back into its text by
    // subtracting IDC_EXPR_DIGIT_0.
    static constexpr const char* kKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                            "8", "9", "+", "-", "*", "/", "(", ")"};
    // Two rows of eight keys. For i = 10, "+", the id is 227, the column 2 and the row 1, so the
    // button sits at x = 7 + 52 = 59 and y = 46 + 18 = 64.
    for (int i = 0; i < 16; ++i)
        items.push_back(PushButton(kKeys[i], IDC_EXPR_DIGIT_0 + i, 7 + (i % 8) * 26,
                                   46 + (i / 8) * 18, 22, 14));
    const DialogTemplate dialogTemplate = DesignerDialogTemplate(280, 108, "编辑表达式", items);
    // Records changes made through the buttons; typing is asked from the edits' own modify flags
    // on OK.
    bool modified = false;
    const INT_PTR result = RunDesignerDialog(
        dialogTemplate, [&](HWND dialog, UINT message, WPARAM wParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                CString expression;
                CString format;
                SplitMemoExpression(inner, expression, format);
                SetDlgItemText(dialog, IDC_EXPR_EXPRESSION, expression.c_str());
                SetDlgItemText(dialog, IDC_EXPR_FORMAT, format.c_str());
                // Clears the flags after the initial texts are set, so that filling the edits does
                // not count as typing.
                for (int id : {IDC_EXPR_EXPRESSION, IDC_EXPR_FORMAT})
                    SendDlgItemMessage(dialog, id, EM_SETMODIFY, FALSE, 0);
                modified = false;
                return TRUE;
            }
            // Edit controls also send WM_COMMAND, with non-zero notification codes; those are
            // dropped here so that the switch sees button clicks alone.
            if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            const int id = LOWORD(wParam);
            if (id >= IDC_EXPR_DIGIT_0 && id < IDC_EXPR_DIGIT_0 + 16) {
                ReplaceMemoEditSelection(dialog, IDC_EXPR_EXPRESSION, kKeys[id - IDC_EXPR_DIGIT_0]);
                modified = true;
                return TRUE;
            }
            switch (id) {
            case IDC_MEMO_INSERT_FIELD: {
                DWORD start = 0;
                DWORD end = 0;
                // The selection is taken before the field dialog opens and restored after it, so
                // the reference replaces what was selected at the click.
                SendDlgItemMessage(dialog, IDC_EXPR_EXPRESSION, EM_GETSEL,
                                   reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                CString reference;
                if (RunFieldSelectDialog(report, reference)) {
                    SendDlgItemMessage(dialog, IDC_EXPR_EXPRESSION, EM_SETSEL, start, end);
                    ReplaceMemoEditSelection(dialog, IDC_EXPR_EXPRESSION, reference);
                    modified = true;
                }
                return TRUE;
            }
            case IDC_EXPR_NUMBER_FORMAT:
            case IDC_EXPR_DATE_FORMAT: {
                FVFormatChooser chooser =
                    id == IDC_EXPR_NUMBER_FORMAT ? g_numberChooser : g_dateTimeChooser;
                if (!chooser) {
                    MessageBeep(0);
                    return TRUE;
                }
                CString chosen;
                // The chooser starts from the current format; if it returns false, the format and
                // the modified state stay as they were.
                if (chooser(MemoDialogItemText(dialog, IDC_EXPR_FORMAT), chosen)) {
                    SetDlgItemText(dialog, IDC_EXPR_FORMAT, chosen.c_str());
                    modified = true;
                }
                return TRUE;
            }
            case IDOK: {
                for (int edit : {IDC_EXPR_EXPRESSION, IDC_EXPR_FORMAT})
                    modified = modified || SendDlgItemMessage(dialog, edit, EM_GETMODIFY, 0, 0) != 0;
                // Without a change, inner is left exactly as it came in, so OK on "Price:" keeps
                // the colon that a split and join would drop.
                if (modified)
                    inner = JoinMemoExpression(MemoDialogItemText(dialog, IDC_EXPR_EXPRESSION),
                                               MemoDialogItemText(dialog, IDC_EXPR_FORMAT));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            default:
                return FALSE;
            }
        });
    return result == IDOK;
}

// Dialog 385

bool RunMemoTextDialog(CFVReportDesign* report, CString& text, bool& modified) {
    using namespace ui;
    // ES_WANTRETURN makes Enter start a new line in the memo instead of pressing the default OK
    // button.
    const DialogTemplate dialogTemplate = DesignerDialogTemplate(
        280, 150, "综合文字",
        {
            EditText(IDC_MEMO_TEXT, 7, 7, 210, 136,
                     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP),
            DefPushButton("确定", IDOK, 224, 7, 50, 14),
            PushButton("取消", IDCANCEL, 224, 25, 50, 14),
            PushButton("插入域...", IDC_MEMO_INSERT_FIELD, 224, 50, 50, 14),
            PushButton("编辑域表达式...", IDC_MEMO_EDIT_EXPRESSION, 224, 68, 50, 14),
        });
    // Passes pointers because the message's return value packs the two positions into 16 bits
    // each, too few for a long memo.
    auto selection = [](HWND dialog, DWORD& start, DWORD& end) {
        SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                           reinterpret_cast<LPARAM>(&end));
    };
    // The dialog window while it exists, else null. It is declared before typing, whose callback
    // refers to it, and so outlives that object.
    HWND shown = nullptr;
    // The callback yields the memo's current text once the user has changed it, and nullopt when
    // no dialog is up or the text is unmodified.
    const FVRowDialogTyping typing([&shown]() -> std::optional<CString> {
        if (!shown || !SendDlgItemMessage(shown, IDC_MEMO_TEXT, EM_GETMODIFY, 0, 0))
            return std::nullopt;
        return MemoDialogItemText(shown, IDC_MEMO_TEXT);
    });
    const INT_PTR result = RunDesignerDialog(
        dialogTemplate, [&](HWND dialog, UINT message, WPARAM wParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                SetDlgItemText(dialog, IDC_MEMO_TEXT, text.c_str());
                SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_SETMODIFY, FALSE, 0);
                // Set after the text is loaded and its flag cleared; from here on the callback can
                // answer.
                shown = dialog;
                return TRUE;
            }
            // The typing object lives until the function returns, longer than the window, so the
            // handle must be cleared here to keep the callback from using a destroyed dialog.
            if (message == WM_DESTROY)
                shown = nullptr;
            if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            const int id = LOWORD(wParam);
            DWORD start = 0;
            DWORD end = 0;
            switch (id) {
            case IDC_MEMO_INSERT_FIELD: {
                selection(dialog, start, end);
                const FVMemoToken token = MemoTokenAt(MemoDialogItemText(dialog, IDC_MEMO_TEXT),
                                                      static_cast<int>(start), static_cast<int>(end));
                CString reference;
                if (!RunFieldSelectDialog(report, reference))
                    return TRUE;
                // The selection of the click, whatever the focus did meanwhile.
                SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_SETSEL, start, end);
                // Inside a token the delimiters are already there: in "[#a+#]" with the caret at
                // 4, choosing Price gives "[#a+Price#]". Elsewhere the reference brings its own,
                // "[#Price#]"; adding them inside a token would nest one in another.
                ReplaceMemoEditSelection(dialog, IDC_MEMO_TEXT,
                                     token.inside ? reference : "[#" + reference + "#]");
                return TRUE;
            }
            case IDC_MEMO_EDIT_EXPRESSION: {
                selection(dialog, start, end);
                const FVMemoToken token = MemoTokenAt(MemoDialogItemText(dialog, IDC_MEMO_TEXT),
                                                      static_cast<int>(start), static_cast<int>(end));
                // Empty when the selection is outside a token, so the expression dialog opens
                // blank and OK writes a new token.
                CString inner = token.inner;
                if (!RunExpressionDialog(report, inner))
                    return TRUE;
                // The whole token is replaced, else the selection of the click.
                if (token.inside)
                    SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_SETSEL,
                                       static_cast<WPARAM>(token.start), token.end);
                else
                    SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_SETSEL, start, end);
                SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_SCROLLCARET, 0, 0);
                // inner carries no delimiters, and the selection set above covers those of the old
                // token, so both pairs are written anew.
                ReplaceMemoEditSelection(dialog, IDC_MEMO_TEXT, "[#" + inner + "#]");
                return TRUE;
            }
            case IDOK:
                // Unlike the expression dialog, this one hands the text back on each OK and leaves
                // it to the caller to look at modified. On Cancel neither argument is written.
                modified = SendDlgItemMessage(dialog, IDC_MEMO_TEXT, EM_GETMODIFY, 0, 0) != 0;
                text = MemoDialogItemText(dialog, IDC_MEMO_TEXT);
                EndDialog(dialog, IDOK);
                return TRUE;
            default:
                return FALSE;
            }
        });
    return result == IDOK;
}

} // namespace fvdes
