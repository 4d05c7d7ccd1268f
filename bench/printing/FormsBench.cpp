// The data runs of every estimate form over a generated estimate of 10,000 and 100,000 quota rows
// (the time should grow in proportion): the sample estimate of the program folder with the items
// of its line body copied until the body holds that many rows, calculated, then each form of the
// catalogue loaded from its shipped template and fed by the event sink through the engine's data
// run - kinds 2 to 6 for the body sub-project, the tables of the sample for kinds 7 to 10. The
// counters give the records made, the process's peak memory, and its peak before the first run
// (the estimate and the templates alone).
//
// Reads the program folder of the build beside it (build/<dir>/bin), or the one LOMB_HOME names.
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/printing/FormConnection.h"
#include "app/printing/ReportCatalogue.h"

#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/Archive.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void UseProgramFolderBesideTheBench() {
    if (std::getenv("LOMB_HOME"))
        return;
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    const CString bench = GetFolderPart(CString(std::string(path, size_t(length))));
    setenv("LOMB_HOME", JoinPath(GetFolderPart(bench), "bin").c_str(), 1);
}

int CountRows(const xms& items) {
    int rows = 0;
    for (int i = 0; i < items.GetSize(); ++i)
        rows += items.GetAt(i)->m_arrDe.GetSize() + CountRows(items.GetAt(i)->m_xms);
    return rows;
}

// The sample with copies of its body's items appended to the body until it holds `rows` quota
// rows, calculated.
std::unique_ptr<CLombDoc> GeneratedEstimate(int rows) {
    auto doc = std::make_unique<CLombDoc>();
    CFile file(JoinPath(GetProgramSubFolder("Samples"), "sample.tnd").c_str(),
               CFile::modeRead | CFile::typeBinary);
    CArchive ar(&file, CArchive::load);
    doc->Serialize(ar);
    ar.Close();

    xms& body = doc->m_arrZxm[0]->m_xms;
    const int originals = body.GetSize();
    int bodyRows = CountRows(body);
    for (int copy = 0; bodyRows < rows; ++copy) {
        xm* item = new xm(&doc->m_nNextXmId, &doc->m_nNextDeId, body.GetAt(copy % originals));
        item->m_strSeq = std::to_string(originals + copy + 1);
        body.Add(item);
        bodyRows += item->m_arrDe.GetSize() + CountRows(item->m_xms);
    }
    doc->CalculateCosts();
    return doc;
}

std::vector<PrintSelection> SelectionsOf(const CLombDoc& doc, int kind) {
    const auto table = [&](int id) {
        PrintSelection selection;
        selection.m_nReportKind = kind;
        selection.m_nObjectId = id;
        selection.m_bTopLevel = 1;
        selection.m_bAppendClb = selection.m_bAppendQfb = kind == kItemBudget;
        return selection;
    };
    if (kind >= kSubProjectItemList && kind <= kItemMaterials)
        return {table(doc.m_arrZxm[0]->m_nId)};
    std::vector<PrintSelection> selections;
    const auto each = [&](const auto& list) {
        for (int i = 0; i < list.GetSize(); ++i)
            selections.push_back(table(list[i]->m_nId));
    };
    if (kind == kMaterialTable)
        each(doc.m_arrClb);
    else if (kind == kEarthworkTable)
        each(doc.m_arrTsfb);
    else if (kind == kWeightTable || kind == kTransportTable)
        each(doc.m_arrZlyslb);
    else
        selections.push_back(table(0));
    return selections;
}

// The process's peak resident memory so far.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

struct Form {
    CString templateText;
    PrintSelection selection;
};

void BM_EveryFormsDataRun(benchmark::State& state) {
    UseProgramFolderBesideTheBench();
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    const std::unique_ptr<CLombDoc> doc = GeneratedEstimate(int(state.range(0)));

    fvegn::CFolvoReport* created = nullptr;
    CreateComObject(&created);
    CComPtr<fvegn::CFolvoReport> report;
    report.Attach(created);
    std::vector<Form> forms;
    for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
        BOOL loaded = FALSE;
        report->LoadFromFile(CComBSTR(GetReportTemplatePath(entry)), &loaded);
        CComBSTR text;
        report->SaveToStr(&text);
        for (const PrintSelection& selection : SelectionsOf(*doc, entry.m_nReportKind))
            forms.push_back({text.ToCString(), selection});
    }

    const double documentPeak = PeakMegabytes();
    long long records = 0;
    for (auto _ : state) {
        records = 0;
        for (const Form& form : forms) {
            CFormConnection connection;
            LoadForm(report, form.templateText, doc.get(), form.selection, connection);
            report->PrepareData();
            if (fvegn::CFVRecordset* recordset = report->Recordset())
                records += recordset->RecordCount();
            report->UnprepareData();
        }
    }
    state.counters["records"] = double(records);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["document_peak_MB"] = documentPeak;
}
BENCHMARK(BM_EveryFormsDataRun)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
