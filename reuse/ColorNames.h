// Colours in report templates: a keyword of the colour name table (the Windows system colours,
// 0x80000000 plus the system colour index, and 18 fixed colours as 0x00BBGGRR), or a hexadecimal
// number.
#pragma once

#include "reuse/EnumTable.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <functional>

namespace FVReuse {

// The colour keywords with empty captions; values are the colours' bits as signed 32-bit.
class CFVColorNameTable : public CFVEnumTable {
public:
    CFVColorNameTable();
};

// The module's colour name table.
const CFVColorNameTable& GetColorNameTable();

// A colour keyword (ASCII case ignored), else the text read as an unsigned 32-bit hexadecimal
// number with an optional "0x" (the leading part that reads; beyond 32 bits it stays at
// 0xFFFFFFFF); a text that does not read gives 0.
COLORREF ColorFromText(const char* text);
// The keyword of the first colour with the value, else "0x%.8x" of it.
CString ColorToText(COLORREF color);
// Calls the callback with every colour and its keyword, in table order.
void ForEachColorName(const std::function<void(COLORREF color, const CString& name)>& callback);

} // namespace FVReuse
