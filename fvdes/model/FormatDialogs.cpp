/*
 * Runs three modal dialogs in which the user picks or types a number, date/time or boolean format,
 * and hands the chosen format text back. The three entry points at the end go through one template
 * function, which builds the dialog object, runs it and reads its text after OK. Inside a dialog,
 * control notifications change a parsed format object, and the edits, check boxes and previews are
 * then refreshed from that object. Writing to an edit raises a change notification of its own, so
 * the handlers either ignore those under an updating flag or are written so that the echo ends by
 * itself.
 */
#include "fvdes/model/FormatDialogs.h"

#include "fvdes/model/InplaceEditors.h"

#include "reuse/DateTimeFormat.h"
#include "reuse/NumberFormat.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace fvdes {

namespace {

constexpr DWORD kFormatDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
// LBS_NOTIFY is what makes a list send LBN_SELCHANGE; without it, clicking a category or an entry
// would do nothing.
constexpr DWORD kFormatListStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;

// Gives the three dialogs their common style and caption suffix; sizes and positions are in dialog
// units, not pixels.
ui::DialogTemplate FormatDialogTemplate(int cx, int cy, const char* caption,
                                        std::vector<ui::DialogItemTemplate> items) {
    ui::DialogTemplate dialog;
    dialog.style = kFormatDialogStyle;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = std::string(caption) + " - FolvoReport";
    dialog.items = std::move(items);
    return dialog;
}

// The sample numbers on the left of the preview box are fixed label texts. RefreshPreviews formats
// the same three values in code, so a changed sample has to be changed in both places.
ui::DialogTemplate NumberFormatTemplate() {
    using namespace ui;
    return FormatDialogTemplate(
        282, 246, "数字格式",
        {
            LText("分类：", -1, 7, 7, 60, 9),
            ListBox(IDC_FORMAT_CATEGORY, 7, 18, 62, 118, kFormatListStyle),
            LText("类型：", -1, 76, 7, 60, 9),
            EditText(IDC_FORMAT_TEXT, 76, 18, 140, 13),
            ListBox(IDC_FORMAT_LIST, 76, 34, 140, 102, kFormatListStyle),
            DefPushButton("确定", IDOK, 225, 7, 50, 14),
            PushButton("取消", IDCANCEL, 225, 25, 50, 14),
            AutoCheckBox("千分位分隔", IDC_NUMBER_THOUSANDS, 7, 144, 72, 10),
            AutoCheckBox("负数括号显示", IDC_NUMBER_BRACKETS, 82, 144, 72, 10),
            AutoCheckBox("显示正号", IDC_NUMBER_PLUS, 157, 144, 72, 10),
            AutoCheckBox("大写汉字金额", IDC_NUMBER_MONEY_TEXT, 7, 158, 72, 10),
            AutoCheckBox("小数位用零补齐", IDC_NUMBER_FIXED_DECIMALS, 82, 158, 72, 10),
            AutoCheckBox("0不显示", IDC_NUMBER_HIDE_ZERO, 157, 158, 72, 10),
            LText("小数位数", IDC_NUMBER_DECIMALS_LABEL, 7, 174, 40, 9),
            EditText(IDC_NUMBER_DECIMALS, 50, 172, 30, 13),
            GroupBox("示例", -1, 7, 190, 268, 50),
            LText("1234.8765", 237, 14, 202, 60, 9),
            LText("", IDC_NUMBER_PREVIEW_POSITIVE, 80, 202, 190, 9),
            LText("-1234.8765", 238, 14, 214, 60, 9),
            LText("", IDC_NUMBER_PREVIEW_NEGATIVE, 80, 214, 190, 9),
            LText("0", 239, 14, 226, 60, 9),
            LText("", IDC_NUMBER_PREVIEW_ZERO, 80, 226, 190, 9),
        });
}

ui::DialogTemplate DateTimeFormatTemplate() {
    using namespace ui;
    return FormatDialogTemplate(282, 180, "日期时间格式",
                                {
                                    LText("分类：", -1, 7, 7, 60, 9),
                                    ListBox(IDC_FORMAT_CATEGORY, 7, 18, 62, 118, kFormatListStyle),
                                    LText("类型：", -1, 76, 7, 60, 9),
                                    EditText(IDC_FORMAT_TEXT, 76, 18, 140, 13),
                                    ListBox(IDC_FORMAT_LIST, 76, 34, 140, 102, kFormatListStyle),
                                    DefPushButton("确定", IDOK, 225, 7, 50, 14),
                                    PushButton("取消", IDCANCEL, 225, 25, 50, 14),
                                    GroupBox("示例", -1, 7, 142, 268, 30),
                                    LText("", IDC_DATE_PREVIEW, 14, 155, 254, 9),
                                });
}

// There is no category list here, as the few entries fit one list. The format edit and list keep
// the ids they have in the other two dialogs.
ui::DialogTemplate BooleanFormatTemplate() {
    using namespace ui;
    return FormatDialogTemplate(232, 170, "布尔数据格式",
                                {
                                    LText("格式：", -1, 7, 7, 60, 9),
                                    EditText(IDC_FORMAT_TEXT, 7, 18, 160, 13),
                                    ListBox(IDC_FORMAT_LIST, 7, 34, 160, 60, kFormatListStyle),
                                    DefPushButton("确定", IDOK, 175, 7, 50, 14),
                                    PushButton("取消", IDCANCEL, 175, 25, 50, 14),
                                    LText("真值显示文字:", -1, 7, 102, 58, 9),
                                    EditText(IDC_BOOL_TRUE_TEXT, 68, 100, 99, 13),
                                    LText("假值显示文字:", -1, 7, 118, 58, 9),
                                    EditText(IDC_BOOL_FALSE_TEXT, 68, 116, 99, 13),
                                    GroupBox("示例", -1, 7, 134, 218, 30),
                                    LText("", IDC_BOOL_TRUE_PREVIEW, 14, 147, 100, 9),
                                    LText("", IDC_BOOL_FALSE_PREVIEW, 118, 147, 100, 9),
                                });
}

CString FormatItemText(HWND dialog, int id) {
    return ui::GetWindowText(GetDlgItem(dialog, id));
}

// The text of the selected list entry, or an empty text when nothing is selected, since
// LB_GETCURSEL then returns a negative value.
CString SelectedFormatEntry(HWND dialog, int id) {
    const int index = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
    if (index < 0)
        return CString();
    const int length = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, index, 0));
    // LB_GETTEXT also writes a terminating zero, which LB_GETTEXTLEN does not count: "0.00" has
    // length 4 and needs 5 bytes, and the resize below drops the fifth again. A failed length
    // query is negative and counts as 0.
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    SendDlgItemMessage(dialog, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return CString(text.c_str());
}

// Replaces the entries, which also drops the selection, so after a refill SelectedFormatEntry
// gives an empty text until the user clicks again.
void FillFormatList(HWND dialog, int id, const std::vector<CString>& entries) {
    SendDlgItemMessage(dialog, id, LB_RESETCONTENT, 0, 0);
    for (const CString& entry : entries)
        SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

// A pattern with its "%s" places filled in order.
CString FillFormatPattern(const char* pattern, std::initializer_list<const char*> parts) {
    CString text;
    auto part = parts.begin();
    for (const char* at = pattern; *at; ++at) {
        // With the parts used up, a further "%s" is copied as it stands, as is a "%" before
        // another character. The pattern "%s:%s" with "True" and "False" gives "True:False".
        if (at[0] == '%' && at[1] == 's' && part != parts.end()) {
            text += *part++;
            // Steps onto the 's'; the loop's own increment then passes it.
            ++at;
            continue;
        }
        text += *at;
    }
    return text;
}

// Set while a handler changes controls, so the notifications it causes change nothing.
class FVUpdatingScope {
public:
    explicit FVUpdatingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag instead of restoring its earlier value, so scopes on one flag must not be
    // nested: the inner one would end the protection of the outer. The handlers therefore test the
    // flag before they open a scope.
    ~FVUpdatingScope() { m_flag = false; }
    FVUpdatingScope(const FVUpdatingScope&) = delete;
    FVUpdatingScope& operator=(const FVUpdatingScope&) = delete;

private:
    bool& m_flag;
};

// Runs the dialog modally over the active window and returns the value given to EndDialog. The
// handler gets no LPARAM, so it must tell controls apart by the id and code in WPARAM.
INT_PTR RunFormatDialog(const ui::DialogTemplate& dialog,
                        std::function<INT_PTR(HWND, UINT, WPARAM)> handler) {
    return DialogBoxIndirectParam(
        nullptr, &dialog, GetActiveWindow(),
        [&handler](HWND window, UINT message, WPARAM wParam, LPARAM) {
            // Capturing the handler by reference holds because the call returns only after the
            // dialog has closed.
            return handler(window, message, wParam);
        },
        0);
}

// The number format dialog: every check box acts on the positive section.
class CFVNumberFormatDialog {
public:
    // The text is parsed here and not at WM_INITDIALOG, so FormatTextOf can use an object that
    // never gets a window.
    explicit CFVNumberFormatDialog(const CString& text) { m_format.Parse(text.c_str()); }

    INT_PTR DoModal() {
        return RunFormatDialog(NumberFormatTemplate(),
                               [this](HWND dialog, UINT message, WPARAM wParam) {
                                   return OnMessage(dialog, message, wParam);
                               });
    }

    // The empty text for the default format.
    CString GetFormatText() const {
        const CString text = m_format.GetFormatText();
        // A default-constructed format supplies the text to compare with. RefreshText shows this
        // result too, so the edit goes empty when the format equals the default.
        return text == FVReuse::CFVNumberFormat().GetFormatText() ? CString() : text;
    }
    // What GetFormatText gives for the text, as the dialog opens on it.
    static CString FormatTextOf(const CString& text) {
        return CFVNumberFormatDialog(text).GetFormatText();
    }
    // The handle is null before the first message and is kept after the dialog closes, so IsWindow
    // is needed to tell a closed dialog from an open one.
    bool IsShown() const { return m_dialog && IsWindow(m_dialog); }

private:
    // Messages reach the format in one direction: a control's notification changes m_format, then
    // the other controls are refreshed from it. TRUE means the message was handled.
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam) {
        m_dialog = dialog;
        if (message == WM_INITDIALOG) {
            // RefreshText and RefreshControls write to edits, and the EN_CHANGE this causes would
            // otherwise come back here and parse half-filled controls.
            FVUpdatingScope updating(m_updating);
            FillFormatList(dialog, IDC_FORMAT_CATEGORY, {"数字", "金额", "百分比", "页码"});
            // Must come before FillFormats, which reads the selection. LB_SETCURSEL sends no
            // LBN_SELCHANGE, so the list is filled by an explicit call.
            SendDlgItemMessage(dialog, IDC_FORMAT_CATEGORY, LB_SETCURSEL, 0, 0);
            RefreshText();
            FillFormats();
            RefreshControls();
            return TRUE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        // Stands before the updating check because it only refills the list; the format stays as
        // it is until an entry is clicked.
        if (id == IDC_FORMAT_CATEGORY && code == LBN_SELCHANGE) {
            FillFormats();
            return TRUE;
        }
        if (m_updating)
            return FALSE;
        // Covers the rest of the handler, so the edits written by the refresh calls below do not
        // start a second round.
        FVUpdatingScope updating(m_updating);
        FVReuse::CFVNumberFormatSection& positive = m_format.positive;
        switch (id) {
        case IDC_FORMAT_LIST:
            if (code != LBN_SELCHANGE)
                return FALSE;
            // RefreshText then writes the parsed format's own text into the edit, which can be
            // spelled differently from the entry.
            m_format.Parse(SelectedFormatEntry(dialog, IDC_FORMAT_LIST).c_str());
            RefreshText();
            RefreshControls();
            return TRUE;
        case IDC_FORMAT_TEXT:
            if (code != EN_CHANGE)
                return FALSE;
            // RefreshText is left out on purpose of the typing: rewriting the edit would replace
            // what the user is entering and move the caret.
            m_format.Parse(FormatItemText(dialog, IDC_FORMAT_TEXT).c_str());
            RefreshControls();
            return TRUE;
        case IDC_NUMBER_DECIMALS: {
            if (code != EN_CHANGE)
                return FALSE;
            BOOL translated = FALSE;
            const int typed =
                static_cast<int>(GetDlgItemInt(dialog, IDC_NUMBER_DECIMALS, &translated, TRUE));
            // A sign alone is no number yet: the user goes on typing.
            if (!translated)
                return TRUE;
            // Keeps 0 <= minDecimals <= maxDecimals <= 100 for typed values. With both at 2,
            // typing 1 makes both 1, while typing 4 leaves the minimum at 2 and so unchecks the
            // zero-padding box. Typing 250 stores 100, and RefreshControls then puts 100 into the
            // edit.
            positive.maxDecimals = static_cast<int16_t>(std::clamp(typed, 0, 100));
            positive.minDecimals = std::min(positive.minDecimals, positive.maxDecimals);
            RefreshText();
            RefreshControls();
            return TRUE;
        }
        default:
            break;
        }
        if (code != BN_CLICKED)
            return FALSE;
        // An automatic check box has already switched when BN_CLICKED arrives, so this is the new
        // state. The cases that flip a value instead rely on RefreshControls having set the box
        // from the same value.
        const bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        switch (id) {
        case IDC_NUMBER_THOUSANDS:
            positive.thousandsSeparator = !positive.thousandsSeparator;
            break;
        case IDC_NUMBER_BRACKETS:
            positive.negativeInParens = !positive.negativeInParens;
            break;
        case IDC_NUMBER_PLUS:
            positive.showPlus = !positive.showPlus;
            break;
        case IDC_NUMBER_MONEY_TEXT:
            // Belongs to the format as a whole, not to the positive section; RefreshPreviews,
            // reached through RefreshText, then disables or enables the other options.
            m_format.moneyText = !m_format.moneyText;
            break;
        case IDC_NUMBER_FIXED_DECIMALS:
            // With maxDecimals 2, checking sets the minimum to 2 and unchecking sets it to 0; the
            // maximum is not touched.
            positive.minDecimals = checked ? positive.maxDecimals : 0;
            break;
        case IDC_NUMBER_HIDE_ZERO:
            // Hiding zero is stored as a zero section with the pattern "#", and RefreshControls
            // recognises it by that same text, so the two must change together. Unchecking
            // switches the zero section off but leaves its content in place.
            m_format.hasZero = checked;
            if (checked)
                m_format.zero.Parse("#");
            break;
        default:
            return FALSE;
        }
        RefreshText();
        return TRUE;
    }

    // The case numbers are positions in the category list filled at WM_INITDIALOG; both must keep
    // the same order. Position 0, and a missing selection (-1), take the default branch with the
    // plain number formats.
    void FillFormats() {
        const int category =
            static_cast<int>(SendDlgItemMessage(m_dialog, IDC_FORMAT_CATEGORY, LB_GETCURSEL, 0, 0));
        std::vector<CString> formats;
        switch (category) {
        case 1:
            formats = {
                "$#,##0.00",   "($#,##0.00)", "$(#,##0.00)", "#,##0.00$",
                "(#,##0.00$)", "(#,##0.00)$", "$$",          FillFormatPattern("%s：$$", {"大写金额:"})};
            break;
        case 2:
            formats = {"0%", "0.00%", "0.##%"};
            break;
        case 3:
            // The pattern "%s0%s" with its two parts gives "第0页" and "共0页".
            formats = {"0", FillFormatPattern("%s0%s", {"第", "页"}), FillFormatPattern("%s0%s", {"共", "页"})};
            break;
        default:
            formats = {"0",      "0.00",    "#,##0",      "#,##0.00",     "(0)",
                       "(0.00)", "(#,##0)", "(#,##0.00)", "000,000.000##"};
            break;
        }
        FillFormatList(m_dialog, IDC_FORMAT_LIST, formats);
    }

    // Callers hold m_updating, or the edit's change notification would parse the text just
    // written.
    void RefreshText() {
        SetDlgItemText(m_dialog, IDC_FORMAT_TEXT, GetFormatText().c_str());
        RefreshPreviews();
    }

    // Brings the decimals edit and the check boxes in line with m_format. It leaves the format
    // edit alone, so it can run while the user types there. Callers hold m_updating because of the
    // decimals edit.
    void RefreshControls() {
        const FVReuse::CFVNumberFormatSection& positive = m_format.positive;
        // The decimals the user is typing stay as typed while they read as the value.
        BOOL translated = FALSE;
        const int shown =
            static_cast<int>(GetDlgItemInt(m_dialog, IDC_NUMBER_DECIMALS, &translated, TRUE));
        // With maxDecimals 3, a typed "03" reads as 3 and stays; an empty edit or a different
        // number is overwritten with 3.
        if (!translated || shown != positive.maxDecimals)
            SetDlgItemInt(m_dialog, IDC_NUMBER_DECIMALS, static_cast<UINT>(positive.maxDecimals),
                          TRUE);
        auto check = [this](int id, bool on) {
            // CheckDlgButton sends no BN_CLICKED, so setting a box here does not flip the format's
            // value back.
            CheckDlgButton(m_dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
        };
        // A format without decimals has both at 0 and therefore also shows as checked.
        check(IDC_NUMBER_FIXED_DECIMALS, positive.minDecimals == positive.maxDecimals);
        check(IDC_NUMBER_THOUSANDS, positive.thousandsSeparator);
        check(IDC_NUMBER_BRACKETS, positive.negativeInParens);
        check(IDC_NUMBER_PLUS, positive.showPlus);
        // hasZero has to be tested too, as the zero section keeps its "#" after the box is
        // unchecked.
        check(IDC_NUMBER_HIDE_ZERO, m_format.hasZero && m_format.zero.GetFormatText() == "#");
        check(IDC_NUMBER_MONEY_TEXT, m_format.moneyText);
        RefreshPreviews();
    }

    // Money text makes the digit options meaningless for the user, so they are disabled along with
    // their label. The money text box is not in the list: it must stay enabled to switch the mode
    // off again.
    void RefreshPreviews() {
        for (int id :
             {IDC_NUMBER_DECIMALS, IDC_NUMBER_DECIMALS_LABEL, IDC_NUMBER_FIXED_DECIMALS,
              IDC_NUMBER_THOUSANDS, IDC_NUMBER_BRACKETS, IDC_NUMBER_PLUS, IDC_NUMBER_HIDE_ZERO})
            EnableWindow(GetDlgItem(m_dialog, id), !m_format.moneyText);
        SetDlgItemText(m_dialog, IDC_NUMBER_PREVIEW_POSITIVE, m_format.Format(1234.8765).c_str());
        SetDlgItemText(m_dialog, IDC_NUMBER_PREVIEW_NEGATIVE, m_format.Format(-1234.8765).c_str());
        SetDlgItemText(m_dialog, IDC_NUMBER_PREVIEW_ZERO, m_format.Format(0.0).c_str());
    }

    HWND m_dialog = nullptr;
    bool m_updating = false;
    // The dialog's one source of truth: the controls are refreshed from it, and GetFormatText
    // reads it after the window is gone.
    FVReuse::CFVNumberFormat m_format;
};

// Works on one format text without an updating flag. Its EN_CHANGE case parses and refreshes the
// preview but never writes the edit, so a notification caused by the code itself ends after one
// extra parse.
class CFVDateTimeFormatDialog {
public:
    explicit CFVDateTimeFormatDialog(const CString& text) : m_text(text) {}

    INT_PTR DoModal() {
        return RunFormatDialog(DateTimeFormatTemplate(),
                               [this](HWND dialog, UINT message, WPARAM wParam) {
                                   return OnMessage(dialog, message, wParam);
                               });
    }

    const CString& GetFormatText() const { return m_format.GetFormatText(); }
    // What GetFormatText gives for the text, as the dialog opens on it.
    static CString FormatTextOf(const CString& text) {
        // Uses a format of its own, because a dialog object parses its text only at WM_INITDIALOG.
        FVReuse::CFVDateTimeFormat format;
        format.Parse(text.c_str());
        return format.GetFormatText();
    }
    bool IsShown() const { return m_dialog && IsWindow(m_dialog); }

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam) {
        m_dialog = dialog;
        if (message == WM_INITDIALOG) {
            FillFormatList(dialog, IDC_FORMAT_CATEGORY, {"Date", "Time", "DateTime"});
            SendDlgItemMessage(dialog, IDC_FORMAT_CATEGORY, LB_SETCURSEL, 0, 0);
            m_format.Parse(m_text.c_str());
            // The edit opens with the text as it was passed in, not with the parsed format's
            // spelling.
            SetDlgItemText(dialog, IDC_FORMAT_TEXT, m_text.c_str());
            RefreshPreview();
            FillFormats();
            return TRUE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, id);
            return TRUE;
        case IDC_FORMAT_CATEGORY:
            if (code == LBN_SELCHANGE)
                FillFormats();
            return TRUE;
        case IDC_FORMAT_LIST:
            if (code != LBN_SELCHANGE)
                return FALSE;
            // Goes through the edit: the entry is written there, read back and parsed, and then
            // replaced by the format's own text.
            SetDlgItemText(dialog, IDC_FORMAT_TEXT,
                           SelectedFormatEntry(dialog, IDC_FORMAT_LIST).c_str());
            m_format.Parse(FormatItemText(dialog, IDC_FORMAT_TEXT).c_str());
            SetDlgItemText(dialog, IDC_FORMAT_TEXT, m_format.GetFormatText().c_str());
            RefreshPreview();
            return TRUE;
        case IDC_FORMAT_TEXT:
            if (code != EN_CHANGE)
                return FALSE;
            m_format.Parse(FormatItemText(dialog, IDC_FORMAT_TEXT).c_str());
            RefreshPreview();
            return TRUE;
        default:
            return FALSE;
        }
    }

    // As in the number dialog, cases follow the order of the category list: 0 is dates, 1 is
    // times. Here the default branch serves the combined formats, and also a missing selection.
    void FillFormats() {
        const int category =
            static_cast<int>(SendDlgItemMessage(m_dialog, IDC_FORMAT_CATEGORY, LB_GETCURSEL, 0, 0));
        // Fills in the year, month and day characters, so "yyyy%sMM%sdd%s" becomes "yyyy年MM月dd日".
        auto ymd = [](const char* pattern) { return FillFormatPattern(pattern, {"年", "月", "日"}); };
        std::vector<CString> formats;
        switch (category) {
        case 0:
            formats = {"M/d",
                       "MM/dd",
                       "yy/M/d",
                       "yy/MM/dd",
                       "yyyy/M/d",
                       "yyyy/MM/dd",
                       "MMM/dd",
                       "MMMM/dd",
                       ymd("yyyy%sMM%sdd%s"),
                       ymd("yyyy%sMM%sdd%s, ddd"),
                       ymd("yyyy%sMM%sdd%s, dddd")};
            break;
        case 1:
            formats = {"tt h:m", "tt hh:mm", "tt hh:mm:ss", "H:m", "HH:mm", "HH:mm:ss"};
            break;
        default:
            formats = {"yy/M/d tt h:m",
                       "yy/M/d tt h:m:s",
                       "yy/MM/dd tt hh:mm",
                       "yy/MM/dd tt hh:mm:ss",
                       "yyyy/MM/dd tt h:m:s",
                       "yyyy/MM/dd tt hh:mm:ss",
                       "yy/M/d H:m",
                       "yy/M/d H:m:s",
                       "yy/MM/dd HH:mm",
                       "yy/MM/dd HH:mm:ss",
                       "yyyy/MM/dd H:m:s",
                       "yyyy/MM/dd HH:mm:ss",
                       ymd("yyyy%sMM%sdd%s HH:mm:ss"),
                       ymd("yyyy%sMM%sdd%s ddd HH:mm:ss"),
                       ymd("yyyy%sMM%sdd%s dddd HH:mm:ss")};
            break;
        }
        FillFormatList(m_dialog, IDC_FORMAT_LIST, formats);
    }

    // The process's clock now, which tests can drive.
    void RefreshPreview() {
        // Runs when the format changes; no timer drives it, so the shown time stands still in
        // between.
        SetDlgItemText(m_dialog, IDC_DATE_PREVIEW,
                       m_format.Format(FVReuse::GetCurrentDateTime()).c_str());
    }

    HWND m_dialog = nullptr;
    CString m_text;
    FVReuse::CFVDateTimeFormat m_format;
};

// Keeps three edits in step in both directions: the format text is split into the true and false
// texts, and these two are joined into the format text with a colon. m_updating marks that one
// side is writing the other, so that the change does not travel back.
class CFVBoolFormatDialog {
public:
    explicit CFVBoolFormatDialog(const CString& text) : m_text(text) {}

    INT_PTR DoModal() {
        return RunFormatDialog(BooleanFormatTemplate(),
                               [this](HWND dialog, UINT message, WPARAM wParam) {
                                   return OnMessage(dialog, message, wParam);
                               });
    }

    const CString& GetFormatText() const { return m_format.GetFormatText(); }
    // What GetFormatText gives for the text, as the dialog opens on it.
    static CString FormatTextOf(const CString& text) {
        FVReuse::CFVBooleanFormat format;
        format.Parse(text.c_str());
        return format.GetFormatText();
    }
    bool IsShown() const { return m_dialog && IsWindow(m_dialog); }

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam) {
        m_dialog = dialog;
        if (message == WM_INITDIALOG) {
            // The format edit's own change notification parses it and fills the two texts.
            m_format.Parse(m_text.c_str());
            SetDlgItemText(dialog, IDC_FORMAT_TEXT, m_text.c_str());
            FillTextEdits();
            RefreshPreviews();
            std::vector<CString> entries;
            // Entries put the true text first, the same order in which the two text edits are
            // joined below.
            for (auto [yes, no] :
                 {std::pair{"True", "False"}, std::pair{"是", "否"}, std::pair{"真", "假"}})
                entries.push_back(FillFormatPattern("%s:%s", {yes, no}));
            for (const char* entry : {"1:0", "T:F", "Y:N"})
                entries.push_back(entry);
            FillFormatList(dialog, IDC_FORMAT_LIST, entries);
            return TRUE;
        }
        if (message != WM_COMMAND)
            return FALSE;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, id);
            return TRUE;
        case IDC_FORMAT_LIST:
            if (code != LBN_SELCHANGE)
                return FALSE;
            // The EN_CHANGE raised here runs the format edit's case, and that is what fills the
            // true and false edits; this case does not fill them itself.
            SetDlgItemText(dialog, IDC_FORMAT_TEXT,
                           SelectedFormatEntry(dialog, IDC_FORMAT_LIST).c_str());
            m_format.Parse(FormatItemText(dialog, IDC_FORMAT_TEXT).c_str());
            SetDlgItemText(dialog, IDC_FORMAT_TEXT, m_format.GetFormatText().c_str());
            RefreshPreviews();
            return TRUE;
        case IDC_FORMAT_TEXT:
            if (code != EN_CHANGE)
                return FALSE;
            m_format.Parse(FormatItemText(dialog, IDC_FORMAT_TEXT).c_str());
            RefreshPreviews();
            FillTextEdits();
            return TRUE;
        case IDC_BOOL_TRUE_TEXT:
        case IDC_BOOL_FALSE_TEXT: {
            // Without the flag, FillTextEdits would feed a half-done state back. Going from "T:F"
            // to "Y:N", it writes "Y" first while the other edit still holds "F"; the join would
            // make the format "Y:F" and the "N" would be lost.
            if (code != EN_CHANGE || m_updating)
                return FALSE;
            FVUpdatingScope updating(m_updating);
            const CString text =
                FormatItemText(dialog, IDC_BOOL_TRUE_TEXT) + ":" + FormatItemText(dialog, IDC_BOOL_FALSE_TEXT);
            // This raises the format edit's EN_CHANGE, whose FillTextEdits returns at once because
            // m_updating is set. The edit being typed in therefore keeps its text and caret.
            SetDlgItemText(dialog, IDC_FORMAT_TEXT, text.c_str());
            m_format.Parse(text.c_str());
            RefreshPreviews();
            return TRUE;
        }
        default:
            return FALSE;
        }
    }

    // The two texts from the format, unless they are what the user is typing.
    void FillTextEdits() {
        if (m_updating)
            return;
        FVUpdatingScope updating(m_updating);
        SetDlgItemText(m_dialog, IDC_BOOL_TRUE_TEXT, m_format.GetTrueText().c_str());
        SetDlgItemText(m_dialog, IDC_BOOL_FALSE_TEXT, m_format.GetFalseText().c_str());
    }

    void RefreshPreviews() {
        SetDlgItemText(m_dialog, IDC_BOOL_TRUE_PREVIEW, m_format.GetTrueText().c_str());
        SetDlgItemText(m_dialog, IDC_BOOL_FALSE_PREVIEW, m_format.GetFalseText().c_str());
    }

    HWND m_dialog = nullptr;
    bool m_updating = false;
    CString m_text;
    FVReuse::CFVBooleanFormat m_format;
};

// Needs a Dialog that can be built from a text and has DoModal, GetFormatText, IsShown and a
// static FormatTextOf. Returns true only for OK.
template <class Dialog> bool RunFormatChooser(const CString& current, CString& chosen) {
    Dialog dialog(current);
    // What OK gives back for the format as it opens; another is a change a copy holds.
    const CString opened = Dialog::FormatTextOf(current);
    // Declared after dialog and opened, which it refers to, so it is destroyed before them, and it
    // lives for as long as DoModal runs.
    const FVRowDialogTyping typing([&dialog, &opened]() -> std::optional<CString> {
        // The shown test comes first because the date and boolean dialogs parse their text only at
        // WM_INITDIALOG; before that their format text would differ from opened without any change
        // by the user.
        if (!dialog.IsShown() || dialog.GetFormatText() == opened)
            return std::nullopt;
        return dialog.GetFormatText();
    });
    // Cleared after the last use of current, so a caller may pass the same string for both. After
    // a cancel, chosen is empty.
    chosen = CString();
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = dialog.GetFormatText();
    return true;
}

} // namespace

// True with an empty chosen means that the default number format was picked, so callers must go by
// the return value and not by the text.
bool RunNumberFormatDialog(const CString& current, CString& chosen) {
    return RunFormatChooser<CFVNumberFormatDialog>(current, chosen);
}

// On OK, chosen is the parsed format's text, which may be spelled differently from what the edit
// shows.
bool RunDateTimeFormatDialog(const CString& current, CString& chosen) {
    return RunFormatChooser<CFVDateTimeFormatDialog>(current, chosen);
}

// On OK, chosen holds the format's text with both display texts in it, not two separate values.
bool RunBooleanFormatDialog(const CString& current, CString& chosen) {
    return RunFormatChooser<CFVBoolFormatDialog>(current, chosen);
}

} // namespace fvdes
