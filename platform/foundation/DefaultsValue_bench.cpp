// Reading a defaults domain as a start does: a file of 600,000 small values
// in one array (some 8 MB, under the size a domain may have) is read in
// well under a second, its cost growing with its size alone. The tests run
// it once on a small domain (PLINKET_BENCH_SMOKE).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/foundation/DefaultsValue.h"

namespace orvane::platform {
namespace {

size_t values() { return std::getenv("PLINKET_BENCH_SMOKE") != nullptr ? 1000 : 600000; }

std::string flatDomain(size_t count) {
  DefaultsArray items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) items.emplace_back(static_cast<int64_t>(i));
  return defaultsEncode({{"OrvaneWelcomeDontShowAgain", true}, {"values", std::move(items)}});
}

void BM_DefaultsDecodeFlatArray(benchmark::State& state) {
  const size_t count = values();
  const std::string text = flatDomain(count);
  for (auto _ : state) {
    std::optional<DefaultsDictionary> domain = defaultsDecode(text);
    if (!domain) state.SkipWithError("the domain did not read");
    benchmark::DoNotOptimize(domain);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["values"] = static_cast<double>(count);
}
BENCHMARK(BM_DefaultsDecodeFlatArray)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::platform
