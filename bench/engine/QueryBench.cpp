// A database query of 100,000 and 1,000,000 rows into a data run's record store: ten columns of
// the kinds an estimate's lines have (texts, numbers, money, a date, nulls in every tenth row),
// matched to ten fields. The time should grow in proportion to the rows.
#include "engine/generate/Recordset.h"

#include "platform/data/tests/TempDatabase.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

// One database per size, made once (outside the timing).
const datatest::TempDatabase& DatabaseOf(int64_t rows) {
    // The library may call a benchmark function several times while it settles the iteration
    // count, so databases are kept by row count until the process ends.
    static std::map<int64_t, std::unique_ptr<datatest::TempDatabase>> made;
    // A new count makes an empty entry, and db refers to the map's own pointer, so filling it
    // below keeps the database for later calls.
    auto& db = made[rows];
    if (!db) {
        // The recursion adds i + 1 only while that is below rows, so 100000 rows run from 0 to
        // 99999. Weight and cost are null where i ends in 0: 10,000 of those rows.
        const std::string script =
            "CREATE TABLE lines(code VARCHAR(20), name VARCHAR(60), unit VARCHAR(8),"
            " quantity REAL, count INTEGER, price MONEY, amount REAL, weight REAL, cost MONEY,"
            " day DATE);"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
            std::to_string(rows) +
            ") INSERT INTO lines SELECT"
            " CASE i % 3 WHEN 0 THEN 'JGD1-1' WHEN 1 THEN 'YX5-23' ELSE 'GT2-104' END,"
            " CASE i % 3 WHEN 0 THEN '钢芯铝绞线架设 LGJ-240/30' WHEN 1 THEN '铁塔组立'"
            " ELSE '基础开挖' END,"
            " CASE i % 3 WHEN 0 THEN 'km' WHEN 1 THEN 't' ELSE 'm3' END,"
            " 1.5 + i, i, 12345.0 + i / 10000.0, 0.25 * i,"
            " CASE WHEN i % 10 = 0 THEN NULL ELSE 12.75 END,"
            " CASE WHEN i % 10 = 0 THEN NULL ELSE 500 END, '2024-03-05' FROM n;";
        db = std::make_unique<datatest::TempDatabase>(script.c_str());
    }
    return *db;
}

void BM_QueryIntoRecordStore(benchmark::State& state) {
    const int64_t rows = state.range(0);
    const datatest::TempDatabase& db = DatabaseOf(rows);
    fvegn::CFVRecordset* created = nullptr;
    fvegn::CFVRecordset::Create(nullptr, &created);
    CComPtr<fvegn::CFVRecordset> recordset;
    // Attach takes over the reference from Create without adding another.
    recordset.Attach(created);
    // The first entry's std::pair fixes the element type that the plain braces after it need.
    // Names differ from the table's columns only in case.
    for (auto [name, type] : {std::pair{"Code", fvftString},
                              {"Name", fvftString},
                              {"Unit", fvftString},
                              {"Quantity", fvftFloat},
                              {"Count", fvftInteger},
                              {"Price", fvftCurrency},
                              {"Amount", fvftFloat},
                              {"Weight", fvftFloat},
                              {"Cost", fvftCurrency},
                              {"Day", fvftDateTime}})
        recordset->AddNewField(name, type);
    recordset->put_ConnectionString(CComBSTR(db.ConnectionString().c_str()));
    recordset->put_QuerySQL(CComBSTR("SELECT * FROM lines"));
    for (auto _ : state) {
        // Each round fills a new store, so the count checked below is that round's alone. Making
        // the store is timed, destroying it is not.
        recordset->CreateRecordStore();
        recordset->QueryDataSource();
        // SkipWithError does not leave the loop body, so the store is still destroyed below.
        if (recordset->RecordCount() != rows)
            state.SkipWithError("the query did not store every row");
        state.PauseTiming();
        recordset->DestroyRecordStore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_QueryIntoRecordStore)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
