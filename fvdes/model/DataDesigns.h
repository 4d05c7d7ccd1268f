// The report's parameters: named values that static boxes show. The detail grid's columns and
// fields, the other objects boxes refer to, are in DetailGrid.h, GridColumns.h and
// RecordsetDesign.h.
#pragma once

#include "fvdes/model/DesignElement.h"
#include "fvdes/model/References.h"

#include "platform/com/Variant.h"

#include <memory>
#include <vector>

namespace fvdes {

class CFVParameterDesign : public CFVDesignElement, public CFVReferenceTarget {
public:
    explicit CFVParameterDesign(CFVDesignElement* report);
    ~CFVParameterDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kParameter; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    LONG DataType() const { return m_dataType; }
    const CString& Format() const { return m_format; }
    // The value as text; written converted to the data type ("." decimals), or as the text
    // itself when it does not convert. An empty text writes no value.
    const CString& Value() const { return m_value; }
    // The property setters: a different value records its undo and is stored. A new data type
    // rebuilds the Inspector's rows (the Format row depends on it).
    void PutDataType(LONG type, int changeKind);
    void PutFormat(const CString& format, int changeKind);
    void PutValue(const CString& value, int changeKind);

private:
    LONG m_dataType = 1;
    CString m_format;
    CString m_value;
};

} // namespace fvdes
