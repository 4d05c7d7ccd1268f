#include "app/shell/ShellDocPrompts.h"

#include "app/grid/EditEnding.h"
#include "app/model/LombDoc.h"
#include "app/printing/PrintDialogs.h"
#include "app/printing/ReportPrintDlg.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/NewDocDlg.h"
#include "app/shell/PasswordDlg.h"
#include "app/views/DefaultLibDlg.h"
#include "app/views/FirstPropertyView.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

// The windows that hold the document's edits: those of every frame that shows it.
std::vector<HWND> EditingWindowsOf(CLombDoc& document) {
    std::vector<HWND> windows;
    std::set<CChildFrame*> frames;
    POSITION position = document.GetFirstViewPosition();
    while (position) {
        CView* view = document.GetNextView(position);
        auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
        if (!frame || !frames.insert(frame).second)
            continue;
        for (HWND window : frame->EditingWindows())
            windows.push_back(window);
    }
    return windows;
}

// The document's stored image, to tell whether taking typing back gave it back as it was.
std::vector<BYTE> ImageOf(CLombDoc& document) {
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = &document;
        document.Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return {};
    }
    return memory.Bytes();
}

// The default library dialog running for a document (it is modal: one at a time).
struct LibraryDialog {
    CLombDoc* document = nullptr;
    const CDefaultLibDlg* dialog = nullptr;
};
LibraryDialog g_libraryDialog;

// The quota and materials libraries the dialog running for the document would store on OK, when
// they are not the document's.
std::optional<std::pair<CString, CString>> LibrariesChosenFor(const CLombDoc& document) {
    if (g_libraryDialog.document != &document || !g_libraryDialog.dialog)
        return std::nullopt;
    CString quota, material;
    g_libraryDialog.dialog->Choice(quota, material);
    if (quota == document.m_strQuotaLib && material == document.m_strMaterialLib)
        return std::nullopt;
    return std::pair(quota, material);
}

// For the time of a copy, the document holds the libraries chosen in the dialog running for it;
// it gets its own back when the object goes, unless the copy is the last (Keep).
class LibrariesInCopy {
public:
    explicit LibrariesInCopy(CLombDoc& document) : m_document(document) {
        const std::optional<std::pair<CString, CString>> chosen = LibrariesChosenFor(document);
        if (!chosen)
            return;
        m_previous = std::pair(document.m_strQuotaLib, document.m_strMaterialLib);
        document.m_strQuotaLib = chosen->first;
        document.m_strMaterialLib = chosen->second;
    }
    ~LibrariesInCopy() {
        if (!m_previous)
            return;
        m_document.m_strQuotaLib = m_previous->first;
        m_document.m_strMaterialLib = m_previous->second;
    }
    LibrariesInCopy(const LibrariesInCopy&) = delete;
    LibrariesInCopy& operator=(const LibrariesInCopy&) = delete;
    void Keep() { m_previous.reset(); }

private:
    CLombDoc& m_document;
    std::optional<std::pair<CString, CString>> m_previous;
};

std::vector<TypedEdit> StoreTyping(const std::vector<HWND>& windows) {
    std::vector<TypedEdit> edits;
    for (HWND window : windows)
        for (TypedEdit& edit : StoreTypingForCopy(window))
            edits.push_back(std::move(edit));
    return edits;
}

} // namespace

bool CShellDocPrompts::AskNewDocument(CNewDocChoice& choice) {
    CNewDocDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    choice = dialog.m_choice;
    return true;
}

bool CShellDocPrompts::AskPassword(CString& entry) {
    CPasswordDlg dialog;
    dialog.m_strPassword = entry;
    if (dialog.DoModal() != IDOK)
        return false;
    entry = dialog.m_strPassword;
    return true;
}

bool CShellDocPrompts::AskNewPassword(CString& password) {
    CDocPasswordDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    password = dialog.m_strPassword;
    return true;
}

bool CShellDocPrompts::AskDefaultLibraries(CLombDoc& document, CString& quotaLib,
                                           CString& materialLib, CString& equipmentLib) {
    CDefaultLibDlg dialog;
    dialog.m_strQuotaLib = quotaLib;
    dialog.m_strMaterialLib = materialLib;
    dialog.m_strEquipmentLib = equipmentLib;
    const LibraryDialog previous = std::exchange(g_libraryDialog, LibraryDialog{&document, &dialog});
    const INT_PTR answer = dialog.DoModal();
    g_libraryDialog = previous;
    if (answer != IDOK)
        return false;
    quotaLib = dialog.m_strQuotaLib;
    materialLib = dialog.m_strMaterialLib;
    equipmentLib = dialog.m_strEquipmentLib;
    return true;
}

// A shown cover view writes its notes into the document before the document is written.
void CShellDocPrompts::CommitEdits(CLombDoc& document) {
    POSITION position = document.GetFirstViewPosition();
    while (position) {
        if (auto* cover = dynamic_cast<FirstPropertyView*>(document.GetNextView(position)))
            cover->m_notesPage.SaveNotesToDocument();
    }
}

bool CShellDocPrompts::HasTyping(CLombDoc& document) {
    for (HWND window : EditingWindowsOf(document))
        if (HasTypingUnderWay(window))
            return true;
    // A design being changed in the report designer is held by the copy as typing is, and so
    // is the numbering typed in continuous printing.
    // And the libraries chosen in the default library dialog.
    return HasDesignBeingChanged(document) || CNumberingInCopy::HasTyping(document) ||
           LibrariesChosenFor(document).has_value();
}

bool CShellDocPrompts::WriteWithTyping(CLombDoc& document, const std::function<bool()>& write,
                                       bool keep, std::vector<CString>& leftOut) {
    // The copy holds the designs being changed as closing their designers would write them.
    CDesignsInCopy designs(document);
    if (keep)
        designs.Keep();
    leftOut.insert(leftOut.end(), designs.Refused().begin(), designs.Refused().end());
    // And the page numbering typed in continuous printing as its OK would store it.
    CNumberingInCopy numbering(document);
    if (keep)
        numbering.Keep();
    leftOut.insert(leftOut.end(), numbering.Refused().begin(), numbering.Refused().end());
    // And the libraries chosen in the default library dialog as its OK would store them.
    LibrariesInCopy libraries(document);
    if (keep)
        libraries.Keep();
    const std::vector<HWND> windows = EditingWindowsOf(document);
    if (std::none_of(windows.begin(), windows.end(), HasTypingUnderWay))
        return write();
    const BOOL wasModified = document.IsModified();
    const std::vector<BYTE> before = keep ? std::vector<BYTE>() : ImageOf(document);
    const std::vector<TypedEdit> edits = StoreTyping(windows);
    for (const TypedEdit& edit : edits)
        if (edit.refused)
            leftOut.push_back(edit.cell + "中输入的“" + edit.typed + "”");
    const bool written = write();
    if (keep)
        return written;
    TakeBackTypingForCopy(edits);
    if (!before.empty() && ImageOf(document) == before)
        document.SetModifiedFlag(wasModified);
    else
        StoreTyping(windows);
    return written;
}
