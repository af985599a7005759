// `cat` of a generated file through a real pseudo-terminal into a 120x40
// terminal (io-gather, io-reader, termio stream), from the start of `cat`
// to the last byte applied, against a reader that blocks in read() and
// throws the bytes away: the engine must come within 5 % of the pty itself,
// with a raw tty and with output post-processing. Each of nine rounds runs
// both, one after the other, and the gatherer alone with its slots
// dropped; the ratio is the median of the rounds' own, which other load on
// the machine moves far less than either rate, and beside it how much the
// null reader's own rate varies from round to round. The counters give the
// rates, the processor time each takes for a GiB, and the average read of
// the null reader and of the gatherer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/bench_scale.h"
#include "engine/base/bench_target.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/termio/exec.h"
#include "engine/termio/gather_thread.h"
#include "engine/termio/io_spawn.h"
#include "engine/termio/read_gather.h"
#include "engine/termio/read_thread.h"
#include "engine/termio/termio_harness_test_util.h"

extern char** environ;

namespace plinket::termio {

namespace {

// The shape repeated to 256 MiB (a mebibyte in the smoke run) in a
// temporary file, removed at exit.
struct CatFile {
  std::string path;
  size_t bytes = 0;

  explicit CatFile(const std::string& shape) {
    char pattern[] = "/tmp/plinket-pty-cat-XXXXXX";
    int fd = mkstemp(pattern);
    path = pattern;
    const size_t total = bench_size(size_t{256} << 20, size_t{1} << 20);
    while (bytes < total) {
      size_t n = std::min(shape.size(), total - bytes);
      if (write(fd, shape.data(), n) != static_cast<ssize_t>(n)) break;
      bytes += n;
    }
    close(fd);
  }
  ~CatFile() { unlink(path.c_str()); }
};

// Made when first asked for, so that a filtered run writes only its own.
const CatFile& cat_file(int shape) {
  if (shape == 0) {
    static const CatFile plain(terminal::bench_plain_ascii());
    return plain;
  }
  static const CatFile sgr(terminal::bench_sgr_heavy());
  return sgr;
}

enum class Tty : bool { post_processing, raw };

inline constexpr uint16_t kColumns = 120;
inline constexpr uint16_t kRows = 40;

// A pty of kColumns x kRows with `cat file` writing into it; the slave is
// the child's alone, so the master reads EIO once cat has exited.
struct CatOnPty {
  Pty pty = pty_open(ExecSize{.width_px = 10 * kColumns, .height_px = 20 * kRows, .columns = kColumns, .rows = kRows})
                .value();
  pid_t pid = -1;

  CatOnPty(const CatFile& file, Tty tty) {
    if (tty == Tty::raw) {
      termios attributes{};
      tcgetattr(pty.slave, &attributes);
      cfmakeraw(&attributes);
      tcsetattr(pty.slave, TCSANOW, &attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pty.slave, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pty.master);
    std::string path = file.path;
    char* argv[] = {const_cast<char*>("/bin/cat"), path.data(), nullptr};
    posix_spawn(&pid, "/bin/cat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pty.slave);
    pty.slave = -1;
  }
  ~CatOnPty() {
    waitpid(pid, nullptr, 0);
    pty_close(pty);
  }
};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time of this process's threads and of its waited-for
// children (cat), which other load on the machine moves far less than the
// elapsed time.
double cpu_seconds() {
  timespec own{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return double(own.tv_sec) + double(own.tv_nsec) / 1e9 + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// Elapsed and processor time of one pass.
struct Pass {
  double seconds = 0;
  double cpu = 0;

  void add(const Pass& other) {
    seconds += other.seconds;
    cpu += other.cpu;
  }
};

// The io-reader as a surface runs it, into a terminal behind the termio stream.
Pass run_termio(const CatFile& file, Tty tty) {
  terminal::BenchTerminal bench(kColumns, kRows, 10'000'000);
  TermioHarness harness(bench.terminal, c_allocator());
  // The harness holds the mutex as a feeding reader would; this reader takes it itself.
  futex_mutex_unlock(&harness.mutex);
  int quit[2];
  if (pipe2(quit, O_CLOEXEC) != 0) return {};
  auto start = Clock::now();
  double cpu_start = cpu_seconds();
  Pass pass;
  {
    CatOnPty cat(file, tty);
    auto* record =
        c_allocator().create<ReadThreadStart>(ReadThreadStart{cat.pty.master, harness.termio.get(), quit[0]});
    pthread_t reader = io_spawn_thread(read_thread_main, record).value();
    pthread_join(reader, nullptr);
    pass.seconds = seconds_since(start);
  }
  pass.cpu = cpu_seconds() - cpu_start;
  close(quit[1]);
  futex_mutex_lock(&harness.mutex);
  while (mailbox_pop(&harness.renderer_mailbox)) {
  }
  return pass;
}

struct Reads {
  Pass pass;
  size_t reads = 0;
  size_t bytes = 0;

  void add(const Reads& other) {
    pass.add(other.pass);
    reads += other.reads;
    bytes += other.bytes;
  }
  double average_kib() const { return double(bytes) / double(std::max<size_t>(reads, 1)) / 1024; }
};

// The pty alone: one blocking read after another, the bytes dropped.
Reads run_null(const CatFile& file, Tty tty) {
  Reads result;
  auto buffer = std::make_unique<uint8_t[]>(kReadGatherSlotSize);
  auto start = Clock::now();
  double cpu_start = cpu_seconds();
  {
    CatOnPty cat(file, tty);
    while (true) {
      ssize_t n = read(cat.pty.master, buffer.get(), kReadGatherSlotSize);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.reads++;
      result.bytes += size_t(n);
    }
    result.pass.seconds = seconds_since(start);
  }
  result.pass.cpu = cpu_seconds() - cpu_start;
  return result;
}

// The gatherer, its slots taken and dropped.
Reads run_gather(const CatFile& file, Tty tty) {
  auto state = std::make_unique<ReadGatherState>();
  int quit[2], idle[2];
  if (pipe2(quit, O_CLOEXEC) != 0 || pipe2(idle, O_CLOEXEC | O_NONBLOCK) != 0) return {};
  state->idle_read = idle[0];
  state->idle_write = idle[1];
  auto start = Clock::now();
  double cpu_start = cpu_seconds();
  Reads result;
  {
    CatOnPty cat(file, tty);
    fcntl(cat.pty.master, F_SETFL, fcntl(cat.pty.master, F_GETFL) | O_NONBLOCK);
    auto* record = c_allocator().create<GatherThreadStart>(GatherThreadStart{
        .allocator = c_allocator(), .pty_fd = cat.pty.master, .quit_pipe = quit[0], .state = state.get()});
    pthread_t gatherer = io_spawn_thread(gather_thread_main, record).value();
    while (read_gather_next(*state)) read_gather_release(*state);
    pthread_join(gatherer, nullptr);
    result = {.pass = {.seconds = seconds_since(start)}, .reads = state->pty_reads, .bytes = state->pty_bytes};
  }
  result.pass.cpu = cpu_seconds() - cpu_start;
  for (int fd : {quit[0], quit[1], idle[0], idle[1]}) close(fd);
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void run(benchmark::State& state, int shape) {
  const CatFile& file = cat_file(shape);
  const Tty tty = state.range(0) != 0 ? Tty::raw : Tty::post_processing;
  Pass termio;
  Reads null;
  Reads gather;
  std::vector<double> ratios;
  std::vector<double> null_seconds;
  for (auto _ : state) {
    Reads null_round = run_null(file, tty);
    Pass pass = run_termio(file, tty);
    gather.add(run_gather(file, tty));
    null.add(null_round);
    termio.add(pass);
    ratios.push_back(null_round.pass.seconds / pass.seconds);
    null_seconds.push_back(null_round.pass.seconds);
    state.SetIterationTime(pass.seconds);
  }
  double megabytes = double(file.bytes) * double(state.iterations()) / 1e6;
  double gibibytes = double(file.bytes) * double(state.iterations()) / double(1u << 30);
  state.SetBytesProcessed(int64_t(file.bytes) * int64_t(state.iterations()));
  state.counters["termio_MB/s"] = megabytes / termio.seconds;
  state.counters["null_MB/s"] = megabytes / null.pass.seconds;
  state.counters["gather_MB/s"] = megabytes / gather.pass.seconds;
  state.counters["termio_cpu_s/GiB"] = termio.cpu / gibibytes;
  state.counters["null_cpu_s/GiB"] = null.pass.cpu / gibibytes;
  state.counters["gather_cpu_s/GiB"] = gather.pass.cpu / gibibytes;
  state.counters["null_read_KiB"] = null.average_kib();
  state.counters["gather_read_KiB"] = gather.average_kib();
  // The spread of the null reader's own rounds, as a share of their median.
  const auto [fastest, slowest] = std::minmax_element(null_seconds.begin(), null_seconds.end());
  if (!null_seconds.empty()) state.counters["null_spread"] = (*slowest - *fastest) / median(null_seconds);
  bench_target(state, "ratio", median(ratios), 0.95, BenchBetter::higher);
}

int64_t rounds() { return bench_size<int64_t>(9, 1); }

void BM_PtyCatPlainAscii(benchmark::State& state) { run(state, 0); }
void BM_PtyCatSgrHeavy(benchmark::State& state) { run(state, 1); }

BENCHMARK(BM_PtyCatPlainAscii)
    ->ArgName("raw")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PtyCatSgrHeavy)
    ->ArgName("raw")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::termio
