// The detail fields of each kind of estimate form, in the order the event sink binds them to its
// slots, and the failure that stops a form's records. Internal to the printing library.
#pragma once

#include "app/model/ProjectStructure.h"

#include "platform/base/CString.h"
#include "platform/com/HResult.h"
#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

#include <span>

namespace forms {

// Field names by kind; the slot of a field is its position. Kinds without records bind none.
std::span<const char* const> FieldNamesOfKind(int kind);

// Slots of each kind, in the order of FieldNamesOfKind.
namespace summaryForm { // kind 1
enum : int { seq, name, building, equipment, install, other, total, share, unitInvestment };
}
namespace itemListForm { // kind 2
enum : int { seq, name, basis, total, remark };
}
namespace itemCostForm { // kind 3
enum : int { seq, name, building, equipment, installMaterial, install, labour, material, machine,
             subtotal, other, total };
}
namespace budgetForm { // kind 4
enum : int { deh, dename, dw, sl, az, rg, cl, jx, zc, sb, azh, rgh, clh, jxh, zch, sbh, dz, zz };
}
namespace feeForm { // kind 5
enum : int { seq, code, name, formula, rate, base, amount, explanation, remark, labour,
             installMaterial, equipment, material, machine };
}
namespace materialForm { // kinds 6 and 7
enum : int { seq, name, unit, unitWeight, price, quantity, loss, weight, amount };
}
namespace earthworkForm { // kind 8
enum : int { terrain, soil, foundation, size, depth, pitVolume, rampVolume, pitsPerBase,
             baseVolume, within2Count, within2Volume, within3Count, within3Volume, within4Count,
             within4Volume, beyond4Count, beyond4Volume, surfaceVolume };
}
namespace weightForm { // kind 9
enum : int { category, unit, earthwork, foundations, towers, stringing, fittings, cables,
             opticalCables, total, packing, transportWeight };
}
namespace transportForm { // kind 10
enum : int { station, category, transportWeight, manpowerDistance, manpowerLoad, truckDistance,
             truckLoad, tractorDistance, tractorLoad, shipDistance, shipLoad };
}
namespace terrainForm { // kind 11: five increases, five proportions, five combined, in class order
enum : int { seq, name, increase, proportion = increase + 5, combined = proportion + 5,
             total = combined + 5 };
}
namespace towerForm { // kind 12: six terrain base counts from `flat` on
enum : int { seq, type, height, baseWeight, baseCount, flat, remark = flat + 6 };
}

// The first table of the list with the id; null when none has it.
template <class T> T* FindById(const CTypedPtrArray<CObArray, T*>& tables, int id) {
    for (int i = 0; i < tables.GetSize(); ++i) {
        if (tables[i]->m_nId == id)
            return tables[i];
    }
    return nullptr;
}

// An item's equipment with its freight. Both are stored with the document, unlike the
// calculation's column of their sum, so a document opened and not calculated since has it too.
inline long long EquipmentTotal(const CostTotals& totals) {
    return 0LL + totals.m_nEquipment + totals.m_nEquipmentFreight;
}

// The product of two stored figures as typed (0.7 × 1000 is 700, not 699.99998).
double TypedProduct(float a, float b);
// Cut toward zero and held in the int range; 0 for a value that is not a number.
int TruncateToInt(double value);

// What stops a form: the message the user sees, naming the missing field or object or the call
// that failed.
class FeedError {
public:
    explicit FeedError(CString message) : m_message(std::move(message)) {}
    const CString& Message() const { return m_message; }

private:
    CString m_message;
};

[[noreturn]] void ThrowMissingField(const char* name);
[[noreturn]] void ThrowMissingGrid();
[[noreturn]] void ThrowMissingNotesBox();
[[noreturn]] void ThrowFailedCall(const char* what, HRESULT hr);

} // namespace forms
