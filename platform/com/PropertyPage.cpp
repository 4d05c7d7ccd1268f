/*
 * Builds a one-element class id array; if allocation fails, the count is 0 to match the null
 * pointer.
 */
#include "platform/com/PropertyPage.h"

#include "platform/com/TaskMem.h"

HRESULT GetSinglePropertyPage(REFCLSID page, CAUUID* pages) {
    if (!pages)
        return E_POINTER;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems) {
        pages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pages->cElems = 1;
    pages->pElems[0] = page;
    return S_OK;
}
