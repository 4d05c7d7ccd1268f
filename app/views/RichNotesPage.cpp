/*
 * Edits the document's RTF notes in a rich edit box with a formatting toolbar.
 * LoadNotesFromDocument fills the box and SaveNotesToDocument writes it back only while the box's
 * modify flag is set, so code that changes the box has to leave that flag right. Button states and
 * toggles read the selection's format through CharFormat and ParaFormat, two caches filled on
 * demand and marked stale by a selection change, a load, an import or an applied format.
 * Formatting commands end in FormatChanged, which marks both box and document as edited.
 */
#include "app/views/RichNotesPage.h"

#include "app/common/CommonIds.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/rich/RichEdit.h"
#include "platform/ui/Controls/Tooltip.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kRtfFilter = "RTF 格式 (*.rtf)|*.rtf||";
// The tooltip buffer's size, its terminator included.
constexpr size_t kToolTipBytes = 80;

} // namespace

// The notify ranges take any control id, so the notification code alone selects the handler. The
// command ranges rely on the numeric order of the ids; an id inside a range that OnCommandRange
// does not list is ignored there.
BEGIN_MESSAGE_MAP(CRichNotesPage, CPropertyViewPage)
ON_EN_CHANGE(IDC_NOTES_BOX, &CRichNotesPage::OnNotesChange)
ON_NOTIFY(EN_SELCHANGE, IDC_NOTES_BOX, &CRichNotesPage::OnNotesSelChange)
ON_NOTIFY_RANGE(TFBN_SETCHARFORMAT, 0, 0xFFFF, &CRichNotesPage::OnFormatBarNotify)
ON_NOTIFY_RANGE(TFBN_GETCHARFORMAT, 0, 0xFFFF, &CRichNotesPage::OnFormatBarNotify)
ON_NOTIFY_RANGE(TTN_GETDISPINFO, 0, 0xFFFF, &CRichNotesPage::OnToolTip)
ON_COMMAND_RANGE(ID_CHAR_BOLD, ID_PARA_BULLET, &CRichNotesPage::OnCommandRange)
ON_COMMAND_RANGE(ID_NOTES_IMPORT_RTF, ID_NOTES_EXPORT_RTF, &CRichNotesPage::OnCommandRange)
ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_PASTE, &CRichNotesPage::OnCommandRange)
END_MESSAGE_MAP()

CRichNotesPage::CRichNotesPage() : CPropertyViewPage(IDD_RICH_NOTES_PAGE) {}

CLombDoc* CRichNotesPage::Document() const {
    // Null without an owner view or when its document is of another type, which is why callers
    // test the result.
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

BOOL CRichNotesPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    // Both boxes are attached and the toolbar created before LayOutBoxes and
    // LoadNotesFromDocument, since those skip controls that have no window yet.
    m_notes.SubclassDlgItem(IDC_NOTES_BOX, this);
    m_transfer.SubclassDlgItem(IDC_NOTES_TRANSFER, this);
    m_toolbar.CreateEx(this, 0x0800 /*TBSTYLE_FLAT*/ | 0x0100 /*TBSTYLE_TOOLTIPS*/,
                       WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY);
    LayOutBoxes();
    LoadNotesFromDocument();
    // New text at the insertion point starts plain Times New Roman, 12 points. Only the typing
    // format takes it: the notes' first word keeps the format the document stores.
    CHARFORMAT word;
    word.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                  CFM_PROTECTED;
    // Heights are in twips, 20 to the point: 240 / 20 = 12 points.
    word.yHeight = 240;
    std::strcpy(word.szFaceName, "Times New Roman");
    m_notes.SetSelectionCharFormat(word);
    // A rich edit control sends EN_CHANGE and EN_SELCHANGE only when its event mask asks for them;
    // OnNotesChange and OnNotesSelChange depend on this.
    m_notes.SetEventMask(ENM_CHANGE | ENM_SCROLL | ENM_SELCHANGE);
    // Setting the typing format must not count as an edit, or the next save would replace the
    // document's stored RTF.
    m_notes.SetModify(FALSE);
    return TRUE;
}

// The toolbar on top, both boxes below it filling the page.
void CRichNotesPage::LayOutBoxes() {
    if (!m_notes.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int top = 0;
    if (m_toolbar.m_hWnd) {
        // The toolbar's own height decides where the boxes start: with a bar of 28 in a client
        // area of 300, the notes box begins at 28 and is 272 high.
        top = m_toolbar.CalcFixedLayout(FALSE, TRUE).cy;
        m_toolbar.MoveWindow(0, 0, client.Width(), top);
    }
    m_notes.MoveWindow(0, top, client.Width(), client.Height() - top);
    // Registers the box to be resized in both directions along with the page.
    AddSzControl(m_notes.m_hWnd, mdResize, mdResize);
    if (m_transfer.m_hWnd) {
        // The transfer box only carries an imported file to the clipboard: never shown.
        m_transfer.MoveWindow(0, top, client.Width(), client.Height() - top);
        m_transfer.ShowWindow(SW_HIDE);
    }
}

void CRichNotesPage::LoadNotesFromDocument() {
    CLombDoc* doc = Document();
    if (!doc || !m_notes.m_hWnd)
        return;
    m_notes.SetRtf(doc->m_strNotesText);
    // Loaded text is no edit: with the flag clear, SaveNotesToDocument leaves the document's text
    // alone until the user changes something.
    m_notes.SetModify(FALSE);
    m_bCharStale = m_bParaStale = true;
}

// Notes that were not edited keep the document's own RTF text byte for byte.
void CRichNotesPage::SaveNotesToDocument() {
    CLombDoc* doc = Document();
    // The flag is tested but not cleared here, so a later save writes the box again.
    if (!doc || !m_notes.m_hWnd || !m_notes.GetModify())
        return;
    doc->m_strNotesText = m_notes.GetRtf();
}

void CRichNotesPage::OnNotesChange() {
    CLombDoc* doc = Document();
    // A change notice that comes while the modify flag is clear is not taken as the user's edit.
    if (doc && m_notes.GetModify())
        doc->SetModifiedFlag(TRUE);
}

void CRichNotesPage::OnNotesSelChange(NMHDR*, LRESULT* result) {
    *result = 0;
    // Only marks the caches; the formats are read when a state or command next needs them, not at
    // each step of a moving selection.
    m_bCharStale = m_bParaStale = true;
}

const CHARFORMAT& CRichNotesPage::CharFormat() {
    // Returns a reference to the cache, so code that wants to alter the format copies it first, as
    // ToggleCharEffect does.
    if (m_bCharStale) {
        m_charFormat = CHARFORMAT();
        m_notes.GetSelectionCharFormat(m_charFormat);
        m_bCharStale = false;
    }
    return m_charFormat;
}

const PARAFORMAT& CRichNotesPage::ParaFormat() {
    if (m_bParaStale) {
        m_paraFormat = PARAFORMAT();
        m_notes.GetParaFormat(m_paraFormat);
        m_bParaStale = false;
    }
    return m_paraFormat;
}

void CRichNotesPage::ApplyCharFormat(CHARFORMAT& format) {
    CWaitCursor wait;
    m_notes.SetSelectionCharFormat(format);
    // The selection stays where it is, so no selection notice can be relied on to refresh the
    // cache.
    m_bCharStale = true;
    FormatChanged();
}

void CRichNotesPage::ApplyParaFormat(PARAFORMAT& format) {
    CWaitCursor wait;
    m_notes.SetParaFormat(format);
    m_bParaStale = true;
    FormatChanged();
}

// A format is part of the stored notes: an edit of the document.
void CRichNotesPage::FormatChanged() {
    m_notes.SetModify(TRUE);
    if (CLombDoc* doc = Document())
        doc->SetModifiedFlag(TRUE);
}

int CRichNotesPage::CharEffectState(DWORD effect) {
    const CHARFORMAT& format = CharFormat();
    // The control reports a mask bit only for an attribute that is the same throughout the
    // selection; a missing bit means mixed. One constant serves for both tests because the CFE_
    // and CFM_ values of these effects are equal.
    if (!(format.dwMask & effect))
        return 2;
    return (format.dwEffects & effect) ? 1 : 0;
}

int CRichNotesPage::AlignmentState(WORD alignment) {
    const PARAFORMAT& format = ParaFormat();
    // As with characters, an alignment missing from the mask differs between the selected
    // paragraphs.
    if (!(format.dwMask & PFM_ALIGNMENT))
        return 2;
    return format.wAlignment == alignment ? 1 : 0;
}

int CRichNotesPage::BulletState() {
    const PARAFORMAT& format = ParaFormat();
    if (!(format.dwMask & PFM_NUMBERING))
        return 2;
    return (format.wNumbering & PFN_BULLET) ? 1 : 0;
}

void CRichNotesPage::ToggleCharEffect(DWORD effect) {
    CHARFORMAT format = CharFormat();
    // Where the whole selection agrees the effect is inverted, otherwise it is set.
    if (format.dwMask & effect)
        format.dwEffects ^= effect;
    else
        format.dwEffects |= effect;
    // The mask is narrowed to the one effect, so the others stay untouched: toggling italic on
    // bold italic text clears italic and leaves bold, and text that mixes fonts keeps them.
    format.dwMask = effect;
    ApplyCharFormat(format);
}

void CRichNotesPage::SetAlignment(WORD alignment) {
    PARAFORMAT format = ParaFormat();
    format.wAlignment = alignment;
    // Alignment alone is applied; indents and bullets that differ between the paragraphs survive.
    format.dwMask = PFM_ALIGNMENT;
    ApplyParaFormat(format);
}

void CRichNotesPage::ToggleBullets() {
    PARAFORMAT format = ParaFormat();
    // Bullets are removed only where all selected paragraphs have them; a mixed selection gets
    // them throughout.
    if ((format.dwMask & PFM_NUMBERING) && format.wNumbering == PFN_BULLET) {
        format.wNumbering = 0;
        format.dxOffset = 0;
        format.dxStartIndent = 0;
        // The indent and offset are cleared with the bullet, so the text returns to the margin.
        format.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
    } else {
        format.wNumbering = PFN_BULLET;
        format.dwMask = PFM_NUMBERING;
        // An existing offset is kept. Without one the text would have no room beside its bullet,
        // so it gets m_nBulletOffset: 360 twips, a quarter of an inch at 1440 twips to the inch.
        if (format.dxOffset == 0) {
            format.dxOffset = m_nBulletOffset;
            format.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
        }
    }
    ApplyParaFormat(format);
}

void CRichNotesPage::ApplyTextColor(COLORREF color) {
    CHARFORMAT format;
    format.dwMask = CFM_COLOR;
    // The automatic-colour effect shares its bit with CFM_COLOR; left set, it would make the
    // control ignore crTextColor.
    format.dwEffects = 0;
    format.crTextColor = color;
    ApplyCharFormat(format);
}

void CRichNotesPage::OnFormatBarNotify(UINT, NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* record = reinterpret_cast<TEXTFORMATNOTIFY*>(header);
    if (header->code == TFBN_GETCHARFORMAT) {
        // The bar gets the cached format with its mask, so it can tell mixed attributes from
        // common ones; the result 1 reports the record as filled.
        record->cf = CharFormat();
        *result = 1;
        return;
    }
    if (header->code != TFBN_SETCHARFORMAT)
        return;
    // A size of 0 or an empty face name is no usable choice, and the whole request is dropped,
    // including its other attributes.
    if ((record->cf.dwMask & CFM_SIZE) && record->cf.yHeight == 0)
        return;
    if ((record->cf.dwMask & CFM_FACE) && record->cf.szFaceName[0] == '\0')
        return;
    ApplyCharFormat(record->cf);
    // Focus goes back to the text, so typing continues there after a choice in the bar.
    m_notes.SetFocus();
}

void CRichNotesPage::OnCommandRange(UINT id) {
    switch (id) {
    case ID_CHAR_BOLD:
        return ToggleCharEffect(CFE_BOLD);
    case ID_CHAR_ITALIC:
        return ToggleCharEffect(CFE_ITALIC);
    case ID_CHAR_UNDERLINE:
        return ToggleCharEffect(CFE_UNDERLINE);
    case ID_CHAR_STRIKEOUT:
        return ToggleCharEffect(CFE_STRIKEOUT);
    case ID_PARA_LEFT:
        return SetAlignment(PFA_LEFT);
    case ID_PARA_CENTER:
        return SetAlignment(PFA_CENTER);
    case ID_PARA_RIGHT:
        return SetAlignment(PFA_RIGHT);
    case ID_PARA_BULLET:
        return ToggleBullets();
    case ID_CHAR_COLOR: {
        CColorDialog dialog(0, 0, this);
        // Cancelling the colour dialog leaves the selection as it is.
        if (dialog.DoModal() == IDOK)
            ApplyTextColor(dialog.GetColor());
        return;
    }
    case ID_NOTES_IMPORT_RTF:
        return ImportRtf();
    case ID_NOTES_EXPORT_RTF:
        return ExportRtf();
    case ID_EDIT_CUT:
        return m_notes.Cut();
    case ID_EDIT_COPY:
        return m_notes.Copy();
    case ID_EDIT_PASTE:
        return m_notes.Paste();
    default:
        return;
    }
}

void CRichNotesPage::ImportRtf() {
    CFileDialog dialog(TRUE, "rtf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kRtfFilter, this);
    dialog.m_ofn.lpstrInitialDir = g_strNotesDir;
    dialog.SetTitle("导入");
    if (dialog.DoModal() != IDOK)
        return;
    ImportRtfFile(dialog.GetPathName());
}

void CRichNotesPage::ImportRtfFile(const CString& path) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary))
        return;
    CFormatRichEdit* target = &m_notes;
    // An empty box skips the question and is the target straight away.
    if (m_notes.GetTextLength() > 0) {
        const int answer = MessageBox(
            "当前编辑器中已有数据!\n是否要用导入的格式文本代替当前编辑器中的文件\n\n"
            "[是]  ：代替当前编辑器中的文本\n[否]  ：将格式文本拷入内存粘贴板中，由用户自行粘贴\n"
            "[取消]：不进行任何操作\n",
            "导入确认", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // On No the file is loaded into the hidden box instead, so the notes are not touched.
        if (answer == IDNO)
            target = &m_transfer;
    }
    target->LoadRtf(file);
    file.Close();
    if (target == &m_transfer) {
        // The range 0 to -1 selects everything. The early return leaves the modify flags alone,
        // since nothing in the notes has changed.
        m_transfer.SetSel(0, -1);
        m_transfer.Copy();
        return;
    }
    // The imported text is the notes now: an edit of the document.
    m_notes.SetModify(TRUE);
    m_bCharStale = m_bParaStale = true;
    if (CLombDoc* doc = Document())
        doc->SetModifiedFlag(TRUE);
}

void CRichNotesPage::ExportRtf() {
    CFileDialog dialog(FALSE, "rtf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kRtfFilter, this);
    dialog.m_ofn.lpstrInitialDir = g_strNotesDir;
    dialog.SetTitle("导出");
    if (dialog.DoModal() != IDOK)
        return;
    // Taken before the file is opened, because modeCreate empties an existing file.
    const CString rtf = m_notes.GetRtf();
    try {
        // This constructor throws when the file cannot be opened, so failures in opening, writing
        // and closing all end in the one message below.
        CFile file(dialog.GetPathName().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write(rtf.c_str(), UINT(rtf.GetLength()));
        file.Close();
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
    }
}

void CRichNotesPage::OnToolTip(UINT, NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
    // The tip is cut to the 79 bytes of its stored form; its UTF-8 form may not fit the request's
    // own 80 bytes, so the request is given the page's copy, which lives until the next tip.
    m_strTip = ToolTipOfCommand(UINT(header->idFrom));
    info->szText[0] = '\0';
    info->lpszText = const_cast<char*>(m_strTip.c_str());
}

CString ToolTipOfCommand(UINT id) {
    const CString text = AfxLoadString(id);
    const int newline = text.Find('\n');
    // For "Make text bold\nBold" the tip is "Bold"; a text without a newline is used whole.
    const CString tip = newline < 0 ? text : text.Mid(newline + 1);
    return CString(std::string(gb::CutToBytes(tip.c_str(), kToolTipBytes - 1)).c_str());
}
