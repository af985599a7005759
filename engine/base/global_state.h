// The process-wide engine state, filled once by plinket_init and read without
// a lock afterwards.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/allocator.h"
#include "engine/base/cli_action.h"
#include "engine/base/error.h"
#include "engine/base/log.h"

namespace plinket {

inline constexpr const char* kEngineVersion = "1.4.1-dev";
inline constexpr const char* kEngineAppIdentifier = "dev.orvane.plinket";
inline constexpr const char* kBuildOptimize = "fast";

// The blocking-I/O context shared by the engine's thread and process helpers.
struct IoContext {
  Result<uint32_t> worker_limit = 0;  // logical processors minus one, or why not known
  size_t thread_stack_size = 16u << 20;
  bool signal_handlers_installed = false;
  struct sigaction previous_sigio {};
  struct sigaction previous_sigpipe {};
};

struct FileLimit {
  uint64_t soft = 0;
  uint64_t hard = 0;
  friend bool operator==(const FileLimit&, const FileLimit&) = default;
};

struct CrashThread {
  pthread_t handle{};
  bool started = false;
};

struct GlobalState {
  Allocator allocator = c_allocator();
  std::span<char*> environment;
  std::span<char*> arguments;
  std::string_view tmp_dir;
  std::optional<FileLimit> open_file_limit;
  std::optional<std::string> resources_dir;
  std::optional<CliAction> action;
  LogDestinations log_destinations;
  IoContext io_context;
  CrashThread crash_thread;
};

GlobalState& global_state();

// The steps of process start; on failure the partial state is released.
Result<void> global_state_init(std::span<char*> arguments, std::span<char*> environment);
void global_state_deinit(GlobalState& state);

}  // namespace plinket
