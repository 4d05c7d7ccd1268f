// What the budget document's life cycle asks of the user: the new-document choices, the
// password of a protected document, a new password and the default libraries. The application
// shell answers with its dialogs; without prompts a new document takes the defaults, a protected
// document does not open and the two document commands do nothing.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <vector>

class CLombDoc;

// The choices of the new-document dialog.
struct CNewDocChoice {
    CString templatePath; // empty: no template
    CString templateText; // what the dialog showed for the template (for the message)
    CString projectName;
    CString retrievalNumber;
    CString voltageLevel;
    CString costType;
    float lineLength = 0;
    float transformerCapacity = 0;
    CString quotaLib;
    CString materialLib;
    CString equipmentLib;
    int docType = 0;
};

class CLombDocPrompts {
public:
    virtual ~CLombDocPrompts() = default;

    // FALSE when the user cancelled.
    virtual bool AskNewDocument(CNewDocChoice& choice) = 0;
    // One attempt at the password of a protected document; entry holds the previous attempt.
    virtual bool AskPassword(CString& entry) = 0;
    // A new password (empty removes the protection); FALSE when cancelled.
    virtual bool AskNewPassword(CString& password) = 0;
    // The document's three libraries; FALSE when cancelled. While they are asked, a copy of the
    // document holds what the answer would be now (HasTyping, WriteWithTyping).
    virtual bool AskDefaultLibraries(CLombDoc& document, CString& quotaLib, CString& materialLib,
                                     CString& equipmentLib) = 0;
    // Lets the views that edit document texts in place write them into the document before it is
    // written.
    virtual void CommitEdits(CLombDoc& document) = 0;
    // Whether a window of the document holds typing its cell does not show yet: a change that
    // the automatic copy holds.
    virtual bool HasTyping(CLombDoc& /*document*/) { return false; }
    // Runs `write` with what is being typed in the document's windows stored as Enter would
    // store it, without a word to the user and with the editors left open; afterwards the stores
    // are taken back, unless `keep` (the program ends). Each typed text its cell or box refused
    // is added to `leftOut` before `write` runs, naming the cell or box. Returns what `write`
    // returns.
    virtual bool WriteWithTyping(CLombDoc& /*document*/, const std::function<bool()>& write,
                                 bool /*keep*/, std::vector<CString>& /*leftOut*/) {
        return write();
    }
};

// The prompts every budget document uses (null: none).
void SetLombDocPrompts(CLombDocPrompts* prompts);
CLombDocPrompts* GetLombDocPrompts();
