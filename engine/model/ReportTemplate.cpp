// The report's template text: the "Report" block, and loading and saving it to files, memory
// buffers, strings and VARIANTs.
#include "engine/model/FolvoReport.h"

#include "engine/generate/Parameters.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/TemplateEncoding.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "reuse/FVException.h"
#include "reuse/Messages.h"

#include "platform/base/File.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TaskMem.h"

#include <cstring>
#include <filesystem>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// Template files larger than this are not read: no report definition comes near it.
constexpr ULONGLONG kMaxTemplateFileBytes = 256ull << 20;

// On false the contents of `bytes` are not to be used: a read that throws leaves the buffer
// already resized. Failing to open, being too large and failing to read are not told apart.
bool ReadWholeFile(const char* path, std::string& bytes) {
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return false;
        const ULONGLONG length = file.GetLength();
        // Tested before the buffer is allocated. The limit of 268,435,456 bytes also keeps the
        // length within the UINT that Read takes.
        if (length > kMaxTemplateFileBytes)
            return false;
        bytes.resize(static_cast<size_t>(length));
        // Cuts the buffer to the bytes really read, so a short read leaves no zero bytes at the
        // end of the text.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(length)));
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

// The folder of a template file as an absolute path, so that a later change of the current
// folder does not move it; empty when it cannot be known.
CString FolderOfFile(const CString& path) {
    // The error_code form reports a failure here instead of throwing. With /work as the current
    // folder, "forms/a" gives "/work/forms".
    std::error_code failed;
    const std::filesystem::path file = std::filesystem::absolute(path.str(), failed);
    return failed ? CString() : CString(file.parent_path().string());
}

} // namespace

// The keys must be spelled as WriteTemplate spells them. A key that is absent from the template
// leaves its member at the value Reset gave it.
const PropertyTable& CFolvoReport::Table() {
    static const PropertyTable table = MakePropertyTable<CFolvoReport>([](auto& b) {
        // "Version" is read by the header check.
        b.Ignored("Version", PropertyValueType::String);
        b.String("Name", &CFolvoReport::m_name);
        b.String("Title", &CFolvoReport::m_title);
        // The template's lengths are in its unit already: the printer takes the unit as it is.
        b.Setter(
            "Unit", PropertyValueType::Enum,
            [](CFolvoReport& report, const PropertyValue& v) {
                // A setter rather than a plain member, because the printer keeps its own copy of
                // the unit and needs it before ApplySettings converts the paper size.
                report.m_unit = FVUnit(v.integer);
                if (report.m_printer)
                    report.m_printer->SetUnit(report.m_unit);
            },
            FVEnumKind::Unit);
        b.Bool("AlignToGrid", &CFolvoReport::m_alignToGrid);
        b.Short("GridColsPerUnit", &CFolvoReport::m_gridColsPerUnit);
        b.Short("GridRowsPerUnit", &CFolvoReport::m_gridRowsPerUnit);
        b.Color("BackColor", &CFolvoReport::m_backColor);
        b.Bool("ShowGrid", &CFolvoReport::m_showGrid);
        b.Short("PageDivideCount", &CFolvoReport::m_pageDivideCount);
        b.Length("PageDivideSpacing", &CFolvoReport::m_pageDivideSpacing);
        b.Bool("PageDivideLine", &CFolvoReport::m_pageDivideLine);
        b.Bool("PrintAsDesignPaper", &CFolvoReport::m_printAsDesignPaper);
        b.Flags("SharePrintSetupOptions", FVEnumKind::SharePrintSetupOption,
                &CFolvoReport::m_sharePrintSetupOptions);
        // Keys of older templates.
        b.Ignored("ApplyGlobalPrinter", PropertyValueType::Bool);
        b.Ignored("SharePrintSetup", PropertyValueType::Bool);
    });
    return table;
}

// Writes the report's own values first, then the blocks of its child objects. Optional values are
// left out when they equal the default, so the numbers compared here must match the state
// Reset(true) leaves: a grid of 5 columns per unit is not written and comes back only because a
// reset report has 5.
void CFolvoReport::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("Report");
    // Has to be the first line inside the block, since ReadHeader expects it directly after the
    // opening line.
    writer.WriteString("Version", kTemplateVersion);
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    // A new report's title is not empty: an empty one is written, or it would not come back.
    writer.WriteString("Title", m_title.view());
    if (m_unit != fvmuCm)
        writer.WriteEnum("Unit", FVEnumKind::Unit, m_unit);
    if (m_alignToGrid != 1)
        writer.WriteBool("AlignToGrid", m_alignToGrid);
    if (m_gridColsPerUnit != 5)
        writer.WriteInt("GridColsPerUnit", m_gridColsPerUnit);
    if (m_gridRowsPerUnit != 5)
        writer.WriteInt("GridRowsPerUnit", m_gridRowsPerUnit);
    if (m_backColor != kWindowColor)
        writer.WriteColor("BackColor", m_backColor);
    if (m_showGrid != 1)
        writer.WriteBool("ShowGrid", m_showGrid);
    if (m_pageDivideCount != 1)
        writer.WriteInt("PageDivideCount", m_pageDivideCount);
    if (m_pageDivideSpacing != 0)
        writer.WriteDouble("PageDivideSpacing", m_pageDivideSpacing);
    if (m_pageDivideLine != 0)
        writer.WriteBool("PageDivideLine", m_pageDivideLine);
    if (m_printAsDesignPaper != 0)
        writer.WriteBool("PrintAsDesignPaper", m_printAsDesignPaper);
    if (m_sharePrintSetupOptions != 0)
        writer.WriteFlags("SharePrintSetupOptions", FVEnumKind::SharePrintSetupOption,
                          m_sharePrintSetupOptions);
    // Each child writes its own block, and a child that does not exist is skipped.
    if (m_font)
        m_font->WriteTemplate(writer);
    if (m_printer)
        m_printer->WriteTemplate(writer);
    if (m_parameters)
        m_parameters->WriteTemplate(writer);
    if (m_detailGrid)
        m_detailGrid->WriteTemplate(writer);
    if (m_sections)
        m_sections->WriteTemplate(writer);
    writer.End();
}

// The common source of the file, memory, string and VARIANT saves; each of them only packs this
// text differently. The _ObjSave transfer writes to its own open writer instead.
std::string CFolvoReport::SaveTemplate() const {
    TemplateWriter writer;
    WriteTemplate(writer);
    return writer.TakeText();
}

// Takes the opening line and the version line from the reader, leaving it inside the block where
// ReadBlock goes on. The version must match exactly; a template with another one is refused.
bool CFolvoReport::ReadHeader(TemplateReader& reader) {
    if (!reader.ReadLine() || !reader.IsObjectLine() || reader.Value() != "Report")
        return false;
    return reader.ReadPropertyLine("Version") && reader.Value() == kTemplateVersion;
}

// Expects the reader just past the header and the report freshly reset. The printer's settings are
// applied only after the whole block, so the unit is known by then wherever its key stands.
bool CFolvoReport::ReadBlock(TemplateReader& reader) {
    // Plain keys go through the table, and the function handles lines that open a child. It
    // answers false both for a line it does not know and for a child that does not read.
    const bool read = ReadObjectBlock(reader, this, Table(), [this](TemplateReader& r) {
        if (r.IsObjectLine() && r.Value() == "Font")
            return m_font->ReadTemplate(r);
        if (r.IsObjectLine() && r.Value() == "Printer")
            return m_printer->ReadTemplate(r);
        // The grid is created before its body is read, as a report can be without one. When the
        // insertion fails, the && keeps ReadBody from being called.
        if (r.IsObjectLine() && r.Value() == "DetailGrid")
            return SUCCEEDED(InsertDetailGrid(nullptr)) && m_detailGrid->ReadBody(r);
        // Parameters and sections are lists, so they open with an items line and not an object
        // line.
        if (r.IsItemsLine() && r.Value() == "Parameter")
            return m_parameters->ReadTemplate(r);
        if (r.IsItemsLine() && r.Value() == "Section")
            return m_sections->ReadTemplate(r);
        return false;
    });
    // The design page just read becomes the printer's live settings, read or not.
    m_printer->ApplySettings();
    return read;
}

// Resets first, because keys missing from the template must mean defaults and not the previous
// report's values. A failed read resets again, so the report ends up empty and not partly filled.
// Exceptions pass through to LoadTemplate or _ObjLoad, which do the reset for them.
HRESULT CFolvoReport::ReadTemplate(TemplateReader& reader) {
    HRESULT hr = Reset(true);
    if (FAILED(hr))
        return hr;
    // A wrong header fails without a message here, whereas a block that does not read shows one.
    if (!ReadHeader(reader)) {
        Reset(true);
        return E_FAIL;
    }
    if (!ReadBlock(reader)) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_TEMPLATE_UNPARSABLE, FVReuse::MB_ICONERROR);
        Reset(true);
        return E_FAIL;
    }
    return S_OK;
}

// Returns a failure code for a template that does not read, but throws when a run is open, so
// callers wrap it in GuardEntryPoint.
HRESULT CFolvoReport::LoadTemplate(std::string_view text) {
    // Stands outside the try block on purpose of order: the catch below resets the report, which
    // must not happen to one that is running. Loading during initialization is allowed.
    if (IsRunOpen() && !m_inInitialize)
        throw FVReuse::CFVException(FVReuse::IDS_FV_REPORT_RUNNING);
    TemplateReader reader(text);
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = ReadTemplate(reader);
    } catch (...) {
        // Nothing is left half-loaded.
        FVReuse::ShowMessageById(FVReuse::IDS_FV_TEMPLATE_READ_FAILED, FVReuse::MB_ICONERROR);
        Reset(true);
        return E_UNEXPECTED;
    }
    // Dropped lines are reported only for a template that was kept.
    if (SUCCEEDED(hr))
        ReportDroppedLines(reader);
    return hr;
}

// Always returns S_OK and gives the outcome through `succeeded`, which may be null. `hr` starts as
// E_FAIL so that an exception stopped by the guard, such as the one for an open run, still counts
// as a failed load.
HRESULT CFolvoReport::LoadText(std::string_view text, BOOL* succeeded) {
    // A template from memory has no folder of its own.
    m_templateFolder.Empty();
    HRESULT hr = E_FAIL;
    FVReuse::GuardEntryPoint([&] { hr = LoadTemplate(text); }, FVReuse::MB_ICONERROR,
                             FVReuse::IDS_FV_TEMPLATE_READ_FAILED);
    if (succeeded)
        *succeeded = SUCCEEDED(hr);
    return S_OK;
}

HRESULT CFolvoReport::_ObjSave() {
    TemplateWriter* writer = TemplateWriter::Current();
    if (!writer)
        return E_UNEXPECTED;
    // With its opening line, so that the report's own load finds its header.
    WriteTemplate(*writer);
    return S_OK;
}

// The transfer's counterpart of LoadTemplate. An open run is answered with a message and E_FAIL
// instead of an exception, as no guard surrounds the body here.
HRESULT CFolvoReport::_ObjLoad() {
    TemplateReader* reader = TemplateReader::Current();
    if (!reader)
        return E_UNEXPECTED;
    if (IsRunOpen() && !m_inInitialize) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_REPORT_RUNNING, FVReuse::MB_ICONERROR);
        return E_FAIL;
    }
    // The reader belongs to the transfer and may have counted lines for an earlier object, so the
    // count starts again.
    reader->ResetDroppedLines();
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = ReadTemplate(*reader);
    } catch (...) {
        FVReuse::ShowMessageById(FVReuse::IDS_FV_TEMPLATE_READ_FAILED, FVReuse::MB_ICONERROR);
        Reset(true);
        return E_UNEXPECTED;
    }
    if (SUCCEEDED(hr))
        ReportDroppedLines(*reader);
    return hr;
}

// Like LoadText, returns S_OK even when the load fails; the outcome is in `succeeded`.
HRESULT CFolvoReport::LoadFromFile(BSTR fileName, BOOL* succeeded) {
    HRESULT hr = E_FAIL;
    FVReuse::GuardEntryPoint(
        [&] {
            // SysStringLen gives 0 for a null BSTR as well, so this covers a missing name and an
            // empty one.
            if (SysStringLen(fileName) == 0)
                throw FVReuse::CFVException(FVReuse::IDS_FV_NO_FILE_NAME);
            const CString path = BstrToCString(fileName);
            std::string bytes;
            if (!ReadWholeFile(path, bytes))
                throw FVReuse::CFVException(FVReuse::IDS_FV_OPEN_FILE_FOR_READ, path);
            hr = LoadTemplate(TemplateTextFromFileBytes(bytes));
            // Set only after the load, because the folder belongs to the template now in the
            // report; a failure code empties it. An exception before this point, for example for a
            // file that cannot be read, leaves the old folder in place.
            m_templateFolder = SUCCEEDED(hr) ? FolderOfFile(path) : CString();
        },
        FVReuse::MB_ICONERROR, FVReuse::IDS_FV_TEMPLATE_READ_FAILED);
    if (succeeded)
        *succeeded = SUCCEEDED(hr);
    return S_OK;
}

HRESULT CFolvoReport::SaveToFile(BSTR fileName, BOOL* succeeded) {
    bool written = false;
    FVReuse::GuardEntryPoint(
        [&] {
            if (SysStringLen(fileName) == 0)
                throw FVReuse::CFVException(FVReuse::IDS_FV_NO_FILE_NAME);
            const CString path = BstrToCString(fileName);
            // The complete text is built before the file is opened, so an error while writing out
            // the report does not touch the target.
            const std::string bytes = TemplateFileBytesFromText(SaveTemplate());
            // Written to a temporary file renamed over the target: a failed save leaves the
            // previous file as it was.
            CFile file;
            if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
                throw FVReuse::CFVException(FVReuse::IDS_FV_OPEN_FILE_FOR_WRITE, path);
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            // Closed explicitly, ahead of setting `written`, so that an exception from closing
            // still reports the save as failed.
            file.Close();
            written = true;
            m_templateFolder = FolderOfFile(path);
        },
        FVReuse::MB_ICONERROR, FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    if (succeeded)
        *succeeded = written;
    return S_OK;
}

// A null `data` counts as an empty buffer whatever `byteCount` says.
HRESULT CFolvoReport::LoadFromMemory(BYTE* data, ULONG byteCount, BOOL* succeeded) {
    const std::string_view bytes =
        data ? std::string_view(reinterpret_cast<const char*>(data), byteCount)
             : std::string_view();
    std::string text;
    // Decoding has its own guard because it runs before the one inside LoadText. The decoded text
    // is a separate string, so parsing does not look at the caller's buffer.
    if (!FVReuse::GuardEntryPoint([&] { text = TemplateTextFromBytes(bytes); },
                                  FVReuse::MB_ICONERROR, FVReuse::IDS_FV_TEMPLATE_READ_FAILED)) {
        if (succeeded)
            *succeeded = FALSE;
        return S_OK;
    }
    return LoadText(text, succeeded);
}

HRESULT CFolvoReport::LoadFromStr(BSTR data, BOOL* succeeded) {
    // Set first so that the early return for a null string leaves a defined answer.
    if (succeeded)
        *succeeded = FALSE;
    if (!data)
        return E_INVALIDARG;
    return LoadText(BstrView(data), succeeded);
}

// Accepts a string or an array of bytes. Other types, and values that cannot be copied, give S_OK
// with `succeeded` FALSE.
HRESULT CFolvoReport::LoadFromVariant(VARIANT buffer, BOOL* succeeded) {
    if (succeeded)
        *succeeded = FALSE;
    CComVariant value;
    // Follows a by-reference VARIANT to its value and makes a copy, which `value` frees on every
    // return path.
    if (FAILED(VariantCopyInd(&value, &buffer)))
        return S_OK;
    if (value.vt == VT_BSTR)
        return LoadText(BstrView(value.bstrVal), succeeded);
    if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray)
        return S_OK;
    // These starting bounds describe an empty array, so the count comes out as 0 if the bounds
    // cannot be read.
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    // Worked out in 64 bits, since the difference of two extreme LONG bounds would overflow.
    // Bounds 0 and 9 give 10, bounds 0 and -1 give 0.
    const LONGLONG elements = static_cast<LONGLONG>(upper) - lower + 1;
    const ULONG count =
        elements > 0
            ? static_cast<ULONG>(std::min<LONGLONG>(elements, SafeArrayElementCount(value.parray)))
            : 0;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(value.parray, &data)))
        return S_OK;
    const HRESULT hr = LoadFromMemory(static_cast<BYTE*>(data), count, succeeded);
    // Ends the lock taken by SafeArrayAccessData; a locked array could not be destroyed when
    // `value` goes out of scope.
    SafeArrayUnaccessData(value.parray);
    return hr;
}

// On success the caller owns the buffer and frees it with CoTaskMemFree. `data` and `byteCount`
// are written only then, so after a failure they still hold what the caller put there.
HRESULT CFolvoReport::SaveToMemory(BYTE** data, ULONG* byteCount, BOOL* succeeded) {
    if (succeeded)
        *succeeded = FALSE;
    if (!data || !byteCount)
        return E_POINTER;
    std::string bytes;
    if (!FVReuse::GuardEntryPoint([&] { bytes = TemplateBytesFromText(SaveTemplate()); },
                                  FVReuse::MB_ICONERROR, FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED))
        return E_FAIL;
    auto* buffer = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
    if (!buffer)
        return E_OUTOFMEMORY;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *data = buffer;
    *byteCount = static_cast<ULONG>(bytes.size());
    if (succeeded)
        *succeeded = TRUE;
    return S_OK;
}

// The caller owns the string and frees it with SysFreeString. It is null after every failure past
// the pointer check.
HRESULT CFolvoReport::SaveToStr(BSTR* data) {
    if (!data)
        return E_POINTER;
    *data = nullptr;
    std::string text;
    if (!FVReuse::GuardEntryPoint([&] { text = SaveTemplate(); }, FVReuse::MB_ICONERROR,
                                  FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED))
        return E_FAIL;
    *data = SysAllocString(text);
    return *data ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFolvoReport::SaveToVariant(VARIANT* buffer) {
    if (!buffer)
        return E_POINTER;
    // Frees what the VARIANT held, so the caller must pass an initialized one. If saving then
    // fails, it is left empty.
    VariantClear(buffer);
    BSTR text = nullptr;
    const HRESULT hr = SaveToStr(&text);
    if (FAILED(hr))
        return hr;
    // The VARIANT takes over the string without a copy, so it is not freed here; clearing the
    // VARIANT frees it.
    buffer->vt = VT_BSTR;
    buffer->bstrVal = text;
    return S_OK;
}

} // namespace fvegn
