// Text at the boundary with the user's own system: the names of files, which the file system
// keeps as bytes in the character set of the locale they were made in, and the messages a
// command-line tool writes to the user's terminal. In memory text is UTF-8 (CString.h).
//
// The character set is the process locale's, as setlocale(LC_CTYPE, "") finds it from LC_ALL,
// LC_CTYPE and LANG, read without changing the process's own locale (the numeric locale stays
// "C"). A locale the system does not have installed is taken by the character set its name
// gives ("zh_CN.GB18030"); a plain C or POSIX locale, which holds no text beyond ASCII, counts
// as UTF-8.
#pragma once

#include "platform/base/CString.h"

#include <string>
#include <string_view>

// The locale's character set as iconv names it: "UTF-8", "GB18030", "GBK" ...
std::string LocaleCharset();

// A file name or path as text to show (tabs, titles, lists, messages): each part of the path
// decoded by the locale's character set when its bytes are valid in it, else by GB18030 (the
// character set of the documents' own texts), else as UTF-8 with U+FFFD for each byte that starts
// no character. The bytes themselves stay what the program opens and saves.
CString FileNameForDisplay(const CString& bytes);

// A name the user typed (UTF-8) as the file system keeps the names made in this locale: in the
// locale's character set, so that the system's other programs show it as typed; unchanged when
// the character set cannot hold every character of it.
std::string FileNameForTyped(std::string_view typed);

// UTF-8 text in the locale's character set, for a terminal; a character the character set
// cannot hold becomes "?".
std::string ToLocaleCharset(std::string_view utf8);
