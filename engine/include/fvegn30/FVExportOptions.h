// The export option objects: one per export type (FVExportType), made by
// IFolvoReport::PrepareExport. Every option object answers IFVExportOption; each also answers its
// type's own interface, which carries the switches the exporter of that type reads. Getters return
// E_POINTER for a null out-pointer; puts store values without checks.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/com/Dispatch.h"

struct IFVE2XLSOption;
struct IFVE2TXTOption;
struct IFVE2HTMOption;
struct IFVE2RTFOption;
struct IFVE2PDFOption;
struct IFVE2CSVOption;

struct IFVExportOption : IDispatch {
    static constexpr IID iid = MakeGuid("BC5E7EF0-1407-4A66-918C-0D68E56FE3F8");
    using base_interface = IDispatch;

    // The file the export writes.
    virtual HRESULT get_FileName(BSTR* fileName) = 0;
    virtual HRESULT put_FileName(BSTR fileName) = 0;
    // The object as its type's interface; E_NOINTERFACE and null for an object of another type.
    virtual HRESULT get_AsE2XLSOption(IFVE2XLSOption** option) = 0;
    virtual HRESULT get_AsE2TXTOption(IFVE2TXTOption** option) = 0;
    virtual HRESULT get_AsE2HTMOption(IFVE2HTMOption** option) = 0;
    virtual HRESULT get_AsE2RTFOption(IFVE2RTFOption** option) = 0;
    virtual HRESULT get_AsE2PDFOption(IFVE2PDFOption** option) = 0;
    virtual HRESULT get_AsE2CSVOption(IFVE2CSVOption** option) = 0;
    // The type the object answers the interface of (fvetXLS to fvetCSV).
    virtual HRESULT get_ExportType(FVExportType* type) = 0;
    // Lets the user choose the file and the switches; *succeeded is TRUE only when the user
    // confirmed them.
    virtual HRESULT ShowOptionDlg(BOOL* succeeded) = 0;
};

struct IFVE2XLSOption : IFVExportOption {
    static constexpr IID iid = MakeGuid("80F45BC7-6729-418E-A15F-8C82E48C994E");
    using base_interface = IFVExportOption;

    virtual HRESULT get_ExportPageBreak(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageBreak(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ExportPageHeaderFooter(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageHeaderFooter(VARIANT_BOOL value) = 0;
    virtual HRESULT get_OnlyExportDetailGrid(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OnlyExportDetailGrid(VARIANT_BOOL value) = 0;
    virtual HRESULT get_SupressEmptyLines(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_SupressEmptyLines(VARIANT_BOOL value) = 0;
    // In average character widths of the report font (2 by default; the dialog takes 1 to 20).
    virtual HRESULT get_MinColumnWidth(SHORT* value) = 0;
    virtual HRESULT put_MinColumnWidth(SHORT value) = 0;
    virtual HRESULT get_MinRowHeight(SHORT* value) = 0;
    virtual HRESULT put_MinRowHeight(SHORT value) = 0;
};

struct IFVE2TXTOption : IFVExportOption {
    static constexpr IID iid = MakeGuid("10092842-55A4-4FC5-B590-03EDD0B016AB");
    using base_interface = IFVExportOption;

    virtual HRESULT get_ExportPageBreak(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageBreak(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ExportPageHeaderFooter(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageHeaderFooter(VARIANT_BOOL value) = 0;
    virtual HRESULT get_OnlyExportDetailGrid(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OnlyExportDetailGrid(VARIANT_BOOL value) = 0;
    virtual HRESULT get_SupressEmptyLines(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_SupressEmptyLines(VARIANT_BOOL value) = 0;
    virtual HRESULT get_WriteDetailGridLine(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_WriteDetailGridLine(VARIANT_BOOL value) = 0;
    // Box-drawing characters for the grid lines instead of "-", "|" and "+".
    virtual HRESULT get_UsingCNGraphChar(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_UsingCNGraphChar(VARIANT_BOOL value) = 0;
    // Runs of blanks written with tabs where they reach whole tab stops (TRUE by default).
    virtual HRESULT get_UsingTabChar(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_UsingTabChar(VARIANT_BOOL value) = 0;
};

struct IFVE2HTMOption : IFVExportOption {
    static constexpr IID iid = MakeGuid("71D36906-7330-46DD-A0A8-6545186F6055");
    using base_interface = IFVExportOption;

    virtual HRESULT get_ExportPageBreak(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageBreak(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ExportPageHeaderFooter(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageHeaderFooter(VARIANT_BOOL value) = 0;
    virtual HRESULT get_MultiPage(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_MultiPage(VARIANT_BOOL value) = 0;
    virtual HRESULT get_OnlyExportDetailGrid(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OnlyExportDetailGrid(VARIANT_BOOL value) = 0;
    virtual HRESULT get_PicturePath(BSTR* value) = 0;
    virtual HRESULT put_PicturePath(BSTR value) = 0;
    virtual HRESULT get_SupressEmptyLines(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_SupressEmptyLines(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ShowNavLink(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ShowNavLink(VARIANT_BOOL value) = 0;
    // The page title.
    virtual HRESULT get_Title(BSTR* value) = 0;
    virtual HRESULT put_Title(BSTR value) = 0;
};

struct IFVE2RTFOption : IFVExportOption {
    static constexpr IID iid = MakeGuid("9762571B-D212-44D9-A402-709F6EF68CE4");
    using base_interface = IFVExportOption;
};

struct IFVE2PDFOption : IFVExportOption {
    static constexpr IID iid = MakeGuid("C3748B99-3B5E-4B79-AC2F-B96E9E8F66BA");
    using base_interface = IFVExportOption;
};

struct IFVE2CSVOption : IFVExportOption {
    static constexpr IID iid = MakeGuid("56712BED-FBD0-45D5-BACC-2A3DDFBF23B4");
    using base_interface = IFVExportOption;

    virtual HRESULT get_ExportPageBreak(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageBreak(VARIANT_BOOL value) = 0;
    virtual HRESULT get_OnlyExportDetailGrid(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OnlyExportDetailGrid(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ExportPageHeaderFooter(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ExportPageHeaderFooter(VARIANT_BOOL value) = 0;
    virtual HRESULT get_SupressEmptyLines(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_SupressEmptyLines(VARIANT_BOOL value) = 0;
    // The one character between fields ("," by default).
    virtual HRESULT get_DelimiterChar(CHAR* value) = 0;
    virtual HRESULT put_DelimiterChar(CHAR value) = 0;
};
