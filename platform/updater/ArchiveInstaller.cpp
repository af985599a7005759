/*
 * Replaces the application's directory with the contents of an update archive. The archive is
 * unpacked into a new directory beside the old one and checked for an executable before the
 * installed tree is touched. Two renames then swap the trees, and a failure of the second moves
 * the old tree back. The relaunch callback runs last, once the new tree is in place.
 */
#include "platform/updater/ArchiveInstaller.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace orvane::platform {

namespace {

// bsdtar's status, or -1 when it could not run.
int unpack(const std::filesystem::path& archive, const std::filesystem::path& into) {
  std::vector<std::string> args{"bsdtar",         "-x", "--no-same-owner", "-f",
                                archive.string(), "-C", into.string()};
  // The pointers refer into the strings of args, which must stay unchanged until the spawn has
  // returned.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The child gets these two variables alone and none of the application's own environment.
  std::vector<std::string> env{"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Its complaints would only reach the terminal the application started from.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "bsdtar", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so the wait is repeated.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path sibling(const std::filesystem::path& root, std::string_view suffix) {
  // mkdtemp replaces the six X in place and creates the directory. Lying beside the root keeps it
  // in the same parent directory, so the later renames need not copy between file systems.
  std::string pattern = root.string() + std::string(suffix) + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

std::expected<void, std::string> ArchiveInstaller::install(const std::filesystem::path& verifiedArchive) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path staging = sibling(root_, ".update");
  if (staging.empty())
    return std::unexpected("The update could not be unpacked: no room beside the application.");
  auto fail = [&](std::string message) -> std::expected<void, std::string> {
    // Cleaning up overwrites the shared error, so callers build their message before this runs.
    fs::remove_all(staging, error);
    return std::unexpected(std::move(message));
  };
  if (unpack(verifiedArchive, staging) != 0) return fail("The update could not be unpacked.");
  const fs::path newExecutable = staging / executable;
  // symlink_status does not follow links, so a symbolic link in the executable's place is refused.
  if (!fs::is_regular_file(fs::symlink_status(newExecutable, error)) ||
      ::access(newExecutable.c_str(), X_OK) != 0) {
    return fail("The update does not contain the application.");
  }

  // The old tree moves aside, the new one takes its name; a failed second
  // step puts the old one back.
  const fs::path old = sibling(root_, ".old");
  if (old.empty()) return fail("The update could not be installed.");
  // Just the unique name is wanted; removing the empty directory frees it for the rename and
  // leaves nothing behind when there was no old tree.
  fs::remove(old, error);
  const bool hadRoot = fs::exists(root_, error);
  if (hadRoot) {
    fs::rename(root_, old, error);
    if (error) return fail("The update could not be installed: " + error.message() + ".");
  }
  fs::rename(staging, root_, error);
  if (error) {
    // Saved first, because moving the old tree back reuses error.
    const std::string reason = error.message();
    if (hadRoot) fs::rename(old, root_, error);
    return fail("The update could not be installed: " + reason + ".");
  }
  // The new tree is already in place, so a failure to delete the old one does not fail the
  // install.
  fs::remove_all(old, error);
  if (relaunch_) relaunch_(root_ / executable);
  return {};
}

}  // namespace orvane::platform
