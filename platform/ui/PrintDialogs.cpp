// The printing dialogs: the print dialog (printer, pages, copies), its print-setup form (printer,
// paper, orientation) and the page setup dialog (paper, orientation, margins). The printers and
// their papers come from the drawing layer.
#include "platform/base/CrtFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrintServer.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Timers.h"
#include "platform/ui/impl/CommonDialog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace ui::impl;

namespace {

struct PrintState {
    PRINTDLG* print = nullptr;
    // A working copy. Changes of printer, paper and orientation land here and reach the caller
    // only after OK, through ReturnDevice or RunSetup, so Cancel drops them.
    Device device;
    // Chooses the form PrintProc serves: papers and orientation when true, page range and copies
    // when false.
    bool setup = false;
    int printersFetched = 0; // the catalog's generation the list and the status lines show
    // Timer ticks since the last fetch was started; FollowPrinterFetch sets it back to 0 so that a
    // new fetch gets the full wait.
    int statusChecks = 0;
};

// The list of printers and the status lines follow the print server: the printers are fetched
// again when the dialog opens, when the list drops down and when a printer is chosen, and are
// shown anew once that fetch has ended (or given up); a list that is dropped down is refilled
// when it closes.
constexpr UINT_PTR kStatusTimer = 0x5154;
// In milliseconds. PrintProc multiplies it by the ticks counted to get the time waited: 8 ticks
// make 2000 ms.
constexpr UINT kStatusPeriod = 250;

// Fetches the printers in the background and watches for the fetch's end.
void FollowPrinterFetch(HWND dialog, PrintState& state) {
    gdi::RefreshPrintersSoon();
    state.statusChecks = 0;
    // A timer set again under the same id replaces the running one, so repeated calls leave a
    // single timer for WM_DESTROY to kill.
    SetTimer(dialog, kStatusTimer, kStatusPeriod, nullptr);
}

// Shows the printers last fetched, when they are newer than those shown: the list (the printer
// chosen stays chosen) and the chosen printer's state. False while the list is dropped down.
bool ShowFetchedPrinters(HWND dialog, PrintState& state) {
    const int fetched = gdi::PrinterCatalogGeneration();
    if (fetched == state.printersFetched)
        return true;
    // Refilling an open list would change it under the user's hand. The generation shown is left
    // as it was, so the next timer tick or CBN_CLOSEUP tries again.
    if (SendDlgItemMessage(dialog, IDC_PRINT_PRINTER, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    state.printersFetched = fetched;
    FillPrinters(dialog, state.device);
    return true;
}

void ShowRange(HWND dialog, const PrintState& state) {
    const PRINTDLG* print = state.print;
    // PD_PAGENUMS wins when both range flags are set; with neither, the whole document is chosen.
    int checked = IDC_PRINT_ALL;
    if (print->Flags & PD_PAGENUMS)
        checked = IDC_PRINT_PAGES;
    else if (print->Flags & PD_SELECTION)
        checked = IDC_PRINT_SELECTION;
    CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, checked);
    if (print->Flags & PD_NOSELECTION)
        EnableWindow(GetDlgItem(dialog, IDC_PRINT_SELECTION), FALSE);
    if (print->Flags & PD_NOPAGENUMS)
        for (int id : {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    SetDlgItemInt(dialog, IDC_PRINT_FROM, print->nFromPage, FALSE);
    SetDlgItemInt(dialog, IDC_PRINT_TO, print->nToPage, FALSE);
    // With this flag the copies and collation live in the DEVMODE instead of the caller's record.
    // CommitPrint tests the same flag, so the values go back to where they were read.
    const bool inMode = (print->Flags & PD_USEDEVMODECOPIESANDCOLLATE) != 0;
    // A count of 0 is shown as 1, because CommitPrint refuses anything below 1 and an untouched
    // dialog should pass.
    SetDlgItemInt(dialog, IDC_PRINT_COPIES,
                  static_cast<UINT>(std::max<int>(1, inMode ? state.device.mode.dmCopies : print->nCopies)),
                  FALSE);
    const bool collate = inMode ? state.device.mode.dmCollate == DMCOLLATE_TRUE : (print->Flags & PD_COLLATE) != 0;
    CheckDlgButton(dialog, IDC_PRINT_COLLATE, collate ? BST_CHECKED : BST_UNCHECKED);
    HWND toFile = GetDlgItem(dialog, IDC_PRINT_TOFILE);
    if (print->Flags & PD_HIDEPRINTTOFILE)
        ShowWindow(toFile, SW_HIDE);
    if (print->Flags & PD_DISABLEPRINTTOFILE)
        EnableWindow(toFile, FALSE);
    CheckDlgButton(dialog, IDC_PRINT_TOFILE, (print->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
}

// Both bounds are inclusive and must not be negative: they are compared as unsigned, so a low of
// -1 would become the largest UINT and refuse nearly everything. On failure *value keeps what it
// had.
bool ReadNumber(HWND dialog, int id, int low, int high, int* value) {
    BOOL valid = FALSE;
    const UINT number = GetDlgItemInt(dialog, id, &valid, FALSE);
    if (!valid || number < static_cast<UINT>(low) || number > static_cast<UINT>(high))
        return false;
    *value = static_cast<int>(number);
    return true;
}

void Complain(HWND dialog, const std::string& text) {
    MessageBox(dialog, text.c_str(), ui::GetWindowText(dialog).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// OK of the print dialog: the range and copies are checked, then the caller's record gets them.
bool CommitPrint(HWND dialog, PrintState& state) {
    PRINTDLG* print = state.print;
    // The four flags that carry the user's answers are cleared and set again from the controls;
    // the caller's other flags pass through. The result stays in a local, so refused input leaves
    // the record's flags alone. From the setup form the four come back cleared.
    DWORD flags = print->Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    int from = print->nFromPage;
    int to = print->nToPage;
    // The print form has the range and copies; its setup form the paper and orientation, whose
    // radio buttons share the range's standard ids.
    if (state.setup) {
        ReadPapers(dialog, &state.device);
    } else {
        if (IsDlgButtonChecked(dialog, IDC_PRINT_PAGES) == BST_CHECKED) {
            // The limits are forced into order, starting at page 1: a record with nMinPage 0 and
            // nMaxPage 0 allows page 1 only, and one with 5 and 3 allows page 5 only.
            const int low = std::max<int>(1, print->nMinPage);
            const int high = std::max<int>(low, print->nMaxPage);
            // The first page just read is the lower bound for the last one, which refuses a
            // reversed range: with 1 to 20 allowed, 5 to 3 fails at the second read. The message
            // names the whole allowed range in either case.
            if (!ReadNumber(dialog, IDC_PRINT_FROM, low, high, &from) ||
                !ReadNumber(dialog, IDC_PRINT_TO, from, high, &to)) {
                Complain(dialog, crt::Format("页码范围必须在 %d 到 %d 之间。", low, high));
                return false;
            }
            flags |= PD_PAGENUMS;
        } else if (IsDlgButtonChecked(dialog, IDC_PRINT_SELECTION) == BST_CHECKED) {
            flags |= PD_SELECTION;
        }
        int copies = 1;
        if (!ReadNumber(dialog, IDC_PRINT_COPIES, 1, 9999, &copies)) {
            Complain(dialog, "份数必须在 1 到 9999 之间。");
            return false;
        }
        const bool collate = IsDlgButtonChecked(dialog, IDC_PRINT_COLLATE) == BST_CHECKED;
        if (print->Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
            state.device.mode.dmCopies = static_cast<short>(copies);
            state.device.mode.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
            // The dmFields bits mark which DEVMODE members count; without them a reader of the
            // structure may ignore both values.
            state.device.mode.dmFields |= DM_COPIES | DM_COLLATE;
            // The DEVMODE already carries the count, so a caller that repeats its output nCopies
            // times does not multiply the copies. PD_COLLATE stays cleared on this path for the
            // same reason.
            print->nCopies = 1;
        } else {
            print->nCopies = static_cast<WORD>(copies);
            if (collate)
                flags |= PD_COLLATE;
        }
        if (IsDlgButtonChecked(dialog, IDC_PRINT_TOFILE) == BST_CHECKED)
            flags |= PD_PRINTTOFILE;
    }
    // Reached only after the checks that can refuse. When no page range was chosen, from and to
    // still hold the record's own numbers, which go back unchanged.
    print->Flags = flags;
    print->nFromPage = static_cast<WORD>(from);
    print->nToPage = static_cast<WORD>(to);
    return true;
}

// The device is written back first, then a context is made if one was asked for. PD_RETURNDC wins
// over PD_RETURNIC when both are set, and hDC is left alone when neither is. The caller owns the
// context and has to delete it.
void ReturnDevice(PRINTDLG* print, const Device& device) {
    WriteDevice(device, &print->hDevMode, &print->hDevNames);
    if (print->Flags & (PD_RETURNDC | PD_RETURNIC))
        print->hDC = (print->Flags & PD_RETURNDC) ? CreateDC(nullptr, device.name.c_str(), nullptr, &device.mode)
                                                  : CreateIC(nullptr, device.name.c_str(), nullptr, &device.mode);
}

// The print-setup form on its own, for a device; true on OK.
bool RunSetup(HWND owner, Device* device);

// Runs both forms. The printer list is filled at once from the last fetch, so the dialog opens
// without waiting for the server, and the timer brings in newer printers later.
INT_PTR PrintProc(PrintState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Noted before the list is filled: a fetch that ends in between then counts as newer and
        // is shown on the next tick. In the other order it could be marked as shown while the list
        // still had the old printers.
        state.printersFetched = gdi::PrinterCatalogGeneration();
        FillPrinters(dialog, state.device);
        if (state.setup)
            FillPapers(dialog, state.device);
        else
            ShowRange(dialog, state);
        FollowPrinterFetch(dialog, state);
        return TRUE;
    case WM_TIMER: {
        if (wParam != kStatusTimer)
            return FALSE;
        const int fetched = gdi::PrinterCatalogGeneration();
        const auto waited = std::chrono::milliseconds(++state.statusChecks * kStatusPeriod);
        // The timer stops once newer printers are shown, or, while no newer ones have come, after
        // three times the print server's patience. With a newer fetch and the list dropped down,
        // ShowFetchedPrinters returns false and the timer runs on, however long that lasts.
        if (fetched != state.printersFetched ? ShowFetchedPrinters(dialog, state)
                                             : waited > gdi::PrintServerPatience() * 3)
            KillTimer(dialog, kStatusTimer);
        return TRUE;
    }
    case WM_DESTROY:
        KillTimer(dialog, kStatusTimer);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PRINT_PRINTER:
            switch (HIWORD(wParam)) {
            case CBN_SELCHANGE:
                // The name shown, its state and the device a job goes to are one printer,
                // also when it is gone.
                state.device = SwitchPrinter(state.device, SelectedPrinter(dialog));
                ShowPrinterStatus(dialog, state.device);
                // The papers offered depend on the printer, so the setup form fills them again for
                // the new one.
                if (state.setup)
                    FillPapers(dialog, state.device);
                // The server is asked again: a queue deleted since the list was fetched is said
                // gone once it answers, before 确定.
                FollowPrinterFetch(dialog, state);
                break;
            case CBN_DROPDOWN:
                // Sent before the list is laid out: the printers fetched last go into it, and
                // those the server has by now follow.
                ShowFetchedPrinters(dialog, state);
                FollowPrinterFetch(dialog, state);
                break;
            // Catches up on a refill that was put off while the list was open; with nothing newer
            // it changes nothing.
            case CBN_CLOSEUP:
                ShowFetchedPrinters(dialog, state);
                break;
            default:
                break;
            }
            return TRUE;
        // RunSetup writes to the device only on OK, so cancelling the inner dialog leaves the
        // printer and the list as they are.
        case IDC_PRINT_PROPERTIES:
            // What 打印设置 chose is what the dialog shows, and prints.
            if (RunSetup(dialog, &state.device))
                FillPrinters(dialog, state.device);
            return TRUE;
        // The focus test tells typing from the program's own writes: ShowRange fills these edits
        // too, which also raises EN_CHANGE, and opening the dialog must not switch the choice to
        // the page range.
        case IDC_PRINT_FROM:
        case IDC_PRINT_TO:
            // Typing a page chooses the page range.
            if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, LOWORD(wParam)))
                CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
            return TRUE;
        case IDOK:
            // A printer that is gone takes no job, and none goes to another printer.
            if (const std::string missing = MissingPrinterText(state.device); !missing.empty()) {
                ShowPrinterStatus(dialog, state.device);
                Complain(dialog, missing);
                return TRUE;
            }
            // When CommitPrint refuses, it has already told the user why, and the dialog stays
            // open for a correction.
            if (CommitPrint(dialog, state))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Works on a copy of the device and hands it back only on OK. The local PRINTDLG is there because
// PrintProc and CommitPrint work through a record; what they write into it is dropped, and only
// the device counts.
bool RunSetup(HWND owner, Device* device) {
    PRINTDLG print;
    print.hwndOwner = owner;
    print.Flags = PD_PRINTSETUP;
    // Shared with the dialog's procedure, which is moved away into the call, so that the chosen
    // device can still be read here after the dialog has closed.
    auto state = std::make_shared<PrintState>();
    state->print = &print;
    state->device = *device;
    state->setup = true;
    CommonDialogCall call;
    call.kind = ui::CommonDialogKind::PrintSetup;
    call.ownTemplate = "PRINTSETUPDLG";
    call.owner = owner;
    call.record = reinterpret_cast<LPARAM>(&print);
    call.proc = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return PrintProc(*state, dialog, message, wParam, lParam);
    };
    if (!RunCommonDialog(std::move(call)))
        return false;
    *device = state->device;
    return true;
}

// Page setup. Margins are in hundredths of millimetres or thousandths of inches; the edits show
// them in millimetres or inches.
struct PageState {
    PAGESETUPDLG* setup = nullptr;
    Device device;
    // Fixes the unit of all lengths in the dialog: thousandths of an inch when true, hundredths of
    // a millimetre when false.
    bool inches = false;
};

// A length in 0.1 mm (the drawing layer's) in the dialog's unit.
LONG ToUnit(const PageState& state, int tenthsOfMm) {
    return state.inches ? static_cast<LONG>(std::lround(tenthsOfMm * 1000.0 / 254.0))
                        : static_cast<LONG>(tenthsOfMm * 10);
}

POINT PaperSize(const PageState& state) {
    const SIZE size = gdi::PaperSizeOf(state.device.mode); // oriented
    return POINT{ToUnit(state, size.cx), ToUnit(state, size.cy)};
}

// The caller's own minimum comes first, already in the dialog's unit. Otherwise the printer's
// papers are searched for the chosen one and its unprintable edges are converted. When no paper
// matches, the minimum is zero on all sides and CommitPage checks only that the margins fit the
// paper.
RECT MinimumMargins(const PageState& state) {
    if (state.setup->Flags & PSD_MINMARGINS)
        return state.setup->rtMinMargin;
    gdi::PrinterInfo info;
    gdi::FindPrinter(state.device.name, info);
    for (const gdi::PaperInfo& paper : info.papers)
        if (paper.paper == state.device.mode.dmPaperSize)
            return RECT{ToUnit(state, paper.marginLeft), ToUnit(state, paper.marginTop),
                        ToUnit(state, paper.marginRight), ToUnit(state, paper.marginBottom)};
    return RECT{};
}

// The reverse of ReadMargin's scaling: 2540 stands for 25.4 millimetres, and 1000 for 1 inch.
std::string MarginText(const PageState& state, LONG value) {
    return crt::FormatGeneral(value / (state.inches ? 1000.0 : 100.0), 8);
}

bool ReadMargin(HWND dialog, const PageState& state, int id, LONG* value) {
    const std::string text = ui::GetWindowText(GetDlgItem(dialog, id)).str();
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "25mm" stops at the m and is refused. Empty text needs its
    // own test, because strtod would leave end at the terminator and give 0. Writing !(number >=
    // 0) also refuses NaN, which number < 0 would let through. The upper limit keeps the scaled
    // value, at most 10,000,000, within a LONG.
    if (text.empty() || *end != '\0' || !(number >= 0) || number > 10000)
        return false;
    *value = static_cast<LONG>(std::lround(number * (state.inches ? 1000.0 : 100.0)));
    return true;
}

void ShowMargins(HWND dialog, const PageState& state, const RECT& margins) {
    SetDlgItemText(dialog, IDC_SETUP_LEFT, MarginText(state, margins.left).c_str());
    SetDlgItemText(dialog, IDC_SETUP_TOP, MarginText(state, margins.top).c_str());
    SetDlgItemText(dialog, IDC_SETUP_RIGHT, MarginText(state, margins.right).c_str());
    SetDlgItemText(dialog, IDC_SETUP_BOTTOM, MarginText(state, margins.bottom).c_str());
}

bool CommitPage(HWND dialog, PageState& state) {
    // Must come before the checks, since both the minimum margins and the paper's size follow from
    // the paper and orientation chosen. It changes only the working device, so a refusal below
    // still leaves the caller's record untouched.
    ReadPapers(dialog, &state.device);
    RECT margins{};
    // Paired by index with the fields below; both arrays must keep the same order.
    const int ids[4] = {IDC_SETUP_LEFT, IDC_SETUP_TOP, IDC_SETUP_RIGHT, IDC_SETUP_BOTTOM};
    LONG* fields[4] = {&margins.left, &margins.top, &margins.right, &margins.bottom};
    for (int i = 0; i < 4; ++i)
        if (!ReadMargin(dialog, state, ids[i], fields[i])) {
            Complain(dialog, "页边距必须是数字。");
            return false;
        }
    const RECT minimum = MinimumMargins(state);
    const POINT paper = PaperSize(state);
    // Margins that add up to exactly the paper's size are refused as well, since nothing would be
    // left to print on: on a sheet 21000 wide, 10000 and 11000 fail while 10000 and 10999 pass.
    if (margins.left < minimum.left || margins.top < minimum.top || margins.right < minimum.right ||
        margins.bottom < minimum.bottom || margins.left + margins.right >= paper.x ||
        margins.top + margins.bottom >= paper.y) {
        Complain(dialog, "页边距重叠或超出纸张的可打印范围。\n请输入另一组页边距。");
        return false;
    }
    PAGESETUPDLG* setup = state.setup;
    setup->rtMargin = margins;
    setup->ptPaperSize = paper;
    // Leaves exactly one unit flag set, even if the caller gave neither, so that the caller can
    // tell what unit the margins and paper size are in.
    setup->Flags = (setup->Flags & ~(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) |
                   (state.inches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS);
    WriteDevice(state.device, &setup->hDevMode, &setup->hDevNames);
    return true;
}

INT_PTR PageProc(PageState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    PAGESETUPDLG* setup = state.setup;
    switch (message) {
    case WM_INITDIALOG: {
        FillPapers(dialog, state.device);
        // Present only when the dialog shows inches; WM_DESTROY takes it off again, as a window's
        // properties should be removed before the window goes.
        if (state.inches)
            SetProp(dialog, "ui.inches", reinterpret_cast<HANDLE>(1));
        SetDlgItemText(dialog, 1075, state.inches ? "页边距(英寸)" : "页边距(毫米)");
        // Without margins from the caller, all four sides start at one inch: 1000 thousandths, or
        // 2540 hundredths of a millimetre.
        const LONG inch = state.inches ? 1000 : 2540;
        ShowMargins(dialog, state, (setup->Flags & PSD_MARGINS) ? setup->rtMargin : RECT{inch, inch, inch, inch});
        // Disabled edits are still read by CommitPage, so the margins shown here must pass its
        // checks for OK to work.
        if (setup->Flags & PSD_DISABLEMARGINS)
            for (int id : {IDC_SETUP_LEFT, IDC_SETUP_TOP, IDC_SETUP_RIGHT, IDC_SETUP_BOTTOM})
                EnableWindow(GetDlgItem(dialog, id), FALSE);
        if (setup->Flags & PSD_DISABLEORIENTATION)
            for (int id : {IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE})
                EnableWindow(GetDlgItem(dialog, id), FALSE);
        if (setup->Flags & PSD_DISABLEPAPER)
            for (int id : {IDC_SETUP_PAPER, IDC_SETUP_SOURCE})
                EnableWindow(GetDlgItem(dialog, id), FALSE);
        if (setup->Flags & PSD_DISABLEPRINTER)
            EnableWindow(GetDlgItem(dialog, IDC_SETUP_PRINTER), FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Another printer may offer other papers, so they are filled again once the setup form was
        // accepted.
        case IDC_SETUP_PRINTER:
            if (RunSetup(dialog, &state.device))
                FillPapers(dialog, state.device);
            return TRUE;
        case IDOK:
            if (CommitPage(dialog, state))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        RemoveProp(dialog, "ui.inches");
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL PrintDlg(PRINTDLG* print) {
    if (!print || print->lStructSize < sizeof(PRINTDLG)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Clears what an earlier call left, so that an error found afterwards belongs to this one.
    SetCommonDialogError(0);
    auto state = std::make_shared<PrintState>();
    state->print = print;
    state->device = ReadDevice(print->hDevMode, print->hDevNames);
    // An empty name means that neither the caller's handles nor a default gave a printer.
    if (state->device.name.empty()) {
        SetCommonDialogError(PDERR_NODEFAULTPRN);
        return FALSE;
    }
    // Answers with the device just read and shows no dialog; a context is still made if the flags
    // ask for one.
    if (print->Flags & PD_RETURNDEFAULT) {
        ReturnDevice(print, state->device);
        return TRUE;
    }
    state->setup = (print->Flags & PD_PRINTSETUP) != 0;
    CommonDialogCall call;
    call.kind = state->setup ? ui::CommonDialogKind::PrintSetup : ui::CommonDialogKind::Print;
    call.instance = print->hInstance;
    // Template and hook are taken only under the flag of the form being shown; the other form's
    // flags have no effect.
    if (state->setup && (print->Flags & PD_ENABLESETUPTEMPLATE))
        call.callerTemplate = print->lpSetupTemplateName;
    else if (!state->setup && (print->Flags & PD_ENABLEPRINTTEMPLATE))
        call.callerTemplate = print->lpPrintTemplateName;
    call.ownTemplate = state->setup ? "PRINTSETUPDLG" : "PRINTDLG";
    call.owner = print->hwndOwner;
    if (state->setup && (print->Flags & PD_ENABLESETUPHOOK))
        call.hook = print->lpfnSetupHook;
    else if (!state->setup && (print->Flags & PD_ENABLEPRINTHOOK))
        call.hook = print->lpfnPrintHook;
    call.record = reinterpret_cast<LPARAM>(print);
    call.proc = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return PrintProc(*state, dialog, message, wParam, lParam);
    };
    if (!RunCommonDialog(std::move(call)))
        return FALSE;
    // Only after OK. CommitPrint has by then written the range and copies, and it kept PD_RETURNDC
    // and PD_RETURNIC, which ReturnDevice reads from the same flags.
    ReturnDevice(print, state->device);
    return TRUE;
}

BOOL PageSetupDlg(PAGESETUPDLG* setup) {
    if (!setup || setup->lStructSize < sizeof(PAGESETUPDLG)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    SetCommonDialogError(0);
    auto state = std::make_shared<PageState>();
    state->setup = setup;
    state->device = ReadDevice(setup->hDevMode, setup->hDevNames);
    // The users' unit is the millimetre unless the caller asks for inches.
    state->inches = (setup->Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
    // Fills in the paper size and the device without a dialog; the margins and unit flags stay as
    // the caller set them.
    if (setup->Flags & PSD_RETURNDEFAULT) {
        setup->ptPaperSize = PaperSize(*state);
        WriteDevice(state->device, &setup->hDevMode, &setup->hDevNames);
        return TRUE;
    }
    CommonDialogCall call;
    call.kind = ui::CommonDialogKind::PageSetup;
    call.instance = setup->hInstance;
    call.callerTemplate =
        (setup->Flags & PSD_ENABLEPAGESETUPTEMPLATE) ? setup->lpPageSetupTemplateName : nullptr;
    call.ownTemplate = "PAGESETUPDLG";
    call.owner = setup->hwndOwner;
    call.hook = (setup->Flags & PSD_ENABLEPAGESETUPHOOK) ? setup->lpfnPageSetupHook : nullptr;
    call.record = reinterpret_cast<LPARAM>(setup);
    call.proc = [state](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return PageProc(*state, dialog, message, wParam, lParam);
    };
    // Nothing is left to copy on success: CommitPage wrote the margins, paper size and device into
    // the caller's record before the dialog closed.
    return RunCommonDialog(std::move(call)) ? TRUE : FALSE;
}
