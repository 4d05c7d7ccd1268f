// Document templates: which document class, frame class and view class make up one kind of
// document, with the kind's strings (string resource of the template's number, seven fields
// separated by '\n': window title, document name, base name of new documents, filter name,
// filter extension, file type id, file type name) and its shared menu and accelerators.
//
// A multiple-document template opens each document in a new MDI child frame; a single-document
// template reuses its one document and frame. Opening a file creates the document and its frame,
// reads the file (OnOpenDocument) and sends the views their initial update; a failure destroys
// the frame, which takes the document with it.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Position.h"
#include "platform/ui/Menu.h"

#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign,
                      yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                 const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // Menu and accelerators of the template's number; the strings are read at construction.
    virtual void LoadTemplate();
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    UINT GetResourceID() const { return m_nIDResource; }

    virtual CDocument* CreateNewDocument();
    // A frame for the document (null: a frame with no document); null when it could not be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document,
                                    BOOL makeVisible = TRUE);
    // Opens the file (null: a new document); the document, or null when it failed.
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* document) = 0;
    // yesAlreadyOpen with the document when an open document holds the file, however the path
    // names it (IsSameFile, Paths.h); else how well the file's extension fits the template.
    virtual Confidence MatchDocType(LPCSTR path, CDocument*& match);

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& position) const = 0;
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    // Asks to save each modified document: FALSE when the user chose to stay.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    // The MIME type of the kind's files, for the desktop's file associations.
    void SetShellMimeType(LPCSTR mimeType) { m_strMimeType = mimeType; }
    const CString& GetShellMimeType() const { return m_strMimeType; }

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoDelete = TRUE;
    CString m_strMimeType;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                      const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CMultiDocTemplate() override;

    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* document) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& position) const override;
    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;

    int m_nUntitledCount = 0;

private:
    std::vector<CDocument*> m_docList;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* document) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& position) const override;
    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;

private:
    CDocument* m_pOnlyDoc = nullptr;
};
