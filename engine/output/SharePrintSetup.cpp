/*
 * Copies groups of print settings between one process-wide setup object and a report's printer, in
 * either direction. Both directions meet in one template, which reads a setting from the source
 * and puts it into the target, converting lengths between the two units. The setup object stores
 * no settings itself apart from its unit: its properties and dialogs pass straight to the printer
 * it owns. That unit has to stay in step with the printer's lengths, because each transfer relies
 * on it to convert them.
 */
#include "engine/output/SharePrintSetup.h"

#include "engine/output/Printer.h"

#include "reuse/Units.h"

#include "platform/com/Bstr.h"

namespace fvegn {

namespace {

// Reads each setting of the chosen groups from one side and puts it into the other. The printer
// goes first: choosing a printer takes that printer's own paper, which the paper settings that
// follow then replace.
template <class From, class To>
void TransferSettings(LONG options, From& from, FVUnit fromUnit, To& to, FVUnit toUnit) {
    // Takes a getter and setter pair as member pointers, so one body serves each length. A getter
    // that fails leaves the target's own value in place, and the setter's result is dropped, so
    // one refused setting does not stop the rest. For example, 2.54 read in centimetres goes into
    // a target that counts in inches as 1.
    const auto length = [&](HRESULT (From::*get)(double*), HRESULT (To::*put)(double)) {
        double value = 0;
        if (SUCCEEDED((from.*get)(&value)))
            (to.*put)(FVReuse::ConvertUnitValue(value, fromUnit, toUnit));
    };
    if (options & fvspsoSelectedPrinter) {
        // The wrapper owns the string the getter hands out and frees it at the end of the block.
        CComBSTR name;
        if (SUCCEEDED(from.get_PrinterName(&name)))
            to.put_PrinterName(name);
    }
    if (options & fvspsoPaperMargin) {
        length(&From::get_LeftMargin, &To::put_LeftMargin);
        length(&From::get_RightMargin, &To::put_RightMargin);
        length(&From::get_TopMargin, &To::put_TopMargin);
        length(&From::get_BottomMargin, &To::put_BottomMargin);
    }
    if (options & fvspsoPaperKind) {
        CComBSTR name;
        // Name and number go before width and length, so the measured size is put last.
        if (SUCCEEDED(from.get_PaperName(&name)))
            to.put_PaperName(name);
        SHORT size = 0;
        if (SUCCEEDED(from.get_PaperSize(&size)))
            to.put_PaperSize(size);
        length(&From::get_PaperWidth, &To::put_PaperWidth);
        length(&From::get_PaperLength, &To::put_PaperLength);
    }
    if (options & fvspsoPaperOrientation) {
        FVPaperOrientation orientation = fvpoPortrait;
        if (SUCCEEDED(from.get_PaperOrientation(&orientation)))
            to.put_PaperOrientation(orientation);
    }
    if (options & fvspsoPaperSource) {
        SHORT source = 0;
        if (SUCCEEDED(from.get_PaperSource(&source)))
            to.put_PaperSource(source);
    }
}

} // namespace

// On success the caller holds the reference; on failure the half-made object is released and the
// pointer is null.
HRESULT CFVSharePrintSetupObject::Create(CFVSharePrintSetupObject** object) {
    HRESULT hr = CreateComObject(object);
    if (FAILED(hr))
        return hr;
    // The centimetres given here must match the initial value of m_unit, or lengths would be
    // converted from the wrong unit.
    hr = CFVPrinter::Create(fvmuCm, true, &(*object)->m_printer);
    if (FAILED(hr)) {
        (*object)->Release();
        *object = nullptr;
    }
    return hr;
}

// The pointer is borrowed: the static keeps the reference, so callers must not release it. The
// initializer runs once, so if creation fails each later call returns null too.
CFVSharePrintSetupObject* SharedPrintSetup() {
    static CComPtr<CFVSharePrintSetupObject> shared = [] {
        CComPtr<CFVSharePrintSetupObject> object;
        CFVSharePrintSetupObject::Create(&object);
        return object;
    }();
    return shared;
}

namespace {

// The chosen groups between the shared setup (made on first use) and the printer.
void TransferShared(LONG options, CFVPrinter& printer, bool toPrinter) {
    // With no group chosen the shared setup is not even created.
    if (options == 0)
        return;
    CFVSharePrintSetupObject* shared = SharedPrintSetup();
    if (!shared)
        return;
    // Read at each transfer, since put_Unit can change it between two of them.
    FVUnit unit = fvmuCm;
    shared->get_Unit(&unit);
    // Interface references make the template take its member pointers from the interfaces, and the
    // calls still reach the overrides.
    IFVSharePrintSetupObject& setup = *shared;
    IFVPrinter& own = printer;
    if (toPrinter)
        TransferSettings(options, setup, unit, own, printer.Unit());
    else
        TransferSettings(options, own, printer.Unit(), setup, unit);
}

} // namespace

void ApplySharedPrintSetup(LONG options, CFVPrinter& printer) {
    TransferShared(options, printer, true);
}

// What is stored here is what later calls of ApplySharedPrintSetup hand to other reports'
// printers.
void StoreSharedPrintSetup(LONG options, CFVPrinter& printer) {
    TransferShared(options, printer, false);
}

// The settings are the owned printer's, in the object's unit.
HRESULT CFVSharePrintSetupObject::get_LeftMargin(double* margin) {
    // No null check is needed on m_printer, as Create hands out no object without one.
    return m_printer->get_LeftMargin(margin);
}
HRESULT CFVSharePrintSetupObject::put_LeftMargin(double margin) {
    return m_printer->put_LeftMargin(margin);
}
HRESULT CFVSharePrintSetupObject::get_RightMargin(double* margin) {
    return m_printer->get_RightMargin(margin);
}
HRESULT CFVSharePrintSetupObject::put_RightMargin(double margin) {
    return m_printer->put_RightMargin(margin);
}
HRESULT CFVSharePrintSetupObject::get_TopMargin(double* margin) {
    return m_printer->get_TopMargin(margin);
}
HRESULT CFVSharePrintSetupObject::put_TopMargin(double margin) {
    return m_printer->put_TopMargin(margin);
}
HRESULT CFVSharePrintSetupObject::get_BottomMargin(double* margin) {
    return m_printer->get_BottomMargin(margin);
}
HRESULT CFVSharePrintSetupObject::put_BottomMargin(double margin) {
    return m_printer->put_BottomMargin(margin);
}
HRESULT CFVSharePrintSetupObject::get_PaperWidth(double* width) {
    return m_printer->get_PaperWidth(width);
}
HRESULT CFVSharePrintSetupObject::put_PaperWidth(double width) {
    return m_printer->put_PaperWidth(width);
}
HRESULT CFVSharePrintSetupObject::get_PaperLength(double* length) {
    return m_printer->get_PaperLength(length);
}
HRESULT CFVSharePrintSetupObject::put_PaperLength(double length) {
    return m_printer->put_PaperLength(length);
}
HRESULT CFVSharePrintSetupObject::get_PaperOrientation(FVPaperOrientation* orientation) {
    return m_printer->get_PaperOrientation(orientation);
}
HRESULT CFVSharePrintSetupObject::put_PaperOrientation(FVPaperOrientation orientation) {
    return m_printer->put_PaperOrientation(orientation);
}
HRESULT CFVSharePrintSetupObject::get_PaperSize(SHORT* size) {
    return m_printer->get_PaperSize(size);
}
HRESULT CFVSharePrintSetupObject::put_PaperSize(SHORT size) {
    return m_printer->put_PaperSize(size);
}
HRESULT CFVSharePrintSetupObject::get_PaperName(BSTR* name) {
    return m_printer->get_PaperName(name);
}
HRESULT CFVSharePrintSetupObject::put_PaperName(BSTR name) {
    return m_printer->put_PaperName(name);
}
HRESULT CFVSharePrintSetupObject::get_PrinterName(BSTR* name) {
    return m_printer->get_PrinterName(name);
}
HRESULT CFVSharePrintSetupObject::put_PrinterName(BSTR name) {
    return m_printer->put_PrinterName(name);
}
HRESULT CFVSharePrintSetupObject::get_PaperSource(SHORT* source) {
    return m_printer->get_PaperSource(source);
}
HRESULT CFVSharePrintSetupObject::put_PaperSource(SHORT source) {
    return m_printer->put_PaperSource(source);
}
HRESULT CFVSharePrintSetupObject::get_Unit(FVUnit* unit) {
    // Checked here because the answer comes from this object and not from the printer.
    if (!unit)
        return E_POINTER;
    *unit = m_unit;
    return S_OK;
}
HRESULT CFVSharePrintSetupObject::put_Unit(FVUnit unit) {
    // The conversion needs the old unit, so it runs before m_unit is overwritten. Setting the same
    // unit again leaves the lengths untouched.
    if (unit != m_unit)
        m_printer->ConvertUnit(m_unit, unit);
    m_unit = unit;
    return S_OK;
}
// The dialogs work on the owned printer; nothing is passed to a report's printer until a transfer
// is asked for.
HRESULT CFVSharePrintSetupObject::PrintDialog(BOOL* accepted) {
    return m_printer->PrintDialog(accepted);
}
HRESULT CFVSharePrintSetupObject::PrinterSetupDialog(BOOL* accepted) {
    return m_printer->PrinterSetupDialog(accepted);
}
HRESULT CFVSharePrintSetupObject::PageSetupDialog(BOOL* accepted) {
    return m_printer->PageSetupDialog(accepted);
}

} // namespace fvegn
