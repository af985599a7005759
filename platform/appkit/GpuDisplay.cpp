#include "platform/appkit/GpuDisplay.h"

#include <gtk/gtk.h>
#include <pthread.h>

#include <chrono>
#include <thread>

#include "platform/metal/device.h"

// Xlib's and Wayland's declarations last, so that they reach nothing above.
#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

GdkGLContext*& frameContext() {
  static GdkGLContext* context = nullptr;
  return context;
}

// A context of GDK's display shares objects with every other one GDK makes,
// the renderer's among them; the devices join them through its EGL context.
void* shareableContext(GdkDisplay* display) {
  GError* error = nullptr;
  GdkGLContext* context = gdk_display_create_gl_context(display, &error);
  if (context == nullptr || !gdk_gl_context_realize(context, &error)) {
    g_clear_error(&error);
    g_clear_object(&context);
    return nullptr;
  }
  GdkGLContext* previous = gdk_gl_context_get_current();
  gdk_gl_context_make_current(context);
  void* shared = metal::device_current_context().context;
  if (previous != nullptr) {
    gdk_gl_context_make_current(previous);
  } else {
    gdk_gl_context_clear_current();
  }
  if (shared == nullptr) {
    g_object_unref(context);
    return nullptr;
  }
  frameContext() = context;
  return shared;
}

std::thread& preparing() {
  static auto* thread = new std::thread;  // never destroyed: destroyed unjoined, it would end the process
  return *thread;
}

}  // namespace

void gpuPrepareDevice() {
  std::thread& thread = preparing();
  if (thread.joinable()) return;
  thread = std::thread([] {
    pthread_setname_np(pthread_self(), "gpu-prepare");
    metal::device_prepare();
  });
}

void gpuFinishPreparingDevice() {
  if (preparing().joinable()) preparing().join();
}

// Past this (the driver compiling without its shader cache) the window
// shows empty rather than late.
constexpr std::chrono::milliseconds kFirstDeviceWait{100};

void gpuWaitForFirstDevice() { metal::device_wait_for_first(kFirstDeviceWait); }

GdkGLContext* gpuFrameContext() { return frameContext(); }

bool gpuUseDesktopDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  metal::HostDisplay host;
  // GDK makes its EGL display when it first prepares OpenGL. On X11 it
  // draws with GLX unless GDK_DEBUG has gl-egl, and has none then: the
  // native connection serves.
  const bool gl = gdk_display_prepare_gl(display, nullptr);
  if (GDK_IS_X11_DISPLAY(display)) {
    host.platform = metal::HostPlatform::x11;
    host.native = gdk_x11_display_get_xdisplay(display);
    if (gl) host.egl_display = gdk_x11_display_get_egl_display(display);
  } else if (GDK_IS_WAYLAND_DISPLAY(display)) {
    host.platform = metal::HostPlatform::wayland;
    host.native = gdk_wayland_display_get_wl_display(display);
    if (gl) host.egl_display = gdk_wayland_display_get_egl_display(display);
  } else {
    return false;
  }
  if (host.egl_display != nullptr && frameContext() == nullptr) {
    host.share_context = shareableContext(display);
  }
  return metal::device_set_host_display(host);
}

}  // namespace orvane::platform
