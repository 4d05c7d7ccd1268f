// A side file is the record's archive image without a header, written through a temporary file
// and read as a hostile image.
#include "app/model/SideFiles.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"

#include <limits>
#include <string>

namespace {

// The archives' buffer for side files.
constexpr int kSideFileBuffer = 4096;
// The longest proposed file name, in stored bytes.
constexpr size_t kProposedNameBytes = 64;

} // namespace

void WriteSideFile(const CString& path, CObject& record) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store, kSideFileBuffer);
    record.Serialize(ar);
    ar.Close();
    file.Close();
}

void ReadSideFile(CFile& file, CObject& record) {
    CArchive ar(&file, CArchive::load, kSideFileBuffer);
    record.Serialize(ar);
    ar.Close();
}

void ReadSideImage(const BYTE* bytes, size_t size, CObject& record) {
    if (size > std::numeric_limits<UINT>::max())
        throw CArchiveException(CArchiveException::endOfFile);
    CMemFile file(bytes, UINT(size));
    ReadSideFile(file, record);
}

CString ProposedSideFileName(const CString& tableName) {
    std::string kept;
    for (const char c : std::string(tableName.c_str())) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            continue;
        kept += c;
    }
    CString name(kept.c_str());
    name.Trim();
    name.TrimLeft('.');
    name.Trim();
    return CString(std::string(gb::CutToBytes(name.c_str(), kProposedNameBytes)).c_str());
}
