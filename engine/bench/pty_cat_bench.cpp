// `cat` of a generated file through a real pseudo-terminal into an 80x24
// terminal (io-gather, io-reader, termio stream), against the same gatherer
// feeding a reader that throws the bytes away: the engine should cost
// little more than the pty itself. Each iteration runs both, and the
// counters give both rates and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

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

// The sanitizer build only checks that the benchmark still runs.
#ifdef NDEBUG
constexpr size_t kFileBytes = 256u << 20;
#else
constexpr size_t kFileBytes = 8u << 20;
#endif

// The shape repeated to kFileBytes in a temporary file, removed at exit.
struct CatFile {
  std::string path;
  size_t bytes = 0;

  explicit CatFile(const std::string& shape) {
    char pattern[] = "/tmp/plinket-pty-cat-XXXXXX";
    int fd = mkstemp(pattern);
    path = pattern;
    while (bytes < kFileBytes) {
      size_t n = std::min(shape.size(), kFileBytes - bytes);
      if (write(fd, shape.data(), n) != static_cast<ssize_t>(n)) break;
      bytes += n;
    }
    close(fd);
  }
  ~CatFile() { unlink(path.c_str()); }
};

const CatFile& cat_file(int shape) {
  static const CatFile plain(terminal::bench_plain_ascii());
  static const CatFile sgr(terminal::bench_sgr_heavy());
  return shape == 0 ? plain : sgr;
}

// A pty of 80x24 with `cat file` writing into it; the slave is the child's
// alone, so the master reads EIO once cat has exited.
struct CatOnPty {
  Pty pty = pty_open(ExecSize{.width_px = 800, .height_px = 480, .columns = 80, .rows = 24}).value();
  pid_t pid = -1;

  explicit CatOnPty(const CatFile& file) {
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

// The io-reader as a surface runs it, into a terminal behind the termio stream.
double run_termio(const CatFile& file) {
  terminal::BenchTerminal bench(80, 24, 10'000'000);
  TermioHarness harness(bench.terminal, c_allocator());
  // The harness holds the mutex as a feeding reader would; this reader takes it itself.
  futex_mutex_unlock(&harness.mutex);
  int quit[2];
  if (pipe2(quit, O_CLOEXEC) != 0) return 0;
  auto start = Clock::now();
  CatOnPty cat(file);
  auto* record = c_allocator().create<ReadThreadStart>(ReadThreadStart{cat.pty.master, harness.termio.get(), quit[0]});
  pthread_t reader = io_spawn_thread(read_thread_main, record).value();
  pthread_join(reader, nullptr);
  double elapsed = seconds_since(start);
  close(quit[1]);
  futex_mutex_lock(&harness.mutex);
  while (mailbox_pop(&harness.renderer_mailbox)) {
  }
  return elapsed;
}

// The same gatherer, its slots taken and dropped.
double run_discard(const CatFile& file) {
  auto state = std::make_unique<ReadGatherState>();
  int quit[2], idle[2];
  if (pipe2(quit, O_CLOEXEC) != 0 || pipe2(idle, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
  state->idle_read = idle[0];
  state->idle_write = idle[1];
  auto start = Clock::now();
  CatOnPty cat(file);
  fcntl(cat.pty.master, F_SETFL, fcntl(cat.pty.master, F_GETFL) | O_NONBLOCK);
  auto* record = c_allocator().create<GatherThreadStart>(
      GatherThreadStart{.allocator = c_allocator(), .pty_fd = cat.pty.master, .quit_pipe = quit[0], .state = state.get()});
  pthread_t gatherer = io_spawn_thread(gather_thread_main, record).value();
  size_t bytes = 0;
  while (auto slot = read_gather_next(*state)) {
    bytes += slot->size();
    read_gather_release(*state);
  }
  pthread_join(gatherer, nullptr);
  double elapsed = seconds_since(start);
  benchmark::DoNotOptimize(bytes);
  for (int fd : {quit[0], quit[1], idle[0], idle[1]}) close(fd);
  return elapsed;
}

void run(benchmark::State& state, int shape) {
  const CatFile& file = cat_file(shape);
  double termio_seconds = 0, discard_seconds = 0;
  for (auto _ : state) {
    double discard = run_discard(file);
    double termio = run_termio(file);
    discard_seconds += discard;
    termio_seconds += termio;
    state.SetIterationTime(termio);
  }
  double megabytes = double(file.bytes) * double(state.iterations()) / 1e6;
  state.SetBytesProcessed(int64_t(file.bytes) * int64_t(state.iterations()));
  state.counters["termio_MB/s"] = megabytes / termio_seconds;
  state.counters["discard_MB/s"] = megabytes / discard_seconds;
  state.counters["ratio"] = discard_seconds / termio_seconds;
}

void BM_PtyCatPlainAscii(benchmark::State& state) { run(state, 0); }
void BM_PtyCatSgrHeavy(benchmark::State& state) { run(state, 1); }

BENCHMARK(BM_PtyCatPlainAscii)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PtyCatSgrHeavy)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::termio
