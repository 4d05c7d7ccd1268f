// How page generation measures and draws a rich-text box's content. Until the rich-text layer
// lays RTF out, the content is measured and drawn as its plain text: the text of an RTF document
// without its control words, groups of destinations and pictures, or plain content as it is.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <string>
#include <string_view>

namespace fvegn {

// The readable text of an RTF document ("\par" and "\line" as line breaks, "\'hh" as GB code
// page bytes, "\uN" as the character N); text that does not start with "{" as it is.
std::string RichTextPlainText(std::string_view content, bool isRtf);
// The height the content needs at the width, with the font selected into the context.
int MeasureRichTextHeight(HDC dc, const CString& content, bool isRtf, int width);
// Draws the content into the rectangle, word-wrapped from its top-left corner.
void DrawRichText(HDC dc, const CString& content, bool isRtf, const RECT& rect);

} // namespace fvegn
