// Everything the forked child needs, built before the fork in one block:
// between fork and exec the child may only make async-signal-safe calls, so
// it never allocates. The argument and environment arrays end with a null
// pointer; `candidates` are the paths the child tries to execute, in order.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket::termio {

inline constexpr std::string_view kDefaultExecPath = "/usr/local/bin:/bin/:/usr/bin";
inline constexpr size_t kExecPathMax = 1024;

// `name_too_long`: a PATH entry joined with argument 0 did not fit, so the
// search ends with ENAMETOOLONG after the candidates before it.
struct ExecArrays {
  std::span<char*> argv;
  std::span<char*> envp;
  std::span<char*> candidates;
  bool name_too_long = false;
  void* block = nullptr;
  size_t block_size = 0;
};

// `environment` null passes `engine_environment` on. `engine_path` is the
// engine's own PATH (none: the default). OutOfMemory leaves nothing.
Result<ExecArrays> exec_arrays_build(const Allocator& allocator, std::span<const std::string_view> args,
                                     const EnvMap* environment, std::span<char* const> engine_environment,
                                     std::optional<std::string_view> engine_path);

void exec_arrays_free(const Allocator& allocator, ExecArrays& arrays);

// PATH as the engine process itself found it, or none.
std::optional<std::string_view> exec_engine_path(std::span<char* const> engine_environment);

}  // namespace plinket::termio
