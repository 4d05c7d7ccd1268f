/*
 * Implements the COM objects that carry a caller's export settings, one class per export type, all
 * made by CreateExportOption. Two class templates supply the shared parts: the base keeps the file
 * name, finds its own type by asking itself for interfaces, and opens the dialog; the layer above
 * it adds the switches of the table exports. The concrete classes add just their own settings and
 * defaults. Exporters later read the values back through the same interfaces, so nothing set here
 * takes effect before an export begins.
 */
#include "engine/output/ExportOptions.h"

#include "engine/model/OutParameters.h"
#include "engine/output/ExportOptionDialogs.h"

#include "platform/base/CString.h"
#include "reuse/Messages.h"

namespace fvegn {

namespace {

// The part every option object has: the target file, the type found through the interfaces the
// object answers, and the option dialog.
template <class Interface> class CFVExportOptionImpl : public CDispatchImpl<Interface> {
public:
    HRESULT get_FileName(BSTR* fileName) override { return CopyText(m_fileName, fileName); }
    // The path is kept as it is given, with no extension added; the exporter adds the default one
    // when it asks for the name.
    HRESULT put_FileName(BSTR fileName) override {
        m_fileName = BstrToCString(fileName);
        return S_OK;
    }
    // These properties query the object itself, so the answer depends on the interface its class
    // was built with. A pointer obtained this way carries a reference that the caller must
    // release.
    HRESULT get_AsE2XLSOption(IFVE2XLSOption** option) override { return AsOption(option); }
    HRESULT get_AsE2TXTOption(IFVE2TXTOption** option) override { return AsOption(option); }
    HRESULT get_AsE2HTMOption(IFVE2HTMOption** option) override { return AsOption(option); }
    HRESULT get_AsE2RTFOption(IFVE2RTFOption** option) override { return AsOption(option); }
    HRESULT get_AsE2PDFOption(IFVE2PDFOption** option) override { return AsOption(option); }
    HRESULT get_AsE2CSVOption(IFVE2CSVOption** option) override { return AsOption(option); }

    // The out-value is written only when one of the probed interfaces answered. S_OK comes back
    // either way, so a caller that must tell the cases apart sets the variable beforehand.
    HRESULT get_ExportType(FVExportType* type) override {
        if (!type)
            return E_POINTER;
        const FVExportType found = FindType();
        if (found != 0)
            *type = found;
        return S_OK;
    }

    // The dialog of the object's type; an RTF option has none and reports a cancel.
    HRESULT ShowOptionDlg(BOOL* succeeded) override {
        if (!succeeded)
            return E_POINTER;
        *succeeded = FALSE;
        // The result stays FALSE until the dialog has returned true, so a dialog that fails part
        // way reads as a cancel.
        FVReuse::GuardEntryPoint([&] { *succeeded = ShowExportOptionDialog(this) ? TRUE : FALSE; });
        return S_OK;
    }

private:
    template <class Q> HRESULT AsOption(Q** option) {
        if (!option)
            return E_POINTER;
        // The base class depends on the template parameter, so the call needs this-> for the
        // compiler to find the inherited member.
        return this->QueryInterface(option);
    }
    template <class Q> bool Answers() {
        Q* option = nullptr;
        if (FAILED(this->QueryInterface(&option)))
            return false;
        // A successful query added a reference. Without this release each probe would leak one and
        // the object could never be destroyed.
        option->Release();
        return true;
    }
    // The type is not stored but found by probing: a CSV option fails the first five questions and
    // gives fvetCSV at the sixth. A new option class therefore needs a probe here as well as a
    // case in CreateExportOption.
    FVExportType FindType() {
        if (Answers<IFVE2XLSOption>())
            return fvetXLS;
        if (Answers<IFVE2TXTOption>())
            return fvetTXT;
        if (Answers<IFVE2HTMOption>())
            return fvetHTM;
        if (Answers<IFVE2RTFOption>())
            return fvetRTF;
        if (Answers<IFVE2PDFOption>())
            return fvetPDF;
        if (Answers<IFVE2CSVOption>())
            return fvetCSV;
        // Zero is outside the export types and tells get_ExportType that no probe succeeded.
        return FVExportType(0);
    }

    // Empty until the caller or the dialog sets it; an exporter throws when it finds the name
    // still empty.
    CString m_fileName;
};

// The four switches of the table exports.
template <class Interface> class CFVExportSwitchesImpl : public CFVExportOptionImpl<Interface> {
public:
    HRESULT get_ExportPageBreak(VARIANT_BOOL* value) override {
        return CopyValue(m_exportPageBreak, value);
    }
    HRESULT put_ExportPageBreak(VARIANT_BOOL value) override {
        return Put(m_exportPageBreak, value);
    }
    // Each switch is stored independently of the others. Which combinations have an effect is
    // decided by the exporter, in ExportsPageHeaderFooter.
    HRESULT get_ExportPageHeaderFooter(VARIANT_BOOL* value) override {
        return CopyValue(m_exportPageHeaderFooter, value);
    }
    HRESULT put_ExportPageHeaderFooter(VARIANT_BOOL value) override {
        return Put(m_exportPageHeaderFooter, value);
    }
    HRESULT get_OnlyExportDetailGrid(VARIANT_BOOL* value) override {
        return CopyValue(m_onlyExportDetailGrid, value);
    }
    HRESULT put_OnlyExportDetailGrid(VARIANT_BOOL value) override {
        return Put(m_onlyExportDetailGrid, value);
    }
    HRESULT get_SupressEmptyLines(VARIANT_BOOL* value) override {
        return CopyValue(m_supressEmptyLines, value);
    }
    HRESULT put_SupressEmptyLines(VARIANT_BOOL value) override {
        return Put(m_supressEmptyLines, value);
    }

private:
    // These defaults win over the exporter's own. ReadSwitches overwrites the exporter's fields,
    // where page breaks and page headers and footers start as true, so an untouched option object
    // exports neither.
    VARIANT_BOOL m_exportPageBreak = VARIANT_FALSE;
    VARIANT_BOOL m_exportPageHeaderFooter = VARIANT_FALSE;
    VARIANT_BOOL m_onlyExportDetailGrid = VARIANT_FALSE;
    VARIANT_BOOL m_supressEmptyLines = VARIANT_FALSE;
};

class CFVE2XLSOption : public CFVExportSwitchesImpl<IFVE2XLSOption> {
public:
    HRESULT get_MinColumnWidth(SHORT* value) override { return CopyValue(m_minColumnWidth, value); }
    HRESULT put_MinColumnWidth(SHORT value) override { return Put(m_minColumnWidth, value); }
    HRESULT get_MinRowHeight(SHORT* value) override { return CopyValue(m_minRowHeight, value); }
    HRESULT put_MinRowHeight(SHORT value) override { return Put(m_minRowHeight, value); }

private:
    SHORT m_minColumnWidth = 2;
    SHORT m_minRowHeight = 2;
};

class CFVE2TXTOption : public CFVExportSwitchesImpl<IFVE2TXTOption> {
public:
    HRESULT get_WriteDetailGridLine(VARIANT_BOOL* value) override {
        return CopyValue(m_writeDetailGridLine, value);
    }
    HRESULT put_WriteDetailGridLine(VARIANT_BOOL value) override {
        return Put(m_writeDetailGridLine, value);
    }
    HRESULT get_UsingCNGraphChar(VARIANT_BOOL* value) override {
        return CopyValue(m_usingCNGraphChar, value);
    }
    HRESULT put_UsingCNGraphChar(VARIANT_BOOL value) override {
        return Put(m_usingCNGraphChar, value);
    }
    HRESULT get_UsingTabChar(VARIANT_BOOL* value) override {
        return CopyValue(m_usingTabChar, value);
    }
    HRESULT put_UsingTabChar(VARIANT_BOOL value) override { return Put(m_usingTabChar, value); }

private:
    VARIANT_BOOL m_writeDetailGridLine = VARIANT_FALSE;
    VARIANT_BOOL m_usingCNGraphChar = VARIANT_FALSE;
    // The one switch of a text option that starts on; the inherited switches and the two above
    // start off.
    VARIANT_BOOL m_usingTabChar = VARIANT_TRUE;
};

class CFVE2HTMOption : public CFVExportSwitchesImpl<IFVE2HTMOption> {
public:
    HRESULT get_MultiPage(VARIANT_BOOL* value) override { return CopyValue(m_multiPage, value); }
    HRESULT put_MultiPage(VARIANT_BOOL value) override { return Put(m_multiPage, value); }
    HRESULT get_PicturePath(BSTR* value) override { return CopyText(m_picturePath, value); }
    HRESULT put_PicturePath(BSTR value) override {
        m_picturePath = BstrToCString(value);
        return S_OK;
    }
    HRESULT get_ShowNavLink(VARIANT_BOOL* value) override { return CopyValue(m_showNavLink, value); }
    HRESULT put_ShowNavLink(VARIANT_BOOL value) override { return Put(m_showNavLink, value); }
    HRESULT get_Title(BSTR* value) override { return CopyText(m_title, value); }
    HRESULT put_Title(BSTR value) override {
        m_title = BstrToCString(value);
        return S_OK;
    }

private:
    VARIANT_BOOL m_multiPage = VARIANT_FALSE;
    VARIANT_BOOL m_showNavLink = VARIANT_FALSE;
    CString m_picturePath;
    // While this is empty the HTML exporter takes the report's own title instead.
    CString m_title;
};

// The RTF and PDF options add nothing to the base: the interface given as template argument is
// what tells them apart in FindType. Both can be created and filled in, although CreateExporter
// throws for their types.
class CFVE2RTFOption : public CFVExportOptionImpl<IFVE2RTFOption> {};
class CFVE2PDFOption : public CFVExportOptionImpl<IFVE2PDFOption> {};

class CFVE2CSVOption : public CFVExportSwitchesImpl<IFVE2CSVOption> {
public:
    HRESULT get_DelimiterChar(CHAR* value) override { return CopyValue(m_delimiter, value); }
    HRESULT put_DelimiterChar(CHAR value) override { return Put(m_delimiter, value); }

private:
    // A single CHAR, so a delimiter that takes more than one byte cannot be stored.
    CHAR m_delimiter = ',';
};

template <class T> HRESULT Create(IFVExportOption** option) {
    // The cast to void** drops type checking, so the interface id passed here must be that of the
    // pointer's own type.
    return CreateComObject<T>(IFVExportOption::iid, reinterpret_cast<void**>(option));
}

} // namespace

HRESULT CreateExportOption(FVExportType type, IFVExportOption** option) {
    if (!option)
        return E_POINTER;
    *option = nullptr;
    // The out-pointer is already null at this point, so a refused type leaves the caller without a
    // stale pointer. On success the caller owns the new object's reference.
    switch (type) {
    case fvetXLS:
        return Create<CFVE2XLSOption>(option);
    case fvetTXT:
        return Create<CFVE2TXTOption>(option);
    case fvetHTM:
        return Create<CFVE2HTMOption>(option);
    case fvetRTF:
        return Create<CFVE2RTFOption>(option);
    case fvetPDF:
        return Create<CFVE2PDFOption>(option);
    case fvetCSV:
        return Create<CFVE2CSVOption>(option);
    default:
        return E_INVALIDARG;
    }
}

} // namespace fvegn
