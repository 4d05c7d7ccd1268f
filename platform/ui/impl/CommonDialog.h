// What the common dialogs share: their module's templates, the run with the caller's hook and
// the answering hook, the extended error, and the device blocks of the printing dialogs. Internal.
#pragma once

#include "platform/gdi/Printer.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace ui::impl {

// The ui module's resources, registered on first use.
HINSTANCE CommonDialogModule();

struct CommonDialogCall {
    CommonDialogKind kind = CommonDialogKind::Open;
    // The caller's template when its flags ask for one, else the ui module's of this name.
    HINSTANCE instance = nullptr;
    LPCSTR callerTemplate = nullptr;
    const char* ownTemplate = nullptr;
    HWND owner = nullptr;
    LPCCHOOKPROC hook = nullptr; // the caller's
    LPARAM record = 0;           // the caller's record: the hook's WM_INITDIALOG lParam
    DialogProc proc;             // the dialog's own handling
};

// Runs the dialog modally; true when it ended with IDOK.
bool RunCommonDialog(CommonDialogCall call);
void SetCommonDialogError(DWORD error);

// The device mode and names of the printing dialogs, read from and written to global blocks.
struct Device {
    std::string name;
    DEVMODE mode;
};
// The device of the blocks (any may be null), or the default printer's.
Device ReadDevice(HGLOBAL devMode, HGLOBAL devNames);
// Replaces the blocks' contents (allocating them when null).
void WriteDevice(const Device& device, HGLOBAL* devMode, HGLOBAL* devNames);
// A device for another printer, keeping the copies, collation, orientation and (when the printer
// has it) the paper chosen. A printer that is not among the printers is the device all the same,
// so that the name shown is the printer a job would go to.
Device SwitchPrinter(const Device& current, const std::string& printer);

// The printer part of the print dialogs: the list of printers (with the one chosen, also when it
// is gone) and the status lines of the one chosen: the queue's state as the server last told it
// (stopped, not accepting jobs, jobs waiting, its own words), why it is not known or why the list
// may not be the server's (the print server's problem, said whatever printer is chosen), and the
// paper and orientation it prints on.
void FillPrinters(HWND dialog, const Device& device);
void ShowPrinterStatus(HWND dialog, const Device& device);
std::string PrinterStatusText(const gdi::PrinterInfo& info);
std::string SelectedPrinter(HWND dialog);
// Why the device cannot print, in words for the user, when its printer is not among the
// printers; empty when it is.
std::string MissingPrinterText(const Device& device);
// The paper part: the printer's papers (item data: the paper number) and the orientation.
void FillPapers(HWND dialog, const Device& device);
void ReadPapers(HWND dialog, Device* device);

} // namespace ui::impl
