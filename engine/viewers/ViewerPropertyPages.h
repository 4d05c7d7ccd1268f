// The viewers' property pages (FVPrintViewerProps, FVDisplayViewerProps): a container shows them
// for the selected viewers; each reads the first viewer's values when it opens and writes its
// fields into every viewer on Apply.
#pragma once

#include "fvegn30/FVViewers.h"

#include "platform/ui/PropertyPageDialog.h"

namespace fvegn {

class CFVPrintViewerProps final : public ui::CPropertyPageDialog {
public:
    CFVPrintViewerProps();

protected:
    void Init(HWND dialog) override;
    void ApplyTo(HWND dialog, IUnknown* object) override;
    bool IsChange(int id, WORD code) const override;
};

class CFVDisplayViewerProps final : public ui::CPropertyPageDialog {
public:
    CFVDisplayViewerProps();

protected:
    void Init(HWND dialog) override;
    void ApplyTo(HWND dialog, IUnknown* object) override;
    bool IsChange(int id, WORD code) const override;
};

} // namespace fvegn
