/*
 * Holds a report's page setup twice: the design page that is written to and read from templates,
 * and the live settings (margins, device mode, job options) that the property methods answer from.
 * ReadTemplate fills the design page alone; ApplySettings then copies it into the live settings
 * through the setters. Design lengths and live margins are in the report's unit, while the device
 * mode keeps paper lengths in tenths of a millimetre, so the unit must be right before paper
 * lengths are set or read. No printer device is opened here: the built-in settings stand in for
 * one, and the device context is the screen's.
 */
#include "engine/model/Printer.h"

#include "engine/model/OutParameters.h"
#include "engine/model/PropertyTable.h"
#include "engine/model/TemplateReader.h"
#include "engine/model/TemplateWriter.h"

#include "reuse/Messages.h"
#include "reuse/Units.h"

#include "platform/base/Gb18030.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>

namespace fvegn {

namespace {

// Device mode names hold 31 bytes and a terminator.
constexpr size_t kDeviceNameBytes = 31;

// The keys and their spelling, "Oriention" included, must match those WriteTemplate writes, or a
// saved value would not find its member again. The values go into the design page, not into the
// live settings.
const PropertyTable& PrinterTable() {
    static const PropertyTable table = MakePropertyTable<FVDesignPage>([](auto& b) {
        b.String("Name", &FVDesignPage::paperName);
        b.Short("Size", &FVDesignPage::paperSize);
        b.Double("Width", &FVDesignPage::paperWidth);
        b.Double("Height", &FVDesignPage::paperLength);
        b.Enum("Oriention", FVReuse::FVEnumKind::PaperOrientation, &FVDesignPage::orientation);
        b.Double("LeftMargin", &FVDesignPage::leftMargin);
        b.Double("TopMargin", &FVDesignPage::topMargin);
        b.Double("RightMargin", &FVDesignPage::rightMargin);
        b.Double("BottomMargin", &FVDesignPage::bottomMargin);
    });
    return table;
}

// A length in tenths of a millimetre from centimetres, rounded, kept within 16 bits.
SHORT TenthsOfMillimetre(double centimetres) {
    // Adding 0.5 before floor rounds to the nearest tenth: 21 cm gives floor(2100.5) = 2100, and
    // 29.7 cm gives 2970.
    const double tenths = std::floor(centimetres * 100 + 0.5);
    // Written as a negated comparison so that a NaN takes this branch too; converting one to SHORT
    // would be undefined.
    if (!(tenths >= -32768))
        return -32768;
    // Lengths past 327.67 cm stop at 32767 instead of overflowing the 16 bits.
    return static_cast<SHORT>(std::min(tenths, 32767.0));
}

} // namespace

// Calling the accessor is enough to construct its static table; the returned reference is not
// needed.
void BuildPrinterPropertyTable() {
    PrinterTable();
}

// The unit is stored before the settings are made, because the default margins are converted into
// it.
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

// Replaces the live margins and the whole device mode, copies and names included. The design page
// and the job's page range are left alone.
void CFVPrinter::SetBuiltInSettings() {
    m_printerPresent = false;
    m_deviceMode = FVDeviceMode();
    // The default is 2.5 cm whatever the report's unit is, so it is converted before it is stored.
    const double margin = FVReuse::CmToUnitValue(2.5, m_unit);
    m_leftMargin = m_rightMargin = m_topMargin = m_bottomMargin = margin;
}

void CFVPrinter::LoadDefaultPrinter() {
    // Printer devices join with the output module; until then every machine is one without an
    // installed printer.
    SetBuiltInSettings();
    // Gives the fresh device mode a paper size if it has none.
    RefreshPaperSize();
}

// Fills in 21 by 29.7 cm, each side on its own: a width of 0 with a length of 5000 becomes 2100 by
// 5000. Zero and negative values both count as missing.
void CFVPrinter::RefreshPaperSize() {
    if (m_deviceMode.paperWidth <= 0)
        m_deviceMode.paperWidth = 2100;
    if (m_deviceMode.paperLength <= 0)
        m_deviceMode.paperLength = 2970;
}

// Size number 256 marks both length and width as set in the device mode; any other number clears
// the two marks. The remaining field bits are kept.
void CFVPrinter::FixPaperSizeFlags() {
    constexpr DWORD sizeFields = FVDeviceMode::kPaperLengthField | FVDeviceMode::kPaperWidthField;
    if (m_deviceMode.paperSize == 256)
        m_deviceMode.fields |= sizeFields;
    else
        m_deviceMode.fields &= ~sizeFields;
}

// The caller passes as `from` the unit the lengths are really in; it is not compared with m_unit.
// The device mode's paper size needs no conversion, since its tenths of a millimetre do not depend
// on the report's unit.
void CFVPrinter::ConvertUnit(FVUnit from, FVUnit to) {
    m_unit = to;
    for (double* length : {&m_leftMargin, &m_rightMargin, &m_topMargin, &m_bottomMargin,
                           &m_design.leftMargin, &m_design.rightMargin, &m_design.topMargin,
                           &m_design.bottomMargin, &m_design.paperWidth, &m_design.paperLength})
        *length = FVReuse::ConvertUnitValue(*length, from, to);
}

// Copies one way only: the setters do not write back to the design page, so a margin changed later
// through put_LeftMargin is not saved by WriteTemplate. m_unit must already be the unit of the
// design page, because the paper setters convert from it.
void CFVPrinter::ApplySettings() {
    put_LeftMargin(m_design.leftMargin);
    put_RightMargin(m_design.rightMargin);
    put_TopMargin(m_design.topMargin);
    put_BottomMargin(m_design.bottomMargin);
    put_PaperWidth(m_design.paperWidth);
    put_PaperLength(m_design.paperLength);
    put_PaperOrientation(m_design.orientation);
    put_PaperSize(m_design.paperSize);
    // The limit counts bytes, not characters, so a name in a multi-byte script holds fewer than 31
    // characters.
    m_deviceMode.formName = CString(gb::CutToBytes(m_design.paperName.view(), kDeviceNameBytes));
}

// Goes back to one uncollated copy of all pages with no page selection and a page count of -1.
// Paper, margins and printer name stay as they are.
void CFVPrinter::ResetJobOptions() {
    m_printRangeType = fvprtAllPages;
    m_printPageType = fvpptAllSelectionPages;
    m_selectionPrintPages.Empty();
    m_pageCount = -1;
    m_deviceMode.copies = 1;
    m_deviceMode.collate = 0;
}

// Without `show` the answer is given silently.
bool CFVPrinter::CheckPrinter(bool show) const {
    if (!m_printerPresent && show)
        FVReuse::ShowMessageById(FVReuse::IDS_FV_NO_PRINTER, FVReuse::MB_ICONERROR);
    return m_printerPresent;
}

// Apart from the name, a value is written only when it differs from the default. The numbers
// compared here must therefore stay equal to those a new design page starts with, or an omitted
// key would come back as another value. They are compared as they stand, without regard to the
// unit.
void CFVPrinter::WriteTemplate(TemplateWriter& writer) const {
    writer.BeginObject("Printer");
    // A new printer's paper name is "A4": an empty one is written, or it would not come back.
    writer.WriteString("Name", m_design.paperName.view());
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

// The live settings do not change until the report calls ApplySettings after reading its whole
// block.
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
// Only a stored 1 reads as TRUE; the setter turns every nonzero argument, such as -1, into that 1.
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

// A missing paper size is filled in first, so this getter can change the device mode. The stored
// 2100 times 0.01 is 21 cm, which is then converted to the report's unit.
HRESULT CFVPrinter::get_PaperWidth(double* width) {
    if (!width)
        return E_POINTER;
    if (m_deviceMode.paperWidth <= 0)
        RefreshPaperSize();
    *width = FVReuse::ConvertUnitValue(m_deviceMode.paperWidth * 0.01, fvmuCm, m_unit);
    return S_OK;
}
// Reading the width back can give a slightly different number, since it is kept in whole tenths of
// a millimetre: 21.004 cm is stored as 2100 and returns as 21 cm.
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
// Every stored value other than 1 reads as landscape, matching the setter, which stores 2 for
// everything but portrait.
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
// The size flags are worked out again only when the number changes; setting the same number leaves
// them untouched.
HRESULT CFVPrinter::put_PaperSize(SHORT size) {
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
    // With a printer device the paper number would follow the name; there is none to ask.
    m_deviceMode.formName = text;
    return S_OK;
}
HRESULT CFVPrinter::get_PrinterName(BSTR* name) {
    return CopyText(m_deviceMode.deviceName, name);
}
HRESULT CFVPrinter::put_PrinterName(BSTR name) {
    m_deviceMode.deviceName = CString(gb::CutToBytes(BstrView(name), kDeviceNameBytes));
    return S_OK;
}
HRESULT CFVPrinter::get_PaperSource(SHORT* source) {
    return CopyValue(m_deviceMode.defaultSource, source);
}
HRESULT CFVPrinter::put_PaperSource(SHORT source) {
    m_deviceMode.defaultSource = source;
    return S_OK;
}

// The shared answer of the three dialogs: the call succeeds but the dialog counts as not accepted,
// after the message for a missing printer. Callers must look at `accepted`, not only at the
// HRESULT.
HRESULT CFVPrinter::RefuseDialog(BOOL* accepted) const {
    if (!accepted)
        return E_POINTER;
    *accepted = FALSE;
    CheckPrinter(true);
    return S_OK;
}
HRESULT CFVPrinter::PrintDialog(BOOL* accepted) {
    return RefuseDialog(accepted);
}
HRESULT CFVPrinter::PrinterSetupDialog(BOOL* accepted) {
    return RefuseDialog(accepted);
}
HRESULT CFVPrinter::PageSetupDialog(BOOL* accepted) {
    return RefuseDialog(accepted);
}

// While the printer is open this hands out the context kept by _OpenPrinter; otherwise it asks for
// the screen's context at each call.
HRESULT CFVPrinter::get__PrinterDC(HDC* dc) {
    if (!dc)
        return E_POINTER;
    *dc = m_screenDC ? m_screenDC : gdi::ScreenDC();
    return S_OK;
}
// Succeeds with a null handle, so the caller has to test the handle itself.
HRESULT CFVPrinter::get__PrinterHandle(void** handle) {
    if (!handle)
        return E_POINTER;
    *handle = nullptr;
    return S_OK;
}
HRESULT CFVPrinter::put__CurPageNo(SHORT page) {
    m_currentPage = page;
    return S_OK;
}
// Opens are counted and only the first fetches the context. After two opens, the first close keeps
// it and the second lets it go.
HRESULT CFVPrinter::_OpenPrinter() {
    if (m_openCount++ == 0)
        m_screenDC = gdi::ScreenDC();
    return S_OK;
}
HRESULT CFVPrinter::_ClosePrinter() {
    // The test for a positive count comes first so that a surplus close cannot make it negative;
    // at -1 the next open would not see 0 and would fetch no context.
    if (m_openCount > 0 && --m_openCount == 0)
        m_screenDC = nullptr;
    return S_OK;
}

} // namespace fvegn
