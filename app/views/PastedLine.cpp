#include "app/views/PastedLine.h"

CString PastedLineRefusal(const CString& refusal, int rowNumber) {
    CString text = refusal;
    text.AppendFormat("\n第 %d 行没有粘贴，保持原样。", rowNumber);
    return text;
}
