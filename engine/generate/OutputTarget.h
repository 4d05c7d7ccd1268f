// CFVOutputTarget: what page generation opens and closes physical pages on. The page canvas is
// one; the exporters are the others (they receive the placed sections instead of drawing).
#pragma once

#include "platform/gdi/Handles.h"

namespace fvegn {

class CFVOutputTarget {
public:
    virtual ~CFVOutputTarget() = default;

    // A physical page begins: the reference context, the page size in generation pixels and
    // their resolution, the number of the first page and whether it continues a page of a
    // parent (sub-report pages, underlay pages).
    virtual void BeginPage(HDC /*referenceDC*/, int /*pageWidth*/, int /*pageHeight*/, int /*dpiX*/,
                           int /*dpiY*/, int /*firstPageNumber*/, bool /*continuation*/) {}
    virtual void EndPage(bool /*continuation*/) {}
};

} // namespace fvegn
