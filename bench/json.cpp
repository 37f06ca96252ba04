// Reading JSON text: every shipped asset document (assets/**/*.json) parsed once per iteration, by the
// engine's reader (the quick reader, the library's parser for whatever it declines) and, beside it, by
// the library's path alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bounded_file.h"

namespace {

namespace fs = std::filesystem;

// The files are read on the first call and kept for the whole process, so both benchmarks parse
// the same texts from memory and no disk access is timed.
const std::vector<std::string>& Documents() {
    static const std::vector<std::string> documents = [] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(COUNTERMARCH_SOURCE_DIR) / "assets"))
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory iteration has no guaranteed order; sorting fixes the order of parsing from run
        // to run.
        std::sort(files.begin(), files.end());
        std::vector<std::string> texts;
        for (const fs::path& file : files) texts.push_back(engine::ReadBoundedFile(file).text);
        return texts;
    }();
    return documents;
}

// The parser is a template argument, so both benchmarks share one loop and differ only in the
// function called.
template <bool (*Parse)(std::string_view, nlohmann::json&, std::string&)>
void ParseAll(benchmark::State& state) {
    const std::vector<std::string>& documents = Documents();
    std::size_t bytes = 0;
    for (const std::string& text : documents) bytes += text.size();
    for (auto _ : state) {
        for (const std::string& text : documents) {
            // A fresh document per text means that building and freeing its tree both count in the
            // time.
            nlohmann::json doc;
            std::string reason;
            if (!Parse(text, doc, reason)) {
                state.SkipWithError(reason.c_str());
                return;
            }
            benchmark::DoNotOptimize(doc);
        }
    }
    // The sum covers one pass, so it is scaled by the passes made: 2,000 bytes over 100 iterations
    // gives 200,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["documents"] = static_cast<double>(documents.size());
}

void BM_ParseAssetsQuick(benchmark::State& state) { ParseAll<engine::ParseBoundedJson>(state); }
void BM_ParseAssetsByLibrary(benchmark::State& state) { ParseAll<engine::ParseBoundedJsonByLibrary>(state); }

BENCHMARK(BM_ParseAssetsQuick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAssetsByLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
