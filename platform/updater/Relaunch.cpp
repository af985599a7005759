#include "platform/updater/Relaunch.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace orvane::platform {

namespace {

std::mutex& lock() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::filesystem::path>& requested() {
  static std::optional<std::filesystem::path> path;
  return path;
}

// The environment the process was started with, kept before start-up set
// anything for itself (the renderer it chose, the engine's resource
// folder): the new version chooses those afresh, as at any start.
std::vector<std::string>& startEnvironment() {
  static std::vector<std::string> entries;
  return entries;
}
const bool kStartEnvironmentKept = [] {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) startEnvironment().emplace_back(*entry);
  return true;
}();

// The open-file limits the process was started with, kept before the engine
// raised its own: the new version finds the user's, stores them as any start
// does and hands them on to its shells.
std::optional<rlimit>& startFileLimit() {
  static std::optional<rlimit> limit;
  return limit;
}
const bool kStartFileLimitKept = [] {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) startFileLimit() = limit;
  return true;
}();

}  // namespace

void requestRelaunch(std::filesystem::path executable) {
  std::lock_guard guard(lock());
  requested() = std::move(executable);
}

std::optional<std::filesystem::path> requestedRelaunch() {
  std::lock_guard guard(lock());
  return requested();
}

void relaunchIfRequested(char** argv) {
  const auto executable = requestedRelaunch();
  if (!executable) return;
  std::fflush(nullptr);
  std::vector<std::string> arguments{executable->string()};
  for (char** arg = argv != nullptr && argv[0] != nullptr ? argv + 1 : argv; arg != nullptr && *arg != nullptr; ++arg)
    arguments.emplace_back(*arg);
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  std::vector<char*> environment;
  for (auto& entry : startEnvironment()) environment.push_back(entry.data());
  environment.push_back(nullptr);
  rlimit raised{};
  const bool restore = startFileLimit() && getrlimit(RLIMIT_NOFILE, &raised) == 0 &&
                       setrlimit(RLIMIT_NOFILE, &*startFileLimit()) == 0;
  ::execve(pointers[0], pointers.data(), environment.data());
  const int error = errno;
  if (restore) setrlimit(RLIMIT_NOFILE, &raised);
  std::fprintf(stderr, "Orvane updater: the new version could not be started: %s\n", std::strerror(error));
}

}  // namespace orvane::platform
