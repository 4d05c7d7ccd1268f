/*
 * Makes four set-up calls in sequence; the two format dialogs are handed over as functions, for
 * the expression dialogs to call later.
 */
#include "fvdes/control/DesignerModule.h"

#include "fvdes/control/ExpressionDialogs.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/FormatDialogs.h"

#include "reuse/LocaleSeparators.h"
#include "reuse/RichText.h"

namespace fvdes {

void StartDesignerModule() {
    RegisterDesignerStrings();
    SetExpressionFormatChoosers(RunNumberFormatDialog, RunDateTimeFormatDialog);
    FVReuse::LoadLocaleSeparators();
    FVReuse::LoadRichEditLibrary();
}

} // namespace fvdes
