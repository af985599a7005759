// What one program status report costs the application's model: the text
// as the engine hands it up, decoded and taken by a terminal's activity,
// as a program reporting in a tight loop sends it. The views are left out:
// they refresh once a frame, whatever the number of reports.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatusMessage.h"
#include "OrvaneApp/jobs/TerminalActivity.h"

namespace orvane {
namespace {

// Reports as the engine writes them, for `jobs` jobs in turn with their
// progress moving; one job gives the same report again and again.
std::vector<std::string> reports(int jobs, size_t count) {
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    const int progress = jobs == 1 ? 40 : static_cast<int>(i % 100);
    out.push_back(fmt::format(R"({{"state":"working","id":"job{}","progress":{}}})", i % jobs, progress));
  }
  return out;
}

void BM_ProgramStatusReport(benchmark::State& state) {
  const std::vector<std::string> texts = reports(static_cast<int>(state.range(0)), 3000);
  TerminalActivity activity;
  size_t next = 0;
  for (auto _ : state) {
    const std::optional<ProgramStatusMessage> message = ProgramStatusMessage::fromJSON(texts[next]);
    benchmark::DoNotOptimize(activity.receive(*message, false));
    next = next + 1 == texts.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// 300 jobs overflow the store's 256, as the display test's flood does.
BENCHMARK(BM_ProgramStatusReport)->ArgName("jobs")->Arg(1)->Arg(20)->Arg(300);

void BM_ProgramStatusDecode(benchmark::State& state) {
  const std::vector<std::string> texts = reports(300, 300);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ProgramStatusMessage::fromJSON(texts[next]));
    next = next + 1 == texts.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ProgramStatusDecode);

}  // namespace
}  // namespace orvane
