/*
 * Gathers UTF-8 text in memory and writes it to the file as GB18030 in large blocks. Write flushes
 * once 64 KB are pending; Commit flushes the rest and closes the file. The destructor aborts the
 * file unless Commit got to its end.
 */
#include "engine/output/ExportTextFile.h"

#include "platform/base/Gb18030.h"
#include "reuse/FVException.h"

namespace fvegn {

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

CFVExportTextFile::CFVExportTextFile(const CString& path) : m_path(path) {
    if (!m_file.Open(path, CFile::modeCreate | CFile::modeWrite))
        throw FVReuse::CFVException(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE, path);
}

CFVExportTextFile::~CFVExportTextFile() {
    if (!m_committed)
        m_file.Abort();
}

void CFVExportTextFile::Write(std::string_view utf8) {
    m_pending.append(utf8);
    // A flush converts all that is pending, so each Write must end on a whole UTF-8 character.
    if (m_pending.size() >= kFlushSize)
        Flush();
}

void CFVExportTextFile::WriteLine(std::string_view utf8) {
    Write(utf8);
    Write("\r\n");
}

void CFVExportTextFile::Flush() {
    gb::FromUtf8(m_pending, m_converted);
    m_pending.clear();
    try {
        if (!m_converted.empty())
            m_file.Write(m_converted.data(), UINT(m_converted.size()));
    } catch (const CFileException&) {
        throw FVReuse::CFVException(FVReuse::IDS_FV_WRITE_FILE_FAILED, m_path);
    }
}

void CFVExportTextFile::Commit() {
    Flush();
    try {
        m_file.Close();
    } catch (const CFileException&) {
        throw FVReuse::CFVException(FVReuse::IDS_FV_WRITE_FILE_FAILED, m_path);
    }
    m_committed = true;
}

} // namespace fvegn
