// Where budget documents keep their automatic-save copies, and the copies an earlier run left.
// The report generator keeps a table being edited in the same folders, as copies of its own kind.
//
// Copies go only into folders that belong to the user and that no one else may write: "AuSave"
// in the program folder when it is such a folder (made with mode 0700 when missing, in a program
// folder that no one else may change), else the user's own "lomb/AuSave" under the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share), made with mode 0700. A copy's name carries the
// number of the process that writes it ("~lo<process>-XXXXXX"), so a copy whose process has ended
// is known to be left over from a run that ended abnormally; beside it "<copy>.from" holds the
// path of the file the estimate came from (empty for one never saved). Copies and their notes
// are written aside and renamed into place, made for the user alone and never through a link,
// and only the user's own regular files are ever offered.
#pragma once

#include "platform/base/CString.h"

#include <ctime>
#include <optional>
#include <vector>

struct AutoSaveFolder {
    CString path;
    CString fault; // why no copy can be written there; empty when one can
};

// The copy folders, in the order copies go to them, each with its fault when it cannot hold
// copies: the program folder's when it can, or when the program folder has one or is the
// user's (a link, another user's folder, one others may write or the user may not); the user's
// own always. Missing folders are made when `make` is set.
std::vector<AutoSaveFolder> GetAutoSaveFolders(bool make);

// What a copy keeps: an estimate ("~lo<process>-XXXXXX"), or a table of the report generator
// being edited ("~lr<process>-XXXXXX", a "*.rep" image). Each kind is found and offered apart.
enum class AutoSaveKind { Estimate, OwnReport };

// A name for a new copy of the kind, of this process, in the folder, one no file has: the copy is
// written aside and renamed to it, so that no copy is ever seen empty or half written. Given the
// copy it takes over from (in another folder), that copy's name where it is free: an estimate's
// copies share one name, so that a copy left behind where it could not be deleted is known as the
// older copy of the same estimate. Empty on failure, with why in *cause.
CString NewAutoSaveCopyName(const CString& folder, CString* cause = nullptr,
                            const CString& previous = CString(),
                            AutoSaveKind kind = AutoSaveKind::Estimate);
// Notes the file a copy came from beside it (empty: an estimate never saved).
void WriteAutoSaveOrigin(const CString& copy, const CString& origin);
// Notes beside the copy ("<copy>.typing") what was being typed and is not in it, one line per
// cell that refused its text; none removes the note.
void WriteAutoSaveTypingLeftOut(const CString& copy, const std::vector<CString>& leftOut);
// Renames a copy left by another process, with its note, to a new copy name of this process in
// the same folder, so that it is known as this process's own; the new path, or the old one when
// it cannot be renamed.
CString AdoptAutoSaveCopy(const CString& copy, AutoSaveKind kind = AutoSaveKind::Estimate);
// Deletes a copy, its note and what killed writes of it left beside it.
void DeleteAutoSaveCopy(const CString& copy);

struct AutoSaveCopy {
    CString path;
    long process = 0;        // the process that wrote it
    bool writerRuns = false; // that process has not ended: the copy is still in use
    std::time_t written = 0;
    std::optional<CString> origin; // the file it came from ("" never saved); unknown when none
    std::vector<CString> typingLeftOut; // typed texts their cells refused, not in the copy
};
// The copies other processes wrote in the copy folders, oldest first, each estimate's newest
// alone: an older copy of the same name in another folder, left where it could not be deleted,
// is never offered, and is deleted once its writer has ended. What a killed write of an ended
// writer left is taken in first: a whole estimate written after the copy of its name takes that
// copy's place, anything else of it is removed, and an empty copy is never offered but removed.
std::vector<AutoSaveCopy> FindAutoSaveCopies(AutoSaveKind kind = AutoSaveKind::Estimate);

// The copy as an offer to recover names it: the estimate's project name, the file it came from
// where known and the time of the copy, one line each; then each typed text that was not kept,
// with its cell.
CString DescribeAutoSaveCopy(const AutoSaveCopy& copy);
// The time of a copy as an offer names it, in local time ("2024-06-01 14:05").
CString AutoSaveCopyTimeText(std::time_t written);

// True the first time in this run that a copy folder's fault is to be told, false after.
bool IsNewCopyFolderFault(const CString& folder);
