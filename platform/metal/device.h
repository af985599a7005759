// The GPU device of one surface, standing in for a Metal device and its
// command queue: a handle on the process's one OpenGL 4.5 core context,
// made through EGL by the first device and kept for the process's life.
// The context is current on a thread only inside a drawing scope, which
// holds it against every other thread (a drawing nests in a drawing of the
// same thread), and every other call of this layer runs inside one. Its
// clip space keeps Metal's top-left origin (glClipControl), so a frame's
// first row in memory is its top row.
//
// What is made on one device (a linked program, a texture, a vertex array)
// is there for all; each still releases what it made. A driver's state
// and compiled stages are kept once for every surface, not once each.
//
// The process opens one EGL display, trying in turn: the desktop's own
// display (the one the application's toolkit draws with, when the
// application names it, else EGL's default display), Mesa's surfaceless
// platform, and Mesa's software device. The first on which an OpenGL 4.5
// core context can be made is kept for every later device.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace orvane::metal {

struct Device;

enum class HostPlatform : uint8_t { none, x11, wayland };

// The display the application's toolkit opened. With `egl_display` (the
// toolkit's own EGLDisplay) devices are made on it, so they use the GPU the
// toolkit uses; else with `native` (an Xlib Display* or a wl_display*) on
// EGL's display for it. `share_context`, an EGLContext of the toolkit's on
// that display, makes the objects of every device visible to it (frames can
// be handed over as textures); a driver that refuses the sharing gets
// devices of their own.
struct HostDisplay {
  HostPlatform platform = HostPlatform::none;
  void* native = nullptr;
  void* egl_display = nullptr;
  void* share_context = nullptr;
};

// Before the first device of the process; a later call changes nothing and
// returns false.
bool device_set_host_display(const HostDisplay& display);

// The ways to an EGL display, in the order they are tried.
enum class DisplayRoute : uint8_t { host, default_display, surfaceless, software };

// "host x11", "host wayland", "default", "surfaceless", "software".
std::string display_route_name(DisplayRoute route, HostPlatform platform);

// What the layer knows of the device once it exists.
struct DeviceInfo {
  uint32_t max_texture_size = 0;  // the largest side of a 2D texture, pixels
  bool unified_memory = true;     // CPU and GPU share memory (no explicit flushes needed)
  std::string renderer;           // GL_RENDERER, for logs
  std::string display;            // the route's name
  std::string passed_over;        // why the routes before it were passed over ("" when none were)
  bool shares_host_context = false;
};

// Null when no route gives an OpenGL 4.5 core context; `failure` then says
// why each route failed.
Device* device_create(std::string* failure);
// Makes the process's first device ahead of its first use (on a thread of
// the caller's, once the host display is set), and keeps it for the first
// device_create, which then waits at most for this one to be done.
void device_prepare();
// Runs `work` on the calling thread with that first device current (made
// now when there is none yet) while nobody has taken it, so that what it
// makes in the share group is there when the first caller gets the
// device; device_create waits for it meanwhile. False, and `work` does not
// run, once the device has been taken or when none can be made.
bool device_work_on_first(void (*work)(Device* device, void* argument), void* argument);
// Waits, at most `limit`, while that first device is being made or worked
// on, so that a caller about to need it (a first window about to show)
// does not find it busy. At once when nothing is under way; false when the
// limit passed first.
bool device_wait_for_first(std::chrono::milliseconds limit);
// Releases the context; objects made on it must be released before.
void device_release(Device* device);

const DeviceInfo& device_info(const Device* device);

// Makes the device's context current on the calling thread (binding the
// OpenGL API for that thread first). False when EGL refuses.
bool device_begin_drawing(Device* device);
// Leaves no context current on the calling thread.
void device_end_drawing(Device* device);

// The first OpenGL error raised since the last call, or 0; a lost context
// reads as GL_CONTEXT_LOST. Call inside a drawing scope.
uint32_t device_take_error(Device* device);

// What is current on the calling thread (a toolkit's context on the main
// thread, say), to be put back after drawing: an EGL context, or a GLX one
// where the process has loaded GLX (GTK draws with it on X11).
struct CurrentContext {
  void* display = nullptr;
  void* draw = nullptr;
  void* read = nullptr;
  void* context = nullptr;
  uint32_t api = 0;
  void* glx_display = nullptr;
  unsigned long glx_draw = 0;
  unsigned long glx_read = 0;
  void* glx_context = nullptr;
};
CurrentContext device_current_context();
void device_restore_context(const CurrentContext& current);

// Holds a drawing scope for the lifetime of the object; what was current on
// the thread before (another device's or a toolkit's context) is current
// again afterwards. A GLX context is released for the scope: a thread with
// one current cannot make an EGL context current.
class DrawingScope {
 public:
  explicit DrawingScope(Device* device);
  ~DrawingScope();
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;
  bool current() const { return current_; }

 private:
  Device* device_;
  CurrentContext previous_;
  bool current_;
};

}  // namespace orvane::metal
