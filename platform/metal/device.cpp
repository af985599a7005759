#include "platform/metal/device.h"

#include <mutex>

#include "platform/metal/gl.h"

namespace orvane::metal {
namespace {

// One EGL display for the process: initialising it again is harmless, but
// terminating it would end every surface's context at once, so it is never
// terminated.
struct ProcessDisplay {
  EGLDisplay display = EGL_NO_DISPLAY;
  const char* failure = nullptr;
};

ProcessDisplay open_display() {
  if (!epoxy_has_egl()) return {EGL_NO_DISPLAY, "no EGL library"};
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") ||
      !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
    return {EGL_NO_DISPLAY, "EGL has no surfaceless platform"};
  }
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return {EGL_NO_DISPLAY, "no EGL display on the surfaceless platform"};
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE)
    return {EGL_NO_DISPLAY, "EGL display cannot be initialised"};
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
      !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
    return {EGL_NO_DISPLAY, "EGL cannot make a context without a surface"};
  }
  return {display, nullptr};
}

const ProcessDisplay& process_display() {
  static std::once_flag once;
  static ProcessDisplay display;
  std::call_once(once, [] { display = open_display(); });
  return display;
}

EGLContext create_context(EGLDisplay display) {
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return EGL_NO_CONTEXT;
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,
      4,
      EGL_CONTEXT_MINOR_VERSION,
      5,
      EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
      EGL_NONE,
  };
  return eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
}

// Metal's sizes come in three steps; a device in between gets the lower one.
uint32_t texture_size_step(GLint reported) {
  if (reported >= 32768) return 32768;
  if (reported >= 16384) return 16384;
  return 8192;
}

// Drivers of cards with memory of their own say so through these; everything
// else (integrated and software renderers) shares the CPU's memory.
bool has_dedicated_memory() {
  return epoxy_has_gl_extension("GL_NVX_gpu_memory_info") || epoxy_has_gl_extension("GL_ATI_meminfo");
}

void configure_context(Device* device) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  device->info.max_texture_size = texture_size_step(max_size);
  device->info.unified_memory = !has_dedicated_memory();
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  device->info.renderer = renderer != nullptr ? renderer : "";
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  // Only attachments in an sRGB format are affected: they encode on write.
  glEnable(GL_FRAMEBUFFER_SRGB);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

}  // namespace

Device* device_create(std::string* failure) {
  const ProcessDisplay& display = process_display();
  if (display.display == EGL_NO_DISPLAY) {
    if (failure != nullptr) *failure = display.failure;
    return nullptr;
  }
  EGLContext context = create_context(display.display);
  if (context == EGL_NO_CONTEXT) {
    if (failure != nullptr) *failure = "no OpenGL 4.5 core context";
    return nullptr;
  }
  auto* device = new Device{display.display, context, {}};
  if (!device_begin_drawing(device)) {
    if (failure != nullptr) *failure = "the OpenGL context cannot be made current";
    device_release(device);
    return nullptr;
  }
  configure_context(device);
  device_end_drawing(device);
  return device;
}

void device_release(Device* device) {
  if (device == nullptr) return;
  if (eglGetCurrentContext() == device->context) {
    eglMakeCurrent(device->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(device->display, device->context);
  delete device;
}

const DeviceInfo& device_info(const Device* device) { return device->info; }

bool device_begin_drawing(Device* device) {
  // The bound API is per thread, and a thread that never bound one has
  // OpenGL ES.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return false;
  return eglMakeCurrent(device->display, EGL_NO_SURFACE, EGL_NO_SURFACE, device->context) == EGL_TRUE;
}

void device_end_drawing(Device* device) {
  eglMakeCurrent(device->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

uint32_t device_take_error(Device*) {
  GLenum first = glGetError();
  // Drain the rest: the next call reports only what happens after this one.
  for (GLenum more = first; more != GL_NO_ERROR && more != GL_CONTEXT_LOST; more = glGetError()) {
  }
  return first;
}

}  // namespace orvane::metal
