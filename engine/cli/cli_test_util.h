// Runs command-line actions for tests and captures their bytes: in process
// with standard output and error on memory files, or as the plinket tool in
// a child process with an environment of the test's own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/cli/cli_context.h"
#include "engine/tui/tty_test_util.h"

namespace plinket::cli::test {

inline std::string read_all(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
  return bytes;
}

// The whole file, empty when it cannot be read.
inline std::string read_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes = read_all(fd);
  close(fd);
  return bytes;
}

struct Captured {
  CliResult result = 0;
  std::string out;
  std::string err;
};

// `run` gets a context whose arguments are `arguments` (program path left
// out) and whose output descriptors are memory files.
template <typename Run>
Captured capture(std::vector<const char*> arguments, Run run) {
  CliContext context;
  context.arguments = arguments;
  context.out_fd = memfd_create("out", MFD_CLOEXEC);
  context.err_fd = memfd_create("err", MFD_CLOEXEC);
  Captured captured;
  captured.result = run(context);
  captured.out = read_all(context.out_fd);
  captured.err = read_all(context.err_fd);
  close(context.out_fd);
  close(context.err_fd);
  return captured;
}

inline std::string tool_path() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + "plinket";
}

// NULL-terminated vectors over the caller's strings, for exec.
struct ExecVectors {
  std::vector<char*> argv;
  std::vector<char*> envp;

  ExecVectors(const std::string& path, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
};

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The child's exit code, -1 when it did not exit normally. One still running
// after a minute is killed, so that a hang fails the test rather than the run.
inline int wait_bounded(pid_t pid, std::string& note) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      note += "[the tool did not exit within 60 s and was killed]\n";
      break;
    }
    usleep(2000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool with `arguments` after its path and exactly `environment`; with
// `own_session` in a session of its own, so without a controlling terminal.
inline ToolRun run_tool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        bool own_session = false) {
  const std::string path = tool_path();
  ExecVectors vectors(path, arguments, environment);
  const int out = memfd_create("out", MFD_CLOEXEC);
  const int err = memfd_create("err", MFD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (own_session) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  ToolRun run;
  std::string killed;
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, &attributes, vectors.argv.data(), vectors.envp.data()) == 0) {
    run.status = wait_bounded(pid, killed);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  run.out = read_all(out);
  run.err = read_all(err) + killed;
  close(out);
  close(err);
  return run;
}

// A home and configuration folder of the test's own, and the environment
// that names them.
struct TestHome {
  std::filesystem::path root;

  TestHome() {
    char pattern[] = "/tmp/plinket-cli-test-XXXXXX";
    root = mkdtemp(pattern);
  }
  ~TestHome() { std::filesystem::remove_all(root); }
  // Relative to the home; gives the whole path.
  std::string write(std::string_view name, std::string_view text) const {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
    return (root / name).string();
  }
  void write_config(std::string_view text) const { write("config/plinket/config.plinket", text); }
  std::vector<std::string> environment(std::vector<std::string> extra = {}) const {
    std::vector<std::string> env{"HOME=" + root.string(), "XDG_CONFIG_HOME=" + (root / "config").string(),
                                 "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=1"};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }
};

// The tool on a fresh pseudo-terminal that is its controlling terminal and
// its standard input and output; the output holds what it drew.
// Without `cols` the pseudo-terminal keeps its 80 columns.
inline ToolRun run_tool_on_pty(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                               std::optional<unsigned short> cols = std::nullopt) {
  const std::string path = tool_path();
  ExecVectors vectors(path, arguments, environment);
  tui::test::PtyChild child = tui::test::pty_child_start([&] {
    if (cols) {
      winsize size{24, *cols, 0, 0};
      ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
    }
    execve(path.c_str(), vectors.argv.data(), vectors.envp.data());
    return 127;
  });
  ToolRun run;
  if (child.pid <= 0) return run;
  run.status = tui::test::pty_child_wait(child);
  run.out = child.output;
  return run;
}

}  // namespace plinket::cli::test
