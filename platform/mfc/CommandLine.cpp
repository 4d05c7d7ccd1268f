#include "platform/mfc/CommandLine.h"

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

namespace {

// The flags of the "/x" form; any other argument beginning with "/" is a path.
bool IsSlashFlag(const char* name) {
    for (const char* known : {"dde", "p", "pt", "register", "regserver", "unregister",
                              "unregserver", "nologo", "embedding", "automation"})
        if (CString(name).CompareNoCase(known) == 0)
            return true;
    return false;
}

} // namespace

void AfxParseCommandLine(CCommandLineInfo& info, int argc, char** argv) {
    bool flagsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        const bool last = i + 1 == argc;
        if (!flagsEnded && std::strcmp(arg, "--") == 0) {
            flagsEnded = true; // everything after "--" is a file, also "-x"
            continue;
        }
        if (!flagsEnded && arg[0] == '-' && arg[1] != '\0') {
            info.ParseParam(arg + (arg[1] == '-' ? 2 : 1), TRUE, last);
            continue;
        }
        if (!flagsEnded && arg[0] == '/' && IsSlashFlag(arg + 1)) {
            info.ParseParam(arg + 1, TRUE, last);
            continue;
        }
        info.ParseParam(arg, FALSE, last);
    }
}
