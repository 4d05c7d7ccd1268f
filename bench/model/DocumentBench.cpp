// Loading and saving a large budget document (100,000 quota rows in 1,000 project items), beside
// copying the same number of bytes in memory. The document is held in memory; one variant reads
// it through a file, and one saves it to a file as a user's save does.
//
// Like the copy, the main figures move bytes between buffers that exist already: saving writes
// into a memory file that keeps its storage from one round to the next, loading reads from a
// memory file filled once. The variants that build a new buffer each round show what the
// allocator adds on top (fresh pages and the growing buffer), which varies with the heap's
// state; their "faults" counter gives the page faults of one round, and copying the bytes into
// a new buffer is their baseline.
#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSubProjects = 10;
constexpr int kItemsPerSubProject = 100;
constexpr int kRowsPerItem = 100;

de* MakeRow(int id, int n) {
    de* row =
        new de(id, "YX3-" + std::to_string(n % 200), n % 2 ? "导线架设 LGJ-240/30" : "铁塔组立");
    row->m_strUnit = n % 2 ? "km" : "t";
    row->m_fQuantity = 1.25f + float(n % 17);
    row->m_fLabourPrice = 1200.5f;
    row->m_fMaterialPrice = 300.25f;
    row->m_fMachinePrice = 850.75f;
    row->m_nTerrainRow = n % 5;
    if (n % 10 == 0) {
        row->m_strEquipmentName = "变压器";
        row->m_fEquipmentPrice = 5000;
    }
    row->m_fInstallMaterialPrice = 45.5f;
    row->m_fUnitWeight = 0.85f;
    row->m_fLabourDays = 6.5f;
    return row;
}

std::unique_ptr<CLombDoc> MakeLargeDocument() {
    auto doc = std::make_unique<CLombDoc>();
    int rows = 0;
    for (int s = 0; s < kSubProjects; ++s) {
        zxm* sub = new zxm(doc->m_nNextZxmId++, "一", "本体工程", 0, "");
        doc->m_arrZxm.Add(sub);
        for (int i = 0; i < kItemsPerSubProject; ++i) {
            xm* item = new xm(doc->m_nNextXmId++, "架线工程");
            sub->m_xms.Add(item);
            item->m_strSeq = std::to_string(i + 1);
            item->m_nQfbId = 1;
            for (int r = 0; r < kRowsPerItem; ++r)
                item->m_arrDe.Add(MakeRow(doc->m_nNextDeId++, rows++));
            for (int f = 0; f < 3; ++f) {
                qf* fee = new qf;
                fee->m_strName = "直接费";
                fee->m_strFormula = "DERG+DECL+DEJX";
                fee->m_strCode = "ZJF";
                item->m_arrQf.Add(fee);
            }
        }
    }
    return doc;
}

// Page faults of the process so far: first touches of fresh memory among them.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void CountFaultsPerRound(benchmark::State& state, long faultsAtStart) {
    state.counters["faults"] =
        double(PageFaults() - faultsAtStart) / double(std::max<int64_t>(state.iterations(), 1));
}

std::vector<BYTE> Store(CLombDoc& doc) {
    CMemFile file(1 << 20);
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Detach();
}

const std::vector<BYTE>& Image() {
    static const std::vector<BYTE> image = [] {
        auto doc = MakeLargeDocument();
        return Store(*doc);
    }();
    return image;
}

void BM_SaveDocument(benchmark::State& state) {
    auto doc = MakeLargeDocument();
    CMemFile file;
    const long faults = PageFaults();
    for (auto _ : state) {
        file.SetLength(0); // empty again, with the storage of the last round
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
        benchmark::DoNotOptimize(file.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.GetLength()));
    state.counters["bytes"] = double(file.GetLength());
    CountFaultsPerRound(state, faults);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentToNewBuffer(benchmark::State& state) {
    auto doc = MakeLargeDocument();
    size_t bytes = 0;
    const long faults = PageFaults();
    for (auto _ : state) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
        bytes = file.GetLength();
        benchmark::DoNotOptimize(file.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    CountFaultsPerRound(state, faults);
}
BENCHMARK(BM_SaveDocumentToNewBuffer)->Unit(benchmark::kMillisecond);

// What a user's save does: the archive writes through the file's atomic writer, which writes a
// temporary file beside the target, flushes it to the disk and renames it over the target.
void BM_SaveDocumentToFile(benchmark::State& state) {
    auto doc = MakeLargeDocument();
    const std::string path =
        (std::filesystem::temp_directory_path() / "lomb-model-bench-save.tnd").string();
    for (auto _ : state) {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
        file.Close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Image().size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveDocumentToFile)->Unit(benchmark::kMillisecond);

// Loads a document from the file; releasing it is not timed.
void LoadUntimedRelease(benchmark::State& state, CFile& file) {
    auto doc = std::make_unique<CLombDoc>();
    CArchive ar(&file, CArchive::load);
    doc->Serialize(ar);
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
}

void BM_LoadDocument(benchmark::State& state) {
    const std::vector<BYTE>& image = Image();
    CMemFile file(image.data(), UINT(image.size()));
    for (auto _ : state) {
        file.SeekToBegin();
        LoadUntimedRelease(state, file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

void BM_LoadDocumentFromNewBuffer(benchmark::State& state) {
    const std::vector<BYTE>& image = Image();
    for (auto _ : state) {
        CMemFile file(image.data(), UINT(image.size()));
        LoadUntimedRelease(state, file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_LoadDocumentFromNewBuffer)->Unit(benchmark::kMillisecond);

// Through an open file: what opening a document from disk costs with the archive reading the
// file directly.
void BM_LoadDocumentFromFile(benchmark::State& state) {
    const std::vector<BYTE>& image = Image();
    const std::string path =
        (std::filesystem::temp_directory_path() / "lomb-model-bench.tnd").string();
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), out);
        std::fclose(out);
    }
    for (auto _ : state) {
        CFile file(path.c_str(), CFile::modeRead);
        LoadUntimedRelease(state, file);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_LoadDocumentFromFile)->Unit(benchmark::kMillisecond);

// The baseline: copying the document's bytes in memory.
void BM_CopyDocumentBytes(benchmark::State& state) {
    const std::vector<BYTE>& image = Image();
    std::vector<BYTE> target(image.size());
    for (auto _ : state) {
        std::memcpy(target.data(), image.data(), image.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_CopyDocumentBytes)->Unit(benchmark::kMillisecond);

// The baseline of the new-buffer variants: copying the bytes into memory that is new each round.
void BM_CopyDocumentBytesToNewBuffer(benchmark::State& state) {
    const std::vector<BYTE>& image = Image();
    const long faults = PageFaults();
    for (auto _ : state) {
        std::unique_ptr<BYTE[]> target = std::make_unique_for_overwrite<BYTE[]>(image.size());
        std::memcpy(target.get(), image.data(), image.size());
        benchmark::DoNotOptimize(target.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    CountFaultsPerRound(state, faults);
}
BENCHMARK(BM_CopyDocumentBytesToNewBuffer)->Unit(benchmark::kMillisecond);

} // namespace
