// The budget document's prompts (LombDocPrompts.h) answered with the shell's dialogs.
#pragma once

#include "app/model/LombDocPrompts.h"

class CShellDocPrompts : public CLombDocPrompts {
public:
    bool AskNewDocument(CNewDocChoice& choice) override;
    bool AskPassword(CString& entry) override;
    bool AskNewPassword(CString& password) override;
    bool AskDefaultLibraries(CLombDoc& document, CString& quotaLib, CString& materialLib,
                             CString& equipmentLib) override;
    void CommitEdits(CLombDoc& document) override;
    // Typing in a cell, a change held by a report designer on the document's printing desk, and
    // another library chosen in the default library dialog.
    bool HasTyping(CLombDoc& document) override;
    // The typing is taken back by storing each cell's earlier text. Where that does not give the
    // document back as it was (an earlier figure held more than its cell shows), the typing stays
    // stored, as Enter would have stored it. A design being changed in the designer is in the
    // copy as closing the designer would write it into its form, which gets its own text back
    // afterwards; the designer stays open with its undo. The libraries chosen in the default
    // library dialog are in the copy as its OK would store them.
    bool WriteWithTyping(CLombDoc& document, const std::function<bool()>& write, bool keep,
                         std::vector<CString>& leftOut) override;
};
