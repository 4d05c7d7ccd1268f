// IFVPrinter: the report's printer. It keeps the design page of the template (the report's
// Design* properties) and the live settings the output uses: paper, orientation, margins in the
// report's unit, copies and the print range. IFVSharePrintSetupObject: the print settings the
// reports of a process share (IFolvoReport::SharePrintSetupObject).
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/com/Dispatch.h"
#include "platform/gdi/Handles.h"

struct IFVPrinter : IDispatch {
    static constexpr IID iid = MakeGuid("69ED13D6-F689-43A8-A037-A23B0560FCDC");
    using base_interface = IDispatch;

    virtual HRESULT get_PrintRangeType(FVPrintRangeType* type) = 0;
    virtual HRESULT put_PrintRangeType(FVPrintRangeType type) = 0;
    virtual HRESULT get_PrintPageType(FVPrintPageType* type) = 0;
    virtual HRESULT put_PrintPageType(FVPrintPageType type) = 0;
    // A page list such as "1,3,5-8".
    virtual HRESULT get_SelectionPrintPages(BSTR* pages) = 0;
    virtual HRESULT put_SelectionPrintPages(BSTR pages) = 0;
    virtual HRESULT get_PageCount(SHORT* count) = 0;
    virtual HRESULT put_PageCount(SHORT count) = 0;
    virtual HRESULT get_Copies(SHORT* copies) = 0;
    virtual HRESULT put_Copies(SHORT copies) = 0;
    virtual HRESULT get_Collate(BOOL* collate) = 0;
    virtual HRESULT put_Collate(BOOL collate) = 0;
    virtual HRESULT get_LeftMargin(double* margin) = 0;
    virtual HRESULT put_LeftMargin(double margin) = 0;
    virtual HRESULT get_RightMargin(double* margin) = 0;
    virtual HRESULT put_RightMargin(double margin) = 0;
    virtual HRESULT get_TopMargin(double* margin) = 0;
    virtual HRESULT put_TopMargin(double margin) = 0;
    virtual HRESULT get_BottomMargin(double* margin) = 0;
    virtual HRESULT put_BottomMargin(double margin) = 0;
    virtual HRESULT get_PaperWidth(double* width) = 0;
    virtual HRESULT put_PaperWidth(double width) = 0;
    virtual HRESULT get_PaperLength(double* length) = 0;
    virtual HRESULT put_PaperLength(double length) = 0;
    // Any value other than fvpoPortrait is stored as landscape.
    virtual HRESULT get_PaperOrientation(FVPaperOrientation* orientation) = 0;
    virtual HRESULT put_PaperOrientation(FVPaperOrientation orientation) = 0;
    // The paper number (9 is A4, 256 a paper of its own size).
    virtual HRESULT get_PaperSize(SHORT* size) = 0;
    virtual HRESULT put_PaperSize(SHORT size) = 0;
    virtual HRESULT get_PaperName(BSTR* name) = 0;
    virtual HRESULT put_PaperName(BSTR name) = 0;
    virtual HRESULT get_PrinterName(BSTR* name) = 0;
    virtual HRESULT put_PrinterName(BSTR name) = 0;
    virtual HRESULT get_PaperSource(SHORT* source) = 0;
    virtual HRESULT put_PaperSource(SHORT source) = 0;
    // The printer dialogs; *accepted tells whether the user confirmed.
    virtual HRESULT PrintDialog(BOOL* accepted) = 0;
    virtual HRESULT PrinterSetupDialog(BOOL* accepted) = 0;
    virtual HRESULT PageSetupDialog(BOOL* accepted) = 0;
    // The printer's device context while it is open, the screen's when there is no printer.
    virtual HRESULT get__PrinterDC(HDC* dc) = 0;
    virtual HRESULT get__PrinterHandle(void** handle) = 0;
    virtual HRESULT put__CurPageNo(SHORT page) = 0;
    // Nested: the device opens with the first call and closes with the last.
    virtual HRESULT _OpenPrinter() = 0;
    virtual HRESULT _ClosePrinter() = 0;
};

// The process's one shared print setup: a printer's settings that reports take before they
// generate pages (which groups, each report's SharePrintSetupOptions says). Lengths are in Unit.
struct IFVSharePrintSetupObject : IDispatch {
    static constexpr IID iid = MakeGuid("89E01774-BE60-4063-B2D0-3BA959B3707C");
    using base_interface = IDispatch;

    virtual HRESULT get_LeftMargin(double* margin) = 0;
    virtual HRESULT put_LeftMargin(double margin) = 0;
    virtual HRESULT get_RightMargin(double* margin) = 0;
    virtual HRESULT put_RightMargin(double margin) = 0;
    virtual HRESULT get_TopMargin(double* margin) = 0;
    virtual HRESULT put_TopMargin(double margin) = 0;
    virtual HRESULT get_BottomMargin(double* margin) = 0;
    virtual HRESULT put_BottomMargin(double margin) = 0;
    virtual HRESULT get_PaperWidth(double* width) = 0;
    virtual HRESULT put_PaperWidth(double width) = 0;
    virtual HRESULT get_PaperLength(double* length) = 0;
    virtual HRESULT put_PaperLength(double length) = 0;
    virtual HRESULT get_PaperOrientation(FVPaperOrientation* orientation) = 0;
    virtual HRESULT put_PaperOrientation(FVPaperOrientation orientation) = 0;
    virtual HRESULT get_PaperSize(SHORT* size) = 0;
    virtual HRESULT put_PaperSize(SHORT size) = 0;
    virtual HRESULT get_PaperName(BSTR* name) = 0;
    virtual HRESULT put_PaperName(BSTR name) = 0;
    virtual HRESULT get_PrinterName(BSTR* name) = 0;
    virtual HRESULT put_PrinterName(BSTR name) = 0;
    virtual HRESULT get_PaperSource(SHORT* source) = 0;
    virtual HRESULT put_PaperSource(SHORT source) = 0;
    // Setting the unit converts the lengths to it.
    virtual HRESULT get_Unit(FVUnit* unit) = 0;
    virtual HRESULT put_Unit(FVUnit unit) = 0;
    virtual HRESULT PrintDialog(BOOL* accepted) = 0;
    virtual HRESULT PrinterSetupDialog(BOOL* accepted) = 0;
    virtual HRESULT PageSetupDialog(BOOL* accepted) = 0;
};
