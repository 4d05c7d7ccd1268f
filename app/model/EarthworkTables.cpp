// Adding a tower's earthwork copies each of its items; merging adds an item's figures into a
// block's item of the same earthwork (SameEarthwork) instead of a new line.
#include "app/model/EarthworkTables.h"

#include "app/model/DataClassSupport.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/MoneyMath.h"

#include <string>

IMPLEMENT_SERIAL(tsftj, CObject, 0)
IMPLEMENT_SERIAL(tsfb, CObject, 0)

using namespace model;

// tsftj

void tsftj::Serialize(CArchive& ar) {
    Exchange(ar, m_strText1, m_strText2, m_fValues);
}

// tsfb

tsfb::tsfb() : m_strName("new tsfb") {}

tsfb::tsfb(int id, const CString& name) : m_nId(id), m_strName(name) {}

tsfb::tsfb(int id, const tsfb& source) : tsfb(id, source.m_strName) {
    m_strRemark = source.m_strRemark;
    AppendCopies(m_arrTsf, source.m_arrTsf);
}

tsfb::~tsfb() {
    DeleteAll(m_arrTsf);
    DeleteAll(m_arrTsftj);
}

namespace {

bool SameEarthwork(const tsf& a, const tsf& b) {
    return a.m_strName == b.m_strName && a.m_strSoil == b.m_strSoil &&
           a.m_strVolumeType == b.m_strVolumeType && a.m_strCalcType == b.m_strCalcType &&
           a.m_fLength == b.m_fLength && a.m_fWidth == b.m_fWidth && a.m_fHeight == b.m_fHeight &&
           a.m_fRampVolume == b.m_fRampVolume && a.m_nPitsPerBase == b.m_nPitsPerBase;
}

} // namespace

void tsfb::AddTowerEarthwork(const gt& tower, BOOL merge) {
    if (!merge) {
        tsf* caption = new tsf;
        m_arrTsf.Add(caption);
        caption->m_strName.Format("===%s[%d基]的土石方量===", tower.m_strName.c_str(),
                                  tower.m_nBaseCount);
        caption->m_nReserved = tower.m_nId;
    }
    for (const tsf& item : EarthworkAtTowerBases(tower)) {
        tsf* same = nullptr;
        for (int i = 0; merge && !same && i < m_arrTsf.GetSize(); ++i) {
            if (SameEarthwork(*m_arrTsf[i], item))
                same = m_arrTsf[i];
        }
        if (!same) {
            m_arrTsf.Add(new tsf(item));
            continue;
        }
        same->m_nBaseCount = AddClamped(same->m_nBaseCount, item.m_nBaseCount);
        same->m_fTotalVolume += item.m_fTotalVolume;
        same->m_fPeakVolume += item.m_fPeakVolume;
    }
}

void tsfb::ForgetTowerIds() {
    for (int i = 0; i < m_arrTsf.GetSize(); ++i)
        if (IsEarthworkCaption(*m_arrTsf[i]))
            m_arrTsf[i]->m_nReserved = 0;
}

bool IsEarthworkCaption(const tsf& item) {
    const std::string& name = item.m_strName.str();
    return name.starts_with("===") && name.ends_with("基]的土石方量===");
}

void tsfb::DetachItems() {
    DeleteAll(m_arrTsf);
}

// Stored documents may hold an item as a back-reference to an earthwork item of a tower stored
// earlier; the archive reads it as a copy of that item, so that the table owns every item.
void tsfb::Serialize(CArchive& ar) {
    Exchange(ar, m_nId, m_strName, m_nReserved, m_strRemark);
    SerializeOwned(ar, m_arrTsf);
    SerializeOwned(ar, m_arrTsftj);
}
