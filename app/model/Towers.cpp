// Each record's archive layout is one std::tie of its fields in stored order, used both to read
// and write and to copy a record whole.
#include "app/model/Towers.h"

#include "app/model/DataClassSupport.h"

// Copies, stores and destroys towers with their components, material lines and earthwork items.
// The tie functions list each record's stored fields once, and both assignment and Exchange run
// over them. A tower owns its components and earthwork items, and a component owns its lines, so
// copies are deep and the destructors delete the children. Selection flags stay outside the ties
// and are neither stored nor copied.
IMPLEMENT_SERIAL(tsf, CObject, 0)
IMPLEMENT_SERIAL(gj, CObject, 0)
IMPLEMENT_SERIAL(gt, CObject, 0)

using namespace model;

namespace {

// The stored fields in archive order; copies take the same fields over.

template <class Item> auto EarthworkFields(Item& e) {
    // This order is the archive format and differs from the declaration order in the class;
    // changing it breaks the reading of existing files.
    return std::tie(e.m_strCalcType, e.m_strVolumeType, e.m_nReserved, e.m_strName, e.m_strSoil,
                    e.m_fLength, e.m_fWidth, e.m_fHeight, e.m_fRampVolume, e.m_nPitsPerBase,
                    e.m_fPitVolume, e.m_fBaseVolume, e.m_fPeakVolume, e.m_nBaseCount,
                    e.m_fTotalVolume);
}

template <class Component> auto ComponentFields(Component& c) {
    return std::tie(c.m_strType, c.m_strName, c.m_fQuantity, c.m_strRemark, c.m_strUnit);
}

// In archive order after the id, which copies never take over.
template <class Tower> auto TowerParticulars(Tower& t) {
    return std::tie(t.m_strNo, t.m_strName, t.m_strType, t.m_strNature, t.m_nBaseCount,
                    t.m_strRemark, t.m_fSpan, t.m_strTerrain, t.m_strGeology, t.m_fHeight,
                    t.m_nTerrainBaseCounts, t.m_fBaseWeight);
}

} // namespace

// tsf

tsf::tsf(const tsf& source) : CObject() {
    CopyFrom(source);
}

void tsf::CopyFrom(const tsf& source) {
    EarthworkFields(*this) = EarthworkFields(source);
}

void tsf::Serialize(CArchive& ar) {
    Exchange(ar, EarthworkFields(*this));
}

// gj

gj::~gj() {
    DeleteAll(m_arrZzcl);
    m_arrZzcl.FreeExtra();
}

void gj::AppendMaterials(const CTypedPtrArray<CObArray, zzcl*>& lines) {
    // Taken before the loop, which would otherwise never end when a component appends its own
    // lines: 3 lines become 6.
    const int count = lines.GetSize(); // the lines may be this component's own
    for (int i = 0; i < count; ++i) {
        zzcl* line = new zzcl(*lines[i]);
        m_arrZzcl.Add(line);
        // The copy constructor has run by now, so these resets override what came from the source
        // line.
        line->m_nId = 0;
        line->m_fExtraQuantity = 0;
        line->m_bOwnerSupplied = 0;
        line->m_fCoef = 1.0f;
    }
}

void gj::AppendTableMaterials(const clb& table) {
    AppendMaterials(table.m_arrZzcl);
}

void gj::AppendComponentMaterials(const gj& component) {
    AppendMaterials(component.m_arrZzcl);
}

void gj::Serialize(CArchive& ar) {
    Exchange(ar, ComponentFields(*this));
    SerializeOwned(ar, m_arrZzcl);
}

// gt

gt::gt() : m_strName("新建杆塔") {}

gt::gt(int id, const CString& name) : m_nId(id), m_strName(name) {}

// The lists start out empty, so the appending CopyFrom yields exactly the source's children. The
// name set first is overwritten with the same value.
gt::gt(int id, const gt& source) : gt(id, source.m_strName) {
    CopyFrom(source);
}

gt::~gt() {
    DeleteAll(m_arrGj);
    m_arrGj.FreeExtra();
    DeleteAll(m_arrTsf);
    m_arrTsf.FreeExtra();
}

void gt::CopyFrom(const gt& source) {
    // Copying a tower onto itself goes through a temporary; otherwise the component loop would
    // chase a list that grows with each pass. The result holds its children twice.
    if (&source == this) {
        const gt copy(m_nId, source);
        CopyFrom(copy);
        return;
    }
    TowerParticulars(*this) = TowerParticulars(source);
    // Appends without clearing, so a tower that already has items keeps them ahead of the copies.
    AppendCopies(m_arrTsf, source.m_arrTsf);
    for (int c = 0; c < source.m_arrGj.GetSize(); ++c) {
        const gj* from = source.m_arrGj[c];
        gj* component = new gj;
        m_arrGj.Add(component);
        // The selected flag is not among these fields, so the copied component starts selected.
        ComponentFields(*component) = ComponentFields(*from);
        for (int i = 0; i < from->m_arrZzcl.GetSize(); ++i) {
            zzcl* line = new zzcl(*from->m_arrZzcl[i]);
            component->m_arrZzcl.Add(line);
            // Only these two fields are reset here; AppendMaterials also zeroes the line's id and
            // extra quantity.
            line->m_bOwnerSupplied = 0;
            line->m_fCoef = 1.0f;
        }
    }
}

int gt::GetComponentCheckState(const CString& type) const {
    int matching = 0;
    int selected = 0;
    for (int i = 0; i < m_arrGj.GetSize(); ++i) {
        const gj* component = m_arrGj[i];
        if (!type.IsEmpty() && component->m_strType != type)
            continue;
        ++matching;
        if (component->m_bSelected)
            ++selected;
    }
    // Tested first so that a type without components gives 0 and not 1, as 0 selected would equal
    // 0 matching.
    if (selected == 0)
        return 0;
    // With 3 matching components, 3 selected give 1 and 2 selected give 2.
    return selected == matching ? 1 : 2;
}

// The earthwork items come before the components in the image.
void gt::Serialize(CArchive& ar) {
    // The id is stored first, apart from the particulars, because copies must not take it over.
    Exchange(ar, m_nId);
    Exchange(ar, TowerParticulars(*this));
    SerializeOwned(ar, m_arrTsf);
    SerializeOwned(ar, m_arrGj);
}
