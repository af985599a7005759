// The query socket of the staged application as a program in one of its
// terminals meets it: the round trip of a read request (the pane's text)
// and the requests per second one client sustains, each request on a
// connection of its own as the protocol has it. The test client makes the
// requests and times them; this prints its figures. Run with the other
// staged benchmarks (see StagedApp_display_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

constexpr int kRequests = 2000;

void BM_QueryReadRoundTrip(benchmark::State& state) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  for (auto _ : state) {
    char pattern[] = "/tmp/orvane-bench-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    {
      App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
      std::optional<::Window> window;
      if (!waitFor([&] { return (window = x.windowOf(app.pid())) && x.markedPixels(*window) > 50; }, 60s))
        return state.SkipWithError("no prompt was drawn");
      x.focus(*window);
      // A warm-up run first, so that the second meets a settled application.
      x.type("$Q --repeat=100 cat id=. >/dev/null 2>&1; $Q --repeat=" + std::to_string(kRequests) +
             " cat id=. >/dev/null 2>$HOME/figures.txt\n");
      std::string line;
      if (!waitFor([&] { return (line = readFile(home / "figures.txt")).ends_with('\n'); }, 120s))
        return state.SkipWithError("the client wrote no figures");
      int requests = 0;
      double median = 0, p99 = 0, rate = 0;
      if (std::sscanf(line.c_str(), "cat: %d requests, median %lf us, p99 %lf us, %lf requests/s", &requests, &median,
                      &p99, &rate) != 4)
        return state.SkipWithError(("unreadable figures: " + line).c_str());
      state.counters["median_us"] = median;
      state.counters["p99_us"] = p99;
      state.counters["requests_per_s"] = rate;
      std::printf("%-44s %10.0f us\n", "read request round trip, median", median);
      std::printf("%-44s %10.0f us\n", "read request round trip, 99th percentile", p99);
      std::printf("%-44s %10.0f /s\n", "read requests one client sustains", rate);
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
  }
}
BENCHMARK(BM_QueryReadRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::testing
