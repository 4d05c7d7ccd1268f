// IFVObject's _ObjSave and _ObjLoad for the objects of the model: the object's body written to,
// or read from, the designer's transfer of single objects that is open (ReportTransfer.cpp).
#pragma once

#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "platform/com/HResult.h"

namespace fvegn {

// write(writer) writes the body. E_UNEXPECTED when no transfer is open.
template <class Write> HRESULT SaveToTransfer(Write write) {
    TemplateWriter* writer = TemplateWriter::Current();
    if (!writer)
        return E_UNEXPECTED;
    write(*writer);
    return S_OK;
}

// read(reader) reads the body; E_FAIL when it does not read. The lines it drops are counted afresh
// and reported once.
template <class Read> HRESULT ReadTransferBody(TemplateReader& reader, Read read) {
    reader.ResetDroppedLines();
    if (!read(reader))
        return E_FAIL;
    ReportDroppedLines(reader);
    return S_OK;
}

// The same from the open transfer's reader; E_UNEXPECTED when no transfer is open.
template <class Read> HRESULT LoadFromTransfer(Read read) {
    TemplateReader* reader = TemplateReader::Current();
    if (!reader)
        return E_UNEXPECTED;
    return ReadTransferBody(*reader, read);
}

} // namespace fvegn
