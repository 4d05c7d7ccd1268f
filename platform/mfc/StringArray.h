// CStringArray: an array of texts; its image is the count and then each string.
#pragma once

#include "platform/mfc/Array.h"

class CStringArray : public CArray<CString, const CString&> {};
