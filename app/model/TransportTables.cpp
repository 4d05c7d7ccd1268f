// Each line's archive layout is one std::tie of its fields in stored order; a line's weight is
// computed from its material weights.
#include "app/model/TransportTables.h"

#include "app/model/DataClassSupport.h"
#include "app/model/MoneyMath.h"
#include "app/model/MaterialTables.h"

#include "platform/base/CrtFormat.h"

#include <memory>
#include <vector>

// Gathers material weights into one transport line per category and sets group captions with sums
// above the lines. ResetLines lays down empty lines, AddMaterialTable then adds one material table
// at a time into a weight column, and ArrangeLines recomputes totals, drops empty lines and
// earlier captions and inserts fresh captions. After later edits, GroupRowSums works out the
// captions' figures again; SumGroupRows writes them into the table, while LinesWithGroupSums puts
// them into copies. Arranging and summing share GroupOfRow and AddToGroups, so both agree on what
// a caption is and which lines it covers. A table owns its lines through raw pointers.
IMPLEMENT_SERIAL(clzl, CObject, 0)
IMPLEMENT_SERIAL(ysl, CObject, 0)
IMPLEMENT_SERIAL(zlyslb, CObject, 0)

using namespace model;

namespace {

// A template so that one list serves a const source and a writable target. The tie holds
// references, so reading or assigning through it reaches the fields themselves. Moving an entry
// changes the archive layout, and a field missing here would be neither stored nor copied.
template <class Line> auto TransportLineFields(Line& l) {
    return std::tie(l.m_strStation, l.m_strCategory, l.m_fTransportWeight, l.m_fManpowerDistance,
                    l.m_fTractorDistance, l.m_fTruckDistance, l.m_fShipDistance, l.m_strUnit,
                    l.m_nWeights, l.m_fPackingCoef, l.m_nTotalWeight);
}

} // namespace

// clzl

clzl::clzl(const clzl& source) : CObject(), m_strName(source.m_strName) {
    m_arrValues.Copy(source.m_arrValues);
}

// The name comes before the values in the archive; swapping the two would misread tables already
// stored.
void clzl::Serialize(CArchive& ar) {
    Exchange(ar, m_strName);
    m_arrValues.Serialize(ar);
}

// ysl

ysl::ysl(const CString& category, float packingCoef)
    : m_strCategory(category), m_strUnit("kg"), m_fPackingCoef(packingCoef) {}

// Fields start at their defaults and are then overwritten by CopyFrom, so copy construction and
// later copying cannot drift apart.
ysl::ysl(const ysl& source) : CObject() {
    CopyFrom(source);
}

void ysl::CopyFrom(const ysl& source) {
    // Assigning one tuple of references to another writes each source field into the matching
    // field of this line.
    TransportLineFields(*this) = TransportLineFields(source);
}

void ysl::Serialize(CArchive& ar) {
    Exchange(ar, TransportLineFields(*this));
}

// Derives both totals from the seven columns. With 1000 and 234 kg and a coefficient of 1.05 the
// total is 1234, the product 1295.7, and the transport weight 1.2957 rounds to 1.296. A caption,
// whose columns are all 0, ends with 0 in both.
void ysl::CalcWeight() {
    int total = 0;
    for (int weight : m_nWeights)
        total = AddClamped(total, weight);
    m_nTotalWeight = total;
    // Single precision, then rounded through "%.3f": stored tables hold the weight so.
    const float product = static_cast<float>(m_nTotalWeight) * m_fPackingCoef;
    // 0.001 is a double, so this multiplication runs in double precision and is narrowed
    // afterwards. Writing 0.001f could tip a value near a half thousandth the other way and give a
    // weight that differs from the stored one.
    const float tonnes = static_cast<float>(product * 0.001);
    m_fTransportWeight = static_cast<float>(crt::RoundTo(tonnes, 3));
}

// zlyslb

zlyslb::zlyslb(int id, const CString& name) : m_nId(id), m_strName(name) {}

// The delegated constructor has finished before the lines are copied, so if copying throws, the
// destructor still runs and frees the lines already added. The source's id is not taken over.
zlyslb::zlyslb(int id, const zlyslb& source) : zlyslb(id, source.m_strName) {
    m_strRemark = source.m_strRemark;
    AppendCopies(m_arrClzl, source.m_arrClzl);
    AppendCopies(m_arrYsl, source.m_arrYsl);
}

// The arrays hold plain pointers, so the lines have to be deleted here.
zlyslb::~zlyslb() {
    DeleteAll(m_arrYsl);
    DeleteAll(m_arrClzl);
}

void zlyslb::Serialize(CArchive& ar) {
    Exchange(ar, m_nId, m_strName, m_strRemark);
    SerializeOwned(ar, m_arrClzl);
    SerializeOwned(ar, m_arrYsl);
}

// Replaces the transport lines alone; name, remark and material category lines stay. Pointers to
// the old lines are dangling afterwards.
void zlyslb::ResetLines(const TransportTableLookups& lookups) {
    DeleteAll(m_arrYsl);
    const int count = lookups.GetTransportCategoryCount();
    for (int i = 0; i < count; ++i) {
        const CString name = lookups.GetTransportCategoryKey(i);
        const int code = lookups.GetTransportCategoryCode(name);
        m_arrYsl.Add(new ysl(name, lookups.GetPackingCoefficient(code)));
    }
}

void zlyslb::AddMaterialTable(clb& table, const TransportTableLookups& lookups) {
    // The code belongs to the whole material table, so all its materials go into the same column:
    // code 3 fills m_nWeights[2].
    const int column = lookups.GetComponentTypeCode(table.m_strCategory);
    // With a code outside 1 to 7 no weight is added, yet categories without a line still get one.
    const bool hasColumn = column >= 1 && column <= 7;
    for (int i = 0; i < table.m_arrZzcl.GetSize(); ++i) {
        zzcl& material = *table.m_arrZzcl[i];
        const CString category = lookups.GetTransportCategoryName(material.m_nTransportCategory);
        ysl* line = nullptr;
        // Matches by category text and stops at the first hit. Materials whose category name comes
        // back empty thus share one line with an empty category.
        for (int l = 0; !line && l < m_arrYsl.GetSize(); ++l) {
            if (m_arrYsl[l]->m_strCategory == category)
                line = m_arrYsl[l];
        }
        if (line) {
            // The line's totals are left to the arrangement.
            if (hasColumn)
                line->m_nWeights[column - 1] =
                    AddClamped(line->m_nWeights[column - 1], material.GetWeight());
            continue;
        }
        // The new line goes to the end of the array, where the next material of the same category
        // finds it.
        line = new ysl(category, lookups.GetPackingCoefficient(material.m_nTransportCategory));
        m_arrYsl.Add(line);
        if (hasColumn)
            line->m_nWeights[column - 1] = material.GetWeight();
        // Totals the new line with its first material. If that brings 500 kg and a later one 300,
        // the column holds 800 while the total stays 500 until CalcWeight runs again, as
        // ArrangeLines makes it do.
        line->CalcWeight();
    }
}

namespace {

// The groups of the arrangement, keyed by the leading digits of a line's transport category code.
enum Group {
    // The values index kCaptions and the GroupState arrays, so the order must match the captions.
    // ArrangeLines also compares ranges, kWire400 to kWire2000 and kWire4000 to kWireAbove8000;
    // kWireAbove2000 has no code of its own and must stay outside both.
    kPoles,    // 1
    kPrecast,  // 2
    kWire,     // 3
    kWire400,  // 31
    kWire700,  // 32
    kWire1000, // 33
    kWire2000, // 34
    kWireAbove2000,
    kWire4000,      // 35
    kWire8000,      // 36
    kWireAbove8000, // 37
    kFittings,      // 4
    kMasonry,       // 6
    kGroupCount,
};

// GroupOfRow recognises a caption by its exact text, blanks and dashes included. Changing a text
// here would turn the captions of tables already stored into ordinary lines.
const char* const kCaptions[kGroupCount] = {
    "    混凝土杆",
    "    混凝土预制品",
    "    线材",
    "   ---线材每件重400KG以内---",
    "   ---线材每件重700KG以内---",
    "   ---线材每件重1000KG以内---",
    "   ---线材每件重2000KG以内---",
    "   ---线材每件重2000KG以上---",
    "   ---线材每件重4000KG以内---",
    "   ---线材每件重8000KG以内---",
    "   ---线材每件重8000KG以上---",
    "    金具、绝缘子、零星钢材",
    "    砖、砂、石、土、水、水泥、石灰",
};

struct GroupState {
    int weight = 0;
    float tonnes = 0;
    bool inserted = false;
    // The caption of an earlier arrangement that held a station or a distance, for the caption
    // made again.
    const ysl* typed = nullptr;
};

// The weight class of a wire code (31 to 37), or kGroupCount.
Group WireClass(const CString& code) {
    // Looks at the first two characters, so "36" and "361" fall into the same class, while a bare
    // "3" has none.
    if (code.GetLength() < 2 || code[0] != '3' || code[1] < '1' || code[1] > '7')
        return kGroupCount;
    // A table rather than arithmetic on the enum, because kWireAbove2000 lies between the classes
    // of codes 34 and 35.
    static const Group kClasses[] = {kWire400,  kWire700,  kWire1000,     kWire2000,
                                     kWire4000, kWire8000, kWireAbove8000};
    return kClasses[code[1] - '1'];
}

// The group of a code's first digit, or kGroupCount.
Group MainGroup(const CString& code) {
    if (code.IsEmpty())
        return kGroupCount;
    switch (code[0]) {
    case '1':
        return kPoles;
    case '2':
        return kPrecast;
    case '3':
        return kWire;
    case '4':
        return kFittings;
    case '6':
        return kMasonry;
    default:
        return kGroupCount;
    }
}

// Decimal text lets the grouping test leading digits. A category missing from the lookups has code
// 0, and "0" belongs to no group.
CString CodeText(const ysl& line, const TransportTableLookups& lookups) {
    CString text;
    text.Format("%d", lookups.GetTransportCategoryCode(line.m_strCategory));
    return text;
}

// Adds the line's total weight and transport weight to the sums of the groups its code joins: its
// first digit's group, a wire line's weight class too, and those of 4000KG and above the
// 2000KG以上 group as well.
void AddToGroups(GroupState (&groups)[kGroupCount], const ysl& line,
                 const TransportTableLookups& lookups) {
    // Tonnes are summed from the lines' own rounded figures, since each line has its own packing
    // coefficient and the group's kilograms alone would not give them.
    auto addTo = [&groups, &line](Group group) {
        groups[group].weight = AddClamped(groups[group].weight, line.m_nTotalWeight);
        groups[group].tonnes += line.m_fTransportWeight;
    };
    // A line of code 36 is added three times: to kWire, kWire8000 and kWireAbove2000. One of code
    // 31 goes to kWire and kWire400, one of code 4 to kFittings alone.
    const CString code = CodeText(line, lookups);
    if (const Group main = MainGroup(code); main != kGroupCount)
        addTo(main);
    const Group wire = WireClass(code);
    if (wire != kGroupCount)
        addTo(wire);
    if (wire == kWire4000 || wire == kWire8000 || wire == kWireAbove8000)
        addTo(kWireAbove2000);
}

// The group whose caption the line is, or kGroupCount.
Group GroupOfRow(const ysl& line) {
    // A line with weight in a column is ordinary even if its category reads like a caption. The
    // total is no test, since a caption carries its group's sum there.
    for (const int weight : line.m_nWeights)
        if (weight != 0)
            return kGroupCount;
    for (int group = 0; group < kGroupCount; ++group)
        if (line.m_strCategory == kCaptions[group])
            return Group(group);
    return kGroupCount;
}

} // namespace

// Works in two passes: the first cleans the lines and completes every group's sums, the second
// inserts captions. A caption stands above its lines, so its figures must be known before it is
// placed.
void zlyslb::ArrangeLines(const TransportTableLookups& lookups) {
    GroupState groups[kGroupCount];
    std::vector<std::unique_ptr<ysl>> removed; // kept until the captions are made again
    for (int i = 0; i < m_arrYsl.GetSize();) {
        ysl* line = m_arrYsl[i];
        // Has to come before the total is tested: it sets an earlier caption's sums back to 0, so
        // the caption is not counted as a line of its own.
        line->CalcWeight();
        if (line->m_nTotalWeight != 0) {
            AddToGroups(groups, *line, lookups);
            ++i;
            continue;
        }
        const Group caption = GroupOfRow(*line);
        if (caption == kGroupCount && HoldsStationOrDistance(*line)) {
            ++i;
            continue;
        }
        // If a caption occurs twice, the first one holding a station or distance supplies them.
        if (caption != kGroupCount && !groups[caption].typed && HoldsStationOrDistance(*line))
            groups[caption].typed = line;
        // RemoveAt takes out the pointer without deleting the line, which `removed` then owns,
        // keeping `typed` valid. The next line slides into place i, so i is not advanced.
        m_arrYsl.RemoveAt(i);
        removed.emplace_back(line);
    }

    auto insertCaption = [&](int at, Group group) {
        ysl* caption = new ysl;
        caption->m_strCategory = kCaptions[group];
        // Sums are set directly; CalcWeight would reset them to 0, as the caption's columns are
        // empty.
        caption->m_nTotalWeight = groups[group].weight;
        caption->m_fTransportWeight = groups[group].tonnes;
        if (const ysl* typed = groups[group].typed) {
            caption->m_strStation = typed->m_strStation;
            caption->m_fManpowerDistance = typed->m_fManpowerDistance;
            caption->m_fTruckDistance = typed->m_fTruckDistance;
            caption->m_fTractorDistance = typed->m_fTractorDistance;
            caption->m_fShipDistance = typed->m_fShipDistance;
        }
        m_arrYsl.InsertAt(at, caption);
        groups[group].inserted = true;
    };

    // A line that receives captions is visited again behind them, until no rule applies.
    for (int i = 0; i < m_arrYsl.GetSize(); ++i) {
        const CString code = CodeText(*m_arrYsl[i], lookups);
        const Group main = MainGroup(code);
        const Group wire = WireClass(code);
        // With a line of code 36 at index 0, the first visit puts the wire caption at 0. The
        // second, with the line at 1, puts the 2000KG以上 caption at 1 and the 8000KG caption at 2,
        // which leaves the line at 3.
        if ((main == kPoles || main == kPrecast || main == kWire) && !groups[main].inserted) {
            insertCaption(i, main);
        } else if (wire >= kWire400 && wire <= kWire2000 && !groups[wire].inserted &&
                   groups[wire].weight != 0) {
            // Weight classes need weight to get a caption, unlike the main groups: a weightless
            // wire line kept for its station brings up the main caption but no class caption.
            insertCaption(i, wire);
        } else if (wire >= kWire4000 && wire <= kWireAbove8000 && !groups[wire].inserted &&
                   groups[wire].weight != 0) {
            int at = i;
            // The first class from 4000KG up also brings the wider caption; at++ sets it directly
            // above the class caption.
            if (!groups[kWireAbove2000].inserted)
                insertCaption(at++, kWireAbove2000);
            insertCaption(at, wire);
        } else if ((main == kFittings || main == kMasonry) && !groups[main].inserted) {
            insertCaption(i, main);
        }
    }
}

std::vector<int> zlyslb::SumGroupRows(const TransportTableLookups& lookups) {
    std::vector<int> changed;
    for (const GroupRowSum& sum : GroupRowSums(*this, lookups)) {
        ysl& row = *m_arrYsl[sum.row];
        // A row that already prints the same figures is neither written nor reported, so
        // differences beyond the third decimal do not count as a change.
        if (sum.Holds(row))
            continue;
        row.m_nTotalWeight = sum.totalWeight;
        row.m_fTransportWeight = sum.transportWeight;
        changed.push_back(sum.row);
    }
    return changed;
}

// ---- Group rows

bool HoldsStationOrDistance(const ysl& line) {
    return !line.m_strStation.IsEmpty() || line.m_fManpowerDistance != 0 ||
           line.m_fTruckDistance != 0 || line.m_fTractorDistance != 0 || line.m_fShipDistance != 0;
}

bool IsGroupRow(const ysl& line) {
    return GroupOfRow(line) != kGroupCount;
}

CString GroupRowName(const ysl& line) {
    CString name = line.m_strCategory;
    return name.Trim(" -");
}

CString TransportLineName(const ysl& line, int index) {
    if (IsGroupRow(line))
        return "分组行“" + GroupRowName(line) + "”";
    if (line.m_strCategory.IsEmpty())
        return CString(crt::Format("第 %d 行", index + 1));
    return line.m_strCategory;
}

// Compares the tonnes as printed text: 1.2341 and 1.2344 both give "1.234" and count as equal.
bool GroupRowSum::Holds(const ysl& line) const {
    return line.m_nTotalWeight == totalWeight &&
           crt::Format("%.3f", double(line.m_fTransportWeight)) ==
               crt::Format("%.3f", double(transportWeight));
}

// Reads each line's stored totals without recomputing them, so a line whose columns were edited
// needs CalcWeight first.
std::vector<GroupRowSum> GroupRowSums(const zlyslb& table, const TransportTableLookups& lookups) {
    // Without the system tables' transport categories no line can be placed in a group.
    if (lookups.GetTransportCategoryCount() == 0)
        return {};
    GroupState groups[kGroupCount];
    std::vector<std::pair<int, Group>> rows;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        const ysl& line = *table.m_arrYsl[i];
        if (const Group group = GroupOfRow(line); group != kGroupCount)
            rows.emplace_back(i, group);
        else
            AddToGroups(groups, line, lookups);
    }
    // Captions come before their lines, so their figures can be filled in after the whole table
    // has been summed.
    std::vector<GroupRowSum> sums;
    for (const auto& [row, group] : rows)
        sums.push_back({row, groups[group].weight, groups[group].tonnes});
    return sums;
}

// The copies keep the table's order, so a sum's row index fits both. The table itself is
// untouched, and without transport categories the captions keep their stored figures.
std::vector<ysl> LinesWithGroupSums(const zlyslb& table, const TransportTableLookups& lookups) {
    std::vector<ysl> lines;
    lines.reserve(size_t(table.m_arrYsl.GetSize()));
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        lines.emplace_back(*table.m_arrYsl[i]);
    for (const GroupRowSum& sum : GroupRowSums(table, lookups)) {
        lines[size_t(sum.row)].m_nTotalWeight = sum.totalWeight;
        lines[size_t(sum.row)].m_fTransportWeight = sum.transportWeight;
    }
    return lines;
}
