// The printer's three dialogs on the window system's common dialogs: the print dialog with the
// engine's own page-range choices (current page, a page list, odd or even pages), the page setup
// dialog for paper and margins, and the printer setup dialog. Each works on copies of the live
// settings and writes them back only on OK.
#include "engine/model/FolvoReport.h"
#include "engine/output/EngineResources.h"
#include "engine/output/Printer.h"

#include "reuse/WindowHelpers.h"

#include "platform/base/Gb18030.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Input.h"
#include "platform/ui/Resources.h"

#include <cmath>
#include <cstring>

namespace fvegn {

namespace {

// What the print dialog adds to the common dialog, for the time of the dialog.
struct PrintDialogChoices {
    bool currentPageAllowed = false;
    CString pageList;
    FVPrintRangeType range = fvprtAllPages;
    // Held as a number because it travels through the combo box's item data; PrintDialog casts it
    // to FVPrintPageType on OK.
    LONG pageType = fvpptAllSelectionPages;
};

// Window property under which PrintHook keeps the pointer to the choices from WM_INITDIALOG until
// WM_DESTROY.
constexpr const char* kChoicesProperty = "fvegn.print-choices";

void InitPrintChoices(HWND dialog, const PrintDialogChoices& choices) {
    HWND list = GetDlgItem(dialog, IDC_FV_PRINT_PAGE_TYPE);
    const UINT texts[] = {IDS_FV_PRINT_SELECTED_PAGES, IDS_FV_PRINT_ODD_PAGES,
                          IDS_FV_PRINT_EVEN_PAGES};
    for (int i = 0; i < 3; ++i) {
        char text[64] = {};
        LoadString(EngineInstance(), texts[i], text, sizeof(text));
        const LRESULT index = SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The item data, 1 to 3 in the order of the texts, is what pageType is compared with and
        // read back from. It goes to the index the list returned, so it stays with its text
        // wherever the list placed it.
        SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(index), i + 1);
    }
    SendMessage(list, CB_SETCURSEL, 0, 0);
    FVReuse::SetComboDropHeight(list, 12);
    EnableWindow(GetDlgItem(dialog, IDC_FV_PRINT_CURRENT), choices.currentPageAllowed);
    // All three are cleared first, so a button already checked in the template cannot stay on
    // beside the one chosen below.
    for (int id : {IDC_FV_PRINT_ALL, IDC_FV_PRINT_SELECTION, IDC_FV_PRINT_CURRENT})
        CheckDlgButton(dialog, id, BST_UNCHECKED);
    // Any range other than all pages or the current page shows as the page list; ReadPrintChoices
    // falls back the same way.
    const int checked = choices.range == fvprtAllPages      ? IDC_FV_PRINT_ALL
                        : choices.range == fvprtCurrentPage ? IDC_FV_PRINT_CURRENT
                                                            : IDC_FV_PRINT_SELECTION;
    CheckDlgButton(dialog, checked, BST_CHECKED);
    // Stays -1 when no entry carries the page type; CB_SETCURSEL then clears the selection, and
    // ReadPrintChoices reads that as page type 0.
    int selected = -1;
    for (int i = 0; i < 3; ++i) {
        if (SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == choices.pageType)
            selected = i;
    }
    SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetDlgItemText(dialog, IDC_FV_PRINT_PAGE_LIST, choices.pageList.c_str());
}

// The choices as the dialog leaves them; the page list only for a page-list range.
void ReadPrintChoices(HWND dialog, PrintDialogChoices& choices) {
    if (IsDlgButtonChecked(dialog, IDC_FV_PRINT_ALL) == BST_CHECKED)
        choices.range = fvprtAllPages;
    else if (IsDlgButtonChecked(dialog, IDC_FV_PRINT_CURRENT) == BST_CHECKED)
        choices.range = fvprtCurrentPage;
    else
        choices.range = fvprtSelectionPages;
    HWND list = GetDlgItem(dialog, IDC_FV_PRINT_PAGE_TYPE);
    const LRESULT selected = SendMessage(list, CB_GETCURSEL, 0, 0);
    choices.pageType = selected < 0 ? 0
                                    : static_cast<LONG>(SendMessage(
                                          list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    // With another range chosen, the list keeps the text it came with, so an earlier page list
    // survives a job that prints all pages.
    if (choices.range == fvprtSelectionPages)
        choices.pageList = ui::GetWindowText(GetDlgItem(dialog, IDC_FV_PRINT_PAGE_LIST));
}

// Carries the choices into the dialog and out again. When the dialog brings no custom data, no
// property is set, so WM_DESTROY finds nothing to read.
UINT_PTR PrintHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* print = reinterpret_cast<const PRINTDLG*>(lParam);
        auto* choices = print ? reinterpret_cast<PrintDialogChoices*>(print->lCustData) : nullptr;
        if (!choices)
            return 0;
        SetProp(dialog, kChoicesProperty, choices);
        InitPrintChoices(dialog, *choices);
        return 0;
    }
    // The child controls still exist at this point, so their state can be read. This runs on
    // Cancel too, which is harmless: it changes only the caller's local choices, and those are
    // kept only on OK.
    if (message == WM_DESTROY) {
        if (auto* choices = static_cast<PrintDialogChoices*>(RemoveProp(dialog, kChoicesProperty)))
            ReadPrintChoices(dialog, *choices);
    }
    return 0;
}

// Frees the dialog's blocks when the dialog is over.
struct DialogBlocks {
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
    // Frees whatever handles the fields hold at the end, on Cancel as well as OK, so a dialog that
    // swaps a block must have its new handle stored here.
    ~DialogBlocks() {
        GlobalFree(devMode);
        GlobalFree(devNames);
    }
};

} // namespace

// The caller owns both blocks and must free them; RunDeviceDialog leaves that to DialogBlocks.
void CFVPrinter::MakeDialogBlocks(HGLOBAL* devMode, HGLOBAL* devNames) const {
    DEVMODE mode;
    FillDevMode(mode);
    mode.dmSize = sizeof(DEVMODE);
    HGLOBAL modeBlock = GlobalAlloc(GHND, sizeof(DEVMODE));
    if (auto* copy = static_cast<DEVMODE*>(GlobalLock(modeBlock)))
        *copy = mode;
    GlobalUnlock(modeBlock);
    // The record, an empty driver name, the device name and an empty port.
    const std::string& name = m_deviceNames.str();
    // The 3 extra bytes are the terminators of the three strings. With a record of S bytes and a
    // 3-letter device name, the driver is at S, the device at S + 1 and the port at S + 5, in a
    // block of S + 6. GHND zeroes the block, so the driver and port read as empty without being
    // written.
    HGLOBAL namesBlock = GlobalAlloc(GHND, sizeof(DEVNAMES) + name.size() + 3);
    if (auto* bytes = static_cast<char*>(GlobalLock(namesBlock))) {
        auto* header = reinterpret_cast<DEVNAMES*>(bytes);
        header->wDriverOffset = sizeof(DEVNAMES);
        header->wDeviceOffset = sizeof(DEVNAMES) + 1;
        header->wOutputOffset = static_cast<WORD>(sizeof(DEVNAMES) + 2 + name.size());
        std::memcpy(bytes + header->wDeviceOffset, name.c_str(), name.size() + 1);
    }
    GlobalUnlock(namesBlock);
    *devMode = modeBlock;
    *devNames = namesBlock;
}

void CFVPrinter::TakeDialogResult(HGLOBAL devMode, HGLOBAL devNames) {
    DEVMODE mode;
    const auto* chosen = static_cast<const DEVMODE*>(GlobalLock(devMode));
    // A block that is missing or smaller than a DEVMODE is refused before anything is copied, and
    // the printer and its settings stay as they were.
    const bool valid = chosen && GlobalSize(devMode) >= sizeof(DEVMODE);
    if (valid)
        mode = *chosen;
    GlobalUnlock(devMode);
    if (!valid)
        return;
    // The device mode's name field may be full with no terminator, hence the bounded length. It is
    // only the fallback: the field is short, so the name in DEVNAMES replaces it when there is
    // one.
    std::string name(mode.dmDeviceName, strnlen(mode.dmDeviceName, CCHDEVICENAME));
    if (const auto* bytes = static_cast<const char*>(GlobalLock(devNames))) {
        const size_t size = GlobalSize(devNames);
        const auto* header = reinterpret_cast<const DEVNAMES*>(bytes);
        // The offset comes from the block, so it is checked against the block's size, and the name
        // is read no further than the block's end.
        if (size > sizeof(DEVNAMES) && header->wDeviceOffset < size)
            name.assign(bytes + header->wDeviceOffset,
                        strnlen(bytes + header->wDeviceOffset, size - header->wDeviceOffset));
    }
    GlobalUnlock(devNames);
    // The printer chosen stays chosen: one that is gone by now keeps its name and leaves no device
    // to open, so that its job says so instead of going to another printer.
    gdi::PrinterInfo info;
    // An empty name counts as not known but also skips the branch that empties m_deviceNames, so
    // the current printer stays.
    const bool known = !name.empty() && gdi::FindPrinter(name, info);
    if (known)
        m_deviceNames = CString(name);
    else if (!name.empty())
        m_deviceNames.Empty();
    TakeDevMode(mode);
    // Set after TakeDevMode so that the mode's own name cannot replace it. The cut leaves room for
    // the terminator in a device mode's name field.
    if (!known && !name.empty())
        m_deviceMode.deviceName = CString(gb::CutToBytes(name, CCHDEVICENAME - 1));
    RefreshPaperSize();
}

// Cancel and a missing printer both return S_OK; only *accepted tells them from OK. The run
// callback gets the handles by reference, must store back the ones the dialog returns, and returns
// true for OK.
template <class Run>
HRESULT CFVPrinter::RunDeviceDialog(BOOL* accepted, bool fixPaperSize, Run&& run) {
    if (!accepted)
        return E_POINTER;
    *accepted = FALSE;
    if (!CheckPrinter(true))
        return S_OK;
    // Must come before the blocks are made, since they copy the live settings that the dialog
    // opens with.
    if (m_report)
        m_report->ApplySharedPrintSetup();
    DialogBlocks blocks;
    MakeDialogBlocks(&blocks.devMode, &blocks.devNames);
    // The dialog may give the blocks back as new ones.
    const bool confirmed = run(blocks.devMode, blocks.devNames);
    if (!confirmed)
        return S_OK;
    *accepted = TRUE;
    TakeDialogResult(blocks.devMode, blocks.devNames);
    if (fixPaperSize)
        FixPaperSizeFlags();
    // Comes last: by now the callback has stored its own results, such as margins or page range,
    // and the device mode has been taken.
    if (m_report)
        m_report->StoreSharedPrintSetup();
    return S_OK;
}

HRESULT CFVPrinter::PrintDialog(BOOL* accepted) {
    return RunDeviceDialog(accepted, false, [this](HGLOBAL& devMode, HGLOBAL& devNames) {
        PrintDialogChoices choices;
        // The current page can be chosen only once put__CurPageNo or the like has given a number
        // above 0.
        choices.currentPageAllowed = m_currentPage > 0;
        choices.pageList = m_selectionPrintPages;
        choices.range = m_printRangeType;
        choices.pageType = m_printPageType;
        PRINTDLG print;
        print.hwndOwner = GetActiveWindow();
        print.hDevMode = devMode;
        print.hDevNames = devNames;
        // With the device mode carrying copies and collation, both come back through
        // TakeDialogResult; nothing is read from print.nCopies afterwards.
        print.Flags = PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_ENABLEPRINTTEMPLATE |
                      PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
        if (m_deviceMode.collate == 1)
            print.Flags |= PD_COLLATE;
        print.hInstance = EngineInstance();
        print.lpPrintTemplateName = kPrintDialogTemplate;
        print.nFromPage = 1;
        print.nToPage = 1;
        print.nMinPage = 1;
        print.nMaxPage = static_cast<WORD>(m_pageCount);
        print.nCopies = static_cast<WORD>(m_deviceMode.copies);
        // A pointer to a local is enough, because PrintDlg returns only after the dialog has
        // closed and PrintHook has filled the choices in.
        print.lCustData = reinterpret_cast<LPARAM>(&choices);
        print.lpfnPrintHook = PrintHook;
        print.lpfnSetupHook = PrintHook;
        const bool confirmed = PrintDlg(&print) != FALSE;
        // Copied back on Cancel too, so that DialogBlocks frees the handles that are current.
        devMode = print.hDevMode;
        devNames = print.hDevNames;
        if (confirmed) {
            m_selectionPrintPages = choices.pageList;
            m_printRangeType = choices.range;
            m_printPageType = static_cast<FVPrintPageType>(choices.pageType);
        }
        return confirmed;
    });
}

HRESULT CFVPrinter::PrinterSetupDialog(BOOL* accepted) {
    return RunDeviceDialog(accepted, true, [](HGLOBAL& devMode, HGLOBAL& devNames) {
        PRINTDLG print;
        print.hwndOwner = GetActiveWindow();
        print.hDevMode = devMode;
        print.hDevNames = devNames;
        print.Flags = PD_PRINTSETUP | PD_USEDEVMODECOPIES;
        print.lpfnPrintHook = PrintHook;
        print.lpfnSetupHook = PrintHook;
        const bool confirmed = PrintDlg(&print) != FALSE;
        devMode = print.hDevMode;
        devNames = print.hDevNames;
        return confirmed;
    });
}

HRESULT CFVPrinter::PageSetupDialog(BOOL* accepted) {
    return RunDeviceDialog(accepted, true, [this](HGLOBAL& devMode, HGLOBAL& devNames) {
        PAGESETUPDLG setup;
        setup.hwndOwner = GetActiveWindow();
        setup.hDevMode = devMode;
        setup.hDevNames = devNames;
        // Hundredths of a millimetre for a printer in centimetres, else thousandths of an inch:
        // the margins are handed over as the unit's values times 1000.
        setup.Flags = PSD_MARGINS | (m_unit == fvmuCm ? PSD_INHUNDREDTHSOFMILLIMETERS
                                                      : PSD_INTHOUSANDTHSOFINCHES);
        // Truncates, so digits past the third decimal are lost: 2.5 becomes 2500 and returns as
        // 2.5, but 1.2345 becomes 1234 and returns as 1.234, even if the user changed nothing
        // before OK.
        auto thousandths = [](double margin) {
            return static_cast<LONG>(std::trunc(margin * 1000));
        };
        setup.rtMargin = RECT{thousandths(m_leftMargin), thousandths(m_topMargin),
                              thousandths(m_rightMargin), thousandths(m_bottomMargin)};
        const bool confirmed = PageSetupDlg(&setup) != FALSE;
        devMode = setup.hDevMode;
        devNames = setup.hDevNames;
        // Only the live margins change here; the design page keeps the template's.
        if (confirmed) {
            m_leftMargin = setup.rtMargin.left * 0.001;
            m_topMargin = setup.rtMargin.top * 0.001;
            m_rightMargin = setup.rtMargin.right * 0.001;
            m_bottomMargin = setup.rtMargin.bottom * 0.001;
        }
        return confirmed;
    });
}

} // namespace fvegn
