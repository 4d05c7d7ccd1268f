// CDocument: the data of one open file and the views that show it.
//
// A document knows its views, its template, its title and path, and whether it was modified
// since it was opened or last saved. The framework creates it through its template (DocTemplate.h)
// and calls OnNewDocument or OnOpenDocument; Serialize reads and writes the file through an
// archive. A document deletes itself when its last view goes (unless m_bAutoDelete is cleared).
//
// Saving writes the whole file to a temporary file beside the target and renames it over the
// target (platform/base/File.h), so a failed save never damages the file that was there. A
// document remembers its file as it read or last wrote it (m_fileStamp): a save over a file that
// another program or user changed since asks first, and Save As never takes a file that another
// open document holds.
//
// Commands: File Save (ID_FILE_SAVE), Save As (ID_FILE_SAVE_AS) and Close (ID_FILE_CLOSE), which
// asks to save a modified document first.
#pragma once

#include "platform/base/File.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Position.h"

#include <vector>

class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the path as the document's file; the title becomes the file's name.
    virtual void SetPathName(LPCSTR path, BOOL addToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE);
    // How many times the document was marked modified since it was made: every edit marks it, so
    // a count that has not moved since a moment says that no edit came after it. Saving, which
    // clears the flag, does not count.
    unsigned long long GetModificationCount() const { return m_nModifications; }

    // Views, in the order they were added.
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;
    int GetViewCount() const { return static_cast<int>(m_viewList.size()); }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR path);
    virtual BOOL OnSaveDocument(LPCSTR path);
    // Closes every frame of the document, then deletes it (when auto-deleting).
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    void Serialize(CArchive& ar) override;

    // Saves under the path, or asks for a name (with the save-as title when replace is set, the
    // save-copy title otherwise); with replace the new name becomes the document's path.
    virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);
    // Saves under the document's own name. A file that cannot be replaced is said and Save As
    // asks instead; a file changed since the document read or wrote it asks first whether to
    // save over it, under another name, or not now.
    virtual BOOL DoFileSave();
    // The folder Save As asks in: the folder of the document's file when a new file can be made
    // there, else the user's documents folder (ChooseSaveFolder, Paths.h), *passedOver saying why
    // the file's folder was passed over.
    virtual CString GetSaveFolder(CString* passedOver = nullptr) const;
    // Asks whether to save a modified document: TRUE to go on (saved or not), FALSE to stay.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void PreCloseFrame(CFrameWnd* frame);
    virtual void ReportSaveLoadException(LPCSTR path, const CException* e, BOOL saving,
                                         UINT defaultPrompt);
    // Numbers the frames of a document shown in several windows (":1", ":2" in their titles).
    virtual void UpdateFrameCounts();
    // After a view was added or removed; with no view left the document closes.
    virtual void OnChangedViewList();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CString m_strTitle;
    CString m_strPathName;
    // The document's file as the document read it or last wrote it; none before.
    FileStamp m_fileStamp;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    // Asks for the name to save under, offering the file name `proposal` in GetSaveFolder, and
    // says first, once, why that folder is not the file's own. A file another open document
    // holds is refused and the name asked again. FALSE when the user cancelled.
    BOOL PromptSaveName(const CString& proposal, CString& chosen, BOOL replace);

    std::vector<CView*> m_viewList;
    unsigned long long m_nModifications = 0;
    friend class CDocTemplate;

private:
    FileStamp m_writtenStamp;       // of the file the last save wrote
    CString m_strToldSaveFolderNote; // why Save As starts elsewhere, as last said
};
