// The "io-gather" thread: the only reader of the pty master. It collects a
// busy program's output into 64 KiB slots, waiting briefly for more while
// the io-reader is still busy, and hands small output over at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"

namespace plinket::termio {

struct ReadGatherState;

// Below this many bytes a slot is published as soon as the pty runs dry.
inline constexpr size_t kGatherSmallOutput = 1024;
inline constexpr int kGatherPollMs = 1;
// After the quit byte, what the pty still holds is applied, up to this many
// slots, so that a program's last words reach the screen.
inline constexpr int kGatherFinalSlots = 16;

// Made by the io-reader with `allocator`; the thread frees it.
struct GatherThreadStart {
  Allocator allocator;
  int pty_fd = -1;
  int quit_pipe = -1;  // read end, the reader's
  ReadGatherState* state = nullptr;
  std::atomic<uint64_t>* gathered = nullptr;  // bytes read, for others to see
};

void* gather_thread_main(void* start);

}  // namespace plinket::termio
