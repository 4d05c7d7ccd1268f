// The fields of the project information page ("工程信息") that need no window: which header field
// each control shows and stores, and how a typed text is stored.
#pragma once

#include "platform/base/CString.h"

class docinfo;

// The text the control shows for the header; FALSE for a control that shows no header field.
// Numbers show as the framework shows a float.
bool ProjectInfoText(const docinfo& header, unsigned controlId, CString& text);

// What storing a typed text did.
enum class InfoEdit {
    unchanged, // the field holds that value already
    stored,    // the field holds the new value
    refused,   // a number field does not take the text: nothing was stored
    unknown,   // the control shows no header field
};
// Stores the text typed into the control into its header field only. A number field takes a
// number as the estimate's number cells read it (ReadNumberCell: an emptied box is 0) that a
// float holds; other text is refused, and `refusal` (when given) gets the message naming the
// field.
InfoEdit StoreProjectInfoText(docinfo& header, unsigned controlId, const CString& text,
                              CString* refusal = nullptr);
