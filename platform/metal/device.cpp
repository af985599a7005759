// The route to the process's EGL display is decided by its first device:
// each route is tried until a context can be made and made current on it,
// and the display it gave serves every later device. Displays are never
// terminated: one may be the toolkit's, and terminating any would end every
// context made on it at once.
//
// The first device's context is the process's one context: every device is
// a handle on it, and a thread draws with it only while it holds it, so
// that what a driver keeps per context (its state, the software driver's
// compiled vertex and set-up stages, its threads) is paid once, not once
// per surface. It outlives every device; the toolkit's context, where it
// can be shared, shares its objects.
#include "platform/metal/device.h"

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/metal/gl.h"
#include "platform/metal/texture.h"

namespace orvane::metal {
namespace {

// What a display offers for a context without a window.
struct DisplayCaps {
  bool surfaceless = false;  // a context can be current without a surface
  EGLConfig config = EGL_NO_CONFIG_KHR;
};

struct Chosen {
  bool decided = false;
  EGLDisplay display = EGL_NO_DISPLAY;
  DisplayCaps caps;
  EGLContext share = EGL_NO_CONTEXT;  // the toolkit's, for the root
  EGLContext root = EGL_NO_CONTEXT;
  EGLSurface root_surface = EGL_NO_SURFACE;
  DeviceInfo root_info;
  std::string name;
  std::string passed_over;
  std::string failure;  // why no route gave a device
};

// GLX as a toolkit loaded it; never loaded here. Found once it is there.
struct Glx {
  void* (*current_context)() = nullptr;
  void* (*current_display)() = nullptr;
  unsigned long (*current_drawable)() = nullptr;
  unsigned long (*current_read_drawable)() = nullptr;
  int (*make_context_current)(void* display, unsigned long draw, unsigned long read, void* context) = nullptr;
};

const Glx* loaded_glx() {
  static std::atomic<const Glx*> found{nullptr};
  if (const Glx* glx = found.load(std::memory_order_acquire)) return glx;
  void* library = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  auto* glx = new Glx{reinterpret_cast<void* (*)()>(dlsym(library, "glXGetCurrentContext")),
                      reinterpret_cast<void* (*)()>(dlsym(library, "glXGetCurrentDisplay")),
                      reinterpret_cast<unsigned long (*)()>(dlsym(library, "glXGetCurrentDrawable")),
                      reinterpret_cast<unsigned long (*)()>(dlsym(library, "glXGetCurrentReadDrawable")),
                      reinterpret_cast<int (*)(void*, unsigned long, unsigned long, void*)>(
                          dlsym(library, "glXMakeContextCurrent"))};
  // The library stays loaded: the toolkit holds it, and so does this handle.
  if (glx->current_context == nullptr || glx->current_display == nullptr ||
      glx->current_drawable == nullptr || glx->current_read_drawable == nullptr ||
      glx->make_context_current == nullptr) {
    delete glx;
    return nullptr;
  }
  const Glx* expected = nullptr;
  if (!found.compare_exchange_strong(expected, glx)) {
    delete glx;
    return expected;
  }
  return glx;
}

struct Process {
  std::mutex lock;
  HostDisplay host;
  Chosen chosen;
  Device* prepared = nullptr;  // the first device, made before anyone asked for it
  std::mutex group_lock;
  std::unordered_set<EGLContext> grouped;  // the root's and those sharing it
  // Held by the thread that has the root's context current: one thread at a
  // time draws, and a thread may draw inside its own drawing.
  std::recursive_mutex drawing;
  // The first device's making and the work on it still under way, counted
  // before each waits for `lock`, so that a waiter does not slip in
  // between the two.
  std::mutex first_lock;
  std::condition_variable first_done;
  size_t first_pending = 0;
};

Process& process() {
  static Process* state = new Process;  // lives to the end: devices may be released during exit
  return *state;
}

bool has_word(const char* list, std::string_view word) {
  if (list == nullptr) return false;
  std::string_view all(list);
  for (size_t at = all.find(word); at != std::string_view::npos; at = all.find(word, at + 1)) {
    const bool starts = at == 0 || all[at - 1] == ' ';
    const bool ends = at + word.size() == all.size() || all[at + word.size()] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

bool has_client_extension(std::string_view name) {
  return has_word(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), name);
}

EGLDisplay platform_display(EGLenum platform, void* native) {
  if (!has_client_extension("EGL_EXT_platform_base")) return EGL_NO_DISPLAY;
  return eglGetPlatformDisplayEXT(platform, native, nullptr);
}

EGLDisplay host_display(const HostDisplay& host, const char** failure) {
  if (host.egl_display != nullptr) return static_cast<EGLDisplay>(host.egl_display);
  const bool x11 = host.platform == HostPlatform::x11;
  const char* khr = x11 ? "EGL_KHR_platform_x11" : "EGL_KHR_platform_wayland";
  const char* ext = x11 ? "EGL_EXT_platform_x11" : "EGL_EXT_platform_wayland";
  if (!has_client_extension(khr) && !has_client_extension(ext)) {
    *failure = "EGL has no platform for the desktop's display";
    return EGL_NO_DISPLAY;
  }
  return platform_display(x11 ? EGL_PLATFORM_X11_KHR : EGL_PLATFORM_WAYLAND_KHR, host.native);
}

// Mesa's device that rasterises on the CPU, whatever GPUs there are.
EGLDisplay software_display(const char** failure) {
  if (!has_client_extension("EGL_EXT_device_enumeration") ||
      !has_client_extension("EGL_EXT_platform_device")) {
    *failure = "EGL cannot list its devices";
    return EGL_NO_DISPLAY;
  }
  EGLint count = 0;
  if (eglQueryDevicesEXT(0, nullptr, &count) != EGL_TRUE || count <= 0) {
    *failure = "EGL lists no devices";
    return EGL_NO_DISPLAY;
  }
  std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
  if (eglQueryDevicesEXT(count, devices.data(), &count) != EGL_TRUE) count = 0;
  for (EGLDeviceEXT device : std::span(devices).first(static_cast<size_t>(count))) {
    if (has_word(eglQueryDeviceStringEXT(device, EGL_EXTENSIONS), "EGL_MESA_device_software")) {
      return platform_display(EGL_PLATFORM_DEVICE_EXT, device);
    }
  }
  *failure = "EGL has no software device";
  return EGL_NO_DISPLAY;
}

EGLDisplay route_display(DisplayRoute route, const HostDisplay& host, const char** failure) {
  *failure = "no EGL display";
  switch (route) {
    case DisplayRoute::host:
      return host_display(host, failure);
    case DisplayRoute::default_display:
      return eglGetDisplay(EGL_DEFAULT_DISPLAY);
    case DisplayRoute::surfaceless:
      if (!has_client_extension("EGL_MESA_platform_surfaceless")) {
        *failure = "EGL has no surfaceless platform";
        return EGL_NO_DISPLAY;
      }
      return platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
    case DisplayRoute::software:
      return software_display(failure);
  }
  return EGL_NO_DISPLAY;
}

// Without a context that needs no configuration and no surface, a
// configuration for OpenGL with a 1 x 1 pixel buffer to be current on.
bool display_caps(EGLDisplay display, DisplayCaps& caps, const char** failure) {
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  caps.surfaceless = has_word(extensions, "EGL_KHR_surfaceless_context");
  if (caps.surfaceless && has_word(extensions, "EGL_KHR_no_config_context")) return true;
  caps.surfaceless = false;
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_NONE};
  EGLint found = 0;
  if (eglChooseConfig(display, attributes, &caps.config, 1, &found) != EGL_TRUE || found < 1) {
    *failure = "EGL has no configuration for OpenGL";
    return false;
  }
  return true;
}

EGLContext create_context(EGLDisplay display, const DisplayCaps& caps, EGLContext share) {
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
  return eglCreateContext(display, caps.config, share, attributes);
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

// A device on a display already initialised, sharing the objects of
// `share`; sharing is dropped when the driver refuses it.
Device* make_device(const Chosen& on, EGLContext share, const char** failure) {
  bool shares = share != EGL_NO_CONTEXT;
  EGLContext context = create_context(on.display, on.caps, share);
  if (context == EGL_NO_CONTEXT && shares) {
    shares = false;
    context = create_context(on.display, on.caps, EGL_NO_CONTEXT);
  }
  if (context == EGL_NO_CONTEXT) {
    *failure = "no OpenGL 4.5 core context";
    return nullptr;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  if (!on.caps.surfaceless) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(on.display, on.caps.config, size);
    if (surface == EGL_NO_SURFACE) {
      eglDestroyContext(on.display, context);
      *failure = "EGL cannot make a pixel buffer to draw without a window";
      return nullptr;
    }
  }
  auto* device = new Device{on.display, context, surface, {}};
  device->info.display = on.name;
  device->info.passed_over = on.passed_over;
  device->shares = shares;
  bool configured = false;
  {
    DrawingScope scope(device);
    if (scope.current()) {
      configure_context(device);
      configured = true;
    }
  }
  if (!configured) {
    *failure = "the OpenGL context cannot be made current";
    eglDestroyContext(on.display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(on.display, surface);
    delete device;
    return nullptr;
  }
  return device;
}

void join_group(Device* device) {
  Process& state = process();
  std::lock_guard guard(state.group_lock);
  state.grouped.insert(device->context);
}

Device* make_root(Chosen& on, const char** failure) {
  Device* root = make_device(on, on.share, failure);
  if (root == nullptr) return nullptr;
  root->info.shares_host_context = root->shares;
  root->root = true;
  join_group(root);
  on.root = root->context;
  on.root_surface = root->surface;
  on.root_info = root->info;
  return root;
}

// Every later device: another handle on the root's context.
Device* root_handle(const Chosen& on) {
  return new Device{on.display, on.root, on.root_surface, on.root_info, on.root_info.shares_host_context, true};
}

std::vector<DisplayRoute> routes_for(const HostDisplay& host) {
  const bool named =
      host.egl_display != nullptr || (host.native != nullptr && host.platform != HostPlatform::none);
  return {named ? DisplayRoute::host : DisplayRoute::default_display, DisplayRoute::surfaceless,
          DisplayRoute::software};
}

// The first device of the process, trying each route in turn.
Device* decide(Process& state) {
  Chosen& chosen = state.chosen;
  chosen.decided = true;
  for (DisplayRoute route : routes_for(state.host)) {
    const std::string name = display_route_name(route, state.host.platform);
    const char* failure = nullptr;
    EGLDisplay display = route_display(route, state.host, &failure);
    Device* device = nullptr;
    if (display != EGL_NO_DISPLAY) {
      EGLint major = 0;
      EGLint minor = 0;
      DisplayCaps caps;
      if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        failure = "EGL display cannot be initialised";
      } else if (display_caps(display, caps, &failure)) {
        Chosen candidate = chosen;
        candidate.display = display;
        candidate.caps = caps;
        candidate.name = name;
        candidate.share =
            route == DisplayRoute::host ? static_cast<EGLContext>(state.host.share_context) : EGL_NO_CONTEXT;
        device = make_root(candidate, &failure);
        if (device != nullptr) chosen = candidate;
      }
    }
    if (device != nullptr) return device;
    chosen.passed_over += (chosen.passed_over.empty() ? "" : "; ") + name + ": " + failure;
  }
  chosen.failure = chosen.passed_over;
  return nullptr;
}

}  // namespace

bool device_set_host_display(const HostDisplay& display) {
  Process& state = process();
  std::lock_guard guard(state.lock);
  if (state.chosen.decided) return false;
  state.host = display;
  return true;
}

std::string display_route_name(DisplayRoute route, HostPlatform platform) {
  switch (route) {
    case DisplayRoute::host:
      return platform == HostPlatform::wayland ? "host wayland" : "host x11";
    case DisplayRoute::default_display:
      return "default";
    case DisplayRoute::surfaceless:
      return "surfaceless";
    case DisplayRoute::software:
      return "software";
  }
  return "";
}

Device* device_create(std::string* failure) {
  if (!epoxy_has_egl()) {
    if (failure != nullptr) *failure = "no EGL library";
    return nullptr;
  }
  Process& state = process();
  std::lock_guard guard(state.lock);
  Device* device = nullptr;
  if (state.prepared != nullptr) {
    device = std::exchange(state.prepared, nullptr);
  } else if (!state.chosen.decided) {
    device = decide(state);
    if (device == nullptr && failure != nullptr) *failure = state.chosen.failure;
  } else if (state.chosen.display == EGL_NO_DISPLAY) {
    if (failure != nullptr) *failure = state.chosen.failure;
  } else {
    device = root_handle(state.chosen);
  }
  return device;
}

namespace {

// Counts the first device's making or work for device_wait_for_first.
class FirstPending {
 public:
  explicit FirstPending(Process& state) : state_(state) {
    std::lock_guard guard(state_.first_lock);
    ++state_.first_pending;
  }
  ~FirstPending() {
    {
      std::lock_guard guard(state_.first_lock);
      --state_.first_pending;
    }
    state_.first_done.notify_all();
  }
  FirstPending(const FirstPending&) = delete;
  FirstPending& operator=(const FirstPending&) = delete;

 private:
  Process& state_;
};

}  // namespace

void device_prepare() {
  if (!epoxy_has_egl()) return;
  Process& state = process();
  FirstPending pending(state);
  std::lock_guard guard(state.lock);
  if (!state.chosen.decided) state.prepared = decide(state);
}

bool device_wait_for_first(std::chrono::milliseconds limit) {
  Process& state = process();
  std::unique_lock guard(state.first_lock);
  return state.first_done.wait_for(guard, limit, [&] { return state.first_pending == 0; });
}

bool device_work_on_first(void (*work)(Device* device, void* argument), void* argument) {
  if (!epoxy_has_egl()) return false;
  Process& state = process();
  FirstPending pending(state);
  std::lock_guard guard(state.lock);
  if (!state.chosen.decided) state.prepared = decide(state);
  if (state.prepared == nullptr) return false;
  DrawingScope scope(state.prepared);
  if (!scope.current()) return false;
  work(state.prepared, argument);
  return true;
}

bool device_current_is_grouped() {
  const EGLContext current = eglGetCurrentContext();
  if (current == EGL_NO_CONTEXT) return false;
  Process& state = process();
  std::lock_guard guard(state.group_lock);
  return state.grouped.contains(current);
}

// The context and its surface stay for the process: other devices draw
// with them.
void device_release(Device* device) { delete device; }

const DeviceInfo& device_info(const Device* device) { return device->info; }

bool device_begin_drawing(Device* device) {
  std::recursive_mutex& drawing = process().drawing;
  drawing.lock();
  if (eglGetCurrentContext() == device->context) return true;
  // The bound API is per thread, and a thread that never bound one has
  // OpenGL ES.
  if (eglBindAPI(EGL_OPENGL_API) == EGL_TRUE &&
      eglMakeCurrent(device->display, device->surface, device->surface, device->context) == EGL_TRUE) {
    return true;
  }
  drawing.unlock();
  return false;
}

void device_end_drawing(Device* device) {
  eglMakeCurrent(device->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  process().drawing.unlock();
}

CurrentContext device_current_context() {
  CurrentContext current{.display = eglGetCurrentDisplay(),
                         .draw = eglGetCurrentSurface(EGL_DRAW),
                         .read = eglGetCurrentSurface(EGL_READ),
                         .context = eglGetCurrentContext(),
                         .api = static_cast<uint32_t>(eglQueryAPI())};
  if (const Glx* glx = loaded_glx(); glx != nullptr && current.context == EGL_NO_CONTEXT) {
    current.glx_context = glx->current_context();
    if (current.glx_context != nullptr) {
      current.glx_display = glx->current_display();
      current.glx_draw = glx->current_drawable();
      current.glx_read = glx->current_read_drawable();
    }
  }
  return current;
}

void device_restore_context(const CurrentContext& current) {
  if (current.glx_context != nullptr) {
    loaded_glx()->make_context_current(current.glx_display, current.glx_draw, current.glx_read,
                                       current.glx_context);
    return;
  }
  eglBindAPI(static_cast<EGLenum>(current.api));
  eglMakeCurrent(static_cast<EGLDisplay>(current.display), static_cast<EGLSurface>(current.draw),
                 static_cast<EGLSurface>(current.read), static_cast<EGLContext>(current.context));
}

DrawingScope::DrawingScope(Device* device) : device_(device), previous_(device_current_context()) {
  if (previous_.glx_context != nullptr)
    loaded_glx()->make_context_current(previous_.glx_display, 0, 0, nullptr);
  current_ = device_begin_drawing(device);
  // Textures the toolkit showed last, freed in the group that shares them.
  if (current_ && device->info.shares_host_context) texture_delete_pending();
}

// Also after a failed begin: it bound the OpenGL API for the thread.
DrawingScope::~DrawingScope() {
  if (current_ && previous_.glx_context == nullptr && previous_.context == device_->context) {
    // Inside a drawing of the same context, which goes on.
    process().drawing.unlock();
    return;
  }
  if (current_) device_end_drawing(device_);
  if (previous_.glx_context != nullptr || previous_.context != nullptr) device_restore_context(previous_);
}

uint32_t device_take_error(Device*) {
  GLenum first = glGetError();
  // Drain the rest: the next call reports only what happens after this one.
  for (GLenum more = first; more != GL_NO_ERROR && more != GL_CONTEXT_LOST; more = glGetError()) {
  }
  return first;
}

}  // namespace orvane::metal
