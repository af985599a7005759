#include "platform/updater/Relaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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
  ::execv(pointers[0], pointers.data());
  std::fprintf(stderr, "Orvane updater: the new version could not be started: %s\n", std::strerror(errno));
}

}  // namespace orvane::platform
