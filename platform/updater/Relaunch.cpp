#include "platform/updater/Relaunch.h"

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
  ::execve(pointers[0], pointers.data(), environment.data());
  std::fprintf(stderr, "Orvane updater: the new version could not be started: %s\n", std::strerror(errno));
}

}  // namespace orvane::platform
