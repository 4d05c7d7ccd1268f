// The index argument of an ordered collection's Item and Remove: a VARIANT that holds a BSTR, or
// that cannot be changed to a 32-bit integer, names an item; anything else is a 1-based number.
// (A double 2.0 is the number 2; 2.5 rounds half to even, to 2; the text "2" is a name.)
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

struct CollectionIndex {
    bool isName = false;
    LONG number = 0;
    CComBSTR name;
};

// Fails with the conversion's result when the index is neither a number nor text (VT_NULL, an
// object without a default value).
HRESULT ResolveCollectionIndex(const VARIANT& index, CollectionIndex* result);
