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
};
