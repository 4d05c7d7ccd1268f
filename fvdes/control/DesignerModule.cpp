#include "fvdes/control/DesignerModule.h"

#include "fvdes/model/DesignerStrings.h"

#include "reuse/LocaleSeparators.h"
#include "reuse/RichText.h"

namespace fvdes {

void StartDesignerModule() {
    RegisterDesignerStrings();
    FVReuse::LoadLocaleSeparators();
    FVReuse::LoadRichEditLibrary();
}

} // namespace fvdes
