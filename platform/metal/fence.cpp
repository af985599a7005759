#include "platform/metal/fence.h"

#include "platform/metal/gl.h"

namespace orvane::metal {

Fence fence_insert() {
  GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  return Fence{sync};
}

FenceStatus fence_wait(Fence& fence, uint64_t timeout_ns) {
  if (fence.sync == nullptr) return FenceStatus::failed;
  switch (glClientWaitSync(static_cast<GLsync>(fence.sync), GL_SYNC_FLUSH_COMMANDS_BIT, timeout_ns)) {
    case GL_ALREADY_SIGNALED:
    case GL_CONDITION_SATISFIED:
      return FenceStatus::completed;
    case GL_TIMEOUT_EXPIRED:
      return FenceStatus::timed_out;
    default:
      return FenceStatus::failed;
  }
}

void fence_release(Fence& fence) {
  if (fence.sync != nullptr) glDeleteSync(static_cast<GLsync>(fence.sync));
  fence = Fence{};
}

}  // namespace orvane::metal
