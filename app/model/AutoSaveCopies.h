// Where budget documents keep their automatic-save copies, and the copies an earlier run left.
//
// The folder is "AuSave" in the program folder when that can be written, otherwise "lomb/AuSave"
// under the user's data folder ($XDG_DATA_HOME, else ~/.local/share). A copy's name carries the
// number of the process that writes it ("~lo<process>-XXXXXX"), so a copy whose process is gone
// is known to be left over from a run that ended abnormally.
#pragma once

#include "platform/base/CString.h"

#include <vector>

// The folder, created when missing; empty when no folder can be had.
CString GetAutoSaveFolder();
// A new empty copy file of this process in the folder; empty on failure.
CString CreateAutoSaveCopy(const CString& folder);
// The copies in the folder whose process no longer runs, oldest first.
std::vector<CString> FindOrphanedAutoSaveCopies(const CString& folder);
