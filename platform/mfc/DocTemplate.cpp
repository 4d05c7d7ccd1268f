/*
 * Builds documents together with their frames and views from runtime classes, and keeps track of
 * the documents that are open. OpenDocumentFile drives the work: it creates and registers the
 * document, makes a frame that is told of it, loads or resets the contents, and only then runs the
 * initial update. The base class walks its documents through the virtual GetFirstDocPosition and
 * GetNextDoc, so closing, saving and path matching work for both a list and a single pointer.
 * Registration has two sides, the template's own record and the document's m_pDocTemplate, and
 * ~CDocument calls back into RemoveDocument to undo both.
 */
#include "platform/mfc/DocTemplate.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/VectorPosition.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {
    m_strDocStrings = AfxLoadString(resourceId);
}

CDocTemplate::~CDocTemplate() {
    // IsMenu skips a handle that no longer names a menu.
    if (m_hMenuShared && ::IsMenu(m_hMenuShared))
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

// Each resource is loaded only while its member is still empty, so repeated calls neither leak
// handles nor replace ones in use.
void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings = AfxLoadString(m_nIDResource);
    if (!m_hMenuShared)
        m_hMenuShared = AfxLoadMenu(m_nIDResource);
    if (!m_hAccelTable)
        m_hAccelTable = AfxLoadAccelerators(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
    // The enum value is the field number in the '\n'-separated string: fileNewName is 2, filterExt
    // is 4. An empty field gives FALSE, which lets callers fall back to a default.
    text = AfxExtractSubString(m_strDocStrings, static_cast<int>(index));
    return !text.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    // The cast yields null when the runtime class makes something other than a document; the stray
    // object is then deleted, and deleting null is harmless.
    auto* document = dynamic_cast<CDocument*>(object);
    if (!document) {
        delete object;
        return nullptr;
    }
    // A virtual call: the derived template records the document here, before it has a frame or a
    // path.
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    // The context carries the document, view class and template into LoadFrame; it is a local, so
    // it is valid only during this call.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* object = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // A frame that fails deletes itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

// Open documents are checked before extensions, so a file already open wins whatever its name. An
// extension that fits no filter still gives yesAttemptForeign, never noAttempt.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR path, CDocument*& match) {
    match = nullptr;
    POSITION position = GetFirstDocPosition();
    while (position) {
        CDocument* document = GetNextDoc(position);
        if (IsSameFile(document->GetPathName(), path)) {
            match = document;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    if (GetDocString(extension, filterExt) && !extension.IsEmpty()) {
        const CString fileExtension = GetExtensionPart(path);
        // Filters may list several extensions ("*.tnd;*.tmt" or ".tnd").
        int start = 0;
        // With "*.tnd;*.tmt" the first pass takes 0 to 5 and leaves ".tnd" once the star is cut;
        // the second starts at 6, finds no ';' and runs to the length, 11. Start then becomes 12
        // and the loop ends. Empty pieces are skipped and case is ignored.
        while (start < extension.GetLength()) {
            int end = extension.Find(';', start);
            if (end < 0)
                end = extension.GetLength();
            CString one = extension.Mid(start, end - start);
            one.Trim();
            if (one.Left(1) == "*")
                one = one.Mid(1);
            if (!one.IsEmpty() && fileExtension.CompareNoCase(one) == 0)
                return yesAttemptNative;
            start = end + 1;
        }
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* document) {
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    if (document->m_pDocTemplate == this)
        document->m_pDocTemplate = nullptr;
}

// Stops at the first document that refuses; those saved before it stay saved.
BOOL CDocTemplate::SaveAllModified() {
    POSITION position = GetFirstDocPosition();
    while (position) {
        CDocument* document = GetNextDoc(position);
        if (!document->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Each close deletes the document, which leaves the list; one that stays is let go.
    while (POSITION position = GetFirstDocPosition()) {
        CDocument* document = GetNextDoc(position);
        document->OnCloseDocument();
        // The document may be deleted by now, so its address is only compared. If it is still
        // first, it must be removed or the loop would never end.
        POSITION first = GetFirstDocPosition();
        if (first && GetNextDoc(first) == document)
            RemoveDocument(document);
    }
}

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                     const CRuntimeClass* frameClass,
                                     const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass) {
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
    // Deleting a document erases it from m_docList through RemoveDocument, so the loop walks a
    // copy.
    const std::vector<CDocument*> documents = m_docList;
    for (CDocument* document : documents)
        delete document;
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
    return AfxFirstPosition(m_docList);
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& position) const {
    return AfxNextAtPosition(m_docList, position);
}

void CMultiDocTemplate::AddDocument(CDocument* document) {
    CDocTemplate::AddDocument(document);
    m_docList.push_back(document);
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
    CDocTemplate::RemoveDocument(document);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), document), m_docList.end());
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    if (!GetDocString(title, fileNewName) || title.IsEmpty())
        title = AfxLoadString(AFX_IDS_UNTITLED);
    // The number is one past the count, which rises only after OnNewDocument succeeds: a failed
    // attempt at 3 leaves 3 for the next document.
    title.AppendFormat("%d", m_nUntitledCount + 1);
    document->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
    CDocument* document = CreateNewDocument();
    // A template without a document class is allowed: it opens a bare frame and still returns
    // null, so null does not always mean failure.
    if (m_pDocClass && !document) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The document stays while its frame is made, even when the frame fails.
    const BOOL autoDelete = document ? document->m_bAutoDelete : FALSE;
    if (document)
        document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    if (document)
        document->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        // With m_bAutoDelete off, losing its last view did not delete the document, so this is its
        // one deletion; its destructor also unregisters it.
        delete document;
        return nullptr;
    }
    if (!document) {
        InitialUpdateFrame(frame, nullptr, makeVisible);
        return nullptr;
    }
    if (!path) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            frame->DestroyWindow(); // takes the document with it
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!document->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                       const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    delete m_pOnlyDoc;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The position is only a non-null token, never dereferenced; GetNextDoc clears it, so a walk
    // ends after one document.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(uintptr_t(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const {
    CDocument* document = position ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return document;
}

void CSingleDocTemplate::AddDocument(CDocument* document) {
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document) {
    CDocTemplate::RemoveDocument(document);
    if (m_pOnlyDoc == document)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    if (!GetDocString(title, fileNewName) || title.IsEmpty())
        title = AfxLoadString(AFX_IDS_UNTITLED);
    document->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // The document object is reused and its contents replaced, so unsaved work is offered for
        // saving first; a cancel leaves everything as it was.
        if (!document->SaveModified())
            return nullptr;
        POSITION position = document->GetFirstViewPosition();
        if (CView* view = document->GetNextView(position))
            frame = view->GetParentFrame();
    } else {
        document = CreateNewDocument();
        if (!document) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        created = true;
    }
    if (!frame) {
        const BOOL autoDelete = document->m_bAutoDelete;
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (created)
                delete document;
            return nullptr;
        }
    }
    const BOOL opened = path ? document->OnOpenDocument(path) : document->OnNewDocument();
    if (!opened) {
        // Only a document created by this call is torn down with its frame; a reused one keeps its
        // window.
        if (created)
            frame->DestroyWindow();
        return nullptr;
    }
    if (path)
        document->SetPathName(path);
    else
        SetDefaultTitle(document);
    // The first frame opened becomes the main window; later calls leave an existing one alone.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
