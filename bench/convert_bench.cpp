// Converting a real dictionary into a glossary: FreeDict English-German
// (Debian's dict-freedict-eng-deu, about 460,000 index lines and 370,000
// headwords), from reading the dictzip file to the enciphered glossary bytes,
// and with the file written. Skipped when the dictionary is not installed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "convert/convert_dictionary.h"

namespace qv::bench {
namespace {

constexpr char kEnglishGerman[] = "/usr/share/dictd/freedict-eng-deu.index";

void BM_ConvertEnglishGerman(benchmark::State& state) {
    if (!std::filesystem::exists(kEnglishGerman)) {
        state.SkipWithError("dict-freedict-eng-deu is not installed");
        return;
    }
    const bool write = state.range(0) != 0;
    const std::string output = (std::filesystem::temp_directory_path() / "quorvane-bench.glossary").string();
    std::size_t entries = 0, bytes = 0;
    for (auto _ : state) {
        const auto result = write ? convert::convertDictionary(kEnglishGerman, output, {})
                                  : convert::convertToGlossary(kEnglishGerman, {});
        entries = result.entries;
        bytes = write ? std::filesystem::file_size(output) : result.fileBytes.size();
    }
    std::filesystem::remove(output);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ConvertEnglishGerman)->ArgName("write")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace qv::bench
