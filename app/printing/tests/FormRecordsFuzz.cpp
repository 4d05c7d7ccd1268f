// Reads arbitrary bytes as a budget document and feeds every estimate form of it to the engine's
// data run: each kind for its sub-projects, project items and tables (the first few of each, and
// an id that none has), through a report with every field of the kind. Whatever the document
// holds, the forms must run without a failure to report.
#include "FormPuts.h"

#include "app/model/LombDoc.h"
#include "app/printing/FormConnection.h"
#include "app/printing/FormFields.h"

#include "engine/model/FolvoReport.h"

#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVRecordset.h"

#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Limits the work per input, since a document made of arbitrary bytes can hold long lists.
constexpr int kObjectsPerList = 4;

// Builds a report with a single detail grid whose recordset has every field of the kind, typed
// after the way the form puts it.
CComPtr<fvegn::CFolvoReport> ReportOfKind(int kind) {
    fvegn::CFolvoReport* created = nullptr;
    CreateComObject(&created);
    CComPtr<fvegn::CFolvoReport> report;
    // Attach takes over the reference held by the raw pointer without adding another, so the
    // report is released once.
    report.Attach(created);
    CComPtr<IFVDetailGrid> grid;
    report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> recordset;
    grid->get_Recordset(&recordset);
    const std::string_view puts = printtest::PutsOfKind(kind);
    const std::span<const char* const> names = forms::FieldNamesOfKind(kind);
    for (size_t i = 0; i < names.size(); ++i) {
        CComPtr<IFVField> field;
        // The letters are indexed by the position of the field name, so PutsOfKind must give at
        // least as many letters as the kind has names.
        recordset->AddField(CComBSTR(names[i]), printtest::FieldTypeForPut(puts[i]), &field);
    }
    return report;
}

// Collects ids depth first, parents before children. The limit of 4 × 4 = 16 applies to the whole
// vector, which the recursion and the calls for further sub-projects share, so it also bounds how
// deep the recursion goes.
void AddItemIds(const xms& items, std::vector<int>& ids) {
    for (int i = 0; i < items.GetSize() && int(ids.size()) < 4 * kObjectsPerList; ++i) {
        ids.push_back(items.GetAt(i)->m_nId);
        AddItemIds(items.GetAt(i)->m_xms, ids);
    }
}

template <class T> std::vector<int> IdsOf(const CTypedPtrArray<CObArray, T*>& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetSize() && i < kObjectsPerList; ++i)
        ids.push_back(list[i]->m_nId);
    // An id meant to match nothing exercises the path of a missing object. It also means the
    // result is not empty even for an empty list: six objects give five ids, none gives one.
    ids.push_back(-12345);
    return ids;
}

void PrintEveryForm(CLombDoc& doc) {
    std::vector<int> items;
    for (int k = 0; k < doc.m_arrZxm.GetSize() && k < kObjectsPerList; ++k)
        AddItemIds(doc.m_arrZxm[k]->m_xms, items);
    // Walks the kinds by number, so it relies on their values being consecutive from the summary
    // to the tower list; the range checks below depend on the same order.
    for (int kind = kSubProjectSummary; kind <= kTowerList; ++kind) {
        std::vector<PrintSelection> selections;
        const auto add = [&](const std::vector<int>& ids, bool topLevel) {
            for (int id : ids) {
                PrintSelection selection;
                selection.m_nReportKind = kind;
                selection.m_nObjectId = id;
                selection.m_bTopLevel = topLevel;
                selection.m_bAppendClb = selection.m_bAppendQfb = 1;
                selections.push_back(selection);
            }
        };
        if (kind >= kSubProjectItemList && kind <= kItemMaterials)
            add(IdsOf(doc.m_arrZxm), true);
        // The budget, fee and material forms are run for single project items as well as for the
        // whole sub-projects added above.
        if (kind >= kItemBudget && kind <= kItemMaterials)
            add(items, false);
        if (kind == kMaterialTable)
            add(IdsOf(doc.m_arrClb), true);
        if (kind == kEarthworkTable)
            add(IdsOf(doc.m_arrTsfb), true);
        if (kind == kWeightTable || kind == kTransportTable)
            add(IdsOf(doc.m_arrZlyslb), true);
        // Reached by the kinds that print the document as a whole: the summary, the terrain
        // coefficients and the towers. They need one run, and the id does not matter to them.
        if (selections.empty())
            add({0}, false);

        CComPtr<fvegn::CFolvoReport> report = ReportOfKind(kind);
        // One report serves all selections of a kind, each through a fresh connection. Preparing
        // and unpreparing are paired, so every run starts after the previous one's data has been
        // let go.
        for (const PrintSelection& selection : selections) {
            CFormConnection connection;
            connection.Connect(report, &doc, selection);
            report->PrepareData();
            report->UnprepareData();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With every field there, nothing may fail: a message is a finding.
    static const bool hooked = [] {
        // The abort turns a message into a crash, which the fuzzer records together with its
        // input. The static initializer installs the hook once, on the first input.
        ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) -> int { std::abort(); });
        return true;
    }();
    (void)hooked;
    auto doc = std::make_unique<CLombDoc>();
    try {
        CMemFile file(data, static_cast<UINT>(size));
        CArchive ar(&file, CArchive::load);
        doc->Serialize(ar);
    } catch (const CException&) {
        // Bytes that the archive rejects with a CException are an expected outcome and end the run
        // quietly. Exceptions of other types are not caught and so count as findings.
        return 0;
    }
    PrintEveryForm(*doc);
    return 0;
}
