// The budget document: one per open estimate. It owns every data object of the estimate, hands
// out ids for copies, remembers which object the navigation tree has selected, and carries the
// document-level texts. Its archive image is the file format of budget documents ("*.tnd"),
// templates ("*.tmt") and automatic copies: no header, no magic number, no version.
#pragma once

#include "app/model/CostFaults.h"
#include "app/model/DocumentHeader.h"
#include "app/model/EarthworkTables.h"
#include "app/model/FeeTable.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectStructure.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"

#include "platform/base/CString.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <vector>

class CArchive;
struct CNewDocChoice;

// The document commands of the file menu.
constexpr UINT ID_SET_PASSWORD = 32873;
constexpr UINT ID_DEFAULT_LIBRARY = 32874;

// A named value of a running cost calculation; never stored.
class CNamedValue : public CObject {
public:
    CNamedValue(const CString& name, double value) : m_strName(name), m_dValue(value) {}

    CString m_strName;
    double m_dValue;
};

class CLombDoc : public CDocument {
    DECLARE_DYNCREATE(CLombDoc)
public:
    CLombDoc();
    ~CLombDoc() override;
    CLombDoc(const CLombDoc&) = delete;

    // Storing writes the document's image; loading replaces the document's stored members by
    // the image read. A failed read leaves the document without objects (no tables, towers,
    // sub-projects, report entries or terrain rows).
    void Serialize(CArchive& ar) override;

    // The cost calculation: recomputes every total of every sub-project and project item and the
    // document's total cost (the last sub-project's total), which it also copies into the header.
    // The document is not marked modified. A figure that its field cannot hold is held at the
    // field's limit, and a fee formula or a summary formula that gives no figure (it does not
    // read, or fails on the figures it is given) counts as 0; the calculation goes on. Such faults,
    // and codes several items of a fee table it uses hold, are returned; totals printed from this
    // calculation would be wrong.
    CostFaults CalculateCosts();

    // The life cycle. The user's part (the new-document dialog, the password prompt, the two
    // document commands) goes through the prompts of LombDocPrompts.h.
    //
    // A new document takes the choices of the new-document dialog, after the template it names,
    // or the default terrain rows when there is none.
    BOOL OnNewDocument() override;
    // A protected document opens only with its password, in at most three attempts.
    BOOL OnOpenDocument(LPCSTR path) override;
    // A saved document needs no automatic copy any more: the copy is deleted.
    BOOL OnSaveDocument(LPCSTR path) override;
    // Asks for the name with the proposal of GetProposedFileName in GetSaveFolder.
    BOOL DoSave(LPCSTR path, BOOL replace = TRUE) override;
    // Opens an automatic copy left by a run that ended abnormally as a new, unsaved document
    // that takes the copy as its own until it is saved or closed; origin is the file the copy
    // came from, where known. Its title is that file's name (else the project name) and
    // "(恢复)".
    BOOL OpenRecoveredCopy(LPCSTR copyPath, const CString& origin = CString());

    // The eleven terrain rows of a document made without a template.
    void AddDefaultTerrainRows();
    // Copies the new-document choices into the header and the document.
    void ApplyNewDocChoice(const CNewDocChoice& choice);
    // The file name a first save proposes: the project name, "-", the cost type and "算" (just
    // the project name without a cost type), else the document's title, made a file name with
    // the document's extension (FileNameFromTitle); empty when nothing of it can name a file.
    CString GetProposedFileName() const;
    // The folder a save asks for a name in: the estimate's own, else the one a recovered estimate
    // came from, when a new file can be made there, else the user's documents folder or home
    // (*passedOver saying why the estimate's folder was passed over); never one a text of the
    // document names.
    CString GetSaveFolder(CString* passedOver = nullptr) const override;

    // The automatic save: every 60th tick a modified document, or one with typing under way in
    // a cell, writes a copy of itself into its automatic-save copy (AutoSave); the copy does not
    // clear the modified flag.
    void OnAutoSaveTick();
    // FALSE when no copy could be written. A copy folder that cannot be written is told once in
    // the run (unless quiet), with why, and the next one is taken. The copy holds what is being
    // typed in the document's cells and boxes as Enter would store it (LombDocPrompts.h); what a
    // cell or box refused is named in the copy's note, with the file the estimate came from.
    BOOL AutoSave(bool quiet = false);
    // A copy folder that took no copy, and why.
    struct CopyFault {
        CString folder;
        CString cause;
    };
    // How the copy the program writes as it ends went; the typing stays stored in the document.
    struct FinalCopy {
        CString path;                  // empty when none could be written
        CString fault;                 // why not, when none could
        std::vector<CString> typingLeftOut; // typed texts refused where they were typed
    };
    // The copy written as the program ends (the screen lost, the session over): quietly, and kept
    // for the next start to offer. When it cannot be written, the copy written before it (without
    // the latest changes) is kept instead, and the fault names it.
    FinalCopy WriteFinalCopy();
    // Forgets the copy file without deleting it, so that it outlives the document.
    void KeepAutoSaveCopy() { m_strAutoSavePath.Empty(); }
    // Deletes the earlier copies left in folders that could not delete them, as far as they can
    // be deleted now.
    void RemoveStrandedCopies();

    void OnSetPassword();
    void OnDefaultLibrary();

    int m_nDocType = 0; // 文档类型: 0 shows towers and calculation tables
    CString m_strQuotaLib;
    CString m_strMaterialLib;
    CString m_strEquipmentLib;
    CString m_strCoverText;      // RTF, 封面
    CString m_strNotesText;      // RTF, 编制说明
    CString m_strIndicatorsText; // RTF, 经济技术指标
    CString m_strPassword;       // plain text; empty for none
    CString m_strReserved;       // carried through load and save
    int m_nReserved1 = 0;        // carried through load and save
    // The next id of each kind, taken by new objects and copies.
    int m_nNextGtId = 1;
    int m_nNextClbId = 1;
    int m_nNextTsfbId = 1;
    int m_nNextZlyslbId = 1;
    int m_nNextZxmId = 0;
    int m_nNextXmId = 0;
    int m_nNextDeId = 0;
    int m_nNextQfbId = 1;
    // The continuous-print settings. The names are the stored fields' historical ones.
    int m_nReserved2 = 1; // start page number
    int m_nReserved3 = 1; // total pages
    int m_nReserved4 = 0; // total-pages mode: 0 count the pages, 1 take the given number
    docinfo m_docinfo;
    // The total cost of the last calculation in whole units; a loaded document starts from the
    // header's copy (a float, which cannot hold every unit above 16,777,216).
    double m_dTotalCost = 0;
    CTypedPtrArray<CObArray, PrintList*> m_arrPrintList; // the report list
    CTypedPtrArray<CObArray, PrintList*> m_arrPrintTask; // the continuous-print tasks
    dxxsb m_dxxsb;
    CTypedPtrArray<CObArray, zxm*> m_arrZxm;
    CTypedPtrArray<CObArray, qfb*> m_arrQfb;
    CTypedPtrArray<CObArray, clb*> m_arrClb;
    CTypedPtrArray<CObArray, tsfb*> m_arrTsfb;
    CTypedPtrArray<CObArray, zlyslb*> m_arrZlyslb;
    CTypedPtrArray<CObArray, gt*> m_arrGt;

    // Not stored.
    CString m_strAutoSavePath;
    CString m_strRecoveredFrom; // the file a recovered copy came from, where known
    // Earlier copies of this document that their folder kept when the copy moved on.
    std::vector<CString> m_arrStrandedCopies;
    // Empty: the cost calculation keeps its variables as one record of 34 values per object in
    // its own state, which lives only while it runs.
    CTypedPtrArray<CObArray, CNamedValue*> m_arrCalcVar;
    // The current selection: pointers into the arrays above, set by the navigation tree.
    int m_bItemSelected = 0;
    gt* m_pCurGt = nullptr;
    clb* m_pCurClb = nullptr;
    tsfb* m_pCurTsfb = nullptr;
    qfb* m_pCurQfb = nullptr;
    zxm* m_pCurZxm = nullptr;
    xm* m_pCurXm = nullptr;
    de* m_pCurDe = nullptr;
    zlyslb* m_pCurZlyslb = nullptr;
    // The record the library pickers insert into: published by the data view's page that shows
    // it while that page is the active one (the quota-rows page its project item, the parts page
    // its focused component) or by the material table view on either tab; null when none is.
    CObject* m_pInsertTarget = nullptr;
    ReportSetupInfo m_reportSetup;
    // Margins in millimetres for printing the three rich texts.
    int m_nMarginLeft = 15;
    int m_nMarginTop = 15;
    int m_nMarginRight = 15;
    int m_nMarginBottom = 15;
    int m_nAutoSaveTicks = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct CostRun; // the variables and look-ahead memory of one running calculation

    void DeleteContents() override;
    void SerializeImage(CArchive& ar);
    // Writes the automatic copy, noting in it the typed texts left out of it; the folders that
    // failed are added to `faults`.
    bool WriteAutoSaveCopy(std::vector<CopyFault>& faults, const std::vector<CString>& leftOut);
    // Whether the path names the file of another open estimate: an automatic copy opened as an
    // estimate is that estimate's to write and keep.
    bool IsFileOfAnotherEstimate(const CString& path) const;
};
