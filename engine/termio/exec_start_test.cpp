#include "engine/termio/exec_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/child_process_test_util.h"
#include "engine/termio/exec_child.h"
#include "engine/termio/surface_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A field of /proc/PID/status ("SigIgn:\t...") as a number.
uint64_t status_mask(pid_t pid, std::string_view field) {
  std::string status = read_text("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find(std::string(field) + ":");
  return std::stoull(status.substr(at + field.size() + 1), nullptr, 16);
}

using ExecStartTest = SurfaceTest;

TEST_F(ExecStartTest, ExitCodeAndRunTimeReachTheHostOnce) {
  TestSurface s({"/bin/sh", "-c", "sleep 2; exit 3"});
  s.start();
  auto exited = s.child_exited();
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->exit_code, 3u);
  EXPECT_GE(exited->runtime_ms, 2000u);
  s.stop();
  EXPECT_FALSE(mailbox_pop(&s.app));
}

TEST_F(ExecStartTest, MissingProgramIsExplainedOnTheScreen) {
  TestSurface s({"plinket-no-such-program"});
  s.start();
  auto exited = s.child_exited();
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->exit_code, 1u);
  s.stop();
  std::string screen = s.screen();
  EXPECT_NE(screen.find("Requested executable not found. Please verify the command is on\n"
                        "the PATH and try again.\n"),
            std::string::npos)
      << screen;
}

TEST_F(ExecStartTest, ProgramNotExecutableInTheFirstPathEntryIsEacces) {
  TempDir dir;
  dir.write("first/prog", "#!/bin/sh\n");
  dir.mkdir("second");
  chmod((dir.str() + "/first/prog").c_str(), 0644);
  std::string path = "PATH=" + dir.str() + "/first:" + dir.str() + "/second";
  char* environment[] = {path.data()};
  std::span<char*> saved = global_state().environment;
  global_state().environment = environment;
  TestSurface s({"prog"});
  s.start();
  auto exited = s.child_exited();
  global_state().environment = saved;
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->exit_code, 1u);
  s.stop();
  EXPECT_NE(s.screen().find("exec syscall failed with unexpected error: EACCES\n"), std::string::npos)
      << s.screen();
}

TEST_F(ExecStartTest, ChildLeadsItsSessionOnThePtyWithSignalsAtDefault) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved_int {};
  sigaction(SIGINT, &ignore, &saved_int);
  // Another thread's descriptor without close-on-exec, open while the child starts.
  int leaked[2];
  ASSERT_EQ(pipe(leaked), 0);
  TestSurface s({"/bin/sh", "-c", "echo ready; exec cat"});
  s.start();
  bool ready = s.wait_for_screen("ready");
  sigaction(SIGINT, &saved_int, nullptr);
  close(leaked[0]);
  close(leaked[1]);
  ASSERT_TRUE(ready);
  pid_t pid = s.termio->exec.process->pid;
  std::string proc = "/proc/" + std::to_string(pid);
  // The shell has replaced itself once the program is cat.
  auto deadline = std::chrono::steady_clock::now() + kEventLimit;
  while (read_text(proc + "/comm") != "cat\n" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::string stat = read_text(proc + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string state;
  pid_t parent = 0, group = 0, session = 0;
  uint64_t controlling = 0;
  fields >> state >> parent >> group >> session >> controlling;
  EXPECT_EQ(group, pid);
  EXPECT_EQ(session, pid);

  std::string slave = std::string(*pty_tty_name(*s.termio->exec.pty));
  struct stat slave_info {};
  ASSERT_EQ(::stat(slave.c_str(), &slave_info), 0);
  EXPECT_EQ(controlling, slave_info.st_rdev);
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd")) {
    // cat opens and closes its locale files meanwhile: a vanished entry was one.
    std::error_code vanished;
    std::string target = std::filesystem::read_symlink(entry.path(), vanished).string();
    if (vanished) continue;
    int fd = std::stoi(entry.path().filename().string());
    if (fd <= 2) EXPECT_EQ(target, slave) << fd;
    else
      EXPECT_TRUE(target.starts_with("/") && target.find("/dev/pts") == std::string::npos && target != "/dev/ptmx")
          << "the child kept descriptor " << fd << " " << target;
  }

  uint64_t defaults = 0;
  for (int signal : kChildDefaultSignals) defaults |= uint64_t{1} << (signal - 1);
  EXPECT_EQ(status_mask(pid, "SigIgn") & defaults, 0u);
  EXPECT_EQ(status_mask(pid, "SigCgt") & defaults, 0u);
  EXPECT_EQ(status_mask(pid, "SigBlk"), 0u);
}

TEST_F(ExecStartTest, MissingWorkingDirectoryIsIgnoredAndPwdKept) {
  TempDir dir;
  std::string gone = dir.str() + "/gone";
  std::string log = capture_log([&] {
    TestSurface s({"/usr/bin/printenv", "PWD"}, {.working_directory = gone});
    s.start();
    ASSERT_TRUE(s.child_exited());
    s.stop();
    EXPECT_EQ(s.screen().substr(0, gone.size() + 1), gone + "\n") << s.screen();
  });
  EXPECT_NE(log.find("warning(io_exec): cannot access cwd, ignoring: error.FileNotFound\n"), std::string::npos) << log;
}

TEST_F(ExecStartTest, MissingInputPathStartsNothingAndTheThreadStillServes) {
  std::string log = capture_log([&] {
    TestSurface s({"/bin/sh", "-c", "exec cat"}, {.input = {{config::InputKind::path, "/plinket/no/such/input"}}});
    s.start();
    ASSERT_TRUE(s.wait_for_screen("A configured `input` path was not found, was not readable,\nwas too large"));
    // More than the mailbox holds: only a thread that keeps draining takes them.
    for (int i = 0; i < 100; ++i) s.queue("x");
    s.stop();
    EXPECT_FALSE(s.termio->exec.pty);
    EXPECT_FALSE(s.termio->exec.process);
    EXPECT_FALSE(terminal::modes_get(s.t.terminal.modes, terminal::Mode::cursor_visible));
  });
  EXPECT_NE(log.find("failed to open input file=/plinket/no/such/input err=error.FileNotFound"), std::string::npos) << log;
  EXPECT_NE(log.find("error in io thread err=error.InputNotFound"), std::string::npos) << log;
  EXPECT_EQ(log.find("started subcommand"), std::string::npos) << log;
}

TEST_F(ExecStartTest, InputFileOverTheLimitStopsTheStartedChild) {
  TempDir dir;
  std::string big = dir.str() + "/big";
  {
    std::ofstream out(big, std::ios::binary);
    out << std::string(kInputFileMax + 1, 'a');
  }
  std::string log = capture_log([&] {
    TestSurface s({"/bin/sh", "-c", "exec cat"}, {.input = {{config::InputKind::path, big}}});
    s.start();
    ASSERT_TRUE(s.wait_for_screen("A configured `input` path was not found"));
    for (int i = 0; i < 100; ++i) s.queue("x");
    s.stop();
    EXPECT_FALSE(s.termio->exec.process);
  });
  EXPECT_NE(log.find("started subcommand path=/bin/sh pid="), std::string::npos) << log;
  EXPECT_NE(log.find("failed to read input file err=error.InputTooLarge"), std::string::npos) << log;
  EXPECT_NE(log.find("error in io thread err=error.InputFailed"), std::string::npos) << log;
}

TEST_F(ExecStartTest, RawInputThenFileReachTheChildFirst) {
  TempDir dir;
  dir.write("cd", "cd");
  std::string file = dir.str() + "/cd";
  TestSurface s({"/bin/sh", "-c", "stty -icanon -echo; printf '<'; head -c 4; printf '>'"},
                {.input = {{config::InputKind::raw, "ab"}, {config::InputKind::path, file}}});
  s.start();
  ASSERT_TRUE(s.wait_for_screen("<abcd>")) << s.screen();
}

TEST_F(ExecStartTest, NoPtyLeftIsTheOpenptyText) {
  auto child = plinket::testing::run_in_child([] {
    TestSurface s({"/bin/sh", "-c", "exit 0"});
    if (!io_thread_init(s.io.get())) return 2;
    // No descriptor is free from here on.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    limit.rlim_cur = static_cast<rlim_t>(highest + 1);
    setrlimit(RLIMIT_NOFILE, &limit);
    while (dup(0) >= 0) {
    }
    auto* start = c_allocator().create<IoThreadStart>(IoThreadStart{s.io.get(), s.termio.get()});
    pthread_create(&s.thread, nullptr, io_thread_main, start);
    s.running = true;
    if (!s.wait_for_screen("Your system cannot allocate any more pty devices.\n\nPlinket requires a pty")) return 3;
    s.stop();
    return s.termio->exec.pty ? 4 : 0;
  });
  EXPECT_EQ(child.exit_code, 0) << child.stderr_text;
}

TEST_F(ExecStartTest, PtyOpenedOnTheEnginesClosedStandardStreamsStillServesTheChild) {
  auto child = plinket::testing::run_in_child([] {
    TestSurface s({"/bin/sh", "-c", "echo streams"});
    if (!io_thread_init(s.io.get())) return 2;
    // The pair takes the lowest free numbers: 0 and 1.
    close(0);
    close(1);
    auto* start = c_allocator().create<IoThreadStart>(IoThreadStart{s.io.get(), s.termio.get()});
    pthread_create(&s.thread, nullptr, io_thread_main, start);
    s.running = true;
    if (!s.wait_for_screen("streams")) return 3;
    return s.termio->exec.pty->master == 0 ? 0 : 4;
  });
  EXPECT_EQ(child.exit_code, 0) << child.stderr_text;
}

TEST(ExecChildSearchTest, EveryCandidateFailedGivesTheRememberedError) {
  TempDir dir;
  dir.write("plain/prog", "#!/bin/sh\n");
  chmod((dir.str() + "/plain/prog").c_str(), 0644);
  dir.write("file", "");
  struct Case {
    std::vector<std::string> candidates;
    bool name_too_long;
    int expected;
  };
  std::string plain = dir.str() + "/plain/prog";
  std::string missing = dir.str() + "/missing/prog";
  std::string not_dir = dir.str() + "/file/prog";
  const Case cases[] = {
      {{missing}, false, ENOENT},
      {{not_dir, missing}, false, ENOENT},
      {{missing, not_dir}, false, ENOTDIR},
      {{plain, missing}, false, EACCES},
      {{missing, plain, not_dir}, false, EACCES},
      {{missing}, true, ENAMETOOLONG},
      {{}, false, ENOENT},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts = c.candidates;
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    char* argv[] = {nullptr};
    char* envp[] = {nullptr};
    ExecArrays arrays{.argv = argv, .envp = envp, .candidates = pointers, .name_too_long = c.name_too_long};
    EXPECT_EQ(exec_child_search(arrays), c.expected) << c.candidates.size();
  }
}

}  // namespace
}  // namespace plinket::termio
