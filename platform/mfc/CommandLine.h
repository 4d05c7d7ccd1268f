// The standard command line of a program of the framework:
//
//     lomb [file...]                  open the files (FileOpen), else a new document (FileNew)
//     lomb --shell-open file...       files handed over by the desktop (FileDDE); they go to the
//                                     instance that already runs, see CWinApp::EnableShellOpen
//     lomb --print file               print the file (FilePrint)
//     lomb --print-to file printer    print it on the printer (FilePrintTo)
//     lomb --register                 install the desktop entry and file types, then end
//
// Flags also take the forms "/dde", "/p", "/pt" and "/Register". An argument that names an
// existing file is a file whatever it begins with ("-某线路.tnd"), as is every argument after
// "--". A flag the program does not know is kept as written (m_unknownOptions), for the program
// to say so.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1,
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument: a flag (without its "-", "--" or "/") or a parameter.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);
    // Whether the name (without "-", "--" or "/") is one of the flags above.
    static bool IsKnownFlag(const char* name);

    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    BOOL m_bShowSplash = TRUE;
    // Every file a start opens, in order: the files of a shell-open start or of a plain one (whose
    // first is m_strFileName too).
    std::vector<CString> m_fileNames;
    // The flags that are none of the above, as the command line wrote them ("-x", "--frob").
    std::vector<CString> m_unknownOptions;
    // The argument being parsed, as written (set by AfxParseCommandLine).
    CString m_strArgument;

private:
    bool m_bExpectPrinter = false;
};

// Splits argv into flags and parameters for the info (argv[0], the program, is skipped).
void AfxParseCommandLine(CCommandLineInfo& info, int argc, char** argv);
