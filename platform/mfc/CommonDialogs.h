// The common dialogs as framework objects: choosing a file, a colour, a font, a printer and
// the page setup. Each fills its record (m_ofn, m_cc, m_cf, m_pd, m_psd) from its constructor's
// arguments; DoModal runs the window system's dialog (ui/CommonDialogs.h) and returns IDOK or
// IDCANCEL.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/ui/CommonDialogs.h"

#include <string>

class CDC;
class CWnd;

class CFileDialog : public CObject {
public:
    // The filter as the framework writes it: "name|patterns|name|patterns||".
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                CWnd* parent = nullptr);
    virtual INT_PTR DoModal();

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAME m_ofn;

private:
    BOOL m_bOpenFileDialog;
    std::string m_filter;
    std::string m_defaultExtension;
    std::string m_title;
    char m_file[4096] = {};
    char m_fileTitle[1024] = {};
    CWnd* m_pParent;

public:
    // The dialog's title (m_ofn.lpstrTitle) kept by the object.
    void SetTitle(LPCSTR title);
};

class CColorDialog : public CObject {
public:
    explicit CColorDialog(COLORREF color = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF color) { m_cc.rgbResult = color; }

    CHOOSECOLOR m_cc;

private:
    CWnd* m_pParent;
    static COLORREF s_customColors[16];
};

class CFontDialog : public CObject {
public:
    explicit CFontDialog(const LOGFONT* font = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }
    CString GetFaceName() const { return m_lf.lfFaceName; }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic; }
    BOOL IsUnderline() const { return m_lf.lfUnderline; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

private:
    CWnd* m_pParent;
};

class CPrintDialog : public CObject {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;
    // The dialog itself; CWinApp::DoPrintDialog runs it with the application's printer.
    virtual INT_PTR DoModal();
    // The default printer's records (and context with PD_RETURNDC), without a dialog.
    BOOL GetDefaults();
    // A context for the chosen printer; the caller deletes it.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    int GetCopies() const;
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    CString GetDeviceName() const;
    CString GetPortName() const;
    CString GetDriverName() const;

    PRINTDLG m_pd;

private:
    CWnd* m_pParent;
};

class CPageSetupDialog : public CObject {
public:
    explicit CPageSetupDialog(DWORD flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS,
                              CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
    void GetMargins(RECT* margins, RECT* minMargins) const;

    PAGESETUPDLG m_psd;

private:
    CWnd* m_pParent;
};
