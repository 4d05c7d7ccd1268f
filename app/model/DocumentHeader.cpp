// Each record's archive layout is one std::tie of its fields in stored order, used both to read
// and write and to copy a record whole.
#include "app/model/DocumentHeader.h"

#include "app/model/DataClassSupport.h"

// Moves the records of a document header to and from an archive and gives some of them default
// values. Each Serialize names its fields once through Exchange, which writes or reads them
// according to the archive's direction. Nothing in an image marks where a field begins, so the
// order of the calls is the format: moving, adding or retyping a field makes stored data load
// wrongly.
IMPLEMENT_SERIAL(docinfo, CObject, 0)
IMPLEMENT_SERIAL(PrintList, CObject, 0)
IMPLEMENT_SERIAL(PrintOb, CObject, 0)
IMPLEMENT_DYNAMIC(PageBand, CObject)
IMPLEMENT_SERIAL(PageH, PageBand, 0)
IMPLEMENT_SERIAL(PageF, PageBand, 0)
IMPLEMENT_SERIAL(ReportSetupInfo, CObject, 0)
IMPLEMENT_SERIAL(ysinfo, CObject, 0)
IMPLEMENT_SERIAL(dwys, CObject, 0)

using namespace model;

namespace {

// Entry deduces as const for a source and non-const for a target, so one list gives read-only or
// assignable references.
template <class Entry> auto PrintListFields(Entry& e) {
    return std::tie(e.m_nReserved, e.m_nReportKind, e.m_bChecked, e.m_nObjectId, e.m_strName,
                    e.m_strTemplate, e.m_bAppendClb, e.m_bAppendQfb, e.m_bTopLevel,
                    e.m_strObjectCaption);
}

} // namespace

docinfo::docinfo() : m_strProjectName("XXXXXX送电线路工程") {}

void docinfo::Serialize(CArchive& ar) {
    Exchange(ar, m_strIndexNo, m_strProjectName, m_fCapacity, m_fLineLength, m_strVoltage,
             m_strCostType, m_strOwnerOrg, m_strBuilderOrg, m_strDesignOrg, m_strCompilerOrg,
             m_strCompiler, m_strReviewer, m_strManager, m_strRemark, m_strCompileDate,
             m_strReserved, m_nReserved, m_fTotalCost);
}

void PrintList::CopyFrom(const PrintList& source) {
    // Assigning one tuple of references to another copies the fields themselves, so a field left
    // out of PrintListFields is neither copied nor stored.
    PrintListFields(*this) = PrintListFields(source);
}

void PrintList::Serialize(CArchive& ar) {
    Exchange(ar, PrintListFields(*this));
}

void PrintOb::Serialize(CArchive& ar) {
    Exchange(ar, m_strText, m_strFontName, m_nFontSize, m_nValues);
}

// The items are embedded: each writes its own image, with no class tag.
void PageBand::Serialize(CArchive& ar) {
    Exchange(ar, m_wValue, m_nValues);
    // No item count is stored, so loading relies on m_items having the same size as when it was
    // written.
    for (PrintOb& item : m_items)
        item.Serialize(ar);
}

ReportSetupInfo::ReportSetupInfo() {
    const char* const texts[] = {"标题", "表头", "表体", "表眉", "表注脚"};
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].m_strText = texts[i];
    m_block.fill(0);
    for (size_t i = 0; i < m_block.size(); i += 4)
        m_block[i] = 15; // four little-endian 32-bit values of 15
}

void ReportSetupInfo::Serialize(CArchive& ar) {
    // The raw block sits between two Exchange calls, and both branches must keep the same order.
    if (ar.IsStoring()) {
        Exchange(ar, m_nValues2);
        ar.Write(m_block.data(), static_cast<UINT>(m_block.size()));
        Exchange(ar, m_nValues3, m_nValues1);
    } else {
        Exchange(ar, m_nValues2);
        ar.ReadExactly(m_block.data(), m_block.size());
        Exchange(ar, m_nValues3, m_nValues1);
    }
    m_pageHeader.Serialize(ar);
    m_pageFooter.Serialize(ar);
    for (PrintOb& item : m_items)
        item.Serialize(ar);
}

void ysinfo::Serialize(CArchive& ar) {
    Exchange(ar, m_strText1, m_strText2, m_nValue);
}

// Stores no fields, so loading consumes nothing here either.
void dwys::Serialize(CArchive&) {}
