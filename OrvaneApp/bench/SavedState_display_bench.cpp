// Starts of the staged application that find large saved state, warm,
// against one that finds nothing saved: a defaults file of 598,000 values
// (as large as the file a domain is read from may be), and a saved session
// of 100,096 terminals (391 workspaces of 256), more than a start opens,
// which is kept aside. Each should show its prompt within a second of the
// start that finds nothing.
#include <benchmark/benchmark.h>
#include <glib.h>

#include "OrvaneApp/bench/StagedApp_bench_util.h"

namespace orvane::testing {
namespace {

std::string base64(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

std::string manyValues() {
  std::string values = R"({"OrvaneWelcomeDontShowAgain": {"boolean": true}, "values": {"array":[)";
  for (int i = 0; i < 598000; ++i) values += std::string(i ? "," : "") + R"({"integer":1})";
  return values + "]}}";
}

std::string manyTerminals() {
  std::string columns;
  for (int c = 0; c < 256; ++c)
    columns += std::string(c ? "," : "") + R"({"width":600,"layout":{"terminal":{"directory":"/tmp"}}})";
  const std::string workspace =
      R"({"canvas":{"viewportX":0,"swipeToPan":false,"columns":[)" + columns + R"(]},"focusedPane":0})";
  std::string workspaces;
  for (int w = 0; w < 391; ++w) workspaces += (w ? "," : "") + workspace;
  const std::string session =
      R"({"version":2,"groups":[{"workspaces":[)" + workspaces + R"(],"selectedWorkspace":0}],"activeGroup":0})";
  return R"({"OrvaneWelcomeDontShowAgain": {"boolean": true}, "terminalSession": {"data": ")" + base64(session) +
         "\"}}";
}

void BM_StartWithLargeSavedState(benchmark::State& state) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  Home home;
  if (startWithPrompt(x, home.path).window == 0) return state.SkipWithError("no prompt was drawn");
  const struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"nothing saved", "{}"},
      {"598,000 values", manyValues()},
      {"100,096 terminals", manyTerminals()},
  };
  const fs::path folder = defaultsFile(home.path).parent_path();
  std::map<std::string, std::vector<double>> samples;
  for (auto _ : state) {
    double seconds = 0;
    for (const Case& c : cases) {
      // What an earlier start kept aside is not this start's to find.
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos) fs::remove(entry, ignored);
      std::ofstream(defaultsFile(home.path)) << c.file;
      const auto start = Clock::now();
      Started started = startWithPrompt(x, home.path);
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      if (started.window == 0) return state.SkipWithError("no prompt was drawn");
      samples[c.what].push_back(took * 1e3);
      seconds += took;
    }
    state.SetIterationTime(seconds);
  }
  const double empty = median(samples["nothing saved"]);
  std::printf("%-44s %10.2f %-5s\n", "start to prompt, nothing saved, median", empty, "ms");
  for (const Case& c : cases) {
    if (c.file == "{}") continue;
    const std::string figure = std::string("  more with ") + c.what + ", median";
    printAgainst(figure.c_str(), median(samples[c.what]) - empty, "ms", "<= 1000 ms");
  }
}
BENCHMARK(BM_StartWithLargeSavedState)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvane::testing
