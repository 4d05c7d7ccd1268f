// The budget document's prompts (LombDocPrompts.h) answered with the shell's dialogs.
#pragma once

#include "app/model/LombDocPrompts.h"

class CShellDocPrompts : public CLombDocPrompts {
public:
    bool AskNewDocument(CNewDocChoice& choice) override;
    bool AskPassword(CString& entry) override;
    bool AskNewPassword(CString& password) override;
    bool AskDefaultLibraries(CString& quotaLib, CString& materialLib,
                             CString& equipmentLib) override;
    void CommitEdits(CLombDoc& document) override;
    bool HasTyping(CLombDoc& document) override;
    // The typing is taken back by storing each cell's earlier text. Where that does not give the
    // document back as it was (an earlier figure held more than its cell shows), the typing stays
    // stored, as Enter would have stored it.
    bool WriteWithTyping(CLombDoc& document, const std::function<bool()>& write, bool keep,
                         std::vector<CString>& leftOut) override;
};
