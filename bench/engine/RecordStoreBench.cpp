// Appending records of 10 fields to a data run's record store, as a FetchRecord handler does
// (Append, ten field puts, Post), for 250,000, 500,000 and 1,000,000 records: the time should
// grow in proportion. Reading every record back (Next) is measured the same way.
#include "engine/generate/Recordset.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The field pointers are fetched once and used for every record: they write to the record being
// appended and read from the one the recordset stands on, so no loop looks a field up by name.
struct Fields {
    CComPtr<fvegn::CFVRecordset> recordset;
    CComPtr<IFVField> code, name, unit, quantity, count, price, amount, weight, cost, day;
};

Fields MakeRecordset() {
    fvegn::CFVRecordset* created = nullptr;
    fvegn::CFVRecordset::Create(nullptr, &created);
    Fields f;
    f.recordset.Attach(created);
    // Each pointer passed in is still empty, as an out-parameter needs; AddField fills it.
    const auto add = [&](const char* name, FVFieldType type, CComPtr<IFVField>& field) {
        f.recordset->AddField(CComBSTR(name), type, &field);
    };
    add("Code", fvftString, f.code);
    add("Name", fvftString, f.name);
    add("Unit", fvftString, f.unit);
    add("Quantity", fvftFloat, f.quantity);
    add("Count", fvftInteger, f.count);
    add("Price", fvftCurrency, f.price);
    add("Amount", fvftFloat, f.amount);
    add("Weight", fvftFloat, f.weight);
    add("Cost", fvftCurrency, f.cost);
    add("Day", fvftDateTime, f.day);
    return f;
}

// Creates the store itself and leaves it open, so the caller passes a recordset without one and
// decides when to destroy it.
void Fill(Fields& f, int64_t records) {
    // The strings are built once per call, which keeps their conversion out of the cost per
    // record.
    const CComBSTR codes[] = {CComBSTR("JGD1-1"), CComBSTR("YX5-23"), CComBSTR("GT2-104")};
    const CComBSTR names[] = {CComBSTR("钢芯铝绞线架设 LGJ-240/30"), CComBSTR("铁塔组立"),
                              CComBSTR("基础开挖")};
    const CComBSTR units[] = {CComBSTR("km"), CComBSTR("t"), CComBSTR("m3")};
    f.recordset->CreateRecordStore();
    for (int64_t i = 0; i < records; ++i) {
        const size_t k = static_cast<size_t>(i % 3);
        f.recordset->Append();
        f.code->put_AsString(codes[k]);
        f.name->put_AsString(names[k]);
        f.unit->put_AsString(units[k]);
        f.quantity->put_AsFloat(1.5 + static_cast<double>(i));
        f.count->put_AsInteger(static_cast<LONG>(i));
        // CY counts ten-thousandths, so record 1 holds 123450001, which is 12345.0001, and the
        // cost below is 500.
        f.price->put_AsCurrency(CY{123450000 + i});
        f.amount->put_AsFloat(0.25 * static_cast<double>(i));
        // Every tenth record leaves two values null.
        if (i % 10 != 0) {
            f.weight->put_AsFloat(12.75);
            f.cost->put_AsCurrency(CY{5000000});
        }
        f.day->put_AsDateTime(45356.0);
        f.recordset->Post();
    }
}

void BM_AppendRecords(benchmark::State& state) {
    const int64_t records = state.range(0);
    for (auto _ : state) {
        // A fresh recordset each round keeps rounds independent. Its setup is timed, but is small
        // beside the records.
        Fields f = MakeRecordset();
        Fill(f, records);
        benchmark::DoNotOptimize(f.recordset->RecordCount());
        state.PauseTiming();
        f.recordset->DestroyRecordStore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_AppendRecords)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state) {
    const int64_t records = state.range(0);
    Fields f = MakeRecordset();
    // Filling happens before the loop, so only reading is timed.
    Fill(f, records);
    double total = 0;
    for (auto _ : state) {
        // First rewinds to record 0, since the round before left the recordset at its end.
        for (f.recordset->First(); !f.recordset->IsEof(); f.recordset->Next()) {
            double amount = 0;
            f.amount->get_AsFloat(&amount);
            total += amount;
        }
    }
    // Using the sum keeps the compiler from dropping it as unused.
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ReadRecords)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
