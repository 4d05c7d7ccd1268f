// The option dialogs of the export types, shown by an option object's ShowOptionDlg: the target
// file with a chooser, the switches of the table exports and each type's own settings.
#pragma once

struct IFVExportOption;

namespace fvegn {

// Shows the dialog of the option's type modally, owned by the active window. True when the user
// confirmed it with OK; only then has the option taken the dialog's choices. An option whose type
// has no dialog (RTF) shows nothing and gives false.
bool ShowExportOptionDialog(IFVExportOption* option);

} // namespace fvegn
