// Template text crosses the module's boundary as bytes in the GB code page (GB18030); inside it
// is UTF-8. Files store each line end as CR LF, as the system's files always did; memory buffers
// and strings carry the text as it is.
#pragma once

#include <string>
#include <string_view>

namespace fvegn {

// Bytes of a memory buffer or byte array to template text, and back.
std::string TemplateTextFromBytes(std::string_view bytes);
std::string TemplateBytesFromText(std::string_view text);

// The bytes of a template file (CR LF taken as a line feed) to template text, and back.
std::string TemplateTextFromFileBytes(std::string_view bytes);
std::string TemplateFileBytesFromText(std::string_view text);

} // namespace fvegn
