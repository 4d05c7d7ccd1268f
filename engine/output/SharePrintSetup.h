// The shared print setup: the process's one CFVSharePrintSetupObject, which owns a printer of its
// own, and the transfer of setting groups between it and a report's printer. Each report's
// SharePrintSetupOptions (FVSharePrintSetupOption flags) chooses the groups: margins, paper
// (name, number, width, length), orientation, paper source, printer. Lengths are converted
// between the two units on the way.
#pragma once

#include "fvegn30/FVPrinter.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

namespace fvegn {

class CFVPrinter;

class CFVSharePrintSetupObject : public CDispatchImpl<IFVSharePrintSetupObject> {
public:
    // A shared setup with its own printer, attached to no report (the default printer).
    static HRESULT Create(CFVSharePrintSetupObject** object);

    CFVPrinter* Printer() const { return m_printer; }

    HRESULT get_LeftMargin(double* margin) override;
    HRESULT put_LeftMargin(double margin) override;
    HRESULT get_RightMargin(double* margin) override;
    HRESULT put_RightMargin(double margin) override;
    HRESULT get_TopMargin(double* margin) override;
    HRESULT put_TopMargin(double margin) override;
    HRESULT get_BottomMargin(double* margin) override;
    HRESULT put_BottomMargin(double margin) override;
    HRESULT get_PaperWidth(double* width) override;
    HRESULT put_PaperWidth(double width) override;
    HRESULT get_PaperLength(double* length) override;
    HRESULT put_PaperLength(double length) override;
    HRESULT get_PaperOrientation(FVPaperOrientation* orientation) override;
    HRESULT put_PaperOrientation(FVPaperOrientation orientation) override;
    HRESULT get_PaperSize(SHORT* size) override;
    HRESULT put_PaperSize(SHORT size) override;
    HRESULT get_PaperName(BSTR* name) override;
    HRESULT put_PaperName(BSTR name) override;
    HRESULT get_PrinterName(BSTR* name) override;
    HRESULT put_PrinterName(BSTR name) override;
    HRESULT get_PaperSource(SHORT* source) override;
    HRESULT put_PaperSource(SHORT source) override;
    HRESULT get_Unit(FVUnit* unit) override;
    HRESULT put_Unit(FVUnit unit) override;
    HRESULT PrintDialog(BOOL* accepted) override;
    HRESULT PrinterSetupDialog(BOOL* accepted) override;
    HRESULT PageSetupDialog(BOOL* accepted) override;

private:
    FVUnit m_unit = fvmuCm;
    CComPtr<CFVPrinter> m_printer;
};

// The process's shared setup, made on first use and kept until the module unloads.
CFVSharePrintSetupObject* SharedPrintSetup();
// The chosen groups from the shared setup into a report's printer, and back.
void ApplySharedPrintSetup(LONG options, CFVPrinter& printer);
void StoreSharedPrintSetup(LONG options, CFVPrinter& printer);

} // namespace fvegn
