/*
 * Turns a transport line into the texts of two grids, the weights and the distances, and stores
 * typed texts back into it. A typed number is read, checked against its field's range and rounded
 * to its column's format, so the line holds what the grid shows. A refused text leaves the line's
 * values as they were and gives back the kept text with a message. Pasted lines run through the
 * same single-cell stores on a trial copy. Distances can also be set on a whole table, and the
 * question asked beforehand comes from doing so on a copy.
 */
#include "app/editors/TransportRules.h"

#include "app/model/GeneratedTables.h"
#include "app/model/TransportTables.h"
#include "app/views/CellText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kHaulWaterCategory = 70;

// The captions the weight grid shows over the seven work types' weights (columns 3 to 9).
constexpr const char* kWeightCaptions[7] = {"土石方工程", "基础工程", "杆塔工程", "架线工程",
                                            "附件工程",   "电缆工程", "光缆工程"};

// The field a typed transport cell stores into, by the distance dialog's names.
const char* DistanceCaption(int col) {
    // Any column but 4, 6 and 8 reads as the ship distance, so ask only after DistanceOfColumn()
    // has accepted the column.
    switch (col) {
    case 4:
        return "人力运距";
    case 6:
        return "汽车运距";
    case 8:
        return "拖拉机运距";
    default:
        return "船舶运距";
    }
}

// Points into the line itself, so a write through the result changes the line. Null marks a column
// without a distance, which is how StoreTransportCell() turns away the computed ton-kilometre
// columns.
float* DistanceOfColumn(ysl& line, int col) {
    switch (col) {
    case 4:
        return &line.m_fManpowerDistance;
    case 6:
        return &line.m_fTruckDistance;
    case 8:
        return &line.m_fTractorDistance;
    case 10:
        return &line.m_fShipDistance;
    default:
        return nullptr;
    }
}

// The caller must have narrowed the column to 5, 7, 9 or 11, since any other would be answered
// with the ship load.
double LoadOfColumn(const ysl& line, int col) {
    switch (col) {
    case 5:
        return line.GetManpowerLoad();
    case 7:
        return line.GetTruckLoad();
    case 9:
        return line.GetTractorLoad();
    default:
        return line.GetShipLoad();
    }
}

// A typed number of the field rounded to the format. Refused when it is none (`refusal` then
// says so) or when it does not fit a float.
bool TypedTransportNumber(const char* field, const CString& text, const char* format, float& value,
                          CString& shown, CString& refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::number, field, text, typed, &refusal))
        return false;
    // `refusal` stays empty here, and the callers rely on that: an empty text means the number was
    // read but is out of range.
    if (!FitsFloatField(typed))
        return false;
    // The rounded text is read back so that the field and the cell agree: 1.239 in "%.2f" shows
    // 1.24 and stores 1.24, not 1.239. The field is written last, so a refused text never touches
    // it.
    shown = FormattedNumber(format, typed);
    value = float(std::atof(shown.c_str()));
    return true;
}

} // namespace

CString WeightCellText(const ysl& line, int col) {
    if (col == 1)
        return line.m_strCategory;
    if (col == 2)
        return line.m_strUnit;
    if (col >= 3 && col <= 9)
        return WholeCellText(line.m_nWeights[size_t(col - 3)]);
    if (col == 10)
        return WholeCellText(line.m_nTotalWeight);
    // A coefficient of exactly 1 changes no weight and shows blank.
    if (col == 11)
        return line.m_fPackingCoef == 1.0f ? CString() : NumberCellText("%.2f", line.m_fPackingCoef);
    if (col == 12)
        return NumberCellText("%.3f", line.m_fTransportWeight);
    return CString();
}

CString TransportCellText(const ysl& line, int col) {
    if (col == 1)
        return line.m_strStation;
    if (col == 2)
        return line.m_strCategory;
    if (col == 3)
        return NumberCellText("%.3f", line.m_fTransportWeight);
    // Even columns are distances, and the odd ones fall through to the loads below: column 7 fails
    // the parity test and gives the truck load. The const_cast only lets DistanceOfColumn() serve
    // both reading and storing; nothing is written here.
    if (col >= 4 && col <= 11 && col % 2 == 0)
        return NumberCellText("%.2f", *DistanceOfColumn(const_cast<ysl&>(line), col));
    if (col >= 5 && col <= 11)
        return NumberCellText("%.3f", LoadOfColumn(line, col));
    return CString();
}

// A weight or packing coefficient that would leave a total weight or a transport weight the
// line cannot hold is refused as one that does not fit its own field.
bool StoreWeightCell(ysl& line, int col, const CString& text, CString& shown, CString* refusal) {
    if (col == 1 || col == 2) {
        (col == 1 ? line.m_strCategory : line.m_strUnit) = text;
        shown = text;
        return true;
    }
    if (!(col >= 3 && col <= 9) && col != 11)
        return false;
    const char* field = col == 11 ? "包装系数" : kWeightCaptions[col - 3];
    // The typed value goes into the line before the sums can be checked, so both inputs are kept
    // here for putting back.
    const auto weights = line.m_nWeights;
    const float packing = line.m_fPackingCoef;
    CString notNumber;
    bool fits = true;
    if (col == 11) {
        fits = TypedTransportNumber(field, text, "%.2f", line.m_fPackingCoef, shown, notNumber);
    } else {
        double typed = 0;
        // The range is tested while the number is still a double, because converting one outside
        // int is undefined.
        fits = ReadNumberCell(NumberCell::whole, field, text, typed, &notNumber) && typed >= INT_MIN &&
               typed <= INT_MAX;
        if (fits) {
            line.m_nWeights[size_t(col - 3)] = int(typed);
            shown.Format("%d", int(typed));
        }
    }
    // Summed in 64 bits, since weights that fit singly may not fit together: two of 2000000000
    // make 4000000000, past a 32-bit int.
    long long total = 0;
    for (int weight : line.m_nWeights)
        total += weight;
    // The figure the typed number would carry past the range: its own field ("") or a sum.
    const char* beyond = nullptr;
    // The first figure that fails is the one named, from the typed field to the total and then the
    // transport weight. A total of 1500 with a coefficient of 1.05 gives 1500 × 1.05 × 0.001 =
    // 1.575.
    if (!fits)
        beyond = "";
    else if (!FitsWholeField(total))
        beyond = "合计";
    else if (!FitsFloatField(double(total) * line.m_fPackingCoef * 0.001))
        beyond = "运输重量(t)";
    if (beyond) {
        line.m_nWeights = weights;
        line.m_fPackingCoef = packing;
        // Read after the old values are back, so the cell shows the kept value and not the refused
        // one.
        shown = WeightCellText(line, col);
        if (refusal)
            *refusal = notNumber.IsEmpty() ? FigureBeyondRangeText(field, beyond) : notNumber;
        return false;
    }
    // Reached only when total and transport weight are known to fit, so the recalculation cannot
    // overflow their fields.
    line.CalcWeight();
    return true;
}

bool StoreTransportCell(ysl& line, int col, const CString& text, CString& shown, CString* refusal) {
    if (col == 1 || col == 2) {
        (col == 1 ? line.m_strStation : line.m_strCategory) = text;
        shown = text;
        return true;
    }
    // The null test must come before DistanceCaption(), which has a name for every column.
    float* distance = DistanceOfColumn(line, col);
    if (!distance)
        return false;
    CString notNumber;
    if (!TypedTransportNumber(DistanceCaption(col), text, "%.2f", *distance, shown, notNumber)) {
        shown = TransportCellText(line, col);
        if (refusal)
            *refusal = notNumber.IsEmpty() ? FigureBeyondRangeText(DistanceCaption(col)) : notNumber;
        return false;
    }
    return true;
}

namespace {

template <class StoreCell>
PastedLineEdit StorePastedTransportCells(ysl& line, const std::vector<PastedCell>& cells,
                                         StoreCell storeCell) {
    // Cells are stored into the copy one after another, and a refusal halfway leaves the real line
    // untouched.
    ysl trial(line);
    // The line shows in both grids: either may read otherwise.
    return StorePastedColumns(
        trial, cells, storeCell,
        [&] {
            return ReadsOtherwise(trial, line, 1, 12, WeightCellText) ||
                   ReadsOtherwise(trial, line, 1, 11, TransportCellText);
        },
        [&] { line.CopyFrom(trial); });
}

} // namespace

PastedLineEdit StorePastedWeightLine(ysl& line, const std::vector<PastedCell>& cells) {
    return StorePastedTransportCells(line, cells, StoreWeightCell);
}

PastedLineEdit StorePastedTransportLine(ysl& line, const std::vector<PastedCell>& cells) {
    return StorePastedTransportCells(line, cells, StoreTransportCell);
}

void SetTransportDistances(zlyslb& table, const std::array<float, 4>& distances,
                           const TransportTableLookups& lookups) {
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        ysl& line = *table.m_arrYsl[i];
        const bool haulWater = lookups.GetTransportCategoryCode(line.m_strCategory) == kHaulWaterCategory;
        float* fields[4] = {&line.m_fManpowerDistance, &line.m_fTruckDistance, &line.m_fTractorDistance,
                            &line.m_fShipDistance};
        // `distances` and `fields` run in the same order: manpower, truck, tractor, ship.
        for (size_t k = 0; k < 4; ++k) {
            float distance = distances[k];
            // Rounded to two decimals like a typed distance: 0.60 becomes 0.50, while 0.05 would
            // become -0.05 and is raised to 0. A distance of 0 is left out, as that means of
            // transport is not used.
            if (haulWater && distance != 0)
                distance = std::max(0.0f, float(std::atof(FormattedNumber("%.2f", double(distance) - 0.1).c_str())));
            *fields[k] = distance;
        }
    }
}

std::vector<CString> DistancesWrittenOver(const zlyslb& table, const std::array<float, 4>& distances,
                                          const TransportTableLookups& lookups) {
    // The distances are set on a copy by the same function that will set them for real, so the 0.1
    // km reduction shows in the question too. The two tables are then compared line by line at
    // equal indexes.
    zlyslb set(0, table);
    SetTransportDistances(set, distances, lookups);
    std::vector<CString> lines;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        ysl& before = *table.m_arrYsl[i];
        ysl& after = *set.m_arrYsl[i];
        CString changes;
        for (int col : {4, 6, 8, 10}) {
            const float held = *DistanceOfColumn(before, col);
            const CString was = FormattedNumber("%.2f", held);
            const CString now = FormattedNumber("%.2f", *DistanceOfColumn(after, col));
            // Compared as shown, not as stored: 8.001 replaced by 8 reads "8.00" both times and is
            // not reported.
            if (held == 0 || was == now)
                continue;
            changes += CString(changes.IsEmpty() ? "" : "，") + DistanceCaption(col) + " " + was +
                       " km → " + now + " km";
        }
        if (!changes.IsEmpty())
            lines.push_back(TransportLineName(before, i) + "：" + changes);
    }
    return lines;
}

CString DistancesQuestion(const std::vector<CString>& replaced) {
    return "设置运距将改写下列各行原有的运距：\n" + QuestionLines(replaced, "行") + "\n确实要设置吗？";
}
