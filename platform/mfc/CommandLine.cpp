/*
 * Turns argv into a start command, file names, a printer name and a list of unknown flags.
 * AfxParseCommandLine decides whether an argument is a flag or a parameter, strips a flag's prefix
 * and hands it to the virtual ParseParam, which keeps the state. Order matters, because a flag
 * changes how later parameters are stored: two plain files are both opened, but after "--print"
 * the second is dropped.
 */
#include "platform/mfc/CommandLine.h"

#include "platform/base/Paths.h"

#include <cstring>
#include <initializer_list>

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
    if (flag) {
        const CString name(param);
        if (name.CompareNoCase("shell-open") == 0 || name.CompareNoCase("dde") == 0) {
            m_nShellCommand = FileDDE;
        } else if (name.CompareNoCase("print") == 0 || name.CompareNoCase("p") == 0) {
            m_nShellCommand = FilePrint;
        } else if (name.CompareNoCase("print-to") == 0 || name.CompareNoCase("pt") == 0) {
            m_nShellCommand = FilePrintTo;
            m_bExpectPrinter = true;
        } else if (name.CompareNoCase("register") == 0 || name.CompareNoCase("regserver") == 0) {
            m_nShellCommand = AppRegister;
        } else if (name.CompareNoCase("unregister") == 0 ||
                   name.CompareNoCase("unregserver") == 0) {
            m_nShellCommand = AppUnregister;
        } else if (name.CompareNoCase("nologo") == 0) {
            m_bShowSplash = FALSE;
        } else if (!IsKnownFlag(param)) {
            m_unknownOptions.push_back(m_strArgument.IsEmpty() ? "-" + name : m_strArgument);
        }
        return;
    }
    if (m_nShellCommand == FileDDE) {
        m_fileNames.emplace_back(param);
        if (m_strFileName.IsEmpty())
            m_strFileName = param;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
        // Only a start without a command flag becomes an open. "--print-to a.tnd Laser" keeps
        // FilePrintTo, stores a.tnd here without listing it in m_fileNames, and Laser then reaches
        // the printer branch below.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        if (m_nShellCommand == FileOpen)
            m_fileNames.emplace_back(param);
        return;
    }
    // Every further file of an open start is opened too; printing takes one file.
    if (m_nShellCommand == FileOpen)
        m_fileNames.emplace_back(param);
    else if (m_bExpectPrinter && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
}

// ParseParam does nothing for "embedding" and "automation"; being listed here keeps them out of
// m_unknownOptions.
bool CCommandLineInfo::IsKnownFlag(const char* name) {
    for (const char* known :
         {"shell-open", "dde", "print", "p", "print-to", "pt", "register", "regserver",
          "unregister", "unregserver", "nologo", "embedding", "automation"})
        if (CString(name).CompareNoCase(known) == 0)
            return true;
    return false;
}

void AfxParseCommandLine(CCommandLineInfo& info, int argc, char** argv) {
    bool flagsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        const bool last = i + 1 == argc;
        info.m_strArgument = arg;
        if (!flagsEnded && std::strcmp(arg, "--") == 0) {
            flagsEnded = true; // everything after "--" is a file, also "-x"
            continue;
        }
        // A file the user names is opened, whatever its name begins with.
        const bool flagLike = arg[0] == '-' && arg[1] != '\0';
        // A slash also begins an absolute path, so it marks a flag only before a known name: "/p"
        // is a flag, "/home/a.tnd" a file.
        const bool slashFlag = arg[0] == '/' && CCommandLineInfo::IsKnownFlag(arg + 1);
        if (flagsEnded || !(flagLike || slashFlag) || FileExists(arg)) {
            info.ParseParam(arg, FALSE, last);
            continue;
        }
        // "/dde" and "-p" lose one character, "--print" two.
        info.ParseParam(arg + (slashFlag ? 1 : arg[1] == '-' ? 2 : 1), TRUE, last);
    }
    info.m_strArgument.Empty();
}
