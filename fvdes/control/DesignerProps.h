// The designer control's property page (DesignerProps): four check boxes for ShowInspector,
// ShowExplorer, OnlyLayout and AsNativeUI, read from the first selected control when the page
// opens and written into every selected designer control on Apply. It opens centred on the
// container's frame.
#pragma once

#include "platform/ui/PropertyPageDialog.h"

namespace fvdes {

// The page's dialog and its check boxes.
enum : int {
    IDD_FVD_DESIGNER_PROPS = 135,
    IDC_FVD_SHOW_INSPECTOR = 201,
    IDC_FVD_SHOW_EXPLORER = 202,
    IDC_FVD_ONLY_LAYOUT = 203,
    IDC_FVD_NATIVE_UI = 204,
};

// The designer module's window resources, registered on first use.
HINSTANCE DesignerInstance();

class CDesignerProps final : public ui::CPropertyPageDialog {
public:
    CDesignerProps();

protected:
    void Init(HWND dialog) override;
    void ApplyTo(HWND dialog, IUnknown* object) override;
    bool IsChange(int id, WORD code) const override;
};

} // namespace fvdes
