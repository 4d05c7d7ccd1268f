// The budget document's life cycle: new, open with the password, save with the proposed name,
// the automatic copy and the two document commands.
#include "app/model/AutoSaveCopies.h"
#include "app/model/DocTimerList.h"
#include "app/model/LombDoc.h"
#include "app/model/LombDocPrompts.h"
#include "app/model/TerrainTable.h"

#include "platform/base/File.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

CLombDocPrompts* g_prompts = nullptr;

// Clock ticks between two automatic copies of a modified document.
constexpr int kTicksPerAutoSave = 60;
constexpr const char* kAutoSaveFailed = "预算文档自动存盘时发生异常!";
constexpr int kPasswordAttempts = 3;

// Writes the document and its note into its copy file without following links; the cause when
// it fails.
CString WriteCopyOf(CLombDoc& document, const CString& copy, const AutoSaveCopyNote& note) {
    try {
        // Written beside the copy and renamed over it: a failed or killed write keeps the previous
        // copy, and a new copy appears only whole, with its note.
        CFile file(copy, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary |
                             CFile::modeNoFollow | CFile::modePrivate);
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = &document;
        document.Serialize(ar);
        const std::vector<BYTE> noted = AutoSaveCopyNoteBytes(note);
        ar.Write(noted.data(), static_cast<UINT>(noted.size()));
        ar.Close();
        file.Close();
    } catch (const CFileException& e) {
        // The message names the copy's folder already.
        CFileException fault = e;
        fault.m_strRefusingFolder.Empty();
        return fault.GetWriteCause();
    } catch (const CException&) {
        return "写入时出错";
    }
    return CString();
}

// A new copy of the document in the folder, taking over from the previous one: its path, or
// empty with the cause.
CString WriteNewCopyOf(CLombDoc& document, const CString& folder, const CString& previous,
                       const AutoSaveCopyNote& note, CString& cause) {
    const CString copy = NewAutoSaveCopyName(folder, &cause, previous);
    if (copy.IsEmpty())
        return copy;
    cause = WriteCopyOf(document, copy, note);
    return cause.IsEmpty() ? copy : CString();
}

using CopyFolderFault = CLombDoc::CopyFault;

// Tells the faults of copy folders not told before in this run, and where the copy went
// instead (empty: nowhere).
void TellCopyFolderFaults(const std::vector<CopyFolderFault>& faults, const CString& usedFolder) {
    CString message;
    for (const CopyFolderFault& fault : faults) {
        if (!IsNewCopyFolderFault(fault.folder))
            continue;
        CString line;
        line.Format("\n自动存盘副本无法写入文件夹 %s：%s。", fault.folder.c_str(),
                    fault.cause.c_str());
        message += line;
    }
    if (message.IsEmpty())
        return;
    if (usedFolder.IsEmpty())
        message += "\n修改过的文档暂时没有自动存盘副本。";
    else
        message += "\n副本改存到文件夹 " + usedFolder + "。";
    AfxMessageBox(kAutoSaveFailed + message, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void SetLombDocPrompts(CLombDocPrompts* prompts) {
    g_prompts = prompts;
}

CLombDocPrompts* GetLombDocPrompts() {
    return g_prompts;
}

BEGIN_MESSAGE_MAP(CLombDoc, CDocument)
    ON_COMMAND(ID_SET_PASSWORD, &CLombDoc::OnSetPassword)
    ON_COMMAND(ID_DEFAULT_LIBRARY, &CLombDoc::OnDefaultLibrary)
    ON_COMMAND(ID_AUTOSAVE_TICK, &CLombDoc::OnAutoSaveTick)
END_MESSAGE_MAP()

BOOL CLombDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    CNewDocChoice choice;
    if (g_prompts && !g_prompts->AskNewDocument(choice))
        return FALSE;
    if (choice.templatePath.IsEmpty()) {
        AddDefaultTerrainRows();
    } else if (!FileExists(choice.templatePath)) {
        CString message;
        message.Format("指定的模板文件[%s]不存在!\n系统自动建立空文档!",
                       static_cast<const char*>(choice.templateText));
        AfxMessageBox(message);
        AddDefaultTerrainRows();
    } else {
        // A template that cannot be opened gives a document of the dialog's values alone; one
        // that cannot be read fails the new document with the framework's message.
        CFile file;
        if (file.Open(choice.templatePath, CFile::modeRead | CFile::typeBinary)) {
            try {
                CArchive ar(&file, CArchive::load, 4096);
                ar.m_pDocument = this;
                Serialize(ar);
                ar.Close();
            } catch (const CException& e) {
                file.Abort();
                ReportSaveLoadException(choice.templatePath, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
                return FALSE;
            }
        }
    }
    ApplyNewDocChoice(choice);
    return TRUE;
}

void CLombDoc::AddDefaultTerrainRows() {
    for (const BuiltInTerrainRow& row : BuiltInTerrainRows())
        m_dxxsb.AddRow(row.no, row.name, row.increases);
}

void CLombDoc::ApplyNewDocChoice(const CNewDocChoice& choice) {
    m_docinfo.m_strProjectName = choice.projectName;
    m_docinfo.m_strIndexNo = choice.retrievalNumber;
    m_docinfo.m_strVoltage = choice.voltageLevel;
    m_docinfo.m_strCostType = choice.costType;
    m_docinfo.m_fCapacity = choice.transformerCapacity;
    m_docinfo.m_fLineLength = choice.lineLength;
    m_nDocType = choice.docType;
    m_strQuotaLib = choice.quotaLib;
    m_strMaterialLib = choice.materialLib;
    m_strEquipmentLib = choice.equipmentLib;
}

BOOL CLombDoc::OnOpenDocument(LPCSTR path) {
    if (!CDocument::OnOpenDocument(path))
        return FALSE;
    if (m_strPassword.IsEmpty())
        return TRUE;
    if (!g_prompts)
        return FALSE;
    CString entry;
    for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
        if (!g_prompts->AskPassword(entry))
            return FALSE;
        if (entry == m_strPassword)
            return TRUE;
        CString message;
        if (attempt < kPasswordAttempts)
            message.Format("你第%d次密码输入错误!请重新输入!", attempt);
        else
            message.Format("你第%d次密码输入错误!文件打开失败!", attempt);
        AfxMessageBox(message);
    }
    return FALSE;
}

BOOL CLombDoc::OnSaveDocument(LPCSTR path) {
    if (g_prompts)
        g_prompts->CommitEdits(*this);
    if (!CDocument::OnSaveDocument(path))
        return FALSE;
    // The copy is no longer needed, unless another estimate holds it as its file.
    if (!m_strAutoSavePath.IsEmpty() && !IsFileOfAnotherEstimate(m_strAutoSavePath))
        DeleteAutoSaveCopy(m_strAutoSavePath);
    m_strAutoSavePath.Empty();
    RemoveStrandedCopies();
    return TRUE;
}

void CLombDoc::RemoveStrandedCopies() {
    std::erase_if(m_arrStrandedCopies, [](const CString& copy) {
        DeleteAutoSaveCopy(copy);
        return !CFile::Exists(copy);
    });
}

CString CLombDoc::GetProposedFileName() const {
    const CString& project = m_docinfo.m_strProjectName;
    CString title = project;
    // Without a project name, the name of the estimate's file, its bytes as they are.
    if (project.IsEmpty())
        title = GetPathName().IsEmpty() ? GetTitle() : GetFileNamePart(GetPathName());
    else if (!m_docinfo.m_strCostType.IsEmpty())
        title = project + "-" + m_docinfo.m_strCostType + "算";
    CString extension;
    if (GetDocTemplate())
        GetDocTemplate()->GetDocString(extension, CDocTemplate::filterExt);
    const CString name = FileNameFromTitle(title, static_cast<size_t>(extension.GetLength()));
    return name.IsEmpty() ? CString() : name + extension;
}

CString CLombDoc::GetSaveFolder(CString* passedOver) const {
    // The estimate's own folder, else the one a recovered estimate came from.
    CString wanted;
    for (const CString& file : {GetPathName(), m_strRecoveredFrom}) {
        if (!file.IsEmpty() && FolderExists(GetFolderPart(file))) {
            wanted = GetFolderPart(file);
            break;
        }
    }
    return ChooseSaveFolder(wanted, passedOver);
}

BOOL CLombDoc::DoSave(LPCSTR path, BOOL replace) {
    if (path && *path)
        return CDocument::DoSave(path, replace);
    const CString proposal = GetProposedFileName();
    if (proposal.IsEmpty())
        return CDocument::DoSave(nullptr, replace); // the framework's proposal
    CString name;
    if (!PromptSaveName(proposal, name, replace))
        return FALSE;
    return CDocument::DoSave(name, replace);
}

BOOL CLombDoc::OpenRecoveredCopy(LPCSTR copyPath, const CString& origin) {
    if (!OnOpenDocument(copyPath))
        return FALSE;
    m_strAutoSavePath = AdoptAutoSaveCopy(copyPath);
    m_strRecoveredFrom = origin;
    // The copy is no file of the estimate's: a first save asks for one.
    m_fileStamp = FileStamp();
    // The window and its tabs say whose work it is: the file it came from, else (an estimate
    // never saved) its project name.
    CString title = FileNameForDisplay(GetFileNamePart(origin));
    if (title.IsEmpty())
        title = m_docinfo.m_strProjectName.IsEmpty() ? CString("未命名") : m_docinfo.m_strProjectName;
    SetTitle(title + "(恢复)");
    SetModifiedFlag(TRUE);
    return TRUE;
}

bool CLombDoc::IsFileOfAnotherEstimate(const CString& path) const {
    if (path.IsEmpty())
        return false;
    for (POSITION position = g_docTimerList.GetHeadPosition(); position;) {
        const auto* document = static_cast<const CLombDoc*>(g_docTimerList.GetNext(position));
        if (document && document != this && IsSameFile(document->GetPathName(), path))
            return true;
    }
    return false;
}

void CLombDoc::OnAutoSaveTick() {
    if (++m_nAutoSaveTicks < kTicksPerAutoSave)
        return;
    if (IsModified() || (g_prompts && g_prompts->HasTyping(*this)))
        AutoSave();
    m_nAutoSaveTicks = 0;
}

BOOL CLombDoc::AutoSave(bool quiet) {
    // The typing is stored, and what was refused of it known, before the copy is written.
    std::vector<CString> leftOut;
    std::vector<CopyFolderFault> faults;
    auto write = [&] { return WriteAutoSaveCopy(faults, leftOut); };
    const bool written =
        g_prompts ? g_prompts->WriteWithTyping(*this, write, false, leftOut) : write();
    if (!quiet)
        TellCopyFolderFaults(faults, written ? GetFolderPart(m_strAutoSavePath) : CString());
    return written;
}

CLombDoc::FinalCopy CLombDoc::WriteFinalCopy() {
    FinalCopy result;
    std::vector<CopyFolderFault> faults;
    auto write = [&] { return WriteAutoSaveCopy(faults, result.typingLeftOut); };
    const bool written = g_prompts
                             ? g_prompts->WriteWithTyping(*this, write, true, result.typingLeftOut)
                             : write();
    if (!written) {
        for (const CopyFolderFault& fault : faults)
            result.fault += (result.fault.IsEmpty() ? "" : "; ") + fault.folder + ": " + fault.cause;
        // The program ends: the copy of before is the work's last trace, left for the next start.
        if (!m_strAutoSavePath.IsEmpty() && CFile::Exists(m_strAutoSavePath)) {
            result.fault += "; the earlier copy " + m_strAutoSavePath +
                            ", without the latest changes, stays for the next start";
            KeepAutoSaveCopy();
        }
        return result;
    }
    result.path = m_strAutoSavePath;
    KeepAutoSaveCopy();
    return result;
}

// The copy goes on into the document's copy file; when that cannot be written, into a new copy
// in the first copy folder that takes it, and the previous copy goes only then. The folders that
// failed are added to `faults`, for the caller to tell.
bool CLombDoc::WriteAutoSaveCopy(std::vector<CopyFolderFault>& faults,
                                 const std::vector<CString>& leftOut) {
    if (g_prompts)
        g_prompts->CommitEdits(*this);
    RemoveStrandedCopies();
    const AutoSaveCopyNote note{GetPathName().IsEmpty() ? m_strRecoveredFrom : GetPathName(),
                                leftOut};
    // A copy that has become the file of an open estimate (opened from the copy folder) is that
    // estimate's: it is left to it, and the copy goes on in a new file.
    if (IsFileOfAnotherEstimate(m_strAutoSavePath))
        m_strAutoSavePath.Empty();
    const CString previous = m_strAutoSavePath;
    if (!previous.IsEmpty()) {
        const CString cause = WriteCopyOf(*this, previous, note);
        if (cause.IsEmpty()) {
            RemoveNotesBesideCopy(previous);
            return true;
        }
        faults.push_back({GetFolderPart(previous), cause});
    }
    for (const AutoSaveFolder& folder : GetAutoSaveFolders(true)) {
        if (std::any_of(faults.begin(), faults.end(),
                        [&](const CopyFolderFault& fault) { return fault.folder == folder.path; }))
            continue;
        CString cause = folder.fault;
        const CString copy =
            cause.IsEmpty() ? WriteNewCopyOf(*this, folder.path, previous, note, cause) : CString();
        if (copy.IsEmpty()) {
            faults.push_back({folder.path, cause});
            continue;
        }
        if (!previous.IsEmpty()) {
            DeleteAutoSaveCopy(previous);
            // A folder that takes no copy may keep its files too: the copy is tried again.
            if (CFile::Exists(previous))
                m_arrStrandedCopies.push_back(previous);
        }
        m_strAutoSavePath = copy;
        return true;
    }
    return false;
}

void CLombDoc::OnSetPassword() {
    CString password;
    if (!g_prompts || !g_prompts->AskNewPassword(password))
        return;
    m_strPassword = password;
    SetModifiedFlag(TRUE);
}

void CLombDoc::OnDefaultLibrary() {
    CString quota = m_strQuotaLib;
    CString material = m_strMaterialLib;
    CString equipment = m_strEquipmentLib;
    if (!g_prompts || !g_prompts->AskDefaultLibraries(*this, quota, material, equipment))
        return;
    // The libraries are stored with the document: another choice is an edit.
    if (quota == m_strQuotaLib && material == m_strMaterialLib && equipment == m_strEquipmentLib)
        return;
    m_strQuotaLib = quota;
    m_strMaterialLib = material;
    m_strEquipmentLib = equipment;
    SetModifiedFlag(TRUE);
}
