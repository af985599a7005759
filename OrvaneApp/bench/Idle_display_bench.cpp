// What the staged application costs while a user only looks at it: a
// window whose screen does not change, one whose cursor blinks, and the
// welcome window while its demonstration moves. Each figure is the share
// of a core the application's threads ran, from the scheduler's own
// account of each thread (/proc/PID/task/TID/schedstat: nanoseconds on a
// core and the times it was put on one), which counts every wake-up where
// the clock ticks of /proc/PID/stat miss the short ones. Each thread that
// ran is printed with its wake-ups, for whoever brings a figure down. Run
// with the other staged benchmarks (see StagedApp_display_bench.cpp).
#include <benchmark/benchmark.h>

#include "OrvaneApp/bench/StagedApp_bench_util.h"

namespace orvane::testing {
namespace {

// A thread's time on a core and the times it was put on one.
struct Ran {
  std::string name;
  double ns = 0;
  double runs = 0;
};

// By thread id.
std::map<std::string, Ran> ranByThread(pid_t pid) {
  std::map<std::string, Ran> byId;
  std::error_code ignored;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    Ran ran{readFile(task.path() / "comm")};
    if (!ran.name.empty() && ran.name.back() == '\n') ran.name.pop_back();
    std::istringstream fields(readFile(task.path() / "schedstat"));
    double waited = 0;
    if (fields >> ran.ns >> waited >> ran.runs) byId[task.path().filename()] = ran;
  }
  return byId;
}

// What each thread name ran between two looks (a thread that ended in
// between counts until its last look), with "all" for the process.
std::map<std::string, Ran> since(const std::map<std::string, Ran>& before, const std::map<std::string, Ran>& after) {
  std::map<std::string, Ran> spent;
  const auto add = [&](const std::string& name, double ns, double runs) {
    if (ns <= 0 && runs <= 0) return;
    for (const std::string& into : {name, std::string("all")}) {
      spent[into].ns += ns;
      spent[into].runs += runs;
    }
  };
  for (const auto& [id, ran] : after) {
    const auto was = before.find(id);
    const Ran from = was != before.end() ? was->second : Ran{};
    add(ran.name, ran.ns - from.ns, ran.runs - from.runs);
  }
  return spent;
}

// Waits until the application runs less than `busy` of a core (its
// start-up work done, a hidden terminal's frames let go); at most 30 s.
void settle(pid_t pid, double busy = 0.001) {
  const auto deadline = Clock::now() + 30s;
  while (Clock::now() < deadline) {
    const auto before = ranByThread(pid);
    std::this_thread::sleep_for(1s);
    const auto spent = since(before, ranByThread(pid));
    const auto all = spent.find("all");
    if (all == spent.end() || all->second.ns < busy * 1e9) return;
  }
}

// The application's share of a core over `seconds`, with each thread's
// share and wake-ups a second printed, and the X server's share.
double shareOfACore(pid_t pid, double seconds) {
  const std::optional<pid_t> server = xServerPid();
  const auto before = ranByThread(pid);
  const double serverBefore = server ? cpuSeconds(*server) : 0;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto spent = since(before, ranByThread(pid));
  for (const auto& [name, ran] : spent) {
    if (name == "all") continue;
    std::printf("  thread %-16s %7.3f %% of a core, %6.2f wake-ups a second\n", name.c_str(),
                ran.ns / 1e9 / seconds * 100, ran.runs / seconds);
  }
  if (server) std::printf("  the X server            %6.2f %% of a core\n", (cpuSeconds(*server) - serverBefore) / seconds * 100);
  const auto all = spent.find("all");
  return all != spent.end() ? all->second.ns / 1e9 / seconds * 100 : 0;
}

constexpr double kIdleSeconds = 60;

// One window with a prompt, focused, its cursor still or blinking, on a
// desktop with a window manager as a user's has.
void BM_IdleCpu(benchmark::State& state, bool blinking) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  for (auto _ : state) {
    Home home;
    WindowManager manager(x, home.path);
    if (!manager.running()) return state.SkipWithError("the window manager did not start");
    if (!blinking) presetDefault(home.path, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
    Started started = startWithPrompt(x, home.path);
    if (started.window == 0) return state.SkipWithError("no prompt was drawn");
    x.focus(started.window);
    settle(started.app->pid());
    const double share = shareOfACore(started.app->pid(), kIdleSeconds);
    state.counters["cpu_percent"] = share;
    if (blinking) {
      printAgainst("idle CPU with a blinking cursor, 60 s", share, "%", "<= 0.1 % of a core");
    } else {
      printAgainst("idle CPU, nothing changing on screen, 60 s", share, "%", "0.00 % of a core");
    }
  }
}
BENCHMARK_CAPTURE(BM_IdleCpu, still, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleCpu, blinking, true)->Iterations(1)->Unit(benchmark::kMillisecond);

// The welcome window of a first start, on each slide in turn (Right
// advances), its terminal window idle beside it, with a window manager:
// 10 s from a second after the slide came.
void BM_WelcomeWindowCpu(benchmark::State& state) {
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  const char* program = std::getenv("ORVANE_BENCH_PROGRAM");
  for (auto _ : state) {
    Home home;
    WindowManager manager(x, home.path);
    if (!manager.running()) return state.SkipWithError("the window manager did not start");
    App app(home.path, AppOptions{.firstStart = true,
                                  .program = program != nullptr ? program : "",
                                  .output = home.path / "orvane.log"});
    std::optional<::Window> welcome;
    if (!waitFor([&] { return (welcome = x.windowTitled(app.pid(), "Welcome to Orvane")).has_value(); })) {
      return state.SkipWithError("no welcome window");
    }
    // The demonstration moves from the start.
    settle(app.pid(), 0.1);
    double busiest = 0;
    for (int slide = 1; slide <= 10; ++slide) {
      if (slide > 1) {
        x.focus(*welcome);
        x.key(XK_Right, false);
      }
      std::this_thread::sleep_for(1s);
      std::printf("  slide %d:\n", slide);
      const double share = shareOfACore(app.pid(), 10);
      printAgainst(("welcome window, slide " + std::to_string(slide)).c_str(), share, "%", "<= 1 % of a core");
      busiest = std::max(busiest, share);
    }
    state.counters["busiest_slide_cpu_percent"] = busiest;
  }
}
BENCHMARK(BM_WelcomeWindowCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::testing
