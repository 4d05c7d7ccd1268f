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
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolder(const CString& path);
bool DeleteFile(const CString& path);
// A new, empty file with a unique name "<prefix>XXXXXX" in the folder; empty on failure.
CString CreateTempFile(const CString& folder, const CString& prefix);
