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
#include <set>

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

bool CShellDocPrompts::AskDefaultLibraries(CString& quotaLib, CString& materialLib,
                                           CString& equipmentLib) {
    CDefaultLibDlg dialog;
    dialog.m_strQuotaLib = quotaLib;
    dialog.m_strMaterialLib = materialLib;
    dialog.m_strEquipmentLib = equipmentLib;
    if (dialog.DoModal() != IDOK)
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
    return HasDesignBeingChanged(document) || CNumberingInCopy::HasTyping(document);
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
