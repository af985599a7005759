// The OpenGL and EGL declarations the layer's sources share, kept out of
// its public headers.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/metal/device.h"

namespace orvane::metal {

struct Device {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  DeviceInfo info;
};

}  // namespace orvane::metal
