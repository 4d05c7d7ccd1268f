// CReportEventSink: the budget application's answer to the report engine's data events. Advised
// on a report object, it fills the report's parameters from the document header and binds the
// detail fields of the shown form's kind when the engine fires Initialize, and appends every
// detail record of the form when the engine fires FetchRecord. The other events are accepted and
// do nothing.
//
// Each kind of estimate form has its record generator (kinds 1 to 12); kind 100, the
// compilation-notes form, takes the document's notes into its rich-text box "说明" and has no
// records. A generator writes through the fields bound by name in Initialize, so no field is
// looked up per record.
//
// A failure while feeding the report (a field or control the template lacks, an engine call that
// fails) is caught in the handler and reported in a message box that names what was missing; the
// records posted before it stay, and nothing is thrown back into the engine.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <array>

class CLombDoc;
class PrintList;
class zxm;
class xm;
class xms;
class clb;
class qf;
struct IFolvoReport;
struct IFVRichTextBox;
struct IFVField;
struct IFVRecordset;

// The kinds of estimate forms, as the report catalogue numbers them.
enum ReportKind : int {
    kSubProjectSummary = 1,   // 总预算表: one row per sub-project
    kSubProjectItemList = 2,  // the items of a sub-project with their basis and total
    kSubProjectCostBreakdown = 3,
    kItemBudget = 4,          // quota rows, adjustments, materials and fees of project items
    kItemFees = 5,
    kItemMaterials = 6,
    kMaterialTable = 7,
    kEarthworkTable = 8,
    kWeightTable = 9,
    kTransportTable = 10,
    kTerrainTable = 11,
    kTowerList = 12,
    kCompilationNotes = 100,
};

// The rich-text box of the notes form (kind 100) that every data run fills with the document's
// compilation notes.
inline constexpr char kNotesBoxName[] = "说明";
// The report's notes box; null when it has none.
CComPtr<IFVRichTextBox> NotesBoxOf(IFolvoReport* report);

// What a shown form prints: its kind and, for kinds 2 to 10, the print object chosen for it (a
// sub-project or project item by id for kinds 2 to 6, a table for kinds 7 to 10) with the two
// options of the budget form.
struct PrintSelection {
    int m_nReportKind = 0;
    int m_nObjectId = 0;
    int m_bTopLevel = 0; // the object is a sub-project (kinds 2 to 6) or a table (kinds 7 to 10)
    CString m_strObjectCaption;
    int m_bAppendClb = 0; // kind 4: the item's installation-material table after its quota rows
    int m_bAppendQfb = 0; // kind 4: the item's fee items after its totals

    // The selection a report-list or task-list entry keeps.
    static PrintSelection FromEntry(const PrintList& entry);
};

class CReportEventSink : public CDispatchSink {
public:
    CReportEventSink();
    ~CReportEventSink() override;

    // The document whose figures the sink feeds; not owned.
    void SetDocument(CLombDoc* document) { m_document = document; }
    // The report the sink is advised on. Not counted: the report holds the sink while it is
    // advised, and whoever advised it holds the report.
    void SetReport(IFolvoReport* report) { m_report = report; }
    void SetSelection(const PrintSelection& selection) { m_selection = selection; }
    const PrintSelection& Selection() const { return m_selection; }

    void OnReportInitialize();
    // The end flag stays as the engine preset it: the records of the form are appended within
    // this one call.
    void OnReportFetchRecord(VARIANT_BOOL* endOfRecords);

protected:
    HRESULT OnEvent(DISPID member, DISPPARAMS* params) override;

private:
    static constexpr int kFieldSlots = 21;

    void FillParameters();
    void BindFields();
    void FillNotes();

    // The record generators, one per kind.
    void FillSubProjectSummary();
    void FillSubProjectItemList();
    void FillSubProjectCostSummary();
    void FillItemBudgetForm();
    void FillItemFeeForm();
    void FillItemMaterialForm();
    void FillMaterialTableForm();
    void FillEarthworkForm();
    void FillWeightForm();
    void FillTransportForm();
    void FillTerrainCoefficientForm();
    void FillTowerForm();

    using ItemFiller = void (CReportEventSink::*)(const xm& item);

    // Kinds 2 and 3.
    const zxm* AppendSubProjectItems(ItemFiller appendRecord);
    void AppendItemTree(const xms& items, ItemFiller appendRecord);
    void AppendItemListRecord(const xm& item);
    void AppendItemCostRecord(const xm& item);
    zxm* FindSelectedSubProject() const;

    // Kinds 4 to 6: the selected sub-project or project item, and the walk over the items to
    // print: a selected leaf goes to `fillItem` alone; otherwise each item of the list, an empty
    // record between two, goes to `fillItem`, or to `fillListedLeaf` when it is a leaf.
    void FillItemForm(ItemFiller fillItem, ItemFiller fillListedLeaf);
    const xm* FindItemInSubtree(const xm& item);
    // An item under the selected object: its heading (not for the selected leaf), an empty
    // record for a selected leaf without quota rows, then its children the same way or, for a
    // leaf, `leafRecords`.
    void FillItemRecords(const xm& item, int seqSlot, int nameSlot, ItemFiller leafRecords);
    void FillItemBudget(const xm& item);
    void AppendBudgetTable(const xm& item);
    void AppendFeeRecord(const xm& item, const qf& fee);
    // A fee's amount in the column of its cost kind (2 labour, 3 material, 4 machine, 5
    // equipment, 6 installation materials); the item's totals in all five for its total row.
    struct CostColumns {
        int labour, material, machine, equipment, installMaterial;
    };
    void PutFeeCostColumns(const xm& item, const qf& fee, const CostColumns& columns);
    void FillItemFees(const xm& item);
    void AppendFeeItemRecords(const xm& item);
    void FillItemMaterials(const xm& item);
    void FillListedLeafMaterials(const xm& item);
    void AppendNestedLeafMaterials(const xm& item);
    // The installation materials of a leaf item: its quota rows that carry them and the lines of
    // its material table, with subtotals and its total. `listed` selects the captions of an item
    // of the printed list.
    void AppendItemMaterialBlock(const xm& item, bool listed);
    void AppendMaterialLines(clb& table, long long* weightSum);
    void AppendMaterialRecord(int number, const CString& name, const CString& unit,
                              float unitWeight, double price, float quantity, float loss,
                              int weight, int amount);
    void AppendMaterialSummary(const char* caption, const char* unit, long long weight,
                               long long amount);
    void AppendItemHeading(const xm& item, int seqSlot, int nameSlot);

    // The record-append mechanism: the detail grid's recordset is fetched afresh for every
    // Append and Post; values go into the bound field slots.
    CComPtr<IFVRecordset> DetailRecordset();
    void AppendRecord();
    void PostRecord();
    void AppendEmptyRecord();
    // A form whose object has no rows prints one empty record: true when it was appended.
    bool AppendEmptyIfNone(int rows);
    IFVField* BoundField(int slot);
    void PutString(int slot, const CString& text);
    void PutFloat(int slot, double value);
    void PutInteger(int slot, long long value);

    CLombDoc* m_document = nullptr;
    IFolvoReport* m_report = nullptr;
    PrintSelection m_selection;
    std::array<CComPtr<IFVField>, kFieldSlots> m_fields;
    std::array<const char*, kFieldSlots> m_fieldNames{};
    // Kinds 4 to 6: set while the form is generated when the selected object is a leaf item.
    bool m_bSelectedItemIsLeaf = false;
};
