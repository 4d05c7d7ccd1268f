// The file of a text export (CSV, HTML, text): text in memory is UTF-8, the file holds GB18030
// bytes. The file is written through a temporary file that replaces the target only at Commit, so
// a failed or abandoned export leaves the previous file as it was.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/File.h"

#include <string>
#include <string_view>

namespace fvegn {

class CFVExportTextFile {
public:
    // Exception 113 with the path when the file cannot be created.
    explicit CFVExportTextFile(const CString& path);
    ~CFVExportTextFile();
    CFVExportTextFile(const CFVExportTextFile&) = delete;
    CFVExportTextFile& operator=(const CFVExportTextFile&) = delete;

    void Write(std::string_view utf8);
    // The text and a CR LF line end.
    void WriteLine(std::string_view utf8);
    // Writes what is left and replaces the target; exception 183 when that fails.
    void Commit();

private:
    void Flush();

    CString m_path;
    CFile m_file;
    std::string m_pending;
    std::string m_converted;
    bool m_committed = false;
};

} // namespace fvegn
