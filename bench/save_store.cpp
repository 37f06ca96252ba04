// Save store speed: a durable write (one fsync'd WAL commit per call) and a read of an existing key
// through the cached statement. The read is on the game's hot path; its goal is 20 us or less. The
// store lives in a temporary folder under $TMPDIR (or /tmp): point TMPDIR at a real disk to measure
// the device's sync cost rather than a memory file system's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/save/sqlite_save_store.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = (fs::path(base && *base ? base : "/tmp") / "countermarch-bench-XXXXXX").string();
        if (mkdtemp(templ.data())) path_ = templ;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    fs::path File(const char* name) const { return path_ / name; }

  private:
    fs::path path_;
};

void BM_SaveValueDurable(benchmark::State& state) {
    TempFolder dir;
    engine::SqliteSaveStore store(dir.File("save.db"));
    if (!store.persistent()) state.SkipWithError("the save file could not be created");
    int32_t value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("currentLevel", value++));
}
BENCHMARK(BM_SaveValueDurable)->Unit(benchmark::kMicrosecond);

void BM_LoadValue(benchmark::State& state) {
    TempFolder dir;
    engine::SqliteSaveStore store(dir.File("save.db"));
    if (!store.persistent()) state.SkipWithError("the save file could not be created");
    // A save of a realistic size, so the look-up walks a real tree rather than one page.
    for (int i = 0; i < 200; ++i) store.SetFloat("currency-" + std::to_string(i), static_cast<float>(i));
    store.SetInt("currentLevel", 7);
    const std::string key = "currentLevel";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key, 0));
    state.SetLabel("goal <= 20 us");
}
BENCHMARK(BM_LoadValue)->Unit(benchmark::kMicrosecond);

}  // namespace
