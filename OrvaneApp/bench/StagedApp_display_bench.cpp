// The staged application as a user starts it, measured from outside: start
// of the executable to the first frame with a shell prompt (warm), resident
// memory of one window with one idle terminal and of each further terminal,
// beyond what the shared OpenGL driver maps, and `cat` of large files
// inside its terminal, timed by its shell, beside a reader that throws the
// same output of a pty away (an idle window's CPU and the welcome window's
// are Idle_display_bench.cpp's). Each prints its figure against its
// target, where it has one. It needs an X server and a session bus:
//
//   make build-release
//   env GDK_BACKEND=x11 bash cmake/run_in_virtual_display.sh dbus-run-session -- build/release/OrvaneApp/orvane_display_bench
//
// (`make bench` runs it so). ORVANE_BENCH_PROGRAM names another build of the
// executable to measure, for a figure before and after a change in one
// run; ORVANE_BENCH_SMAPS names a file that gets the process's smaps with
// one idle terminal, mapping by mapping. A benchmark, not a test: CTest
// never runs it.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>

#include <random>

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

// Mesa's shader cache, whose files are mapped under names of their hashes.
constexpr std::string_view kShaderCache = "mesa_shader_cache";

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
    name = path.empty()                                           ? "[anon]"
           : path.find("/mesa_shader_cache/") != std::string::npos ? std::string(kShaderCache)
                                                                   : fs::path(path).filename().string();
  }
  return byName;
}

// The shared OpenGL driver's own mappings, which every GL program pays
// whatever it draws: Mesa's LLVM, its DRI drivers and gallium, the GL and
// EGL dispatch libraries and Mesa's own, the libraries only Mesa and LLVM
// load (the executable needs none of them), and Mesa's shader cache.
bool driverMapping(const std::string& name) {
  static constexpr std::string_view kPrefixes[] = {
      "libLLVM", "libgallium", "libGL.so", "libGLX", "libGLdispatch", "libEGL", "libglapi", "libgbm",
      "libdrm", "libz3", "libedit", "libtinfo", "libelf", "libsensors", "libpciaccess", "libwayland-server",
      "libxcb-dri", "libxcb-present", "libxcb-sync", "libxcb-xfixes", "libxcb-randr", "libxcb-glx",
      "libX11-xcb", "libxshmfence"};
  if (name.find("_dri.so") != std::string::npos || name == kShaderCache) return true;
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [&](std::string_view prefix) { return name.rfind(prefix, 0) == 0; });
}

double driverMiB(const std::map<std::string, double>& kib) {
  double sum = 0;
  for (const auto& [name, size] : kib) sum += driverMapping(name) ? size : 0;
  return sum / 1024;
}

// The mappings that hold or grew the most, for whoever brings a figure down.
void printLargest(const char* title, const std::map<std::string, double>& kib, double divisor, size_t most = 6) {
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, size] : kib) sorted.emplace_back(size / divisor, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("  %s:", title);
  const size_t shown = std::min<size_t>(sorted.size(), most);
  for (size_t i = 0; i < shown; ++i) {
    std::printf(" %s %.1f MiB%s", sorted[i].second.c_str(), sorted[i].first / 1024, i + 1 < shown ? "," : "");
  }
  std::printf("\n");
}

// The driver's mappings left out, largest first.
void printDriverMappings(const std::map<std::string, double>& kib) {
  std::map<std::string, double> driver;
  for (const auto& [name, size] : kib) {
    if (driverMapping(name)) driver[name] = size;
  }
  printLargest("the driver's mappings left out", driver, 1, driver.size());
}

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
  const auto ms = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count() * 1e3;
  };
  std::vector<double> samples, mapped, painted, windowToPrompt, mappedToPrompt;
  for (auto _ : state) {
    const auto start = Clock::now();
    Started started = startWithPrompt(x, home.path);
    if (started.window == 0) return state.SkipWithError("no prompt was drawn");
    state.SetIterationTime(ms(start, started.prompt) / 1e3);
    samples.push_back(ms(start, started.prompt));
    mapped.push_back(ms(start, started.mapped));
    painted.push_back(ms(start, started.painted));
    windowToPrompt.push_back(ms(started.painted, started.prompt));
    mappedToPrompt.push_back(ms(started.mapped, started.prompt));
  }
  std::printf("  until the window was mapped, median %.2f ms; until its first frame, median %.2f ms\n",
              median(mapped), median(painted));
  printAgainst("start to the first frame with a prompt, median", median(samples), "ms", "<= 150 ms, warm");
  printAgainst("window's first frame to the prompt, median", median(windowToPrompt), "ms", "<= 30 ms");
  // Where a window manager frames the window as it maps, that is the first
  // change of the screen.
  printAgainst("window mapped to the prompt, median", median(mappedToPrompt), "ms", "<= 30 ms");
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
    if (const char* smaps = std::getenv("ORVANE_BENCH_SMAPS")) {
      std::ofstream(smaps) << readFile("/proc/" + std::to_string(pid) + "/smaps");
    }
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
    const std::map<std::string, double> mappedMore = residentByMapping(pid);
    std::map<std::string, double> growth = mappedMore;
    for (auto& [name, size] : growth) {
      const auto was = mappedOne.find(name);
      size -= was != mappedOne.end() ? was->second : 0;
    }
    printLargest("growth by each further terminal", growth, kFurtherTerminals);
    const double driverOne = driverMiB(mappedOne);
    const double driverMore = driverMiB(mappedMore);
    const double beyondOne = one - driverOne;
    const double beyondMore = more - driverMore;
    const double each = (beyondMore - beyondOne) / kFurtherTerminals;
    state.counters["one_terminal_MiB"] = one;
    state.counters["one_terminal_beyond_driver_MiB"] = beyondOne;
    state.counters["each_further_MiB"] = each;
    printDriverMappings(mappedOne);
    std::printf("%-44s %10.2f %-5s\n", "resident, one window with one idle terminal", one, "MiB");
    std::printf("%-44s %10.2f %-5s\n", "  of which the OpenGL driver's mappings", driverOne, "MiB");
    std::printf("%-44s %10.2f %-5s\n", "resident, one window, five idle terminals", more, "MiB");
    std::printf("%-44s %10.2f %-5s\n", "  of which the OpenGL driver's mappings", driverMore, "MiB");
    printAgainst("beyond the driver, one window, one terminal", beyondOne, "MiB", "<= 45 MiB");
    printAgainst("beyond the driver, one window, five terminals", beyondMore, "MiB", "<= 77 MiB, 45 + 4 x 8");
    printAgainst("beyond the driver, each further terminal", each, "MiB", "<= 8 MiB, empty scrollback");
  });
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// `cat` of a large file in the application's terminal: 64 MiB of plain
// text or of a coloured log, each line ended by a newline as text files
// are, made once in a temporary file.
constexpr size_t kCatBytes = size_t{64} << 20;

struct CatFile {
  fs::path path;
  size_t bytes = 0;

  explicit CatFile(bool coloured) {
    char pattern[] = "/tmp/orvane-bench-cat-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    path = pattern;
    std::mt19937 rng(coloured ? 4 : 1);
    static constexpr const char* kLevels[] = {"\x1b[32mINFO\x1b[0m", "\x1b[33mWARN\x1b[0m", "\x1b[31mERROR\x1b[0m",
                                              "DEBUG"};
    static constexpr const char* kWords[] = {"request", "served", "in", "ms", "user", "cache", "miss", "connection",
                                             "reset", "retrying", "GET", "/api/v1/items", "200", "404", "upstream"};
    std::string text;
    for (uint64_t line = 0; text.size() < kCatBytes; ++line) {
      if (coloured) {
        text += "2026-12-17T" + std::to_string(line % 24) + ":00:00.000 " + kLevels[rng() % 4];
        for (int w = 3 + int(rng() % 25); w > 0; --w) text += std::string(" ") + kWords[rng() % std::size(kWords)];
      } else {
        for (int i = 20 + int(rng() % 60); i > 0; --i) text += char(0x20 + rng() % 95);
      }
      text += '\n';
    }
    std::ofstream(path, std::ios::binary) << text;
    bytes = text.size();
  }
  ~CatFile() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

const CatFile& catFile(bool coloured) {
  if (coloured) {
    static const CatFile log(true);
    return log;
  }
  static const CatFile plain(false);
  return plain;
}

// Seconds from the start of `cat file` on a pty of the terminal's size,
// with the output post-processing a shell's tty has, to the last byte read
// by a reader that blocks in read() and throws the bytes away.
double nullReaderSeconds(const CatFile& file) {
  int master = -1;
  int slave = -1;
  winsize size{.ws_row = 40, .ws_col = 120, .ws_xpixel = 0, .ws_ypixel = 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, master);
  std::string path = file.path.string();
  char* argv[] = {const_cast<char*>("/bin/cat"), path.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = -1;
  posix_spawn(&pid, "/bin/cat", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  std::vector<char> buffer(65536);
  while (true) {
    const ssize_t n = read(master, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  waitpid(pid, nullptr, 0);
  close(master);
  return seconds;
}

// The terminal's shell times `cat` of the file itself and leaves the
// nanoseconds in a file of the home, which appears whole.
double catInTerminalSeconds(XServer& x, Started& started, const fs::path& home, const CatFile& file) {
  const fs::path done = home / "road.ns";
  std::error_code ignored;
  fs::remove(done, ignored);
  x.focus(started.window);
  x.type("sh ~/road.sh " + file.path.string() + "\n");
  if (!waitFor([&] { return fs::exists(done); }, 300s)) return 0;
  return std::stod(readFile(done)) / 1e9;
}

void BM_CatInTheTerminal(benchmark::State& state) {
  const bool coloured = state.range(0) != 0;
  const CatFile& file = catFile(coloured);
  XServer x;
  if (x.display == nullptr) return state.SkipWithError("needs an X display");
  const std::optional<pid_t> server = xServerPid();
  for (auto _ : state) {
    Home home;
    std::ofstream(home.path / "road.sh")
        << "start=$(date +%s%N)\ncat \"$1\"\nend=$(date +%s%N)\n"
           "echo $((end - start)) >\"$HOME/road.tmp\" && mv \"$HOME/road.tmp\" \"$HOME/road.ns\"\n";
    Started started = startWithPrompt(x, home.path);
    if (started.window == 0) return state.SkipWithError("no prompt was drawn");
    const pid_t pid = started.app->pid();
    settledResidentMiB(pid);
    // Rounds of the null reader and the terminal one after the other, as
    // other load on the machine moves both.
    std::vector<double> road, null, ratios;
    std::map<std::string, double> threads;
    double serverSeconds = 0;
    double total = 0;
    for (int round = 0; round < 3; ++round) {
      const double nullSeconds = nullReaderSeconds(file);
      const std::map<std::string, double> before = cpuByThread(pid);
      const double serverBefore = server ? cpuSeconds(*server) : 0;
      const double seconds = catInTerminalSeconds(x, started, home.path, file);
      if (seconds <= 0) return state.SkipWithError("the shell did not report the time of cat");
      serverSeconds += server ? cpuSeconds(*server) - serverBefore : 0;
      for (const auto& [name, spent] : cpuByThread(pid)) {
        const auto was = before.find(name);
        threads[name] += spent - (was != before.end() ? was->second : 0);
      }
      total += seconds;
      road.push_back(double(file.bytes) / seconds / 1e6);
      null.push_back(double(file.bytes) / nullSeconds / 1e6);
      ratios.push_back(nullSeconds / seconds);
    }
    // Where the road's time went: each thread's processor time as a share
    // of the time cat took, and the X server's.
    for (const auto& [name, spent] : threads) {
      if (spent / total >= 0.01) std::printf("  thread %-16s %6.1f %% of a core\n", name.c_str(), spent / total * 100);
    }
    if (server) std::printf("  X server               %6.1f %% of a core\n", serverSeconds / total * 100);
    const char* shape = coloured ? "coloured log" : "plain text";
    std::printf("%-44s %10.2f %-5s\n", (std::string("cat of 64 MiB of ") + shape + " in the terminal").c_str(),
                median(road), "MB/s");
    std::printf("%-44s %10.2f %-5s\n", "  the same through a pty to a null reader", median(null), "MB/s");
    state.counters["terminal_MB/s"] = median(road);
    state.counters["null_MB/s"] = median(null);
    state.counters["vs_null"] = median(ratios);
  }
}
BENCHMARK(BM_CatInTheTerminal)->ArgName("coloured")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::testing
