// The forms of the calculation tables: earthwork (kind 8), weights and site transport of a weight
// and transport table (kinds 9 and 10), the terrain coefficients (kind 11) and the towers
// (kind 12). One record per table row, as the table stores it; a group row of the weights prints
// the sums of its lines, and a tower the weight per base its components give.
#include "app/printing/FormFields.h"
#include "app/printing/ReportEventSink.h"

#include "app/model/GeneratedTowerFigures.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/model/TransportTables.h"

#include "platform/base/CrtFormat.h"

#include <vector>

using namespace forms;

namespace {

// The pit-depth class of an earthwork item: within 2 m, 3 m, 4 m, or deeper.
int DepthClass(float depth) {
    // The bounds are inclusive: a depth of exactly 2.0 is class 0, 2.5 is class 1 and 4.5 is class
    // 3. Zero and negative depths also land in class 0. The result indexes arrays of four, so it
    // has to stay within 0 to 3.
    if (depth <= 2.0f)
        return 0;
    if (depth <= 3.0f)
        return 1;
    if (depth <= 4.0f)
        return 2;
    return 3;
}

// Both forms of a weight and transport table take their rows from here, so they print the same
// lines with the same group sums. The result is a new vector; the stored table is not changed.
std::vector<ysl> PrintedLines(const zlyslb& table) {
    return LinesWithGroupSums(table, SystemTransportLookups());
}

} // namespace

// Puts one record per earthwork item, with its base count and volume under the depth class of its
// pit, and adds up the volumes on the way for a closing total row.
void CReportEventSink::FillEarthworkForm() {
    using namespace earthworkForm;
    // An id that matches no table leaves the form without a record, whereas a table without items
    // goes through AppendEmptyIfNone.
    const tsfb* table = FindById(m_document->m_arrTsfb, m_selection.m_nObjectId);
    if (!table)
        return;
    if (AppendEmptyIfNone(table->m_arrTsf.GetSize()))
        return;
    // Row = result of DepthClass, column 0 = count slot, column 1 = volume slot. A pit 2.5 deep is
    // class 1, so its figures go to within3Count and within3Volume. The order of the rows must
    // follow DepthClass.
    const int classSlots[4][2] = {{within2Count, within2Volume},
                                  {within3Count, within3Volume},
                                  {within4Count, within4Volume},
                                  {beyond4Count, beyond4Volume}};
    double classVolumes[4] = {};
    double surface = 0;
    for (int i = 0; i < table->m_arrTsf.GetSize(); ++i) {
        const tsf& item = *table->m_arrTsf[i];
        AppendRecord();
        PutString(soil, item.m_strSoil);
        PutString(foundation, item.m_strName);
        // A tower's caption item has no pit: its size stays empty rather than "0.0×0.0".
        const bool sized = item.m_fLength != 0 || item.m_fWidth != 0;
        PutString(size, sized ? crt::Format("%.1f×%.1f", double{item.m_fLength}, double{item.m_fWidth})
                              : CString());
        PutFloat(depth, item.m_fHeight);
        PutFloat(pitVolume, item.m_fPitVolume);
        PutFloat(rampVolume, item.m_fRampVolume);
        PutInteger(pitsPerBase, item.m_nPitsPerBase);
        PutFloat(baseVolume, item.m_fBaseVolume);
        // Just one of the four count and volume pairs is put per item; the slots of the other
        // three classes are left alone in this record.
        const int depthClass = DepthClass(item.m_fHeight);
        PutInteger(classSlots[depthClass][0], item.m_nBaseCount);
        PutFloat(classSlots[depthClass][1], item.m_fTotalVolume);
        classVolumes[depthClass] += item.m_fTotalVolume;
        PutFloat(surfaceVolume, item.m_fPeakVolume);
        surface += item.m_fPeakVolume;
        PostRecord();
    }
    // The total row carries volumes and no counts. It puts the sums of all four classes, including
    // a class that had no item and so stayed 0.
    AppendRecord();
    PutString(foundation, "  合  计");
    for (int c = 0; c < 4; ++c)
        PutFloat(classSlots[c][1], classVolumes[c]);
    PutFloat(surfaceVolume, surface);
    PostRecord();
}

void CReportEventSink::FillWeightForm() {
    using namespace weightForm;
    const zlyslb* table = FindById(m_document->m_arrZlyslb, m_selection.m_nObjectId);
    if (!table)
        return;
    if (AppendEmptyIfNone(table->m_arrYsl.GetSize()))
        return;
    // Position c here is the field for m_nWeights[c], so the order must match that of the stored
    // weights, and the array must not be shorter than theirs, or the loop below reads past its
    // end.
    const int columns[7] = {earthwork, foundations, towers, stringing, fittings, cables,
                            opticalCables};
    // Group rows arrive with their sums already filled in, so groups and plain lines are put in
    // the same way.
    for (const ysl& line : PrintedLines(*table)) {
        AppendRecord();
        PutString(category, line.m_strCategory);
        PutString(unit, line.m_strUnit);
        for (size_t c = 0; c < line.m_nWeights.size(); ++c)
            PutInteger(columns[c], line.m_nWeights[c]);
        PutInteger(total, line.m_nTotalWeight);
        PutFloat(packing, line.m_fPackingCoef);
        PutFloat(transportWeight, line.m_fTransportWeight);
        PostRecord();
    }
}

void CReportEventSink::FillTransportForm() {
    using namespace transportForm;
    const zlyslb* table = FindById(m_document->m_arrZlyslb, m_selection.m_nObjectId);
    if (!table)
        return;
    if (AppendEmptyIfNone(table->m_arrYsl.GetSize()))
        return;
    for (const ysl& line : PrintedLines(*table)) {
        AppendRecord();
        PutString(station, line.m_strStation);
        PutString(category, line.m_strCategory);
        // Weights and distances are read from the line's fields, while the load of each means of
        // transport comes from a getter of the line.
        PutFloat(transportWeight, line.m_fTransportWeight);
        PutFloat(manpowerDistance, line.m_fManpowerDistance);
        PutFloat(manpowerLoad, line.GetManpowerLoad());
        PutFloat(truckDistance, line.m_fTruckDistance);
        PutFloat(truckLoad, line.GetTruckLoad());
        PutFloat(tractorDistance, line.m_fTractorDistance);
        PutFloat(tractorLoad, line.GetTractorLoad());
        PutFloat(shipDistance, line.m_fShipDistance);
        PutFloat(shipLoad, line.GetShipLoad());
        PostRecord();
    }
}

void CReportEventSink::FillTerrainCoefficientForm() {
    using namespace terrainForm;
    const dxxsb& table = m_document->m_dxxsb;
    if (AppendEmptyIfNone(table.m_arrDxxs.GetSize()))
        return;
    for (int i = 0; i < table.m_arrDxxs.GetSize(); ++i) {
        const dxxs& row = *table.m_arrDxxs[i];
        AppendRecord();
        PutString(seq, row.m_strNo);
        PutString(name, row.m_strName);
        // The five values go to consecutive slots counted from the first one, here and in the two
        // loops below, so the slot numbers of each block must stay adjacent and in the order of
        // the stored arrays.
        for (int c = 0; c < 5; ++c)
            PutInteger(increase + c, row.m_nIncreases[size_t(c)]);
        for (int c = 0; c < 5; ++c)
            PutFloat(proportion + c, row.m_fProportions[size_t(c)]);
        // The combined coefficient is a float product with the float 0.01, so a tie such as
        // 45 × 2.9 × 0.01 stays below 1.305 as the form's rule has it.
        for (int c = 0; c < 5; ++c) {
            // An increase of 20 with a proportion of 50 gives 20 × 50 × 0.01 = 10. The factors are
            // multiplied from left to right in float; regrouping them or using double can shift a
            // tie to the other side.
            const float product =
                float(row.m_nIncreases[size_t(c)]) * row.m_fProportions[size_t(c)] * 0.01f;
            PutFloat(combined + c, product);
        }
        // This is the coefficient stored in the row, not a sum of the five products put above, so
        // the two can differ in the last digit.
        PutFloat(total, row.m_fAdjustCoef);
        PostRecord();
    }
}

void CReportEventSink::FillTowerForm() {
    using namespace towerForm;
    const CLombDoc& doc = *m_document;
    if (AppendEmptyIfNone(doc.m_arrGt.GetSize()))
        return;
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i) {
        const gt& tower = *doc.m_arrGt[i];
        AppendRecord();
        // The sequence number is the tower's position in the document counted from 1, not a stored
        // value, so it follows any reordering of the list.
        PutString(seq, crt::Format("%d", i + 1));
        PutString(type, tower.m_strName);
        PutFloat(height, tower.m_fHeight);
        PutFloat(baseWeight, PrintedBaseWeight(tower, SystemTransportLookups()));
        PutInteger(baseCount, tower.m_nBaseCount);
        // Base counts by terrain fill consecutive slots starting at flat; as many are put as the
        // array holds, so the form needs that many adjacent fields.
        for (size_t c = 0; c < tower.m_nTerrainBaseCounts.size(); ++c)
            PutInteger(flat + int(c), tower.m_nTerrainBaseCounts[c]);
        PutString(remark, tower.m_strRemark);
        PostRecord();
    }
}
