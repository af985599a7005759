// The GPU device of one surface: an OpenGL 4.5 core context made through
// EGL, standing in for a Metal device and its command queue. The context is
// current on a thread only between device_begin_drawing and
// device_end_drawing; every other call of this layer runs inside such a
// scope. Its clip space keeps Metal's top-left origin (glClipControl), so a
// frame's first row in memory is its top row.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::metal {

struct Device;

// What the layer knows of the device once it exists.
struct DeviceInfo {
  uint32_t max_texture_size = 0;  // the largest side of a 2D texture, pixels
  bool unified_memory = true;     // CPU and GPU share memory (no explicit flushes needed)
  std::string renderer;           // GL_RENDERER, for logs
};

// Null when EGL, its surfaceless platform or an OpenGL 4.5 core context is
// not to be had; `failure` then says which step failed.
Device* device_create(std::string* failure);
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

// Holds a drawing scope for the lifetime of the object.
class DrawingScope {
 public:
  explicit DrawingScope(Device* device) : device_(device), current_(device_begin_drawing(device)) {}
  ~DrawingScope() {
    if (current_) device_end_drawing(device_);
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;
  bool current() const { return current_; }

 private:
  Device* device_;
  bool current_;
};

}  // namespace orvane::metal
