#include "platform/mfc/Document.h"

#include "platform/base/File.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/VectorPosition.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

// "无法保存 <file>：<cause>。", and the advice after it.
void TellSaveFailure(LPCSTR path, const CString& cause, const CString& advice = CString()) {
    AfxMessageBox(
        AfxFormatString(AFX_IDP_FAILED_TO_SAVE_FILE, PathForMessage(path ? path : ""), cause) +
            advice,
        MB_OK | MB_ICONEXCLAMATION);
}

// Why the existing file at path is never replaced: a file marked read-only, even for a user the
// system would let, or a disk that can only be read. Empty when it may be replaced.
CString ReplaceRefusal(const CString& path) {
    switch (FileWriteRefusal(path)) {
    case 0:
        return CString();
    case EROFS:
        return CFileException(CFileException::accessDenied, EROFS, path).GetWriteCause();
    default:
        return "文件是只读的";
    }
}

// Says that another window holds the file; true when one does.
bool TellIfOpenElsewhere(const CDocument* self, const CString& path) {
    const CDocument* holder = AfxGetApp() ? AfxGetApp()->FindOpenDocument(path) : nullptr;
    if (!holder || holder == self)
        return false;
    AfxMessageBox(AfxFormatString(AFX_IDP_FILE_OPEN_ELSEWHERE, PathForMessage(path)),
                  MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// Why Save As asks in another folder than the file's own, and in which.
CString SaveFolderNote(const CString& passedOver, const CString& folder) {
    return passedOver + "，另存为改从文件夹 " + folder + " 开始。";
}

// When the file was last written, as a message says it.
CString LocalTimeOf(const FileStamp& stamp) {
    const auto time = static_cast<std::time_t>(stamp.modifiedSeconds);
    std::tm local{};
    char text[32] = {};
    if (!::localtime_r(&time, &local) ||
        !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local))
        return CString();
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
    // Views still attached lose their document; the template forgets it.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
    m_strTitle = title ? title : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR path, BOOL addToMRU) {
    m_strPathName = path ? path : "";
    // The title shows the name as the user wrote it; the path keeps its bytes.
    SetTitle(FileNameForDisplay(GetFileNamePart(m_strPathName)));
    CWinApp* app = AfxGetApp();
    if (addToMRU && app && !m_strPathName.IsEmpty())
        app->AddToRecentFileList(m_strPathName);
}

void CDocument::SetModifiedFlag(BOOL modified) {
    m_bModified = modified;
    if (modified)
        ++m_nModifications;
}

POSITION CDocument::GetFirstViewPosition() const {
    return AfxFirstPosition(m_viewList);
}

CView* CDocument::GetNextView(POSITION& position) const {
    return AfxNextAtPosition(m_viewList, position);
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
        return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList(); // may delete this
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

void CDocument::UpdateFrameCounts() {
    // Frames of the document in view order, each counted once.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList) {
        if (!view->m_hWnd || !view->IsWindowVisible())
            continue;
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    int number = 1;
    for (CFrameWnd* frame : frames) {
        const int window = frames.size() > 1 ? number++ : -1;
        if (frame->m_nWindow != window) {
            frame->m_nWindow = window;
            frame->DelayUpdateFrameTitle();
        }
    }
    // Titles of frames that show the document update even with one frame.
    for (CFrameWnd* frame : frames)
        frame->DelayUpdateFrameTitle();
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE); // dirty while loading
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        m_fileStamp = file.GetStamp();
        file.Close();
    } catch (const CException& e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path) {
    if (const CString refusal = path ? ReplaceRefusal(path) : CString(); !refusal.IsEmpty()) {
        TellSaveFailure(path, refusal);
        return FALSE;
    }
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
        ReportSaveLoadException(path, &error, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CWaitCursor wait;
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close(); // the new file replaces the old one only here
    } catch (const CException& e) {
        file.Abort(); // the old file stays as it was
        ReportSaveLoadException(path, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    m_writtenStamp = file.GetStamp();
    if (IsSameFile(path, m_strPathName))
        m_fileStamp = m_writtenStamp;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

void CDocument::ReportSaveLoadException(LPCSTR path, const CException* e, BOOL saving,
                                        UINT defaultPrompt) {
    if (dynamic_cast<const CUserException*>(e))
        return; // the user knows already
    // A failed save names the file and what kept it from being written.
    if (saving) {
        const auto* fileError = dynamic_cast<const CFileException*>(e);
        const CString cause = fileError ? fileError->GetWriteCause() : CString("写入时出错");
        TellSaveFailure(path ? path : m_strTitle.c_str(), cause);
        return;
    }
    UINT prompt = defaultPrompt;
    if (const auto* fileError = dynamic_cast<const CFileException*>(e)) {
        switch (fileError->m_cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
            prompt = AFX_IDP_FAILED_INVALID_PATH;
            break;
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
            prompt = AFX_IDP_FAILED_ACCESS_READ;
            break;
        case CFileException::endOfFile:
            prompt = AFX_IDP_FAILED_INVALID_FORMAT;
            break;
        default:
            prompt = AFX_IDP_FAILED_IO_ERROR_READ;
            break;
        }
    } else if (dynamic_cast<const CArchiveException*>(e)) {
        prompt = AFX_IDP_FAILED_INVALID_FORMAT;
    }
    const CString name = path ? FileNameForDisplay(GetFileNamePart(path)) : m_strTitle;
    // The bytes that could not be read are said by their cause, as every reader of files says it.
    const CString cause = prompt == AFX_IDP_FAILED_INVALID_FORMAT && e ? GetReadCause(*e) : CString();
    AfxMessageBox(AfxFormatString(prompt, name, cause), MB_OK | MB_ICONEXCLAMATION);
}

CString CDocument::GetSaveFolder(CString* passedOver) const {
    return ChooseSaveFolder(m_strPathName.IsEmpty() ? CString() : GetFolderPart(m_strPathName),
                            passedOver);
}

BOOL CDocument::PromptSaveName(const CString& proposal, CString& chosen, BOOL replace) {
    CString passedOver;
    const CString folder = GetSaveFolder(&passedOver);
    if (!passedOver.IsEmpty()) {
        const CString note = SaveFolderNote(passedOver, folder);
        if (note != m_strToldSaveFolderNote) {
            m_strToldSaveFolderNote = note;
            AfxMessageBox(note, MB_OK | MB_ICONINFORMATION);
        }
    }
    chosen = folder.IsEmpty() ? proposal : JoinPath(folder, proposal);
    for (;;) {
        if (!AfxGetApp() ||
            !AfxGetApp()->DoPromptFileName(chosen, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                           GetDocTemplate()))
            return FALSE;
        // Two windows on one file would each save over the other's work.
        if (!TellIfOpenElsewhere(this, chosen))
            return TRUE;
    }
}

BOOL CDocument::DoSave(LPCSTR path, BOOL replace) {
    CString newName = path ? CString(path) : CString();
    if (newName.IsEmpty()) {
        CString proposal = GetFileNamePart(m_strPathName);
        if (replace && proposal.IsEmpty()) {
            proposal = m_strTitle;
            // Characters a file name cannot hold end the proposal.
            const int cut = proposal.FindOneOf(" #%;/\\");
            if (cut >= 0)
                proposal = proposal.Left(cut);
            CString extension;
            if (GetDocTemplate() &&
                GetDocTemplate()->GetDocString(extension, CDocTemplate::filterExt) &&
                !extension.IsEmpty())
                proposal += extension;
        }
        if (!PromptSaveName(proposal, newName, replace))
            return FALSE;
    } else if (TellIfOpenElsewhere(this, newName)) {
        return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName))
        return FALSE; // a failed save leaves no new file behind and the old one untouched
    if (replace) {
        SetPathName(newName);
        m_fileStamp = m_writtenStamp;
    }
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    // A file that cannot be replaced is said, and the document is saved under another name.
    if (const CString refusal = ReplaceRefusal(m_strPathName); !refusal.IsEmpty()) {
        CString passedOver;
        const CString folder = GetSaveFolder(&passedOver);
        CString advice = "\n请另存为其他文件。";
        if (!passedOver.IsEmpty()) {
            m_strToldSaveFolderNote = SaveFolderNote(passedOver, folder);
            advice += "\n" + m_strToldSaveFolderNote;
        }
        TellSaveFailure(m_strPathName, refusal, advice);
        return DoSave(nullptr);
    }
    // Work saved by another program or user since is not written over without a word.
    const FileStamp now = CFile::GetStamp(m_strPathName);
    if (m_fileStamp.Exists() && now.Exists() && now != m_fileStamp) {
        const CString question = AfxFormatString(AFX_IDP_FILE_CHANGED_ON_DISK,
                                                 PathForMessage(m_strPathName), LocalTimeOf(now));
        switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2)) {
        case IDYES:
            break;
        case IDNO:
            return DoSave(nullptr);
        default:
            return FALSE;
        }
    }
    return DoSave(m_strPathName);
}

BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle
                                           : FileNameForDisplay(GetFileNamePart(m_strPathName));
    if (name.IsEmpty())
        name = AfxLoadString(AFX_IDS_UNTITLED);
    switch (AfxMessageBox(AfxFormatString(AFX_IDP_ASK_TO_SAVE, name),
                          MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    // Another frame showing the document keeps it open.
    for (CView* view : m_viewList)
        if (view->GetParentFrame() != frame)
            return TRUE;
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::OnCloseDocument() {
    // The document must outlive the closing of its frames.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A view that stayed (no window to destroy) leaves the list here.
        if (!m_viewList.empty() && m_viewList.front() == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}
