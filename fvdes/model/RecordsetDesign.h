// The detail grid's data source: the recordset design with its fields, which boxes, groups and
// columns name; the database query settings (a SQLite file and one reading statement); and the
// operations behind the designer actions that insert fields, edit the field collection, set up
// the query and make the fields from the query's columns.
#pragma once

#include "fvdes/model/DesignElement.h"
#include "fvdes/model/References.h"

#include <memory>
#include <vector>

namespace fvdes {

class CFVDetailGridDesign;
struct FVCollectionFunctions;

class CFVFieldDesign : public CFVDesignElement, public CFVReferenceTarget {
public:
    explicit CFVFieldDesign(CFVDesignElement* recordset);
    ~CFVFieldDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kField; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    CComPtr<IFVObject> GetEngineObject() override;
    void GetPath(FVObjectPath& path) const override;
    int GetImageIndex() const override { return 3; }
    CString GetTypeName() const override;
    bool IsNameUnique(const CString& name) const override;
    void Select(bool add) override;
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    LONG FieldType() const { return m_fieldType; }
    const CString& Format() const { return m_format; }
    // Integer, Float or Currency: a column of it is aligned to the right.
    bool IsNumeric() const;
    // The type without undo (field generation).
    void SetFieldType(LONG type) { m_fieldType = type; }
    // Setters of the field rows.
    void PutFieldType(LONG type, int changeKind);
    void PutFormat(const CString& format, int changeKind);

private:
    LONG m_fieldType = 1;
    CString m_format;
};

class CFVRecordsetDesign : public CFVDesignElement {
public:
    explicit CFVRecordsetDesign(CFVDetailGridDesign* grid);
    ~CFVRecordsetDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kRecordset; }
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    int GetImageIndex() const override { return 4; }
    CString GetTypeName() const override;
    CFVDesignElement* GetUndoOwner() override;
    void Select(bool add) override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    CFVDetailGridDesign& Grid() const;
    const std::vector<std::unique_ptr<CFVFieldDesign>>& Fields() const { return m_fields; }
    // -1 when the field is not in the list.
    int IndexOfField(const CFVDesignElement* field) const;
    // The first field of the name, letter case ignored; -1 when none.
    int IndexOfFieldByName(const CString& name) const;
    CFVFieldDesign* FieldAt(int index) const;
    CFVFieldDesign* FieldByName(const CString& name) const;

    // A new field named "Field" and the next number, announced.
    CFVFieldDesign* InsertField();
    // A new unnamed field, unannounced (loads).
    CFVFieldDesign* AddFieldDesign();
    void DeleteField(CFVFieldDesign* field);
    void MoveField(CFVFieldDesign* field, int index);
    // A field made from a query column: the column's name, unless another field has it (letter
    // case ignored, as the engine looks fields up), then a new name.
    CFVFieldDesign* AddGeneratedField(LONG fieldType, const CString& columnName);
    // Asks before replacing fields; checks the query first, so a query that fails leaves the
    // fields as they were. True when fields were made.
    bool AutoGenerateFields();
    // The query dialog; a confirmed change of either text is one undo step.
    void EditDataSource();
    void ShowFieldsDialog();

    // The query settings. Stored connection strings hold no secret: a password or a user's name
    // typed into one is left out (the SQLite provider needs neither).
    const CString& ConnectionString() const { return m_connectionString; }
    const CString& QuerySQL() const { return m_querySql; }
    bool SkipQuery() const { return m_skipQuery != 0; }
    void PutConnectionString(const CString& text, int changeKind);
    void PutQuerySQL(const CString& text, int changeKind);
    void PutSkipQuery(SHORT value, int changeKind);
    // The folder relative database files are taken from: the designed template's.
    CString QueryBaseFolder() const;

private:
    void NameUnnamedFields();

    CString m_connectionString;
    CString m_querySql;
    SHORT m_skipQuery = FALSE;
    std::vector<std::unique_ptr<CFVFieldDesign>> m_fields;
};

// The recordset's fields as a collection of the recordset (the collection dialog's owner):
// added, removed and moved, each as one undo step.
FVCollectionFunctions FieldCollection();

} // namespace fvdes
