// Completion of submitted GPU work: a fence placed after a frame's commands
// and waited on for a bounded time, standing in for a command buffer's
// completion.
#pragma once

#include <cstdint>

namespace orvane::metal {

enum class FenceStatus : uint8_t { completed, timed_out, failed };

// `display` is set when `sync` is an EGL fence, which any thread can wait
// on and release with no context current; else `sync` is an OpenGL one,
// waited on and released only inside a drawing scope.
struct Fence {
  void* sync = nullptr;
  void* display = nullptr;
};

// Places a fence after everything submitted so far and sends the commands
// to the GPU. A fence whose sync is null could not be made: waiting on it
// fails.
Fence fence_insert();
// Whether the fence can be waited on outside a drawing scope, so that the
// context is free for other threads while the GPU works.
inline bool fence_waits_anywhere(const Fence& fence) { return fence.display != nullptr; }
// Waits at most `timeout_ns` for the work before the fence; 0 only polls.
FenceStatus fence_wait(Fence& fence, uint64_t timeout_ns);
void fence_release(Fence& fence);

}  // namespace orvane::metal
