// Payloads for the tests of the clipboard and of drag and drop: an object's stored image, and a
// data object offering bytes under a format, as another program or a list view may.
#pragma once

#include "platform/base/File.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObject.h"

#include <string>

namespace payloadtest {

inline std::string ImageOf(CObject& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    const auto bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

inline CComPtr<IDataObject> Offering(const char* format, const std::string& bytes) {
    CComPtr<IDataObject> data;
    ui::CreateDataObject(&data);
    ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat(format)), bytes);
    return data;
}

} // namespace payloadtest
