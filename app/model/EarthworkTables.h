// Earthwork tables (土石方计算表): the earthwork items of towers gathered into one table, one
// block per tower or merged over towers, with summary lines. The table holds copies of the
// towers' items and owns them; it never holds a tower's own item.
#pragma once

#include "app/model/Towers.h"

#include "platform/base/CString.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <array>

class CArchive;

// An earthwork summary line. Created only by reading an archive; kept and stored unchanged.
class tsftj : public CObject {
    DECLARE_SERIAL(tsftj)
public:
    tsftj() = default;
    void Serialize(CArchive& ar) override;

    CString m_strText1;
    CString m_strText2;
    std::array<float, 4> m_fValues{};
};

class tsfb : public CObject {
    DECLARE_SERIAL(tsfb)
public:
    tsfb();
    tsfb(int id, const CString& name);
    // A copy under a new id: name, remark and copies of the items; no summary lines.
    tsfb(int id, const tsfb& source);
    ~tsfb() override;

    // Adds the earthwork of a tower. Without merging: a caption item "===name[n基]的土石方量==="
    // that holds the tower's id in its kept int (tsf::m_nReserved), by which the table knows the
    // tower whatever it is called later, and a copy of each of the tower's items, those made for
    // a count the tower no longer has brought to its base count (EarthworkAtTowerBases), so that
    // the rows are of the bases the caption names. With merging, an item equal to one already in
    // the table (names, soil, types, dimensions, ramp volume and pits per base) adds its base
    // count, total and peak volume to that one instead. The tower is not changed.
    void AddTowerEarthwork(const gt& tower, BOOL merge);
    // A table (or its items) come from another estimate: the towers its captions hold by id are
    // that estimate's, so the ids are forgotten and its blocks are known by the towers' names.
    void ForgetTowerIds();
    // Deletes every earthwork item; the summary lines stay.
    void DetachItems();
    // Loading: an item stored as a reference to an item read earlier in the same archive (files
    // whose table shared the items of towers) becomes a copy of that item.
    void Serialize(CArchive& ar) override;

    int m_nId = 0;
    CString m_strName;
    int m_nReserved = 0; // stored, neither copied nor set
    CString m_strRemark;
    CTypedPtrArray<CObArray, tsf*> m_arrTsf;
    CTypedPtrArray<CObArray, tsftj*> m_arrTsftj;
};

// Whether the item is a caption "===name[n基]的土石方量===" (by its name alone).
bool IsEarthworkCaption(const tsf& item);
