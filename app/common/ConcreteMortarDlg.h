// The concrete and mortar conversion dialog ("混凝土和砂浆换算"): a volume of cast-in-place
// concrete and a volume of mortar turned into cement, medium sand, crushed stone and water by the
// mix proportions of "jcpb.dat" (sections "现浇混凝土配合比": cement, sand, stone, water per m³,
// and "砂浆配合比": cement, sand, water per m³). The caller reads the volumes, the usages and the
// water option after OK. A mix entry with fewer fields than its kind needs is incomplete: its
// missing fields count 0 and the dialog says so.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Dialog.h"

class CStringArray;

class CConcreteMortarDlg : public CDialog {
public:
    enum Kind { kConcrete = 1, kMortar = 2 };

    explicit CConcreteMortarDlg(CWnd* parent = nullptr);

    // Field n (counted from 1) of entry `index` of a mix value list, as a number; 0 past the
    // list. FALSE when the entry has no field n (the result is then 0).
    static bool GetMixField(const CStringArray& values, int index, int n, double& value);
    // The usages of the kind from its volume and proportions, in their formats: cement and water
    // (tonnes) "%.6f", sand and stone (m³) "%.3f".
    void Compute(int kind);

    CString m_strConcreteVolume = "0";
    CString m_strMortarVolume = "0";
    CString m_strConcrete[4]; // proportions: cement, sand, stone, water
    CString m_strConcreteUsage[4];
    CString m_strMortar[3]; // proportions: cement, sand, water
    CString m_strMortarUsage[3];
    int m_bAddWater = 1; // "用水量按超运距考虑,并自动追加换算后的超运距用水量"

    // The mix chosen in a list (the entry's index in its section), as a selection does.
    void ChooseConcreteMix(int index);
    void ChooseMortarMix(int index);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    void OnConcreteMixChange();
    void OnMortarMixChange();
    void OnConcreteChange();
    void OnMortarChange();
    void OnConcreteBox(UINT) { OnConcreteChange(); }
    void OnMortarBox(UINT) { OnMortarChange(); }

private:
    // The proportions of the entry; FALSE (after telling the user) when it is incomplete.
    bool TakeMix(const char* section, int index, CString* proportions, int count);

    bool m_bShowing = false;
};
