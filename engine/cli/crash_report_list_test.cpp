// +crash-report as the tool runs it, on a state folder of the test's own.
#include "engine/cli/crash_report_list.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

// Modification time `seconds_ago` before now (negative: in the future).
void set_age(const std::string& path, double seconds_ago) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const double when = double(now.tv_sec) + double(now.tv_nsec) / 1e9 - seconds_ago;
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time_t(when);
  times[0].tv_nsec = times[1].tv_nsec = long((when - double(time_t(when))) * 1e9);
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct CrashHome : test::TestHome {
  std::vector<std::string> env() const { return environment({"XDG_STATE_HOME=" + (root / "state").string()}); }
  std::string report(std::string_view name) const { return write("state/plinket/crash/" + std::string(name), "x"); }
};

TEST(CrashReport, ListsRegularFilesNewestFirstWithTheirAge) {
  CrashHome home;
  const time_t started = time(nullptr);
  set_age(home.report("old.plinketcrash"), 86400 + 3 * 3600 + 5 + 0.3);
  set_age(home.report("new.plinketcrash"), 10.3);
  set_age(home.report("future.plinketcrash"), -100);
  std::filesystem::create_directories(home.root / "state/plinket/crash/sub");
  std::filesystem::create_symlink(home.root / "state/plinket/crash/old.plinketcrash",
                                  home.root / "state/plinket/crash/link");
  test::ToolRun run = test::run_tool({"+crash-report"}, home.env());
  EXPECT_EQ(run.status, 0) << run.err;
  // The tool reads the clock when it lists: on a loaded machine it may start
  // seconds after the files were dated, and every age grows alike.
  const time_t late = time(nullptr) - started + 1;
  bool matched = false;
  for (time_t d = 0; d <= late && !matched; ++d) {
    matched = run.out == "future.plinketcrash (now)\n"
                         "new.plinketcrash (" + std::to_string(10 + d) + "s ago)\n"
                         "old.plinketcrash (1d 3h " + std::to_string(5 + d) + "s ago)\n";
  }
  EXPECT_TRUE(matched) << run.out;
}

TEST(CrashReport, NoFolderPrintsNothingToAPipeAndTheGhostToATerminal) {
  CrashHome home;
  test::ToolRun piped = test::run_tool({"+crash-report"}, home.env());
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "");
  test::ToolRun tty = test::run_tool_on_pty({"+crash-report"}, home.env());
  EXPECT_EQ(tty.status, 0);
  EXPECT_NE(tty.out.find("No crash reports! \xF0\x9F\x91\xBB"), std::string::npos) << tty.out;
}

TEST(CrashReport, AnEmptyStateVariableFallsBackToHome) {
  test::TestHome home;
  home.write(".local/state/plinket/crash/a.plinketcrash", "x");
  test::ToolRun run = test::run_tool({"+crash-report"}, home.environment({"XDG_STATE_HOME="}));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("a.plinketcrash (")) << run.out;
}

TEST(CrashReport, TakesNoOptions) {
  CrashHome home;
  for (std::string_view argument : {"--newest", "word", "-x"}) {
    test::ToolRun run = test::run_tool({"+crash-report", std::string(argument)}, home.env());
    EXPECT_EQ(run.status, 1) << argument;
    EXPECT_EQ(run.out, "") << argument;
  }
  test::ToolRun help = test::run_tool({"+crash-report", "--help"}, home.env());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("The `crash-report` command is used to inspect and send crash reports.\n"));
}

// The tool as a user starts it, left waiting for a configuration file that
// is a pipe nobody writes; it crashes once its crash capture is up (its
// start-up thread has ended) and it waits in the pipe's open.
void crash_the_tool_while_it_waits(const CrashHome& home) {
  const std::string fifo = (home.root / "waits").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  home.write_config("config-file = " + fifo + "\n");
  const std::string path = test::tool_path();
  const std::vector<std::string> arguments{"+show-config"}, environment = home.env();
  test::ExecVectors vectors(path, arguments, environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, vectors.argv.data(), vectors.envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  const std::string proc = "/proc/" + std::to_string(pid);
  const auto waiting = [&] {
    size_t threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator(proc + "/task")) ++threads;
    return threads == 1 && test::read_file(proc + "/wchan") == "wait_for_partner";
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!waiting() && std::chrono::steady_clock::now() < deadline) usleep(2000);
  ASSERT_TRUE(waiting()) << "the tool never waited in the pipe";
  kill(pid, SIGSEGV);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "status " << status;
  std::filesystem::remove(fifo);
  home.write_config("");
}

// The start after a crash turns the crash into its report: the list of that
// very start already holds it.
TEST(CrashReport, TheRunAfterACrashListsItsReport) {
  CrashHome home;
  crash_the_tool_while_it_waits(home);
  if (testing::Test::HasFatalFailure()) return;
  test::ToolRun run = test::run_tool({"+crash-report"}, home.env());
  EXPECT_EQ(run.status, 0) << run.err;
  // One line: the report's name and its age.
  EXPECT_EQ(run.out.find(".plinketcrash ("), 36u) << run.out;
  EXPECT_TRUE(run.out.ends_with(")\n")) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

TEST(CrashReport, AgeText) {
  struct Case {
    __int128 age_ns;
    std::string_view text;
  } cases[] = {
      {-5, "now"},
      {999'999'999, "now"},
      {1'500'000'000, "1s ago"},
      {__int128(400) * 86400 * 1'000'000'000 + 61'000'000'000, "1y 5w 1m 1s ago"},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 128> buffer;
    ByteWriter writer = byte_writer_fixed(buffer);
    ASSERT_TRUE(crash_report_write_age(writer, c.age_ns));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(buffer.data()), writer.end), c.text);
  }
}

}  // namespace
}  // namespace plinket::cli
