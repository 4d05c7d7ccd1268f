/*
 * Runs the common dialogs modally, moves printer settings between the caller's global memory
 * blocks and the dialog controls, and answers open dialogs from code. RunCommonDialog picks the
 * template, wraps the dialog's procedure with the caller's hook and tells the answering hook once
 * the dialog is shown; that hook can then use the Answer helpers, which fill controls and press
 * OK. A Device holds a printer name with its mode: ReadDevice builds it from the blocks, the Fill
 * and Show functions display it, ReadPapers takes choices back and WriteDevice stores it. The
 * answering hook and the last error are process-wide state.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/impl/CommonDialog.h"
#include "platform/ui/impl/DialogHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Held in a function-local static so that it exists even when a hook is set during static
// initialization. It starts empty, which RunCommonDialog tests before calling it.
ui::CommonDialogHook& AnsweringHook() {
    static ui::CommonDialogHook hook;
    return hook;
}

// One value for the whole process, not one per thread; each RunCommonDialog clears it first.
DWORD& LastError() {
    static DWORD error = 0;
    return error;
}

// Sent rather than posted, so the dialog has handled the click when this returns, and may already
// have ended. The message is the one a real click gives: id in the low word, BN_CLICKED in the
// high word.
void Press(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A choice in a combo box as a person makes it: selected, and the owner told.
void Choose(HWND dialog, int id, const std::string& text) {
    // An empty text means "keep the choice shown", and so does a text that is not in the list: in
    // both cases nothing is selected and the owner gets no message.
    HWND combo = GetDlgItem(dialog, id);
    if (!combo || text.empty())
        return;
    // Starting at -1 searches the whole list from its first item.
    const LRESULT index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0)
        return;
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no notification when code calls it, so the owner is told by hand;
    // otherwise whatever it updates on a change would still show the old choice.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(combo));
}

} // namespace

// Reading does not clear the code; it stays until the next dialog starts or another error is set.
DWORD CommDlgExtendedError() {
    return LastError();
}

namespace ui {

CommonDialogHook SetCommonDialogHook(CommonDialogHook hook) {
    // The moved-from hook is in an unspecified state, but the next line overwrites it. Returning
    // the old one lets a caller put it back later.
    CommonDialogHook previous = std::move(AnsweringHook());
    AnsweringHook() = std::move(hook);
    return previous;
}

void AnswerFileDialog(HWND dialog, const std::string& name) {
    SetDlgItemText(dialog, IDC_FILE_NAME, name.c_str());
    Press(dialog, IDOK);
}

// Each channel goes in as a decimal number: RGB(255, 128, 0) fills the edits with 255, 128 and 0.
void AnswerColorDialog(HWND dialog, COLORREF color) {
    SetDlgItemInt(dialog, IDC_COLOR_RED, GetRValue(color), FALSE);
    SetDlgItemInt(dialog, IDC_COLOR_GREEN, GetGValue(color), FALSE);
    SetDlgItemInt(dialog, IDC_COLOR_BLUE, GetBValue(color), FALSE);
    Press(dialog, IDOK);
}

void AnswerFontDialog(HWND dialog, const std::string& face, int points, LONG weight, bool italic) {
    SetDlgItemText(dialog, IDC_FONT_FACE, face.c_str());
    // Weight is reduced to two steps: 700 and above counts as bold, anything less as regular, so
    // 600 with italic gives 斜体.
    const char* style = weight >= FW_BOLD ? (italic ? "粗斜体" : "粗体") : (italic ? "斜体" : "常规");
    SetDlgItemText(dialog, IDC_FONT_STYLE, style);
    SetDlgItemInt(dialog, IDC_FONT_SIZE, static_cast<UINT>(points), FALSE);
    Press(dialog, IDOK);
}

void AnswerPrintDialog(HWND dialog, const PrintAnswer& answer) {
    // The printer is chosen first, so that whatever the dialog does on that change is over before
    // copies and pages are entered.
    Choose(dialog, IDC_PRINT_PRINTER, answer.printer);
    SetDlgItemInt(dialog, IDC_PRINT_COPIES, static_cast<UINT>(answer.copies), FALSE);
    // A first page of 0 or less selects all pages and leaves the from and to edits alone.
    // CheckRadioButton clears the other buttons of the range, so exactly one stays checked.
    if (answer.fromPage > 0) {
        CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
        SetDlgItemInt(dialog, IDC_PRINT_FROM, static_cast<UINT>(answer.fromPage), FALSE);
        SetDlgItemInt(dialog, IDC_PRINT_TO, static_cast<UINT>(answer.toPage), FALSE);
    } else {
        CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);
    }
    Press(dialog, IDOK);
}

void AnswerPageSetupDialog(HWND dialog, const PageSetupAnswer& answer) {
    Choose(dialog, IDC_SETUP_PAPER, answer.paper);
    CheckRadioButton(dialog, IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE,
                     answer.landscape ? IDC_SETUP_LANDSCAPE : IDC_SETUP_PORTRAIT);
    // The edits show the margins in millimetres or inches: the dialog's unit, / 100 or / 1000.
    const bool inches = GetProp(dialog, "ui.inches") != nullptr;
    // Works in whole numbers to avoid rounding. Adding 100 or 1000 and dropping the leading 1
    // keeps the zeros: 2505 hundredths of a millimetre becomes "25" and "105" without its 1, so
    // "25.05"; 1050 thousandths of an inch becomes "1.050". It expects values of zero or more.
    auto show = [&](int id, LONG value) {
        const std::string text = inches ? std::to_string(value / 1000) + "." +
                                              std::to_string(1000 + value % 1000).substr(1)
                                        : std::to_string(value / 100) + "." +
                                              std::to_string(100 + value % 100).substr(1);
        SetDlgItemText(dialog, id, text.c_str());
    };
    show(IDC_SETUP_LEFT, answer.margins.left);
    show(IDC_SETUP_TOP, answer.margins.top);
    show(IDC_SETUP_RIGHT, answer.margins.right);
    show(IDC_SETUP_BOTTOM, answer.margins.bottom);
    Press(dialog, IDOK);
}

void CancelCommonDialog(HWND dialog) {
    Press(dialog, IDCANCEL);
}

} // namespace ui

namespace ui::impl {

// A code set before RunCommonDialog is lost, because that function starts by resetting it to 0.
void SetCommonDialogError(DWORD error) {
    LastError() = error;
}

// Returns true only when the dialog ends with IDOK. Cancelling and failing to open both give
// false, so the error code is what can tell them apart.
bool RunCommonDialog(CommonDialogCall call) {
    SetCommonDialogError(0);
    // A caller's template is looked up in the caller's own instance, the built-in one in
    // CommonDialogModule. There is no fallback from the first to the second: a caller's template
    // that is not found ends the call.
    const DialogTemplate* source =
        call.callerTemplate ? FindDialogResource(call.instance, ResourceName(call.callerTemplate))
                            : FindDialogResource(CommonDialogModule(), ResourceName(call.ownTemplate));
    if (!source) {
        SetCommonDialogError(CDERR_NOTEMPLATE);
        return false;
    }
    // The caller's hook sees WM_INITDIALOG after the dialog's own start, and every other
    // message first.
    DialogProc own = std::move(call.proc);
    LPCCHOOKPROC hook = call.hook;
    const LPARAM record = call.record;
    DialogProc proc = [own, hook, record](HWND dialog, UINT message, WPARAM wParam,
                                          LPARAM lParam) -> INT_PTR {
        // The hook gets the caller's record as lParam, and its result is ignored here: the
        // dialog's own procedure decides about the focus. The IsWindow test covers a start that
        // has already closed the dialog.
        if (message == WM_INITDIALOG) {
            const INT_PTR focus = own(dialog, message, wParam, lParam);
            if (hook && IsWindow(dialog))
                hook(dialog, message, wParam, record);
            return focus;
        }
        // A nonzero result from the hook means it has dealt with the message, and the dialog's own
        // procedure never sees it.
        if (hook && hook(dialog, message, wParam, lParam))
            return TRUE;
        // The hook may have destroyed the window while handling this message, so the dialog's
        // procedure runs only if the window still exists.
        return IsWindow(dialog) ? own(dialog, message, wParam, lParam) : TRUE;
    };
    const CommonDialogKind kind = call.kind;
    // The answering hook is looked up when the dialog appears, not now. It is copied into a local,
    // so a hook that calls SetCommonDialogHook while running does not destroy itself.
    SetNextDialogShownHook([kind](HWND dialog) {
        if (CommonDialogHook hook = AnsweringHook())
            hook(kind, dialog);
    });
    const INT_PTR result =
        DialogBoxIndirectParam(call.instance, source, call.owner, std::move(proc), record);
    // Cleared even if the dialog never came up; otherwise the callback could fire for some later,
    // unrelated dialog.
    SetNextDialogShownHook(nullptr);
    return result == IDOK;
}

// The name in the names block wins over the one in the mode, which has a fixed length and may be
// cut short. With neither, the default printer and its mode are used. A mode block smaller than
// DEVMODE is ignored.
Device ReadDevice(HGLOBAL devMode, HGLOBAL devNames) {
    Device device;
    if (const auto* mode = static_cast<const DEVMODE*>(GlobalLock(devMode));
        mode && GlobalSize(devMode) >= sizeof(DEVMODE)) {
        device.mode = *mode;
        // The arrays come from the caller's memory and may lack a terminator; the device name is
        // read as a C string just below.
        device.mode.dmDeviceName[CCHDEVICENAME - 1] = '\0';
        device.mode.dmFormName[CCHFORMNAME - 1] = '\0';
        device.name = device.mode.dmDeviceName;
    }
    GlobalUnlock(devMode);
    if (const auto* names = static_cast<const char*>(GlobalLock(devNames))) {
        const size_t size = GlobalSize(devNames);
        const auto* header = reinterpret_cast<const DEVNAMES*>(names);
        // The offset must lie inside the block and strnlen stops at its end, so a text without a
        // terminator is cut there. An empty text clears the name taken from the mode and so leads
        // to the default printer.
        if (size > sizeof(DEVNAMES) && header->wDeviceOffset < size)
            device.name = std::string(names + header->wDeviceOffset,
                                      strnlen(names + header->wDeviceOffset, size - header->wDeviceOffset));
    }
    GlobalUnlock(devNames);
    // Without a printer named, the default one; a printer named that is gone stays named, so
    // that the dialog shows it and not another.
    if (device.name.empty()) {
        device.name = gdi::DefaultPrinterName();
        gdi::GetDefaultDevMode(device.name.c_str(), device.mode);
    }
    // Brings the mode in line with the name finally chosen. A long name is cut to CCHDEVICENAME -
    // 1 bytes here but stays whole in device.name.
    std::snprintf(device.mode.dmDeviceName, CCHDEVICENAME, "%s", device.name.c_str());
    return device;
}

// Either output pointer may be null to skip that block. Handles can change, so the caller must use
// the values stored back and not an earlier copy; the old blocks are freed here when replaced.
void WriteDevice(const Device& device, HGLOBAL* devMode, HGLOBAL* devNames) {
    if (devMode) {
        // An existing mode block that is large enough is reused and keeps its handle; a missing or
        // smaller one is replaced.
        if (!*devMode || GlobalSize(*devMode) < sizeof(DEVMODE)) {
            GlobalFree(*devMode);
            *devMode = GlobalAlloc(GHND, sizeof(DEVMODE));
        }
        if (auto* mode = static_cast<DEVMODE*>(GlobalLock(*devMode)))
            *mode = device.mode;
        GlobalUnlock(*devMode);
    }
    if (devNames) {
        // The record, then the driver (empty), the device and the port (empty).
        const size_t size = sizeof(DEVNAMES) + 1 + device.name.size() + 1 + 1;
        // Always replaced, because the size depends on the name's length.
        GlobalFree(*devNames);
        *devNames = GlobalAlloc(GHND, size);
        if (auto* bytes = static_cast<char*>(GlobalLock(*devNames))) {
            auto* header = reinterpret_cast<DEVNAMES*>(bytes);
            // For the name "PDF" and an 8-byte record: driver at 8, device at 9, port at 13, 14
            // bytes in all. GHND zero-fills the block, so the empty driver and port texts need no
            // writing.
            header->wDriverOffset = sizeof(DEVNAMES);
            header->wDeviceOffset = sizeof(DEVNAMES) + 1;
            header->wOutputOffset = static_cast<WORD>(sizeof(DEVNAMES) + 2 + device.name.size());
            header->wDefault = device.name == gdi::DefaultPrinterName() ? DN_DEFAULTPRN : 0;
            std::memcpy(bytes + header->wDeviceOffset, device.name.c_str(), device.name.size() + 1);
        }
        GlobalUnlock(*devNames);
    }
}

Device SwitchPrinter(const Device& current, const std::string& printer) {
    Device device;
    device.name = printer;
    // The current mode is passed in as the starting point for the new printer's. If that fails,
    // the current settings are kept whole and only the name changes, replacing anything left in
    // device.mode.
    if (gdi::DevModeForPrinter(printer.c_str(), current.mode, device.mode))
        return device;
    device.mode = current.mode;
    std::snprintf(device.mode.dmDeviceName, CCHDEVICENAME, "%s", printer.c_str());
    return device;
}

void FillPrinters(HWND dialog, const Device& device) {
    HWND combo = GetDlgItem(dialog, IDC_PRINT_PRINTER);
    if (!combo)
        return;
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const gdi::PrinterInfo& printer : gdi::EnumeratePrinters())
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printer.name.c_str()));
    // The index is searched for after all names are in, because the built-in templates sort this
    // combo and each insertion can shift earlier entries.
    LRESULT chosen = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(device.name.c_str()));
    // A printer that is gone is listed all the same, so that it is seen to be the one chosen.
    if (chosen < 0)
        chosen = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device.name.c_str()));
    // Selecting from code does not notify the dialog, so the status lines are refreshed directly
    // afterwards.
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    ShowPrinterStatus(dialog, device);
}

// Joins the parts that apply with "; ". A default printer that is printing, refuses new jobs and
// has two waiting gives "默认打印机; 正在打印; 不接受新任务; 2 个任务在等待". The queue's message, if known, follows in
// brackets.
std::string PrinterStatusText(const gdi::PrinterInfo& info) {
    std::vector<std::string> parts;
    if (info.isDefault)
        parts.emplace_back("默认打印机");
    const gdi::QueueState& queue = info.queue;
    // Tested before the queue, so the PDF printer reads as ready whatever its queue state says.
    if (info.isPdf) {
        parts.emplace_back("就绪");
    } else if (!queue.known) {
        parts.emplace_back("状态不明");
    } else {
        parts.emplace_back(queue.state == 5 ? "已停止" : queue.state == 4 ? "正在打印" : "就绪");
        if (!queue.accepting)
            parts.emplace_back("不接受新任务");
        if (queue.jobsWaiting > 0)
            parts.emplace_back(std::to_string(queue.jobsWaiting) + " 个任务在等待");
    }
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    if (queue.known && !queue.message.empty())
        text += "（" + queue.message + "）";
    return text;
}

namespace {

// The paper a device prints on and its orientation: "A4，纵向".
std::string PaperText(const Device& device, const gdi::PrinterInfo& printer) {
    // The name is sought in falling order of precision: the printer's own papers, the standard
    // papers, the form name in the mode, and last the measured size.
    const DEVMODE& mode = device.mode;
    std::string paper;
    for (const gdi::PaperInfo& own : printer.papers)
        if (own.paper == mode.dmPaperSize)
            paper = own.name;
    gdi::PaperInfo standard;
    if (paper.empty() && gdi::LookupPaper(mode.dmPaperSize, standard))
        paper = standard.name;
    if (paper.empty())
        paper = std::string(mode.dmFormName, strnlen(mode.dmFormName, CCHFORMNAME));
    if (paper.empty()) {
        // Measured on a copy set to portrait, so the size does not depend on the orientation,
        // which the suffix already gives. Sizes are in tenths of a millimetre: 2100 by 2970 reads
        // "210 × 297 毫米", and fractions are dropped.
        DEVMODE portrait = mode;
        portrait.dmOrientation = DMORIENT_PORTRAIT;
        const SIZE size = gdi::PaperSizeOf(portrait);
        paper = std::to_string(size.cx / 10) + " × " + std::to_string(size.cy / 10) + " 毫米";
    }
    return paper + (mode.dmOrientation == DMORIENT_LANDSCAPE ? "，横向" : "，纵向");
}

} // namespace

void ShowPrinterStatus(HWND dialog, const Device& device) {
    gdi::PrinterInfo info;
    const bool found = gdi::FindPrinter(device.name, info);
    const std::string problem = gdi::PrintServerProblem();
    SetDlgItemText(dialog, IDC_PRINT_STATUS,
                   found ? PrinterStatusText(info).c_str() : "打印机列表中没有这台打印机");
    SetDlgItemText(dialog, IDC_PRINT_TYPE, found ? (info.isPdf ? "PDF 文件" : "CUPS 打印机") : "");
    // The PDF printer's place is the folder its files go to.
    SetDlgItemText(dialog, IDC_PRINT_WHERE,
                   found && info.isPdf ? gdi::PdfPrinterFolder().c_str() : "");
    // Why the printers listed may not be the server's, whichever printer is chosen: the PDF
    // printer alone may be listed because the server cannot be reached.
    const std::string comment =
        !problem.empty() || found ? problem : "它可能已被删除，请另选一台打印机";
    // A server problem comes first, even for a printer that was found. With no problem and a
    // printer found the text is empty, which wipes the comment left by the previous choice.
    SetDlgItemText(dialog, IDC_PRINT_COMMENT, comment.c_str());
    SetDlgItemText(dialog, IDC_PRINT_PAPER, PaperText(device, info).c_str());
}

// An empty result means the printer was found; any other text is a message ready to show.
std::string MissingPrinterText(const Device& device) {
    gdi::PrinterInfo info;
    if (gdi::FindPrinter(device.name, info))
        return std::string();
    return "打印机“" + device.name + "”不能打印：" + gdi::MissingPrinterCause() +
           "。\n请另选一台打印机。";
}

std::string SelectedPrinter(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_PRINT_PRINTER);
    return combo ? GetWindowText(combo).str() : std::string();
}

void FillPapers(HWND dialog, const Device& device) {
    HWND papers = GetDlgItem(dialog, IDC_SETUP_PAPER);
    if (papers) {
        SendMessage(papers, CB_RESETCONTENT, 0, 0);
        gdi::PrinterInfo info;
        gdi::FindPrinter(device.name, info);
        for (const gdi::PaperInfo& paper : info.papers) {
            // The paper's number is kept as item data, which is how ReadPapers gets from the
            // chosen entry back to dmPaperSize. Selecting inside the loop works because the
            // built-in template does not sort this combo; with CBS_SORT later insertions could
            // shift the index.
            const LRESULT index =
                SendMessage(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper.name.c_str()));
            SendMessage(papers, CB_SETITEMDATA, static_cast<WPARAM>(index), paper.paper);
            if (paper.paper == device.mode.dmPaperSize)
                SendMessage(papers, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        // The device's paper is not among the printer's, so the first one is shown, and ReadPapers
        // will then return that one.
        if (SendMessage(papers, CB_GETCURSEL, 0, 0) < 0)
            SendMessage(papers, CB_SETCURSEL, 0, 0);
    }
    // The source list has a single fixed entry, and ReadPapers does not read it back.
    if (HWND source = GetDlgItem(dialog, IDC_SETUP_SOURCE)) {
        SendMessage(source, CB_RESETCONTENT, 0, 0);
        SendMessage(source, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("自动选择"));
        SendMessage(source, CB_SETCURSEL, 0, 0);
    }
    CheckRadioButton(dialog, IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE,
                     device.mode.dmOrientation == DMORIENT_LANDSCAPE ? IDC_SETUP_LANDSCAPE
                                                                     : IDC_SETUP_PORTRAIT);
}

// Changes only what the dialog has controls for, so a caller's template without the paper list or
// the orientation buttons leaves those settings as they were. Each value written also gets its
// dmFields bit, which marks that member of the mode as set.
void ReadPapers(HWND dialog, Device* device) {
    if (HWND papers = GetDlgItem(dialog, IDC_SETUP_PAPER)) {
        const LRESULT index = SendMessage(papers, CB_GETCURSEL, 0, 0);
        if (index >= 0) {
            device->mode.dmPaperSize =
                static_cast<short>(SendMessage(papers, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
            device->mode.dmFields |= DM_PAPERSIZE;
        }
    }
    if (GetDlgItem(dialog, IDC_SETUP_PORTRAIT)) {
        device->mode.dmOrientation =
            IsDlgButtonChecked(dialog, IDC_SETUP_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        device->mode.dmFields |= DM_ORIENTATION;
    }
}

} // namespace ui::impl
