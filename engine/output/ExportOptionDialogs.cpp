// The export option dialogs. A dialog shows the option's values in its controls, keeps a switch
// that only means something with another one enabled only while it does, checks what was typed
// at OK and only then writes everything back into the option, so a cancelled or refused dialog
// leaves the option as it was.
#include "engine/output/ExportOptionDialogs.h"

#include "engine/output/EngineResources.h"
#include "engine/output/Exporter.h"
#include "engine/output/ExporterKinds.h"

#include "fvegn30/FVExportOptions.h"

#include "reuse/Messages.h"
#include "reuse/TextHelpers.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fvegn {

namespace {

// Room for any path the file chooser may give.
constexpr size_t kPathBuffer = 4096;

// The dialog of each export type, and the extension and type name (string ids) of the files its
// chooser offers.
struct FVOptionDialogKind {
    FVExportType type;
    UINT dialog;
    UINT extension;
    UINT typeName;
};
constexpr FVOptionDialogKind kDialogKinds[] = {
    {fvetXLS, IDD_FV_EXPORT_XLS, FVReuse::IDS_FV_EXT_XLS, FVReuse::IDS_FV_FILTER_XLS},
    {fvetTXT, IDD_FV_EXPORT_TXT, FVReuse::IDS_FV_EXT_TXT, FVReuse::IDS_FV_FILTER_TXT},
    {fvetHTM, IDD_FV_EXPORT_HTM, FVReuse::IDS_FV_EXT_HTM, FVReuse::IDS_FV_FILTER_HTM},
    {fvetPDF, IDD_FV_EXPORT_PDF, FVReuse::IDS_FV_EXT_PDF, FVReuse::IDS_FV_FILTER_PDF},
    {fvetCSV, IDD_FV_EXPORT_CSV, FVReuse::IDS_FV_EXT_CSV, FVReuse::IDS_FV_FILTER_CSV},
};

const FVOptionDialogKind& DialogKind(FVExportType type) {
    return *std::find_if(std::begin(kDialogKinds), std::end(kDialogKinds),
                         [type](const FVOptionDialogKind& kind) { return kind.type == type; });
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Shows a refusal of what was typed and puts the focus where it can be put right.
void Refuse(HWND dialog, UINT message, int control) {
    FVReuse::ShowMessageById(message, FVReuse::MB_ICONINFORMATION);
    SetFocus(GetDlgItem(dialog, control));
}

// The dialog of one export type: the file and its chooser, OK and Cancel. What a type adds comes
// from its subclass.
class CFVExportOptionDlg {
public:
    virtual ~CFVExportOptionDlg() = default;
    CFVExportOptionDlg(const CFVExportOptionDlg&) = delete;
    CFVExportOptionDlg& operator=(const CFVExportOptionDlg&) = delete;

    // IDOK when the user confirmed the dialog and the option took its choices.
    INT_PTR DoModal() {
        return DialogBoxParam(
            EngineInstance(), MAKEINTRESOURCE(m_kind.dialog), GetActiveWindow(),
            [this](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
                return OnMessage(dialog, message, wParam);
            },
            0);
    }

protected:
    // The type is one of those with a dialog.
    CFVExportOptionDlg(IFVExportOption* option, FVExportType type)
        : m_option(option), m_kind(DialogKind(type)) {}

    // The type's own values into the controls and back, and the check of what was typed there:
    // false after the refusal was shown.
    virtual void LoadOwn(HWND) {}
    virtual bool CheckOwn(HWND) { return true; }
    virtual void StoreOwn(HWND) {}
    virtual void UpdateEnabling(HWND) {}

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam) {
        if (message == WM_INITDIALOG) {
            CComBSTR name;
            m_option->get_FileName(&name);
            SetDlgItemText(dialog, IDC_FV_EXPORT_FILE, name.ToCString().c_str());
            LoadOwn(dialog);
            UpdateEnabling(dialog);
            return TRUE;
        }
        if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_FV_EXPORT_CHOOSE_FILE:
            ChooseFile(dialog);
            return TRUE;
        case IDC_FV_EXPORT_PAGE_BREAK:
        case IDC_FV_EXPORT_ONLY_DETAIL_GRID:
        case IDC_FV_EXPORT_GRID_LINES:
            UpdateEnabling(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    }

    void OnOk(HWND dialog) {
        const CString name = ui::GetWindowText(GetDlgItem(dialog, IDC_FV_EXPORT_FILE));
        if (name.IsEmpty()) {
            Refuse(dialog, FVReuse::IDS_FV_NO_EXPORT_FILE, IDC_FV_EXPORT_FILE);
            return;
        }
        if (!CheckOwn(dialog))
            return;
        m_option->put_FileName(CComBSTR(name));
        StoreOwn(dialog);
        EndDialog(dialog, IDOK);
    }

    // The save-file dialog over the type's files, starting from the name in the edit; a name
    // chosen without an extension gets the type's, before the dialog asks about replacing a file.
    void ChooseFile(HWND dialog) {
        const CString extension = FVReuse::LoadModuleString(m_kind.extension);
        std::string filter = FVReuse::LoadModuleString(m_kind.typeName).str() + "(*." +
                             extension.str() + ")\t*." + extension.str() + "\t" +
                             FVReuse::LoadModuleString(FVReuse::IDS_FV_FILTER_ALL).str() +
                             "(*.*)\t*.*\t";
        FVReuse::TabsToNulls(filter.data());
        const CString initial = ui::GetWindowText(GetDlgItem(dialog, IDC_FV_EXPORT_FILE));
        std::vector<char> file(std::max(kPathBuffer, initial.str().size() + 1), '\0');
        std::copy(initial.str().begin(), initial.str().end(), file.begin());
        OPENFILENAME ofn;
        ofn.hwndOwner = dialog;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        ofn.lpstrDefExt = extension.c_str();
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
        if (!GetSaveFileName(&ofn))
            return;
        const CString chosen = WithDefaultExtension(CString(file.data()), extension.c_str());
        SetDlgItemText(dialog, IDC_FV_EXPORT_FILE, chosen.c_str());
    }

    CComPtr<IFVExportOption> m_option;
    const FVOptionDialogKind& m_kind;
};

// The dialogs of the table exports: the four switches, each a check box over a member of the
// type's interface; a type may add switches of its own.
template <class Option> class CFVSwitchesDlg : public CFVExportOptionDlg {
protected:
    struct Switch {
        int control;
        HRESULT (Option::*get)(VARIANT_BOOL*);
        HRESULT (Option::*put)(VARIANT_BOOL);
    };

    CFVSwitchesDlg(IFVExportOption* option, FVExportType type, std::vector<Switch> own = {})
        : CFVExportOptionDlg(option, type), m_typed(option) {
        m_switches = {
            {IDC_FV_EXPORT_PAGE_BREAK, &Option::get_ExportPageBreak, &Option::put_ExportPageBreak},
            {IDC_FV_EXPORT_PAGE_HEADER_FOOTER, &Option::get_ExportPageHeaderFooter,
             &Option::put_ExportPageHeaderFooter},
            {IDC_FV_EXPORT_ONLY_DETAIL_GRID, &Option::get_OnlyExportDetailGrid,
             &Option::put_OnlyExportDetailGrid},
            {IDC_FV_EXPORT_SUPRESS_EMPTY_LINES, &Option::get_SupressEmptyLines,
             &Option::put_SupressEmptyLines},
        };
        m_switches.insert(m_switches.end(), own.begin(), own.end());
    }

    void LoadOwn(HWND dialog) override {
        for (const Switch& s : m_switches) {
            VARIANT_BOOL value = VARIANT_FALSE;
            ((*m_typed).*s.get)(&value);
            CheckDlgButton(dialog, s.control, value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    void StoreOwn(HWND dialog) override {
        for (const Switch& s : m_switches)
            ((*m_typed).*s.put)(IsChecked(dialog, s.control) ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // Page headers and footers are exported only with page breaks and never for the grid alone.
    void UpdateEnabling(HWND dialog) override {
        EnableWindow(GetDlgItem(dialog, IDC_FV_EXPORT_PAGE_HEADER_FOOTER),
                     IsChecked(dialog, IDC_FV_EXPORT_PAGE_BREAK) &&
                         !IsChecked(dialog, IDC_FV_EXPORT_ONLY_DETAIL_GRID));
    }

    // The option answers Option: the dialog was chosen by its type.
    CComQIPtr<Option> m_typed;

private:
    std::vector<Switch> m_switches;
};

class CFVE2TXTOptionDlg : public CFVSwitchesDlg<IFVE2TXTOption> {
public:
    explicit CFVE2TXTOptionDlg(IFVExportOption* option)
        : CFVSwitchesDlg(option, fvetTXT,
                         {
                             {IDC_FV_EXPORT_GRID_LINES, &IFVE2TXTOption::get_WriteDetailGridLine,
                              &IFVE2TXTOption::put_WriteDetailGridLine},
                             {IDC_FV_EXPORT_CN_GRAPH_CHARS, &IFVE2TXTOption::get_UsingCNGraphChar,
                              &IFVE2TXTOption::put_UsingCNGraphChar},
                             {IDC_FV_EXPORT_TAB_CHARS, &IFVE2TXTOption::get_UsingTabChar,
                              &IFVE2TXTOption::put_UsingTabChar},
                         }) {}

protected:
    // The kind of line characters matters only when grid lines are written.
    void UpdateEnabling(HWND dialog) override {
        CFVSwitchesDlg::UpdateEnabling(dialog);
        EnableWindow(GetDlgItem(dialog, IDC_FV_EXPORT_CN_GRAPH_CHARS),
                     IsChecked(dialog, IDC_FV_EXPORT_GRID_LINES));
    }
};

class CFVE2HTMOptionDlg : public CFVSwitchesDlg<IFVE2HTMOption> {
public:
    explicit CFVE2HTMOptionDlg(IFVExportOption* option) : CFVSwitchesDlg(option, fvetHTM) {}
};

class CFVE2CSVOptionDlg : public CFVSwitchesDlg<IFVE2CSVOption> {
public:
    explicit CFVE2CSVOptionDlg(IFVExportOption* option) : CFVSwitchesDlg(option, fvetCSV) {}

protected:
    void LoadOwn(HWND dialog) override {
        CFVSwitchesDlg::LoadOwn(dialog);
        SendDlgItemMessage(dialog, IDC_FV_EXPORT_DELIMITER, EM_LIMITTEXT, 1, 0);
        CHAR delimiter = 0;
        m_typed->get_DelimiterChar(&delimiter);
        // A stored byte that is no character of its own shows as nothing.
        const char text[2] = {static_cast<unsigned char>(delimiter) < 0x80 ? delimiter : '\0',
                              '\0'};
        SetDlgItemText(dialog, IDC_FV_EXPORT_DELIMITER, text);
    }
    // The delimiter is one byte of the file: a character that takes more, or that the file
    // cannot use between its quoted fields, is refused rather than stored broken.
    bool CheckOwn(HWND dialog) override {
        const CString text = ui::GetWindowText(GetDlgItem(dialog, IDC_FV_EXPORT_DELIMITER));
        if (text.IsEmpty()) {
            Refuse(dialog, FVReuse::IDS_FV_CSV_SEPARATOR_EMPTY, IDC_FV_EXPORT_DELIMITER);
            return false;
        }
        if (!IsCsvDelimiter(text.str()[0])) {
            Refuse(dialog, FVReuse::IDS_FV_CSV_SEPARATOR_UNUSABLE, IDC_FV_EXPORT_DELIMITER);
            return false;
        }
        return true;
    }
    void StoreOwn(HWND dialog) override {
        CFVSwitchesDlg::StoreOwn(dialog);
        m_typed->put_DelimiterChar(
            ui::GetWindowText(GetDlgItem(dialog, IDC_FV_EXPORT_DELIMITER)).str()[0]);
    }
};

class CFVE2XLSOptionDlg : public CFVSwitchesDlg<IFVE2XLSOption> {
public:
    explicit CFVE2XLSOptionDlg(IFVExportOption* option) : CFVSwitchesDlg(option, fvetXLS) {}

protected:
    void LoadOwn(HWND dialog) override {
        CFVSwitchesDlg::LoadOwn(dialog);
        SHORT width = 0;
        SHORT height = 0;
        m_typed->get_MinColumnWidth(&width);
        m_typed->get_MinRowHeight(&height);
        SetDlgItemInt(dialog, IDC_FV_EXPORT_MIN_COLUMN_WIDTH, static_cast<UINT>(width), TRUE);
        SetDlgItemInt(dialog, IDC_FV_EXPORT_MIN_ROW_HEIGHT, static_cast<UINT>(height), TRUE);
    }
    bool CheckOwn(HWND dialog) override {
        for (int control : {IDC_FV_EXPORT_MIN_COLUMN_WIDTH, IDC_FV_EXPORT_MIN_ROW_HEIGHT}) {
            const int value = Value(dialog, control);
            if (value < 1 || value > 20) {
                Refuse(dialog, FVReuse::IDS_FV_MIN_CELL_SIZE_RANGE, control);
                return false;
            }
        }
        return true;
    }
    void StoreOwn(HWND dialog) override {
        CFVSwitchesDlg::StoreOwn(dialog);
        m_typed->put_MinColumnWidth(
            static_cast<SHORT>(Value(dialog, IDC_FV_EXPORT_MIN_COLUMN_WIDTH)));
        m_typed->put_MinRowHeight(static_cast<SHORT>(Value(dialog, IDC_FV_EXPORT_MIN_ROW_HEIGHT)));
    }

private:
    // A text that is no number reads as 0, which the range refuses.
    static int Value(HWND dialog, int control) {
        return static_cast<int>(GetDlgItemInt(dialog, control, nullptr, TRUE));
    }
};

// PDF has no switches: its dialog chooses the file.
class CFVE2PDFOptionDlg : public CFVExportOptionDlg {
public:
    explicit CFVE2PDFOptionDlg(IFVExportOption* option) : CFVExportOptionDlg(option, fvetPDF) {}
};

std::unique_ptr<CFVExportOptionDlg> CreateOptionDialog(IFVExportOption* option, FVExportType type) {
    switch (type) {
    case fvetXLS:
        return std::make_unique<CFVE2XLSOptionDlg>(option);
    case fvetTXT:
        return std::make_unique<CFVE2TXTOptionDlg>(option);
    case fvetHTM:
        return std::make_unique<CFVE2HTMOptionDlg>(option);
    case fvetPDF:
        return std::make_unique<CFVE2PDFOptionDlg>(option);
    case fvetCSV:
        return std::make_unique<CFVE2CSVOptionDlg>(option);
    default:
        return nullptr;
    }
}

} // namespace

bool ShowExportOptionDialog(IFVExportOption* option) {
    if (!option)
        return false;
    FVExportType type = FVExportType(0);
    option->get_ExportType(&type);
    std::unique_ptr<CFVExportOptionDlg> dialog = CreateOptionDialog(option, type);
    return dialog && dialog->DoModal() == IDOK;
}

} // namespace fvegn
