// The benchmark command as a shell runs it: the plinket-bench driver in a
// child process, its exit status and what it printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/bench/bench_test_util.h"
#include "pkg/wuffs/wuffs_test_util.h"

namespace plinket::bench {
namespace {

struct DriverRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
  return bytes;
}

// The driver beside this test, with `arguments` and `environment` only;
// its standard input is a pipe that `input` is written into in small
// pieces, so that its reads come back short, or else /dev/null.
DriverRun run_driver(const std::string& home, const std::vector<std::string>& arguments,
                     std::vector<std::string> environment = {}, const std::optional<std::string>& input = {}) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? size_t(n) : 0);
  path = path.substr(0, path.rfind('/') + 1) + "plinket-bench";
  std::vector<char*> argv{path.data()};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  environment.insert(environment.end(),
                     {"HOME=" + home, "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=1"});
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int out = memfd_create("out", MFD_CLOEXEC);
  const int err = memfd_create("err", MFD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_ends[2] = {-1, -1};
  if (input) {
    EXPECT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  DriverRun run;
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  std::thread writer;
  // A driver that ends before reading everything must not end this test.
  struct sigaction ignore{}, saved{};
  ignore.sa_handler = SIG_IGN;
  if (input) {
    sigaction(SIGPIPE, &ignore, &saved);
    close(pipe_ends[0]);
    writer = std::thread([&input, fd = pipe_ends[1]] {
      for (size_t at = 0; at < input->size();) {
        const ssize_t n = write(fd, input->data() + at, std::min<size_t>(1000, input->size() - at));
        if (n <= 0) break;
        at += size_t(n);
      }
      close(fd);
    });
  }
  if (spawned) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (writer.joinable()) {
    writer.join();
    sigaction(SIGPIPE, &saved, nullptr);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = read_all(out);
  run.err = read_all(err);
  close(out);
  close(err);
  return run;
}

// The engine keeps its crash reports in the home's cache.
class BenchToolTest : public BenchTest {
 protected:
  void SetUp() override {
    BenchTest::SetUp();
    char folder[] = "/tmp/plinket-bench-home-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home_ = folder;
  }
  void TearDown() override {
    std::filesystem::remove_all(home_);
    BenchTest::TearDown();
  }
  DriverRun run_driver(const std::vector<std::string>& arguments, std::vector<std::string> environment = {},
                       const std::optional<std::string>& input = {}) {
    return bench::run_driver(home_, arguments, std::move(environment), input);
  }

 private:
  std::string home_;
};

TEST_F(BenchToolTest, RunsANamedBenchmarkAndPrintsItsStepsTime) {
  const DriverRun run = run_driver({"osc-parser", "--data=" + data_file(std::string("\x07\0\0\0\0\0\0\0"
                                                                                    "0;title",
                                                                                    15))});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("osc-parser: ") && run.out.ends_with(" ms\n")) << run.out;
  EXPECT_EQ(run.err, "");
}

// Each argument reaches the benchmark whole, as the shell passed it.
TEST_F(BenchToolTest, ArgumentsWithSpacesAndQuotesStayWhole) {
  const std::string data = "--data=" + data_file("two words\r\nsay \"hi\\\"\r\n");
  const DriverRun run =
      run_driver({"scrollback-search", data, "--mode=report", "--needle=two words", "--compress"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("scrollback-search needle=\"two words\" matches=1 "), std::string::npos) << run.err;
  const DriverRun quoted = run_driver({"scrollback-search", data, "--mode=report", "--needle=\"hi\\\""});
  EXPECT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_NE(quoted.err.find("needle=\"\"hi\\\"\" matches=1 "), std::string::npos) << quoted.err;
}

// "--data=-" reads a pipe to its end, whatever size its reads come back
// in: each report reads the same from the pipe as from the file.
TEST_F(BenchToolTest, DataFromStandardInputIsReadToItsEnd) {
  std::string output;
  for (int line = 0; output.size() < 200000; ++line)
    output += "line " + std::to_string(line) + (line % 7 == 0 ? " \x1b[31merror\x1b[m\r\n" : " fine\r\n");
  const std::string file = "--data=" + data_file(output);
  // The timings differ from run to run; the rest of a report may not.
  const std::regex timings(R"( (total|feed|max_feed)_us=\d+)");
  const std::vector<std::vector<std::string>> reports = {
      {"scrollback-search", "--mode=report", "--needle=error"},
      {"page-compression", "--mode=report", "--page-size=65536"},
      {"terminal-formatter", "--mode=report", "--emit=plain"},
      {"terminal-snapshot", "--mode=report"},
  };
  std::string searched;
  for (std::vector<std::string> arguments : reports) {
    arguments.push_back(file);
    const DriverRun from_file = run_driver(arguments);
    arguments.back() = "--data=-";
    const DriverRun from_pipe = run_driver(arguments, {}, output);
    EXPECT_EQ(from_pipe.status, 0) << arguments[0] << ": " << from_pipe.err;
    const std::string expected = std::regex_replace(from_file.err, timings, "");
    EXPECT_NE(expected, "") << arguments[0];
    EXPECT_EQ(std::regex_replace(from_pipe.err, timings, ""), expected) << arguments[0];
    if (arguments[0] == "scrollback-search") searched = from_pipe.err;
  }
  // Every seventh line holds the needle once.
  const size_t lines = size_t(std::count(output.begin(), output.end(), '\n'));
  EXPECT_NE(searched.find("needle=\"error\" matches=" + std::to_string((lines + 6) / 7) + " "), std::string::npos)
      << searched;
}

// The image may come from a pipe while the data comes from a file; both
// from the one standard input is refused before either is read.
TEST_F(BenchToolTest, KittyImageFromStandardInput) {
  const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
  const std::vector<uint8_t> png = wuffs::png_encode(4, 4, PNG_FORMAT_RGBA, pixels);
  const std::string image(png.begin(), png.end());
  const std::string data = data_file("before\r\n");
  const DriverRun piped = run_driver(
      {"terminal-snapshot", "--mode=report", "--data=" + data, "--kitty-image=-", "--kitty-images=2"}, {}, image);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err.find("warning("), std::string::npos) << piped.err;
  EXPECT_NE(piped.err.find("tag=kitty_image_storage records=1 "), std::string::npos) << piped.err;

  const DriverRun both = run_driver(
      {"terminal-snapshot", "--mode=report", "--data=-", "--kitty-image=-", "--kitty-images=1"}, {}, image);
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err,
            "warning(terminal-snapshot-bench): data and kitty-image cannot both be read from standard input\n"
            "warning(benchmark): failed to run action=terminal-snapshot err=error.BenchmarkFailed\n");
  // Without images the image path is never read, so the data alone may be piped.
  const DriverRun unused = run_driver({"terminal-snapshot", "--mode=report", "--data=-", "--kitty-image=-"}, {}, "hi");
  EXPECT_EQ(unused.status, 0) << unused.err;
}

TEST_F(BenchToolTest, FailuresSayWhyOnStandardError) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string err;
  };
  const Case cases[] = {
      {{"Osc-parser"}, {}, "warning(benchmark): unknown action=Osc-parser\n"},
      {{"osc-parser", "data=x"},
       {},
       "warning(benchmark): failed to run action=osc-parser err=error.InvalidField\n"},
      {{"terminal-resize", "--resize-cols"},
       {},
       "warning(benchmark): failed to run action=terminal-resize err=error.ValueRequired\n"},
      {{"osc-parser", "--data=" + missing_file()},
       {},
       "warning(osc-parser-bench): error opening data file err=error.FileNotFound\n"
       "warning(benchmark): failed to run action=osc-parser err=error.BenchmarkFailed\n"},
      // The user's own choice of where the log goes stands.
      {{"osc-parser", "--"}, {"PLINKET_LOG=false"}, ""},
  };
  for (const Case& c : cases) {
    const DriverRun run = run_driver(c.arguments, c.environment);
    EXPECT_EQ(run.status, 1) << c.arguments[0];
    EXPECT_EQ(run.out, "") << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
  }
}

TEST_F(BenchToolTest, NamesEveryBenchmarkInItsUsage) {
  const DriverRun help = run_driver({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: plinket-bench NAME [--option=value ...]\n")) << help.out;
  for (size_t i = 0; i < kBenchmarkActionCount; ++i) {
    const std::string line = "\n  " + std::string(benchmark_action_name(BenchmarkAction(i))) + "\n";
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  const DriverRun none = run_driver({});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, help.out);
}

}  // namespace
}  // namespace plinket::bench
