#include "engine/cli/pager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/fd_writer.h"
#include "engine/base/spawn_signals.h"

namespace plinket::cli {

namespace {

std::optional<std::string_view> env_get(std::span<char* const> environment, std::string_view name) {
  for (const char* entry : environment) {
    std::string_view text(entry);
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::string> pager_command(std::span<char* const> environment) {
  if (auto own = env_get(environment, "PLINKET_PAGER")) {
    if (own->empty()) return std::nullopt;
    return std::string(*own);
  }
  if (auto pager = env_get(environment, "PAGER")) {
    if (pager->empty()) return std::nullopt;
    return std::string(*pager);
  }
  return std::string("less");
}

// The whole value is the program: no shell and no splitting at blanks.
bool start(Pager& pager, const std::string& command, int out_fd, std::span<char* const> environment) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  if (out_fd != STDOUT_FILENO) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  // The pager gets the signal dispositions a program expects.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  spawn_attributes_restore_signals(attributes);
  char* argv[] = {const_cast<char*>(command.c_str()), nullptr};
  std::vector<char*> envp(environment.begin(), environment.end());
  // Unless the user set less's options: a text that fits on one screen is
  // printed and less quits, rather than taking the screen over for it;
  // colours pass and the screen is not cleared on leaving.
  static char kLessOptions[] = "LESS=FRX";
  if (!env_get(environment, "LESS")) envp.push_back(kLessOptions);
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, command.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    return false;
  }
  pager.child = pid;
  pager.pipe_fd = fds[1];
  return true;
}

}  // namespace

void pager_open(Pager& pager, int out_fd, std::span<char* const> environment) {
  pager.writer = fd_writer(out_fd, pager.buffer);
  if (isatty(out_fd) != 1) return;
  std::optional<std::string> command = pager_command(environment);
  if (!command || !start(pager, *command, out_fd, environment)) return;
  pager.writer = fd_writer(pager.pipe_fd, pager.buffer);
}

void pager_close(Pager& pager) {
  if (pager.child < 0) return;
  (void)byte_writer_flush(pager.writer);
  close(pager.pipe_fd);
  pager.pipe_fd = -1;
  int status = 0;
  while (waitpid(pager.child, &status, 0) < 0 && errno == EINTR) {
  }
  pager.child = -1;
}

}  // namespace plinket::cli
