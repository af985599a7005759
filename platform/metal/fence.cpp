#include "platform/metal/fence.h"

#include "platform/metal/gl.h"

namespace orvane::metal {

namespace {

// Looked up once, directly: the dispatch through epoxy finds its provider
// from the display current on the calling thread, and a waiter has none.
struct EglSyncCalls {
  PFNEGLCLIENTWAITSYNCKHRPROC client_wait =
      reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  PFNEGLDESTROYSYNCKHRPROC destroy =
      reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
};

const EglSyncCalls& egl_sync_calls() {
  static const EglSyncCalls calls;
  return calls;
}

FenceStatus egl_status(EGLint waited) {
  switch (waited) {
    case EGL_CONDITION_SATISFIED_KHR:
      return FenceStatus::completed;
    case EGL_TIMEOUT_EXPIRED_KHR:
      return FenceStatus::timed_out;
    default:
      return FenceStatus::failed;
  }
}

// Asked once a display on each thread: otherwise every frame searched the
// display's extension list.
bool egl_fences_on(EGLDisplay display) {
  thread_local EGLDisplay asked = EGL_NO_DISPLAY;
  thread_local bool supported = false;
  if (display != asked) {
    asked = display;
    supported = display != EGL_NO_DISPLAY && epoxy_has_egl_extension(display, "EGL_KHR_fence_sync") &&
                egl_sync_calls().client_wait != nullptr && egl_sync_calls().destroy != nullptr;
  }
  return supported;
}

}  // namespace

Fence fence_insert() {
  const EGLDisplay display = eglGetCurrentDisplay();
  if (egl_fences_on(display)) {
    if (EGLSyncKHR sync = eglCreateSyncKHR(display, EGL_SYNC_FENCE_KHR, nullptr); sync != EGL_NO_SYNC_KHR) {
      // The waiter may have no context current to flush for it.
      glFlush();
      return Fence{sync, display};
    }
  }
  GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  return Fence{sync, nullptr};
}

FenceStatus fence_wait(Fence& fence, uint64_t timeout_ns) {
  if (fence.sync == nullptr) return FenceStatus::failed;
  if (fence.display != nullptr) {
    return egl_status(egl_sync_calls().client_wait(static_cast<EGLDisplay>(fence.display),
                                                   static_cast<EGLSyncKHR>(fence.sync), 0, timeout_ns));
  }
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
  if (fence.sync != nullptr && fence.display != nullptr) {
    egl_sync_calls().destroy(static_cast<EGLDisplay>(fence.display), static_cast<EGLSyncKHR>(fence.sync));
  } else if (fence.sync != nullptr) {
    glDeleteSync(static_cast<GLsync>(fence.sync));
  }
  fence = Fence{};
}

}  // namespace orvane::metal
