// The named objects that boxes refer to: report parameters, the detail grid's columns and its
// recordset's fields; and the detail grid itself.
//
// The detail grid's own design (its rows, cells and groups on the surface) is built on this: for
// now the grid keeps its engine state whole as transfer bytes and writes it back unchanged, with
// the columns and fields the report's boxes refer to, and the names used inside it so that new
// names stay unique.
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

class CFVFieldDesign : public CFVDesignElement, public CFVReferenceTarget {
public:
    explicit CFVFieldDesign(CFVDesignElement* recordset);
    ~CFVFieldDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kField; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;

    LONG FieldType() const { return m_fieldType; }

private:
    LONG m_fieldType = 1;
};

class CFVRecordsetDesign : public CFVDesignElement {
public:
    explicit CFVRecordsetDesign(CFVDesignElement* grid);
    ~CFVRecordsetDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kRecordset; }
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;

    const std::vector<std::unique_ptr<CFVFieldDesign>>& Fields() const { return m_fields; }
    int IndexOfField(const CFVDesignElement* field) const;
    CFVFieldDesign* FieldAt(int index) const;
    // The first field of the name, compared as given.
    CFVFieldDesign* FieldByName(const CString& name) const;

private:
    std::vector<std::unique_ptr<CFVFieldDesign>> m_fields;
};

class CFVColumnDesign : public CFVDesignElement, public CFVReferenceTarget {
public:
    explicit CFVColumnDesign(CFVDesignElement* grid);
    ~CFVColumnDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kColumn; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    void GetPath(FVObjectPath& path) const override;
    CString GetTypeName() const override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;

    const CFVLength& Width() const { return m_width; }
    void ConvertUnits(int oldUnit, int newUnit) { m_width.ConvertUnits(oldUnit, newUnit); }
    // The column's left edge: the widths of the columns before it, pixels.
    int LeftPixels() const;

private:
    CFVLength m_width;
};

class CFVDetailGridDesign : public CFVDesignElement {
public:
    explicit CFVDetailGridDesign(CFVDesignElement* report);
    ~CFVDetailGridDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kDetailGrid; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    int GetImageIndex() const override { return 3; }
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    // Writes the grid's state into the engine grid; throws CFVException when it cannot.
    void SaveTo(IFVObject* object, int flags) override;

    const std::vector<std::unique_ptr<CFVColumnDesign>>& Columns() const { return m_columns; }
    int IndexOfColumn(const CFVDesignElement* column) const;
    CFVColumnDesign* ColumnAt(int index) const;
    // The first column of the name, letter case ignored.
    CFVColumnDesign* ColumnByName(const CString& name) const;
    CFVRecordsetDesign& Recordset() { return m_recordset; }
    const CFVRecordsetDesign& Recordset() const { return m_recordset; }
    // The names of the grid's parts and boxes, for unique names.
    const std::vector<CString>& NamesInside() const { return m_namesInside; }
    // The grid's lengths in another unit.
    void ConvertUnits(int oldUnit, int newUnit);

private:
    void CollectNames(IFVObject* grid);
    std::vector<std::unique_ptr<CFVColumnDesign>> m_columns;
    CFVRecordsetDesign m_recordset;
    std::vector<CString> m_namesInside;
    // The engine grid's state as read; written back as it is.
    CFVTransferBytes m_state;
};

} // namespace fvdes
