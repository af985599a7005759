// A defaults domain of 600,000 small values in one array (some 8 MB, about
// the size a domain may have), read as a start does, and written as each
// main-loop turn with a change does on the main thread: both in well under
// a second, their cost growing with the size alone. The tests run them
// once on a small domain (PLINKET_BENCH_SMOKE).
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

void BM_DefaultsEncodeFlatArray(benchmark::State& state) {
  const size_t count = values();
  const std::optional<DefaultsDictionary> domain = defaultsDecode(flatDomain(count));
  if (!domain) return state.SkipWithError("the domain did not read");
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = defaultsEncode(*domain);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DefaultsEncodeFlatArray)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::platform
