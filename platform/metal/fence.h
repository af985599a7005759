// Completion of submitted GPU work: a fence placed after a frame's commands
// and waited on for a bounded time, standing in for a command buffer's
// completion.
#pragma once

#include <cstdint>

namespace orvane::metal {

enum class FenceStatus : uint8_t { completed, timed_out, failed };

struct Fence {
  void* sync = nullptr;
};

// Places a fence after everything submitted so far and sends the commands
// to the GPU. A fence whose sync is null could not be made: waiting on it
// fails.
Fence fence_insert();
// Waits at most `timeout_ns` for the work before the fence; 0 only polls.
FenceStatus fence_wait(Fence& fence, uint64_t timeout_ns);
void fence_release(Fence& fence);

}  // namespace orvane::metal
