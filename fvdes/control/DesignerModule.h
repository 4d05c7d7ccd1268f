// Start-up of the designer module: its texts registered, the expression dialog's number and
// date-time buttons given the format dialogs, the report modules' separators (the
// fixed defaults; nothing here sets the process locale) and the rich-text classes. The server
// runs it when it is loaded; programs that link the designer's code run it themselves.
#pragma once

namespace fvdes {

void StartDesignerModule();

} // namespace fvdes
