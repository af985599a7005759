// What every command-line action runs with: the allocator, the process
// arguments after the program path, and the descriptors its regular output
// and its complaints go to. The entry fills it from the process-wide state;
// tests fill it with pipes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/base/global_state.h"

namespace plinket::cli {

struct CliContext {
  Allocator allocator = c_allocator();
  std::span<const char* const> arguments;
  std::span<char* const> environment;  // "NAME=value" entries
  int out_fd = STDOUT_FILENO;
  int err_fd = STDERR_FILENO;
  IoContext* io = nullptr;
};

// An exit status (0 to 255), or the error the entry reports.
using CliResult = Result<uint8_t>;

// From what plinket_init recorded.
CliContext cli_context_from_process();

}  // namespace plinket::cli
