// The program folder and paths. The program folder holds the data folders (sysdata, report, dek,
// zck, Templet, AuSave); it is the executable's folder, or the folder named by LOMB_HOME.
#pragma once

#include "platform/base/CString.h"

// Without a trailing separator.
CString GetProgramFolder();
// A sub-folder of the program folder: GetProgramSubFolder("sysdata").
CString GetProgramSubFolder(const char* name);

// Paths from data files may use "\"; they become "/".
CString NormalizePath(const CString& path);
// Joins with exactly one "/" between the parts.
CString JoinPath(const CString& folder, const CString& name);
CString GetFileNamePart(const CString& path);  // "a/b/c.txt" -> "c.txt"
CString GetFolderPart(const CString& path);    // "a/b/c.txt" -> "a/b"
CString GetExtensionPart(const CString& path); // "a/b/c.txt" -> ".txt"

bool FileExists(const CString& path);
bool FolderExists(const CString& path);

// The absolute path of a file as the user named it: a relative path joined to the current
// folder, "." and ".." taken out. Where taking out a ".." would lead elsewhere than the system
// goes (a ".." after a linked folder), the folder is named where it really is. The file's own
// name is kept, a link's too.
CString AbsoluteFilePath(const CString& path);
// Whether two paths name the same file, however each is written: the same device and inode when
// both exist (a relative path, "." and "..", links and hard links alike); two missing files when
// their absolute paths agree.
bool IsSameFile(const CString& first, const CString& second);
// Why an existing file cannot be written: EROFS when the disk it is on can only be read, EACCES
// when this process may not write it or its mode lets no one; 0 when it can be written, and for a
// folder or a missing file.
int FileWriteRefusal(const CString& path);
// Why no new file can be made in an existing folder: EROFS when the disk it is on can only be
// read, EACCES when this process may not; 0 when one can, and for a missing folder.
int FolderWriteRefusal(const CString& folder);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolder(const CString& path);
bool DeleteFile(const CString& path);
// A new, empty file with a unique name "<prefix>XXXXXX" in the folder, readable and writable by
// its owner alone; empty on failure, with the system's error in *osError when given.
CString CreateTempFile(const CString& folder, const CString& prefix, int* osError = nullptr);

// The most bytes a file name (one part of a path) may have.
constexpr size_t kMaxFileNameBytes = 255;
// A file name made of a title (a project name, a report's title), so that no text inside a
// document decides a folder: separators and control characters become "_", leading dots and
// blanks go, and it is cut at a whole character so that it and reservedBytes more (an
// extension, a number) fit in kMaxFileNameBytes. Empty when nothing is left.
CString FileNameFromTitle(const CString& title, size_t reservedBytes = 0);

// A path as a message shows it: decoded as names are shown (FileNameForDisplay, LocaleText.h),
// and a file name longer than any file may have cut to its first 60 bytes (at a whole character)
// and "…".
CString PathForMessage(const CString& path);

// The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents) when it exists; else empty.
CString GetUserDocumentsFolder();

// The folder a save asks for a name in: the wanted folder when a new file can be made in it,
// else the user's documents folder, else home (empty when there is none). A wanted folder passed
// over is said in *passedOver ("文件夹 /a 所在的磁盘只能读不能写", "没有写入文件夹 /a 的权限"),
// which is empty otherwise. An empty or missing wanted folder is simply not taken.
CString ChooseSaveFolder(const CString& wanted, CString* passedOver = nullptr);
