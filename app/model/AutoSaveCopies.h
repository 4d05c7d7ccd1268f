// Where budget documents keep their automatic-save copies, and the copies an earlier run left.
// The report generator keeps a table being edited in the same folders, as copies of its own kind.
//
// Copies go only into folders that belong to the user and that no one else may write: "AuSave"
// in the program folder when it is such a folder (made with mode 0700 when missing, in a program
// folder that no one else may change), else the user's own "lomb/AuSave" under the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share), made with mode 0700. A copy's name carries the
// number of the process that writes it ("~lo<process>-XXXXXX"), so a copy whose process has ended
// is known to be left over from a run that ended abnormally. After its image a copy carries its
// note: the path of the file its work came from (empty for one never saved) and the typed texts
// that were refused where they were typed, so that a copy and what it says of itself appear
// together, with the one rename that puts the copy in place. Copies are written aside and renamed
// into place, made for the user alone and never through a link, and only the user's own regular
// files are ever offered. Copies of earlier versions keep their notes beside them
// ("<copy>.from", "<copy>.typing"); those are still read.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <ctime>
#include <optional>
#include <string_view>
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

// What a copy says of itself, after its image in the same file: the file its work came from
// ("" for work never saved) and each text that was being typed and was refused where it was
// typed, naming its cell or box (the copy holds what was there before).
struct AutoSaveCopyNote {
    CString origin;
    std::vector<CString> typingLeftOut;
};
// The note's bytes, to be written right after the copy's image (docs/FORMATS.md). Only the
// first few typed texts are kept, each cut to a line's length.
std::vector<BYTE> AutoSaveCopyNoteBytes(const AutoSaveCopyNote& note);
// The note a copy ends with; none when its last bytes are no whole note (a copy of an earlier
// version, or a write cut short). Read as outside bytes: the user's own regular file only, the
// note a few kilobytes at most, every length checked.
std::optional<AutoSaveCopyNote> ReadAutoSaveCopyNote(const CString& copy);
// The same, of the bytes of a whole copy in memory.
std::optional<AutoSaveCopyNote> AutoSaveCopyNoteAtEndOf(std::string_view bytes);
// Removes the notes an earlier version kept beside the copy: once the copy carries its own
// note they would only be stale.
void RemoveNotesBesideCopy(const CString& copy);
// Renames a copy left by another process, with the notes beside it, to a new copy name of this
// process in the same folder, so that it is known as this process's own; the new path, or the old
// one when it cannot be renamed.
CString AdoptAutoSaveCopy(const CString& copy, AutoSaveKind kind = AutoSaveKind::Estimate);
// Deletes a copy, the notes beside it and what killed writes of it left beside it.
void DeleteAutoSaveCopy(const CString& copy);

struct AutoSaveCopy {
    CString path;
    long process = 0;        // the process that wrote it
    bool writerRuns = false; // that process has not ended: the copy is still in use
    std::time_t written = 0;
    std::optional<CString> origin; // the file it came from ("" never saved); unknown when none
    std::vector<CString> typingLeftOut; // typed texts refused where they were typed
};
// The copies other processes wrote in the copy folders, oldest first, each estimate's newest
// alone: an older copy of the same name in another folder, left where it could not be deleted,
// is never offered, and is deleted once its writer has ended. What a killed write of an ended
// writer left is taken in first: a whole copy (one that ends with its whole note; an estimate of
// an earlier version's write that reads as one) written after the copy of its name takes that
// copy's place, with what it says of itself; anything else of it is removed, and an empty copy
// is never offered but removed.
std::vector<AutoSaveCopy> FindAutoSaveCopies(AutoSaveKind kind = AutoSaveKind::Estimate);

// The copy as an offer to recover names it: the estimate's project name, the file it came from
// where known and the time of the copy, one line each; then each typed text that was not kept,
// with its cell or box (DescribeTypingLeftOut).
CString DescribeAutoSaveCopy(const AutoSaveCopy& copy);
// The lines of an offer that name the typed texts a copy could not hold, one each.
CString DescribeTypingLeftOut(const AutoSaveCopy& copy);
// The time of a copy as an offer names it, in local time ("2024-06-01 14:05").
CString AutoSaveCopyTimeText(std::time_t written);

// True the first time in this run that a copy folder's fault is to be told, false after.
bool IsNewCopyFolderFault(const CString& folder);
