// The staged application as a user starts it, measured from outside: start
// of the executable to the first frame with a shell prompt (warm), resident
// memory of one window with one idle terminal and of each further terminal,
// and the CPU an idle window takes while its cursor blinks. Each prints its
// figure against its target. It needs an X server and a session bus:
//
//   make build-release
//   env GDK_BACKEND=x11 bash cmake/run_in_virtual_display.sh dbus-run-session -- build/release/OrvaneApp/orvane_display_bench
//
// (`make bench` runs it so). ORVANE_BENCH_PROGRAM names another build of the
// executable to measure, for a figure before and after a change in one
// run. A benchmark, not a test: CTest never runs it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "OrvaneApp/bench/StagedApp_bench_util.h"

namespace orvane::testing {
namespace {

// The process's resident set in MiB, from /proc.
double residentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Resident KiB by what is mapped, from /proc smaps: a library or file by
// its name, "[heap]", "[stack]", and "[anon]" for the rest (thread stacks,
// the arenas of threads' allocations, the driver's memory).
std::map<std::string, double> residentByMapping(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, double> byName;
  std::string line, name;
  while (std::getline(smaps, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      byName[name] += std::stod(line.substr(4));
      continue;
    }
    // A mapping's line: address range, permissions, offset, device, inode,
    // then its path, when it has one.
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, path;
    if (!(fields >> range >> perms >> offset >> device >> inode) || range.find('-') == std::string::npos) continue;
    std::getline(fields >> std::ws, path);
    name = path.empty() ? "[anon]" : fs::path(path).filename().string();
  }
  return byName;
}

// The mappings that hold or grew the most, for whoever brings a figure down.
void printLargest(const char* title, const std::map<std::string, double>& kib, double divisor) {
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, size] : kib) sorted.emplace_back(size / divisor, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("  %s:", title);
  const size_t shown = std::min<size_t>(sorted.size(), 6);
  for (size_t i = 0; i < shown; ++i) {
    std::printf(" %s %.1f MiB%s", sorted[i].second.c_str(), sorted[i].first / 1024, i + 1 < shown ? "," : "");
  }
  std::printf("\n");
}

// User and system CPU seconds from a /proc stat file: the process and all
// its threads', or one thread's.
double cpuSeconds(const fs::path& statFile) {
  std::string stat = readFile(statFile);
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / double(sysconf(_SC_CLK_TCK));
}

double cpuSeconds(pid_t pid) { return cpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

// CPU seconds by thread name, summed over threads of one name.
std::map<std::string, double> cpuByThread(pid_t pid) {
  std::map<std::string, double> byName;
  std::error_code ignored;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    std::string name = readFile(task.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    byName[name] += cpuSeconds(task.path() / "stat");
  }
  return byName;
}

long threadCount(pid_t pid) {
  std::error_code ignored;
  return long(std::distance(fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored),
                            fs::directory_iterator()));
}

// Waits until the resident set has stayed within 1 % for three seconds
// (longer than a hidden terminal's grace before it lets its frames go),
// the application's start-up work then done; at most 30 s.
double settledResidentMiB(pid_t pid) {
  double last = residentMiB(pid);
  int steady = 0;
  const auto deadline = Clock::now() + 30s;
  while (Clock::now() < deadline && steady < 3) {
    std::this_thread::sleep_for(1s);
    const double now = residentMiB(pid);
    steady = std::abs(now - last) < last / 100 ? steady + 1 : 0;
    last = now;
  }
  return last;
}

void BM_StartToPromptFrame(benchmark::State& state) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  // Warm: every start after the first finds the caches the first filled
  // (the shader cache, fontconfig's, the saved state) in the same home.
  Home home;
  if (startWithPrompt(x, home.path).window == 0) return state.SkipWithError("no prompt was drawn");
  std::vector<double> samples, mapped;
  for (auto _ : state) {
    const auto start = Clock::now();
    Started started = startWithPrompt(x, home.path);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (started.window == 0) return state.SkipWithError("no prompt was drawn");
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e3);
    mapped.push_back(std::chrono::duration<double>(started.mapped - start).count() * 1e3);
  }
  std::printf("  of which until the window was mapped, median %.2f ms\n", median(mapped));
  printAgainst("start to the first frame with a prompt, median", median(samples), "ms", "<= 250 ms, warm");
}
BENCHMARK(BM_StartToPromptFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// Further terminals, each a workspace of its own (Ctrl+Shift+T) with its
// own shell, counted by the shells the application runs.
constexpr int kFurtherTerminals = 4;

// Runs `measure` once on an application started in a home of its own,
// once its prompt shows.
void measureStarted(benchmark::State& state, const std::function<void(XServer&, Started&)>& measure) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  for (auto _ : state) {
    Home home;
    Started started = startWithPrompt(x, home.path);
    if (started.window == 0) return state.SkipWithError("no prompt was drawn");
    measure(x, started);
  }
}

void BM_ResidentMemory(benchmark::State& state) {
  measureStarted(state, [&](XServer& x, Started& started) {
    const pid_t pid = started.app->pid();
    const double one = settledResidentMiB(pid);
    std::printf("  threads with one idle terminal: %ld\n", threadCount(pid));
    const std::map<std::string, double> mappedOne = residentByMapping(pid);
    printLargest("largest with one terminal", mappedOne, 1);
    const size_t shells = childrenOf(pid).size();
    for (int i = 1; i <= kFurtherTerminals; ++i) {
      x.focus(started.window);
      x.chord({XK_Control_L, XK_Shift_L}, XK_t);
      if (!waitFor([&] { return childrenOf(pid).size() >= shells + i; }, 30s)) {
        return state.SkipWithError("a further terminal did not start");
      }
    }
    const double more = settledResidentMiB(pid);
    std::printf("  threads with %d idle terminals: %ld\n", kFurtherTerminals + 1, threadCount(pid));
    const double each = (more - one) / kFurtherTerminals;
    std::map<std::string, double> growth = residentByMapping(pid);
    for (auto& [name, size] : growth) {
      const auto was = mappedOne.find(name);
      size -= was != mappedOne.end() ? was->second : 0;
    }
    printLargest("growth by each further terminal", growth, kFurtherTerminals);
    state.counters["one_terminal_MiB"] = one;
    state.counters["each_further_MiB"] = each;
    printAgainst("resident, one window with one idle terminal", one, "MiB", "<= 80 MB");
    printAgainst("resident, each further terminal", each, "MiB", "<= 12 MB, empty scrollback");
  });
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The focused window's cursor blinks; nothing else happens for 10 s.
void BM_IdleCpuWithBlinkingCursor(benchmark::State& state) {
  measureStarted(state, [&](XServer& x, Started& started) {
    const pid_t pid = started.app->pid();
    x.focus(started.window);
    settledResidentMiB(pid);
    constexpr double kSeconds = 10;
    const double before = cpuSeconds(pid);
    const std::map<std::string, double> threadsBefore = cpuByThread(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const double share = (cpuSeconds(pid) - before) / kSeconds * 100;
    // Where it went, for whoever brings the figure down.
    for (const auto& [name, seconds] : cpuByThread(pid)) {
      const auto was = threadsBefore.find(name);
      const double spent = seconds - (was != threadsBefore.end() ? was->second : 0);
      if (spent > 0) std::printf("  thread %-16s %6.2f %%\n", name.c_str(), spent / kSeconds * 100);
    }
    state.counters["cpu_percent"] = share;
    printAgainst("idle CPU with a blinking cursor", share, "%", "< 0.5 % of a core");
  });
}
BENCHMARK(BM_IdleCpuWithBlinkingCursor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::testing
