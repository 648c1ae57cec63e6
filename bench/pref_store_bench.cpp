// Cost of one save write. The game writes several keys every second, so a
// changed value must stay far below a frame, and an unchanged one near free.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/memory_pref_store.h"
#include "platform/sqlite_pref_store.h"

namespace clutch {
namespace {

namespace fs = std::filesystem;

// A save in a fresh temp folder, removed afterwards.
class TempSave {
public:
    // mkdtemp fills in the X's of the pattern in place, so the string holds the real folder name
    // afterwards. If it fails, dir_ stays empty and store_ null, which runOnSqlite() turns into a
    // skipped benchmark.
    explicit TempSave(SqlitePrefStore::Durability durability) {
        std::string pattern = (fs::temp_directory_path() / "clutch-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        store_ = SqlitePrefStore::open((dir_ / "save.sqlite").string(), &report_, durability);
    }
    // The store goes first, so the save is no longer held open when its folder is deleted. The
    // error_code form of remove_all keeps a failed delete from throwing out of a destructor, and
    // an empty dir_ means no folder was made.
    ~TempSave() {
        store_.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    SqlitePrefStore* store() { return store_.get(); }
    const std::string& report() const { return report_; }

private:
    fs::path dir_;
    std::string report_;
    std::unique_ptr<SqlitePrefStore> store_;
};

// The value is raised before each write, so the passes store 1, 2, 3 and so on and no pass repeats
// the value before it.
void writeChanged(benchmark::State& state, PrefStore& store) {
    std::int32_t value = 0;
    for (auto _ : state) store.setInt("Earnings", ++value);
    state.counters["durable_writes"] = static_cast<double>(store.durableWriteCount());
}

// The write ahead of the loop puts 1000 in the store, so even the first timed pass writes a value
// that is already there.
void writeUnchanged(benchmark::State& state, PrefStore& store) {
    store.setInt("Earnings", 1000);
    for (auto _ : state) store.setInt("Earnings", 1000);
    state.counters["durable_writes"] = static_cast<double>(store.durableWriteCount());
}

// Opens the save outside the timed loop and hands it to the body as a plain PrefStore, so the same
// loops also run on the memory store. A store that opened with an error is turned away like a null
// one; the return is needed because SkipWithError does not leave the function.
void runOnSqlite(benchmark::State& state, SqlitePrefStore::Durability durability,
                 void (*body)(benchmark::State&, PrefStore&)) {
    TempSave save(durability);
    if (save.store() == nullptr || !save.store()->lastError().empty()) {
        state.SkipWithError(("no save could be opened: " + save.report()).c_str());
        return;
    }
    body(state, *save.store());
}

void BM_SqliteWriteChanged(benchmark::State& state) {
    runOnSqlite(state, SqlitePrefStore::Durability::ProcessCrash, writeChanged);
}
BENCHMARK(BM_SqliteWriteChanged)->Unit(benchmark::kMicrosecond);

void BM_SqliteWriteUnchanged(benchmark::State& state) {
    runOnSqlite(state, SqlitePrefStore::Durability::ProcessCrash, writeUnchanged);
}
BENCHMARK(BM_SqliteWriteUnchanged)->Unit(benchmark::kMicrosecond);

// What an fsync per write would cost, the reason it is not the default.
void BM_SqliteWriteChangedPowerLoss(benchmark::State& state) {
    runOnSqlite(state, SqlitePrefStore::Durability::PowerLoss, writeChanged);
}
BENCHMARK(BM_SqliteWriteChangedPowerLoss)->Unit(benchmark::kMicrosecond);

// The same loop without a database, as a baseline for the SQLite figures.
void BM_MemoryWriteChanged(benchmark::State& state) {
    MemoryPrefStore store;
    writeChanged(state, store);
}
BENCHMARK(BM_MemoryWriteChanged)->Unit(benchmark::kMicrosecond);

void BM_MemoryWriteUnchanged(benchmark::State& state) {
    MemoryPrefStore store;
    writeUnchanged(state, store);
}
BENCHMARK(BM_MemoryWriteUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace clutch
