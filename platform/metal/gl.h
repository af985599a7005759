// The OpenGL and EGL declarations the layer's sources share, kept out of
// its public headers.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/metal/device.h"

namespace orvane::metal {

// A handle on the process's one context. `surface` is a 1 x 1 pixel buffer
// on a display whose contexts cannot be current without one, else none.
// `shares`: the context was made sharing the objects of the one asked for.
// The context and surface outlive every handle.
struct Device {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  DeviceInfo info;
  bool shares = false;
  bool root = false;
};

// Whether the context current on the calling thread is in the process's
// share group, the root's.
bool device_current_is_grouped();

}  // namespace orvane::metal
