// The collection dialog: edits one collection of design elements that belongs to an owner
// element (the report's parameters, the detail grid's columns and groups, the recordset's
// fields). It lists the elements, adds, removes and reorders them through the collection's
// functions (FVCollectionFunctions), and shows the selected elements' properties in an embedded
// Inspector. Every change sets the designer's Dirty flag.
//
// The list follows the Inspector: a change of the list's selection first commits the Inspector's
// pending edit, and when that commit is refused the list keeps its selection, so a refused text
// never lands in other elements. Closing the dialog (关闭, Alt+F4, the close box) commits it the
// same way, and a refused value keeps the dialog open.
#pragma once

#include "fvdes/model/PropertyItems.h"

#include "platform/ui/Window.h"

namespace fvdes {

class CFVCollectionDialog {
public:
    // Runs the dialog modally over the owner's collection, owned by the parent (the active
    // window when none is given).
    static void Run(const CFVCollectionPropertyItem& item, CFVDesignElement& owner,
                    HWND parent = nullptr);
    static void Run(const FVCollectionFunctions& functions, CFVDesignElement& owner,
                    HWND parent = nullptr);
};

// The report's parameters as a collection of the report design: added with a new name, removed
// and moved, each as an undo step.
FVCollectionFunctions ParameterCollection();

enum FVCollectionDialogControl : int {
    IDC_COLLECTION_LIST = 204,
    IDC_COLLECTION_UP = 205,
    IDC_COLLECTION_DOWN = 206,
    IDC_COLLECTION_ADD = 207,
    IDC_COLLECTION_REMOVE = 208,
    IDC_COLLECTION_HELP = 211,
    IDC_COLLECTION_PROPERTIES = 212,
    IDC_COLLECTION_INSPECTOR = 213,
};

} // namespace fvdes
