// The budget document's life cycle: new, open with the password, save with the proposed name,
// the automatic copy and the two document commands.
#include "app/model/AutoSaveCopies.h"
#include "app/model/DocTimerList.h"
#include "app/model/LombDoc.h"
#include "app/model/LombDocPrompts.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommonDialogs.h"

namespace {

CLombDocPrompts* g_prompts = nullptr;

// Clock ticks between two automatic copies of a modified document.
constexpr int kTicksPerAutoSave = 60;
constexpr int kPasswordAttempts = 3;

struct DefaultTerrainRow {
    const char* no;
    const char* name;
    std::array<int, 5> increases; // 地形增加系数 of each terrain, whole per cent
};

constexpr DefaultTerrainRow kDefaultTerrainRows[] = {
    {"一", "人力运输:线材及混凝土预制品（不含机械费）", {40, 150, 300, 70, 0}},
    {"", "人力运输:其它(不含机械费)", {20, 100, 150, 40, 0}},
    {"", "汽车、拖拉机运输：不含装卸", {20, 80, 0, 0, 0}},
    {"二", "土石方工程(不含机械费)", {5, 10, 20, 10, 5}},
    {"三", "基础工程", {10, 20, 40, 40, 10}},
    {"四", "杆塔工程", {20, 70, 110, 70, 20}},
    {"五", "架线工程(一般放紧线)", {15, 100, 150, 40, 10}},
    {"", "架线工程(张力机械放紧线)", {5, 40, 80, 20, 5}},
    {"六", "附件工程", {5, 20, 50, 10, 5}},
    {"七", "电缆工程（直埋敷设）", {10, 20, 40, 10, 5}},
    {"八", "光纤复合架空地线(OPGW)安装", {5, 40, 80, 20, 5}},
};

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
    for (const DefaultTerrainRow& row : kDefaultTerrainRows)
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
            message.Format("你第%d次密码输入错误!文件打印失败!", attempt);
        AfxMessageBox(message);
    }
    return FALSE;
}

BOOL CLombDoc::OnSaveDocument(LPCSTR path) {
    if (g_prompts)
        g_prompts->CommitEdits(*this);
    if (!CDocument::OnSaveDocument(path))
        return FALSE;
    if (!m_strAutoSavePath.IsEmpty()) {
        DeleteFile(m_strAutoSavePath);
        m_strAutoSavePath.Empty();
    }
    return TRUE;
}

CString CLombDoc::GetProposedFileName() const {
    const CString& name = m_docinfo.m_strProjectName;
    if (name.IsEmpty())
        return GetTitle();
    if (m_docinfo.m_strCostType.IsEmpty())
        return name;
    return name + "-" + m_docinfo.m_strCostType + "算";
}

BOOL CLombDoc::DoSave(LPCSTR path, BOOL replace) {
    if (path && *path)
        return CDocument::DoSave(path, replace);
    CString name = GetProposedFileName();
    if (name.IsEmpty())
        return CDocument::DoSave(nullptr, replace); // the framework's proposal
    if (!AfxGetApp() ||
        !AfxGetApp()->DoPromptFileName(name, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                       GetDocTemplate()))
        return FALSE;
    return CDocument::DoSave(name, replace);
}

BOOL CLombDoc::OpenRecoveredCopy(LPCSTR copyPath) {
    if (!OnOpenDocument(copyPath))
        return FALSE;
    m_strAutoSavePath = copyPath;
    CString title = m_docinfo.m_strProjectName.IsEmpty() ? CString("未命名") :
                                                          m_docinfo.m_strProjectName;
    SetTitle(title + "(恢复)");
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CLombDoc::OnAutoSaveTick() {
    if (++m_nAutoSaveTicks < kTicksPerAutoSave)
        return;
    if (IsModified())
        AutoSave();
    m_nAutoSaveTicks = 0;
}

CString CLombDoc::GetAutoSavePath() {
    if (m_strAutoSavePath.IsEmpty())
        m_strAutoSavePath = CreateAutoSaveCopy(GetAutoSaveFolder());
    return m_strAutoSavePath;
}

BOOL CLombDoc::AutoSave(bool quiet) {
    if (g_prompts)
        g_prompts->CommitEdits(*this);
    const CString path = GetAutoSavePath();
    try {
        if (path.IsEmpty())
            CFileException::ThrowOsError(ENOENT, path);
        // Written beside the copy and renamed over it: a failed write keeps the previous copy.
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException&) {
        if (!quiet)
            AfxMessageBox("预算文档自动存盘时发生异常!");
        return FALSE;
    }
    return TRUE;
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
    if (!g_prompts || !g_prompts->AskDefaultLibraries(quota, material, equipment))
        return;
    // The libraries are stored with the document: another choice is an edit.
    if (quota == m_strQuotaLib && material == m_strMaterialLib && equipment == m_strEquipmentLib)
        return;
    m_strQuotaLib = quota;
    m_strMaterialLib = material;
    m_strEquipmentLib = equipment;
    SetModifiedFlag(TRUE);
}
