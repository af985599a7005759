// The started child as the Exec keeps it once forked.
#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string_view>

#include "engine/base/env_map.h"

namespace plinket::termio {

struct ChildProcess;

using ChildPreExecHook = void (*)(const ChildProcess& child);

// Invariant: `pid` is set once the fork succeeded; `environment` null means
// the engine's own environment was passed on.
struct ChildProcess {
  std::string_view program;
  std::span<const std::string_view> args;
  const EnvMap* environment = nullptr;
  std::optional<std::string_view> working_directory;
  ChildPreExecHook pre_exec = nullptr;
  void* pre_exec_data = nullptr;
  std::optional<int> stdin_fd;
  std::optional<int> stdout_fd;
  std::optional<int> stderr_fd;
  pid_t pid = 0;
};

}  // namespace plinket::termio
