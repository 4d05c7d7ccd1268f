/*
 * Shows a tower's fields in edit boxes and drop-down lists and stores what the user types or
 * chooses at each change. OnEditChange reads the control, Store writes the field, and then the
 * document is marked and the views are told. A text the tower does not take stays in its box, and
 * the refusal is told when the box loses the focus or an edit has to end. m_bShowing marks the
 * page's own filling of boxes, m_changed holds the fields the user has touched, and m_following
 * keeps the foundation rows while a count is retyped.
 */
#include "app/editors/GtInfoPage.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/StaleBanner.h"
#include "app/editors/TowerRules.h"
#include "app/grid/EditEnding.h"
#include "app/model/GeneratedTables.h"
#include "app/model/GeneratedTowerFigures.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/views/CellText.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"

#include <string>
#include <vector>

namespace {

// The boxes Refresh fills with plain text; the lists have a table of their own, as their entries
// must be rebuilt too.
constexpr unsigned kTowerEdits[] = {IDC_GT_NAME,   IDC_GT_NUMBER, IDC_GT_FOUNDATIONS,
                                    IDC_GT_HEIGHT, IDC_GT_SPAN,   IDC_GT_BASE_WEIGHT,
                                    IDC_GT_REMARK};

// The drop-down lists and the "lombdata.dat" sections of their keys.
const struct TowerList {
    unsigned id;
    const char* section;
} kTowerLists[] = {{IDC_GT_TYPE, "杆塔类型"},
                   {IDC_GT_NATURE, "杆塔性质"},
                   {IDC_GT_TERRAIN, "地形"},
                   {IDC_GT_GEOLOGY, "土质"}};

// Null for an id that is no list, which OnListChange takes as a reason to do nothing. The pointer
// leads into the constant table and stays valid.
const TowerList* TowerListOf(unsigned id) {
    for (const TowerList& list : kTowerLists)
        if (list.id == id)
            return &list;
    return nullptr;
}

bool IsListedTowerValue(const TowerList& list, const CString& value) {
    return StringArrayFind(GetSysSection(SysFile::lombdata, list.section).keys, value.c_str()) >= 0;
}

// The list offers its keys, in the file's order, and before them the tower's value when it is
// none of them, so that the box shows what the tower holds; that value is chosen.
void ShowTowerListValue(HWND box, const TowerList& list, const CString& value) {
    if (!box)
        return;
    // With keys A, B and C, a tower holding X gets the list X, A, B, C with entry 0 chosen; one
    // holding B gets A, B, C with entry 1. An empty value adds no entry of its own.
    const CStringArray& keys = GetSysSection(SysFile::lombdata, list.section).keys;
    ::SendMessage(box, CB_RESETCONTENT, 0, 0);
    const bool unlisted = !value.IsEmpty() && !IsListedTowerValue(list, value);
    if (unlisted)
        ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.c_str()));
    for (int i = 0; i < keys.GetSize(); ++i)
        ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(keys[i].c_str()));
    // The added value sits at 0 and moves the keys down by one, but in that case no key is chosen,
    // so the index needs no correction.
    const int index = unlisted ? 0 : StringArrayFind(keys, value.c_str());
    ::SendMessage(box, CB_SETCURSEL, WPARAM(index), 0);
}

} // namespace

// The range entries cover the ids from first to last, so renumbering the controls can take a box
// away from its handler or bring in a strange one. Boxes outside the run are given as ranges of
// one, because the handlers need the id.
BEGIN_MESSAGE_MAP(CGtInfoPage, CPropertyViewPage)
ON_CONTROL_RANGE(EN_CHANGE, IDC_GT_NAME, IDC_GT_SPAN, &CGtInfoPage::OnEditChange)
ON_CONTROL_RANGE(EN_CHANGE, IDC_GT_REMARK, IDC_GT_REMARK, &CGtInfoPage::OnEditChange)
ON_CONTROL_RANGE(EN_CHANGE, IDC_GT_HEIGHT, IDC_GT_HEIGHT, &CGtInfoPage::OnEditChange)
ON_CONTROL_RANGE(EN_CHANGE, IDC_GT_BASE_WEIGHT, IDC_GT_BASE_WEIGHT, &CGtInfoPage::OnEditChange)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_GT_FOUNDATIONS, IDC_GT_SPAN, &CGtInfoPage::OnNumberKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_GT_HEIGHT, IDC_GT_HEIGHT, &CGtInfoPage::OnNumberKillFocus)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_GT_BASE_WEIGHT, IDC_GT_BASE_WEIGHT,
                 &CGtInfoPage::OnNumberKillFocus)
ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_GT_TYPE, IDC_GT_GEOLOGY, &CGtInfoPage::OnListChange)
ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_GT_NATURE, IDC_GT_NATURE, &CGtInfoPage::OnListChange)
ON_MESSAGE(CDeferredMessage::kShow, &CGtInfoPage::OnShowNumberMessage)
ON_MESSAGE(WM_ENDEDITUNDERWAY, &CGtInfoPage::OnEndEditUnderWay)
ON_BN_CLICKED(IDC_GT_STALE_UPDATE, &CGtInfoPage::OnSplitByTerrain)
ON_BN_CLICKED(IDC_GT_WEIGHT_STALE_UPDATE, &CGtInfoPage::OnTakeComponentsWeight)
END_MESSAGE_MAP()

CGtInfoPage::CGtInfoPage() : CPropertyViewPage(IDD_GT_INFO_PAGE) {}

CLombDoc* CGtInfoPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

BOOL CGtInfoPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    // Offers the keys with nothing taken from a tower; Refresh rebuilds the lists once there is
    // one.
    for (const TowerList& list : kTowerLists)
        ShowTowerListValue(::GetDlgItem(m_hWnd, int(list.id)), list, CString());
    if (CWnd* remark = GetDlgItem(int(IDC_GT_REMARK)))
        AddSzControl(remark->GetSafeHwnd(), mdResize, mdResize);
    for (unsigned text : {IDC_GT_STALE_TEXT, IDC_GT_WEIGHT_STALE_TEXT})
        AddSzControl(text, mdResize, mdRepos);
    for (unsigned button : {IDC_GT_STALE_UPDATE, IDC_GT_WEIGHT_STALE_UPDATE})
        AddSzControl(button, mdRepos, mdRepos);
    return TRUE;
}

void CGtInfoPage::OnInitialUpdate() {
    CPropertyViewPage::OnInitialUpdate();
    Refresh();
}

BOOL CGtInfoPage::OnSetActive() {
    // Worked out again at each visit, since the tower's figures may have been changed elsewhere in
    // the meantime.
    ShowStaleness();
    return CPropertyViewPage::OnSetActive();
}

void CGtInfoPage::Refresh() {
    CLombDoc* doc = Document();
    if (!doc || !m_hWnd)
        return;
    m_pTower = doc->m_pCurGt;
    // Both belong to the tower shown before. Touched fields left here would make SaveToTower store
    // boxes that nobody has changed for this tower, and kept rows would belong to another tower's
    // count.
    m_changed.clear();
    m_following.reset();
    ShowStaleness();
    if (!m_pTower)
        return;
    // Setting a box's text raises EN_CHANGE just as typing does; without this mark, filling the
    // page would store every field and mark the document modified.
    m_bShowing = true;
    for (unsigned id : kTowerEdits)
        SetDlgItemText(int(id), TowerFieldText(*m_pTower, id));
    for (const TowerList& list : kTowerLists)
        ShowTowerListValue(::GetDlgItem(m_hWnd, int(list.id)), list, TowerFieldText(*m_pTower, list.id));
    m_bShowing = false;
}

void CGtInfoPage::ShowStaleness() {
    if (!m_hWnd)
        return;
    // The two banners are independent: one is about the base weight, the other about the
    // foundations by terrain, and each has its own button.
    ShowStaleBanner(*this, IDC_GT_WEIGHT_STALE_TEXT, IDC_GT_WEIGHT_STALE_UPDATE,
                    m_pTower ? BaseWeightStaleText(*m_pTower, SystemTransportLookups())
                             : CString());
    ShowStaleBanner(*this, IDC_GT_STALE_TEXT, IDC_GT_STALE_UPDATE,
                    m_pTower ? TerrainBasesStaleText(*m_pTower) : CString());
}

void CGtInfoPage::OnTakeComponentsWeight() {
    CLombDoc* doc = Document();
    if (!doc || !m_pTower)
        return;
    const TransportTableLookups& lookups = SystemTransportLookups();
    // The question is asked only when something would be replaced; cancelling leaves tower, box
    // and document as they were.
    const std::vector<CString> replaced = BaseWeightReplacements(*m_pTower, lookups);
    if (!replaced.empty() && MessageBox(UpdateQuestion(replaced), kUpdateBaseWeightCommand,
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    UpdateBaseWeight(*m_pTower, lookups);
    // The new weight goes into the box under this mark, so OnEditChange does not take it for
    // typing.
    m_bShowing = true;
    SetDlgItemText(int(IDC_GT_BASE_WEIGHT), TowerFieldText(*m_pTower, IDC_GT_BASE_WEIGHT));
    m_bShowing = false;
    // The box now shows the stored weight, so an earlier typed text is no longer there to be
    // refused or saved.
    m_changed.erase(IDC_GT_BASE_WEIGHT);
    ShowStaleness();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, m_pTower);
}

void CGtInfoPage::OnSplitByTerrain() {
    CLombDoc* doc = Document();
    if (!doc || !m_pTower)
        return;
    // Runs like OnTakeComponentsWeight, but works from the document's m_dxxsb and writes to no box
    // on this page.
    const std::vector<CString> replaced = TerrainBasesReplacements(*m_pTower, doc->m_dxxsb);
    if (!replaced.empty() && MessageBox(UpdateQuestion(replaced), kUpdateTerrainBasesCommand,
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    UpdateTerrainBases(*m_pTower, doc->m_dxxsb);
    ShowStaleness();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, m_pTower);
}

CString CGtInfoPage::ControlText(unsigned id) const {
    for (const TowerList& list : kTowerLists) {
        if (list.id != id)
            continue;
        HWND box = ::GetDlgItem(m_hWnd, int(id));
        // A list is read through its chosen entry, because at CBN_SELCHANGE the box's own text may
        // still be the previous one.
        const LRESULT index = ::SendMessage(box, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR)
            return CString();
        // The length leaves out the closing zero: 6 bytes of text need a buffer of 7. An error,
        // being negative, counts as 0 and still leaves room for the zero.
        const auto length = ::SendMessage(box, CB_GETLBTEXTLEN, WPARAM(index), 0);
        std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
        ::SendMessage(box, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
        return CString(text.c_str());
    }
    CString text;
    GetDlgItemText(int(id), text);
    return text;
}

bool CGtInfoPage::Store(unsigned id, const CString& text) {
    // With 4 stored, typing 12 passes through 1. The rows are kept before the first store, so 12
    // is worked out from the rows of 4 and not from those already changed for 1.
    const bool count = id == IDC_GT_FOUNDATIONS;
    // A count typed again (or the box's own undo, Ctrl+Z) goes on from the rows as they were
    // before the first while nothing else has changed them since.
    if (count && (!m_following || !m_following->StandsAsLeft(*m_pTower)))
        m_following.emplace(*m_pTower);
    if (StoreTowerField(*m_pTower, id, text) != TowerEdit::stored)
        return false;
    // Set at this point: for a count, either the kept rows still stood or new ones were made
    // above. Follow has to come after the store, as it works from the new count.
    if (count)
        m_following->Follow(*m_pTower);
    // The tower's node reads "[name] (n基)".
    if (IsTowerCaptionField(id))
        if (CViewHost* host = FindViewHost(this))
            host->RetitleNode(m_pTower);
    return true;
}

void CGtInfoPage::OnEditChange(UINT id) {
    CLombDoc* doc = Document();
    if (m_bShowing || !doc || !m_pTower)
        return;
    // Noted before the store, so that a refused text is known to NumberRefusal when the focus
    // leaves the box.
    m_changed.insert(id);
    // A refused text, such as a number half typed, leaves the tower's value and the document alone
    // and is not complained about yet.
    if (!Store(id, ControlText(id)))
        return;
    ShowStaleness();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, m_pTower);
}

// A key chosen in place of a value the list does not hold (the keyboard's search choosing as a
// letter is typed, say) replaces it only once the user says so; otherwise the list shows the
// tower's value again.
void CGtInfoPage::OnListChange(UINT id) {
    const TowerList* list = TowerListOf(id);
    if (m_bShowing || !m_pTower || !list)
        return;
    // Read before anything is stored: the tower still holds the old value while the list already
    // shows the new choice.
    const CString stored = TowerFieldText(*m_pTower, id);
    const CString chosen = ControlText(id);
    // Asked only when the old value is not empty, differs from the choice and is not among the
    // keys, since such a value could not be chosen again later.
    if (!stored.IsEmpty() && chosen != stored && !IsListedTowerValue(*list, stored) &&
        MessageBox(TowerListReplaceQuestion(*m_pTower, id, chosen), "确认", MB_OKCANCEL | MB_ICONQUESTION) !=
            IDOK) {
        m_bShowing = true;
        // Rebuilds the list from the stored value, which puts the unlisted entry back at the top
        // and chooses it.
        ShowTowerListValue(::GetDlgItem(m_hWnd, int(id)), *list, stored);
        m_bShowing = false;
        return;
    }
    // From here a choice is stored and announced the same way as typed text.
    OnEditChange(id);
}

// Empty means there is nothing to tell. A box the user has not touched is not judged, whatever it
// shows.
CString CGtInfoPage::NumberRefusal(unsigned id) const {
    if (m_bShowing || !m_pTower || !m_changed.count(id))
        return CString();
    // A tower made for the test takes the text, so the shown tower and its document stay untouched
    // by the check.
    gt probe;
    switch (StoreTowerField(probe, id, ControlText(id))) {
    case TowerEdit::beyondRange:
        return FigureBeyondRangeText(TowerFieldLabel(id));
    case TowerEdit::notNumber:
        return TowerNumberRefusal(id);
    default:
        return CString();
    }
}

void CGtInfoPage::OnNumberKillFocus(UINT id) {
    // While OnEndEditUnderWay is telling a refusal the box may lose the focus, and the same text
    // would otherwise be told twice.
    if (m_bTelling)
        return;
    // Posted instead of shown at once, so that no message box opens in the middle of the focus
    // change.
    if (const CString refusal = NumberRefusal(id); !refusal.IsEmpty())
        m_numberMessage.Post(*this, refusal);
}

LRESULT CGtInfoPage::OnEndEditUnderWay(WPARAM, LPARAM) {
    const HWND focus = ::GetFocus();
    // Counts only a control that is a direct child of this page; with the focus elsewhere the id
    // is 0.
    const unsigned id = focus && ::GetParent(focus) == m_hWnd ? unsigned(::GetDlgCtrlID(focus)) : 0;
    const bool numberBox = IsTowerNumberField(id);
    // Other boxes have no number to refuse, so they do not hold up the caller.
    if (!numberBox)
        return kNoEditUnderWay;
    // The refusal may be empty here, when the number is in order or was not touched.
    return RefuseBoxText(*this, focus, NumberRefusal(id), m_bTelling);
}

LRESULT CGtInfoPage::OnShowNumberMessage(WPARAM, LPARAM) {
    m_numberMessage.Show(*this);
    return 0;
}

// Stores the touched fields once more from their controls. A text that is refused again leaves the
// tower's value as it is, and neither the document's mark nor the other views are dealt with here.
void CGtInfoPage::SaveToTower() {
    if (!m_pTower || !m_hWnd)
        return;
    for (unsigned id : m_changed)
        Store(id, ControlText(id));
    // Cleared after the loop, which walks this same set; Store does not alter it.
    m_changed.clear();
}
