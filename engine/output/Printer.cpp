/*
 * Keeps a printer's settings in two sets: the live ones (device mode, margins, job options) and
 * m_design, the page setup stored in a template. ReadTemplate and WriteTemplate work on m_design,
 * and ApplySettings carries it over to the live set. FillDevMode and TakeDevMode translate between
 * the live device mode and the platform's DEVMODE. Live paper sizes are in tenths of a millimetre
 * and are converted on access, while margins and design lengths are held in m_unit. The first
 * _OpenPrinter makes the device context from the live settings and the last matching _ClosePrinter
 * releases it.
 */
#include "engine/output/Printer.h"

#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "reuse/Messages.h"
#include "reuse/Units.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/com/TextCompare.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fvegn {

namespace {

// Device mode names hold 31 bytes and a terminator.
constexpr size_t kDeviceNameBytes = 31;

// Built on first use and shared by all printers. The keys, "Oriention" included, must match those
// WriteTemplate writes, or saved values would not be found on reading.
const PropertyTable& PrinterTable() {
    static const PropertyTable table = MakePropertyTable<FVDesignPage>([](auto& b) {
        b.String("Name", &FVDesignPage::paperName);
        b.Short("Size", &FVDesignPage::paperSize);
        b.Length("Width", &FVDesignPage::paperWidth);
        b.Length("Height", &FVDesignPage::paperLength);
        b.Enum("Oriention", FVReuse::FVEnumKind::PaperOrientation, &FVDesignPage::orientation);
        b.Length("LeftMargin", &FVDesignPage::leftMargin);
        b.Length("TopMargin", &FVDesignPage::topMargin);
        b.Length("RightMargin", &FVDesignPage::rightMargin);
        b.Length("BottomMargin", &FVDesignPage::bottomMargin);
    });
    return table;
}

// A length in tenths of a millimetre from centimetres, rounded, kept within 16 bits.
SHORT TenthsOfMillimetre(double centimetres) {
    // Adding a half before rounding down rounds to the nearest: 29.7 cm gives 2970, and 400 cm
    // gives 40000, which is cut to 32767.
    const double tenths = std::floor(centimetres * 100 + 0.5);
    // Written as a negation so that a NaN also ends here; a plain "less than" test would let it
    // through to the cast.
    if (!(tenths >= -32768))
        return -32768;
    return static_cast<SHORT>(std::min(tenths, 32767.0));
}

} // namespace

// Builds the table ahead of its first use; calling it again changes nothing.
void BuildPrinterPropertyTable() {
    PrinterTable();
}

// The unit is set before the settings are loaded because SetBuiltInSettings converts its margins
// into it.
HRESULT CFVPrinter::Create(FVUnit unit, bool withDevice, CFVPrinter** printer) {
    const HRESULT hr = CreateComObject(printer);
    if (FAILED(hr))
        return hr;
    (*printer)->m_unit = unit;
    if (withDevice)
        (*printer)->LoadDefaultPrinter();
    else
        (*printer)->SetBuiltInSettings();
    return S_OK;
}

CFVPrinter::~CFVPrinter() {
    // Covers a printer destroyed while still open; after the last _ClosePrinter the context is
    // already null.
    if (m_printerDC)
        DeleteDC(m_printerDC);
}

// The state without a device: no names, a fresh device mode and margins of 2.5 cm in the current
// unit. The design page is left as it is.
void CFVPrinter::SetBuiltInSettings() {
    m_printerPresent = false;
    m_deviceNames.Empty();
    m_deviceMode = FVDeviceMode();
    const double margin = FVReuse::CmToUnitValue(2.5, m_unit);
    m_leftMargin = m_rightMargin = m_topMargin = m_bottomMargin = margin;
}

void CFVPrinter::LoadDefaultPrinter() {
    // Done first, so that when no device mode can be had for the default printer the object is
    // still in a complete state.
    SetBuiltInSettings();
    // The drawing layer always has a printer: a CUPS queue, or the built-in PDF printer.
    m_printerPresent = TakePrinter(CString(gdi::DefaultPrinterName()));
    RefreshPaperSize();
}

bool CFVPrinter::TakePrinter(const CString& name) {
    DEVMODE mode;
    if (!gdi::GetDefaultDevMode(name.c_str(), mode))
        return false;
    // The name must be set before TakeDevMode, which derives the device mode's name from it. On
    // the failing path above nothing has been changed.
    m_deviceNames = name;
    TakeDevMode(mode);
    return true;
}

// m_deviceNames holds the full name that opens the device, while the device mode keeps a copy cut
// to 31 bytes.
void CFVPrinter::TakeDevMode(const DEVMODE& mode) {
    m_deviceMode.deviceName = CString(gb::CutToBytes(m_deviceNames.view(), kDeviceNameBytes));
    // Only the two paper size bits are kept, since FillDevMode states the other fields itself.
    m_deviceMode.fields =
        mode.dmFields & (FVDeviceMode::kPaperLengthField | FVDeviceMode::kPaperWidthField);
    m_deviceMode.orientation = mode.dmOrientation;
    m_deviceMode.paperSize = mode.dmPaperSize;
    m_deviceMode.paperWidth = mode.dmPaperWidth;
    m_deviceMode.paperLength = mode.dmPaperLength;
    m_deviceMode.copies = mode.dmCopies;
    m_deviceMode.collate = mode.dmCollate;
    m_deviceMode.defaultSource = mode.dmDefaultSource;
    // The length is bounded because a form name that fills its array has no terminator.
    const std::string_view form(mode.dmFormName, strnlen(mode.dmFormName, CCHFORMNAME));
    m_deviceMode.formName = CString(gb::CutToBytes(form, kDeviceNameBytes));
}

// Leaves the object unchanged. The structure is cleared first, so the names copied in, at least
// one byte shorter than their arrays, end in a zero.
void CFVPrinter::FillDevMode(DEVMODE& mode) const {
    mode = DEVMODE{};
    // Names are cut, at whole characters, to the fields' sizes. A printer that is gone keeps its
    // name, so that a dialog shows it rather than another printer.
    const CString& name = m_deviceNames.IsEmpty() ? m_deviceMode.deviceName : m_deviceNames;
    const std::string_view device = gb::CutToBytes(name.view(), CCHDEVICENAME - 1);
    std::memcpy(mode.dmDeviceName, device.data(),
                std::min(device.size(), size_t{CCHDEVICENAME - 1}));
    const std::string_view form = gb::CutToBytes(m_deviceMode.formName.view(), CCHFORMNAME - 1);
    std::memcpy(mode.dmFormName, form.data(), std::min(form.size(), size_t{CCHFORMNAME - 1}));
    // Paper length and width are announced only when the live settings carry their bits; otherwise
    // the paper number alone describes the sheet, though both sizes are still filled in.
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_DEFAULTSOURCE |
                    DM_FORMNAME | (m_deviceMode.fields & (DM_PAPERLENGTH | DM_PAPERWIDTH));
    mode.dmOrientation =
        m_deviceMode.orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmPaperSize = m_deviceMode.paperSize;
    mode.dmPaperWidth = m_deviceMode.paperWidth;
    mode.dmPaperLength = m_deviceMode.paperLength;
    // put_Copies stores what it is given, so zero and negative counts become one copy here.
    mode.dmCopies = std::max<SHORT>(m_deviceMode.copies, 1);
    mode.dmCollate = m_deviceMode.collate;
    mode.dmDefaultSource = m_deviceMode.defaultSource;
}

bool CFVPrinter::IsPdfPrinter() const {
    gdi::PrinterInfo info;
    return !m_deviceNames.IsEmpty() && gdi::FindPrinter(m_deviceNames.str(), info) && info.isPdf;
}

// A file set on the printer wins; only without one is a path derived from the document's title.
CString CFVPrinter::PdfOutputFile(const CString& title) const {
    if (!m_outputFile.IsEmpty())
        return m_outputFile;
    return CString(gdi::PdfPrinterOutputPath(title.str()));
}

void CFVPrinter::RefreshPaperSize() {
    // The paper of the device mode, portrait, from its number (or its own size).
    if (m_printerPresent && !m_deviceNames.IsEmpty()) {
        DEVMODE mode;
        FillDevMode(mode);
        // Only the local copy is turned to portrait, so the stored width and length do not depend
        // on the orientation, which is kept separately.
        mode.dmOrientation = DMORIENT_PORTRAIT;
        const SIZE paper = gdi::PaperSizeOf(mode);
        m_deviceMode.paperWidth = static_cast<SHORT>(std::clamp<LONG>(paper.cx, 0, 32767));
        m_deviceMode.paperLength = static_cast<SHORT>(std::clamp<LONG>(paper.cy, 0, 32767));
    }
    // Reached without a printer or when the paper has no known size: 2100 by 2970 is 21 by 29.7
    // cm, so later readers do not meet a zero length.
    if (m_deviceMode.paperWidth <= 0)
        m_deviceMode.paperWidth = 2100;
    if (m_deviceMode.paperLength <= 0)
        m_deviceMode.paperLength = 2970;
}

// Paper number 256 is the one whose width and length are passed on as its own; for other numbers
// the bits are cleared so that a leftover size does not compete with the number.
void CFVPrinter::FixPaperSizeFlags() {
    constexpr DWORD sizeFields = FVDeviceMode::kPaperLengthField | FVDeviceMode::kPaperWidthField;
    if (m_deviceMode.paperSize == 256)
        m_deviceMode.fields |= sizeFields;
    else
        m_deviceMode.fields &= ~sizeFields;
}

// The caller must pass the unit the lengths are in now, as m_unit is not consulted. The device
// mode's paper sizes are absent from the list because they do not depend on the unit.
void CFVPrinter::ConvertUnit(FVUnit from, FVUnit to) {
    m_unit = to;
    for (double* length : {&m_leftMargin, &m_rightMargin, &m_topMargin, &m_bottomMargin,
                           &m_design.leftMargin, &m_design.rightMargin, &m_design.topMargin,
                           &m_design.bottomMargin, &m_design.paperWidth, &m_design.paperLength})
        *length = FVReuse::ConvertUnitValue(*length, from, to);
}

// The design lengths must be in the printer's current unit, since the paper setters convert from
// it.
void CFVPrinter::ApplySettings() {
    put_LeftMargin(m_design.leftMargin);
    put_RightMargin(m_design.rightMargin);
    put_TopMargin(m_design.topMargin);
    put_BottomMargin(m_design.bottomMargin);
    put_PaperWidth(m_design.paperWidth);
    put_PaperLength(m_design.paperLength);
    put_PaperOrientation(m_design.orientation);
    put_PaperSize(m_design.paperSize);
    // Stored directly, because put_PaperName could replace the design's paper number with the one
    // the printer lists under that name.
    m_deviceMode.formName = CString(gb::CutToBytes(m_design.paperName.view(), kDeviceNameBytes));
}

// Puts back what belongs to a single job; paper, margins, paper source and the chosen printer
// stay.
void CFVPrinter::ResetJobOptions() {
    m_printRangeType = fvprtAllPages;
    m_printPageType = fvpptAllSelectionPages;
    m_selectionPrintPages.Empty();
    m_pageCount = -1;
    m_deviceMode.copies = 1;
    m_deviceMode.collate = 0;
}

// The message appears only when there is no printer and the caller asks for it; the answer is the
// same either way.
bool CFVPrinter::CheckPrinter(bool show) const {
    if (!m_printerPresent && show)
        FVReuse::ShowMessageById(FVReuse::IDS_FV_NO_PRINTER, FVReuse::MB_ICONERROR);
    return m_printerPresent;
}

void CFVPrinter::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("Printer");
    // A new printer's paper name is "A4": an empty one is written, or it would not come back.
    writer.WriteString("Name", m_design.paperName.view());
    // From here on a value equal to its literal is left out, so the literals must agree with the
    // values of a new design page. The comparison is exact, and a length that is off by rounding
    // is merely written.
    if (m_design.paperSize != 9)
        writer.WriteInt("Size", m_design.paperSize);
    if (m_design.paperWidth != 21)
        writer.WriteDouble("Width", m_design.paperWidth);
    if (m_design.paperLength != 29.7)
        writer.WriteDouble("Height", m_design.paperLength);
    if (m_design.orientation != fvpoPortrait)
        writer.WriteEnum("Oriention", FVReuse::FVEnumKind::PaperOrientation, m_design.orientation);
    if (m_design.leftMargin != 2.5)
        writer.WriteDouble("LeftMargin", m_design.leftMargin);
    if (m_design.topMargin != 2.5)
        writer.WriteDouble("TopMargin", m_design.topMargin);
    if (m_design.rightMargin != 2.5)
        writer.WriteDouble("RightMargin", m_design.rightMargin);
    if (m_design.bottomMargin != 2.5)
        writer.WriteDouble("BottomMargin", m_design.bottomMargin);
    writer.End();
}

// Fills the design page only; the live settings change when ApplySettings is called.
bool CFVPrinter::ReadTemplate(TemplateReader& reader) {
    return ReadObjectBlock(reader, &m_design, PrinterTable());
}

HRESULT CFVPrinter::get_PrintRangeType(FVPrintRangeType* type) {
    return CopyValue(m_printRangeType, type);
}
HRESULT CFVPrinter::put_PrintRangeType(FVPrintRangeType type) {
    m_printRangeType = type;
    return S_OK;
}
HRESULT CFVPrinter::get_PrintPageType(FVPrintPageType* type) {
    return CopyValue(m_printPageType, type);
}
HRESULT CFVPrinter::put_PrintPageType(FVPrintPageType type) {
    m_printPageType = type;
    return S_OK;
}
HRESULT CFVPrinter::get_SelectionPrintPages(BSTR* pages) {
    return CopyText(m_selectionPrintPages, pages);
}
// The text is stored unparsed. It is read against the page count at print time, so it can be set
// before the pages exist.
HRESULT CFVPrinter::put_SelectionPrintPages(BSTR pages) {
    m_selectionPrintPages = BstrToCString(pages);
    return S_OK;
}
HRESULT CFVPrinter::get_PageCount(SHORT* count) {
    return CopyValue(m_pageCount, count);
}
HRESULT CFVPrinter::put_PageCount(SHORT count) {
    m_pageCount = count;
    return S_OK;
}
HRESULT CFVPrinter::get_Copies(SHORT* copies) {
    return CopyValue(m_deviceMode.copies, copies);
}
HRESULT CFVPrinter::put_Copies(SHORT copies) {
    m_deviceMode.copies = copies;
    return S_OK;
}
// Only a stored 1 counts as collated, which is why put_Collate turns any nonzero value, such as
// -1, into 1.
HRESULT CFVPrinter::get_Collate(BOOL* collate) {
    return CopyValue(BOOL{m_deviceMode.collate == 1}, collate);
}
HRESULT CFVPrinter::put_Collate(BOOL collate) {
    m_deviceMode.collate = collate != 0 ? 1 : 0;
    return S_OK;
}
HRESULT CFVPrinter::get_LeftMargin(double* margin) {
    return CopyValue(m_leftMargin, margin);
}
// Margins are taken in the current unit and stored without conversion or range check, here and in
// the three setters below.
HRESULT CFVPrinter::put_LeftMargin(double margin) {
    m_leftMargin = margin;
    return S_OK;
}
HRESULT CFVPrinter::get_RightMargin(double* margin) {
    return CopyValue(m_rightMargin, margin);
}
HRESULT CFVPrinter::put_RightMargin(double margin) {
    m_rightMargin = margin;
    return S_OK;
}
HRESULT CFVPrinter::get_TopMargin(double* margin) {
    return CopyValue(m_topMargin, margin);
}
HRESULT CFVPrinter::put_TopMargin(double margin) {
    m_topMargin = margin;
    return S_OK;
}
HRESULT CFVPrinter::get_BottomMargin(double* margin) {
    return CopyValue(m_bottomMargin, margin);
}
HRESULT CFVPrinter::put_BottomMargin(double margin) {
    m_bottomMargin = margin;
    return S_OK;
}

HRESULT CFVPrinter::get_PaperWidth(double* width) {
    if (!width)
        return E_POINTER;
    // This getter can change the object: with a printer present the refresh sets both width and
    // length from the device mode's paper. After it 2100, for example, is returned as 21 in
    // centimetres.
    if (m_deviceMode.paperWidth <= 0)
        RefreshPaperSize();
    *width = FVReuse::ConvertUnitValue(m_deviceMode.paperWidth * 0.01, fvmuCm, m_unit);
    return S_OK;
}
// Changes the stored size only; whether it is announced to the device depends on the field bits,
// which put_PaperSize sets through FixPaperSizeFlags.
HRESULT CFVPrinter::put_PaperWidth(double width) {
    m_deviceMode.paperWidth = TenthsOfMillimetre(FVReuse::ConvertUnitValue(width, m_unit, fvmuCm));
    return S_OK;
}
HRESULT CFVPrinter::get_PaperLength(double* length) {
    if (!length)
        return E_POINTER;
    if (m_deviceMode.paperLength <= 0)
        RefreshPaperSize();
    *length = FVReuse::ConvertUnitValue(m_deviceMode.paperLength * 0.01, fvmuCm, m_unit);
    return S_OK;
}
HRESULT CFVPrinter::put_PaperLength(double length) {
    m_deviceMode.paperLength =
        TenthsOfMillimetre(FVReuse::ConvertUnitValue(length, m_unit, fvmuCm));
    return S_OK;
}
HRESULT CFVPrinter::get_PaperOrientation(FVPaperOrientation* orientation) {
    return CopyValue(m_deviceMode.orientation == 1 ? fvpoPortrait : fvpoLandscape, orientation);
}
HRESULT CFVPrinter::put_PaperOrientation(FVPaperOrientation orientation) {
    m_deviceMode.orientation = orientation == fvpoPortrait ? 1 : 2;
    return S_OK;
}
HRESULT CFVPrinter::get_PaperSize(SHORT* size) {
    return CopyValue(m_deviceMode.paperSize, size);
}
HRESULT CFVPrinter::put_PaperSize(SHORT size) {
    // Setting the same number again leaves the field bits as they are, including those taken from
    // the printer's own device mode.
    if (size == m_deviceMode.paperSize)
        return S_OK;
    m_deviceMode.paperSize = size;
    FixPaperSizeFlags();
    return S_OK;
}
HRESULT CFVPrinter::get_PaperName(BSTR* name) {
    return CopyText(m_deviceMode.formName, name);
}
HRESULT CFVPrinter::put_PaperName(BSTR name) {
    const CString text(gb::CutToBytes(BstrView(name), kDeviceNameBytes));
    if (text == m_deviceMode.formName)
        return S_OK;
    m_deviceMode.formName = text;
    // The paper number follows the name when the printer has a paper of that name.
    gdi::PrinterInfo info;
    if (!m_printerPresent || text.IsEmpty() || m_deviceNames.IsEmpty() ||
        !gdi::FindPrinter(m_deviceNames.str(), info))
        return S_OK;
    // The first paper whose name matches without regard to case gives the number. With no match,
    // the new name stands beside the old number.
    for (const gdi::PaperInfo& paper : info.papers) {
        if (EqualsIgnoreCase(paper.name, text.view())) {
            m_deviceMode.paperSize = paper.paper;
            break;
        }
    }
    return S_OK;
}
HRESULT CFVPrinter::get_PrinterName(BSTR* name) {
    return CopyText(m_deviceMode.deviceName, name);
}
HRESULT CFVPrinter::put_PrinterName(BSTR name) {
    // Cut before comparing, because the stored name is cut too; an uncut long name would always
    // look like a change.
    const CString text(gb::CutToBytes(BstrView(name), kDeviceNameBytes));
    if (text == m_deviceMode.deviceName)
        return S_OK;
    // Without a printer present only the name is kept, and no device is looked up.
    if (m_printerPresent) {
        // The form keeps its page on the printer chosen: its orientation, its paper when the
        // printer has that paper, and the copies. A printer that is not installed keeps the name
        // but leaves no device to open.
        DEVMODE chosen;
        FillDevMode(chosen);
        DEVMODE mode;
        const CString printer = BstrToCString(name);
        if (gdi::DevModeForPrinter(printer.c_str(), chosen, mode)) {
            m_deviceNames = printer;
            TakeDevMode(mode);
        } else {
            // With the full name empty _OpenPrinter creates no context, so a print job fails under
            // the stored name instead of going to the former printer.
            m_deviceNames.Empty();
        }
    }
    m_deviceMode.deviceName = text;
    return S_OK;
}
HRESULT CFVPrinter::get_PaperSource(SHORT* source) {
    return CopyValue(m_deviceMode.defaultSource, source);
}
HRESULT CFVPrinter::put_PaperSource(SHORT source) {
    m_deviceMode.defaultSource = source;
    return S_OK;
}

// The caller borrows the context and must not delete it. With a printer present it is null until
// _OpenPrinter has made one, and callers such as Start test for that; without a printer the
// screen's context is given.
HRESULT CFVPrinter::get__PrinterDC(HDC* dc) {
    if (!dc)
        return E_POINTER;
    *dc = m_printerPresent ? m_printerDC : (m_screenDC ? m_screenDC : gdi::ScreenDC());
    return S_OK;
}
HRESULT CFVPrinter::get__PrinterHandle(void** handle) {
    if (!handle)
        return E_POINTER;
    *handle = m_printerDC;
    return S_OK;
}
HRESULT CFVPrinter::put__CurPageNo(SHORT page) {
    m_currentPage = page;
    return S_OK;
}
HRESULT CFVPrinter::_OpenPrinter() {
    // Calls nest and only the first creates the context, so settings changed while it is open do
    // not reach it.
    if (m_openCount++ != 0)
        return S_OK;
    if (!m_printerPresent) {
        m_screenDC = gdi::ScreenDC();
        return S_OK;
    }
    if (m_printerDC)
        DeleteDC(m_printerDC);
    m_printerDC = nullptr;
    // Success is returned and the open still counts, so the caller has to check the context and
    // call _ClosePrinter in either case.
    if (m_deviceNames.IsEmpty())
        return S_OK;
    DEVMODE mode;
    FillDevMode(mode);
    m_printerDC = CreateDC(nullptr, m_deviceNames.c_str(), nullptr, &mode);
    return S_OK;
}
HRESULT CFVPrinter::_ClosePrinter() {
    // Surplus closes are ignored and cannot drive the count below zero. After two opens, the first
    // close keeps the context and the second releases it.
    if (m_openCount <= 0 || --m_openCount != 0)
        return S_OK;
    if (m_printerDC)
        DeleteDC(m_printerDC);
    m_printerDC = nullptr;
    // Only forgotten, not deleted: the screen context comes from the drawing layer and was not
    // created here.
    m_screenDC = nullptr;
    return S_OK;
}

} // namespace fvegn
