// A driver of the engine's benchmark command: "plinket-bench NAME
// [OPTION...]" runs one named benchmark with those options and prints the
// time of its measured step. The runner itself reports only failures, in
// the engine log, so the log reaches standard error unless PLINKET_LOG
// says otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/global_state.h"
#include "engine/base/log_destinations.h"
#include "engine/bench/benchmark_action.h"
#include "engine/bench/signpost.h"
#include "engine/plinket.h"

namespace {

void usage(FILE* to) {
  std::fputs(
      "Usage: plinket-bench NAME [--option=value ...]\n"
      "\n"
      "Runs one benchmark of the Plinket terminal engine and prints the time\n"
      "of its measured step. Benchmarks:\n",
      to);
  for (size_t i = 0; i < plinket::bench::kBenchmarkActionCount; ++i) {
    const std::string_view name = plinket::bench::benchmark_action_name(plinket::bench::BenchmarkAction(i));
    std::fprintf(to, "  %.*s\n", int(name.size()), name.data());
  }
}

// The runner splits its one option string itself; each argument is quoted
// so that the split gives it back as the shell passed it, spaces and
// quotes included.
void append_argument(std::string& line, std::string_view argument) {
  if (!line.empty()) line += ' ';
  if (!argument.empty() && argument.find_first_of(" \t\n\r\"") == std::string_view::npos) {
    line += argument;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are escapes: each is doubled, and one more
    // makes the quote literal.
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h") {
    usage(stdout);
    return 0;
  }
  // Only the program's own name: an option beginning with "+" is not an
  // action of the engine's command line.
  char* program[] = {argv[0], nullptr};
  if (plinket_init(1, program) != PLINKET_SUCCESS) {
    std::fputs("Unable to initialize libplinket\n", stderr);
    return 1;
  }
  if (std::getenv("PLINKET_LOG") == nullptr) {
    plinket::global_state().log_destinations.bits |= plinket::LogDestinations::kStderr;
  }
  std::string options;
  for (int i = 2; i < argc; ++i) append_argument(options, argv[i]);
  plinket::bench::signpost_recorder_clear();
  const bool ran = plinket_benchmark_cli(argv[1], options.c_str());
  // The run's own interval, whatever else the benchmark marked.
  for (size_t i = 0; ran && i < plinket::bench::signpost_recorder_count(); ++i) {
    const plinket::bench::SignpostRecord step = plinket::bench::signpost_recorder_at(i);
    if (step.name != "plinket" || step.category_name() != "PointsOfInterest" || !step.ended) continue;
    std::printf("%s: %.3f ms\n", argv[1], double(step.end_ns - step.begin_ns) / 1e6);
    break;
  }
  std::fflush(stdout);
  // As after an action: exit must not race the crash capture's start-up thread.
  plinket::global_state_deinit(plinket::global_state());
  return ran ? 0 : 1;
}
