// Storing and reading address-like rows: the compact row store against the
// plain vector of values it replaces.
#include "data/client/RowStore.h"

#include <benchmark/benchmark.h>

namespace {

// Eight columns, the fourth a default Value; i goes into the number, name and street, so 42 ends
// in "GmbH 42" and "Hauptstraße 42".
std::vector<Value> addressRow(int i)
{
    return {Value::integer(i), Value::text(QStringLiteral("Müller & Söhne GmbH %1").arg(i)),
            Value::text(QStringLiteral("Großhandel")), Value(), Value::text(QStringLiteral("D")),
            Value::text(QStringLiteral("Hauptstraße %1").arg(i % 200)), Value::text(QStringLiteral("12345")),
            Value::text(QStringLiteral("München"))};
}

// The row is built once outside the loop, so the time covers appending, reading and freeing the
// store, but not making the strings.
void RowStoreAppendAndRead(benchmark::State &state)
{
    const auto row = addressRow(42);
    for (auto _ : state) {
        RowStore store(int(row.size()));
        for (int i = 0; i < state.range(0); ++i)
            store.append(row);
        qint64 sum = 0;
        for (RowStore::RowId id = 0; id < store.idCount(); ++id)
            sum += store.cell(id, 7).size;
        // Without this the compiler could drop the reads, as nothing else uses the sum.
        benchmark::DoNotOptimize(sum);
        state.counters["bytes_per_row"] = double(store.bytesHeld()) / double(state.range(0));
    }
}

// Appends the same row and reads the same last column as the store's run, so the two times
// compare; each push_back copies the whole row.
void VectorOfValuesAppendAndRead(benchmark::State &state)
{
    const auto row = addressRow(42);
    for (auto _ : state) {
        std::vector<std::vector<Value>> rows;
        // A read does not know its row count beforehand, nor does the store.
        for (int i = 0; i < state.range(0); ++i)
            rows.push_back(row); // NOLINT(performance-inefficient-vector-operation)
        qint64 sum = 0;
        for (const auto &r : rows)
            sum += r[7].bytes().size();
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

// Both benchmarks need the same row count to stay comparable.
BENCHMARK(RowStoreAppendAndRead)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorOfValuesAppendAndRead)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
