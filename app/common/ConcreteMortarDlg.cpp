/*
 * Turns a volume and a set of mix proportions into material usages, separately for concrete and
 * for mortar. The lists are filled from the mix sections of the system data; choosing a mix copies
 * its fields into the proportion strings, and typing in a volume or proportion box brings the
 * boxes into the members. Both paths end in Compute and then write the members back to the boxes.
 * That write raises the same change notifications as typing, so m_bShowing is held true around it
 * to keep the handlers from running again.
 */
#include "app/common/ConcreteMortarDlg.h"

#include "app/common/CommonIds.h"
#include "app/model/SystemData.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/StringArray.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/ComboBox.h"

#include <cstdlib>
#include <string>

namespace {

// Both names are lookup keys into the system data, so they must match its section names exactly.
constexpr const char* kConcreteMixes = "现浇混凝土配合比";
constexpr const char* kMortarMixes = "砂浆配合比";

const SysSection& MixSection(const char* name) {
    return GetSysSection(SysFile::jcpb, name);
}

// Empty or non-numeric text counts as 0, because atof returns 0 when it finds no number.
double MixNumber(const CString& text) {
    return std::atof(text.c_str());
}

CString MixText(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

// The proportion boxes are caught by id range, so their ids must stay consecutive: four for
// concrete, three for mortar.
BEGIN_MESSAGE_MAP(CConcreteMortarDlg, CDialog)
ON_CBN_SELCHANGE(IDC_CM_CONCRETE_MIX, &CConcreteMortarDlg::OnConcreteMixChange)
ON_CBN_SELCHANGE(IDC_CM_MORTAR_MIX, &CConcreteMortarDlg::OnMortarMixChange)
ON_EN_CHANGE(IDC_CM_CONCRETE_VOLUME, &CConcreteMortarDlg::OnConcreteChange)
ON_CONTROL_RANGE(0x0300, IDC_CM_CONCRETE_PROPORTION, IDC_CM_CONCRETE_PROPORTION + 3,
                 &CConcreteMortarDlg::OnConcreteBox)
ON_EN_CHANGE(IDC_CM_MORTAR_VOLUME, &CConcreteMortarDlg::OnMortarChange)
ON_CONTROL_RANGE(0x0300, IDC_CM_MORTAR_PROPORTION, IDC_CM_MORTAR_PROPORTION + 2,
                 &CConcreteMortarDlg::OnMortarBox)
END_MESSAGE_MAP()

CConcreteMortarDlg::CConcreteMortarDlg(CWnd* parent) : CDialog(IDD_CONCRETE_MORTAR, parent) {}

// Walks the commas to field n. In "0.3,0.5,0.9" with n = 2 the first comma is at 3, so start is 4,
// the next comma is at 7 and the three characters between give 0.5. With n = 4 the third search
// finds no comma and the result is false. An empty field that is present reads as 0 and still
// returns true.
bool CConcreteMortarDlg::GetMixField(const CStringArray& values, int index, int n, double& value) {
    value = 0;
    // An index outside the list is not an incomplete entry, so TakeMix gives no warning for it.
    if (index < 0 || index >= values.GetSize())
        return true;
    const std::string entry = values[index].c_str();
    size_t start = 0;
    for (int field = 1; field < n; ++field) {
        const size_t comma = entry.find(',', start);
        if (comma == std::string::npos)
            return false; // the entry has no field n
        start = comma + 1;
    }
    const size_t end = entry.find(',', start);
    value = std::atof(entry.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
    return true;
}

// The loops add i to a base id, so the ids of each group must follow the order of the arrays.
void CConcreteMortarDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, int(IDC_CM_CONCRETE_VOLUME), m_strConcreteVolume);
    DDX_Text(dx, int(IDC_CM_MORTAR_VOLUME), m_strMortarVolume);
    for (int i = 0; i < 4; ++i) {
        DDX_Text(dx, int(IDC_CM_CONCRETE_PROPORTION) + i, m_strConcrete[i]);
        DDX_Text(dx, int(IDC_CM_CONCRETE_USAGE) + i, m_strConcreteUsage[i]);
    }
    for (int i = 0; i < 3; ++i) {
        DDX_Text(dx, int(IDC_CM_MORTAR_PROPORTION) + i, m_strMortar[i]);
        DDX_Text(dx, int(IDC_CM_MORTAR_USAGE) + i, m_strMortarUsage[i]);
    }
    DDX_Check(dx, int(IDC_CM_ADD_WATER), m_bAddWater);
}

BOOL CConcreteMortarDlg::OnInitDialog() {
    // Set before the base call, whose initial data exchange fills the edit boxes and would
    // otherwise trigger the change handlers.
    m_bShowing = true;
    CDialog::OnInitDialog();
    const struct {
        unsigned id;
        const char* section;
    } lists[] = {{IDC_CM_CONCRETE_MIX, kConcreteMixes}, {IDC_CM_MORTAR_MIX, kMortarMixes}};
    for (const auto& list : lists) {
        HWND combo = ::GetDlgItem(m_hWnd, int(list.id));
        const CStringArray& keys = MixSection(list.section).keys;
        for (int i = 0; i < keys.GetSize(); ++i) {
            // The section index travels with the entry as item data, so a selection still finds
            // its mix if the list orders its entries differently from the section.
            const LRESULT entry = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(keys[i].c_str()));
            ::SendMessage(combo, CB_SETITEMDATA, WPARAM(entry), LPARAM(i));
        }
    }
    m_bShowing = false;
    return TRUE;
}

bool CConcreteMortarDlg::TakeMix(const char* section, int index, CString* proportions, int count) {
    const CStringArray& values = MixSection(section).values;
    bool complete = true;
    for (int n = 1; n <= count; ++n) {
        double value = 0;
        // GetMixField stands left of && so that it still runs after an earlier field was missing;
        // later fields need their values too.
        complete = GetMixField(values, index, n, value) && complete;
        proportions[n - 1] = MixText("%.3f", value);
    }
    // Without a window the proportions are still taken, but no message box appears.
    if (!complete && m_hWnd) {
        CString message;
        message.Format("配比号[%s]的配比数据不完整，缺少的用量按0计算。",
                       index < MixSection(section).keys.GetSize() ? MixSection(section).keys[index].c_str() : "");
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    return complete;
}

// Changes only the members; the selection handler shows them afterwards. An incomplete mix is
// computed all the same, with 0 for its missing fields.
void CConcreteMortarDlg::ChooseConcreteMix(int index) {
    TakeMix(kConcreteMixes, index, m_strConcrete, 4);
    Compute(kConcrete);
}

void CConcreteMortarDlg::ChooseMortarMix(int index) {
    TakeMix(kMortarMixes, index, m_strMortar, 3);
    Compute(kMortar);
}

void CConcreteMortarDlg::Compute(int kind) {
    if (kind == kConcrete) {
        const double volume = MixNumber(m_strConcreteVolume);
        const char* formats[] = {"%.6f", "%.3f", "%.3f", "%.6f"};
        for (int i = 0; i < 4; ++i)
            m_strConcreteUsage[i] = MixText(formats[i], volume * MixNumber(m_strConcrete[i]));
        return;
    }
    const double volume = MixNumber(m_strMortarVolume);
    // Mortar has no stone, so water is the third entry here and takes the six-decimal format.
    const char* formats[] = {"%.6f", "%.3f", "%.6f"};
    for (int i = 0; i < 3; ++i)
        m_strMortarUsage[i] = MixText(formats[i], volume * MixNumber(m_strMortar[i]));
}

void CConcreteMortarDlg::OnConcreteMixChange() {
    const LRESULT chosen = ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_CM_CONCRETE_MIX)), CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return;
    // Takes in the typed volume first; otherwise the later UpdateData(FALSE) would overwrite it
    // with the old member value.
    UpdateData(TRUE);
    ChooseConcreteMix(int(::SendMessage(::GetDlgItem(m_hWnd, int(IDC_CM_CONCRETE_MIX)), CB_GETITEMDATA, WPARAM(chosen), 0)));
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
}

void CConcreteMortarDlg::OnMortarMixChange() {
    const LRESULT chosen = ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_CM_MORTAR_MIX)), CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return;
    // The exchange covers both kinds, so unsaved typing in the concrete boxes is kept as well.
    UpdateData(TRUE);
    ChooseMortarMix(int(::SendMessage(::GetDlgItem(m_hWnd, int(IDC_CM_MORTAR_MIX)), CB_GETITEMDATA, WPARAM(chosen), 0)));
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
}

// Typing recomputes its own kind; showing the values types nothing.
void CConcreteMortarDlg::OnConcreteChange() {
    // Skips notifications caused by the dialog's own writing, and calls made while there is no
    // window to exchange data with.
    if (m_bShowing || !m_hWnd)
        return;
    UpdateData(TRUE);
    Compute(kConcrete);
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
}

void CConcreteMortarDlg::OnMortarChange() {
    if (m_bShowing || !m_hWnd)
        return;
    UpdateData(TRUE);
    // Only the mortar usages are recomputed; the concrete ones are shown again unchanged.
    Compute(kMortar);
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
}
