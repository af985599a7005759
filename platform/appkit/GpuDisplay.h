// The engine's GPU devices on the desktop's own display: the EGL display
// GDK draws with (so the devices use the GPU GTK uses), or, where GDK does
// not draw through EGL (GTK 4.8 uses GLX on X11 unless GDK_DEBUG has
// gl-egl), EGL's display for GDK's X11 or Wayland connection.
// Where GDK draws through EGL, the devices share objects with GDK's
// contexts, and frames reach GTK as its own textures.
// Without this the engine falls back to EGL's default display, then to
// Mesa's surfaceless platform and its software device.
#pragma once

typedef struct _GdkGLContext GdkGLContext;

namespace orvane::platform {

// Once the display is open and before the first surface; false when the
// display is neither X11 nor Wayland, or a device already chose its display.
bool gpuUseDesktopDisplay();

// Makes the engine's first GPU device on a thread of its own, after
// gpuUseDesktopDisplay: loading the driver and making its context overlap
// the rest of the start instead of delaying the first frame.
void gpuPrepareDevice();
// Waits for that thread; before the process exits, which must not happen
// while the driver is still being loaded.
void gpuFinishPreparingDevice();
// Waits, a short while at most, while that device is still being made or
// the renderer's warm-up still compiles on it: a first window shown
// before would stand empty until the device is free for its first frame.
void gpuWaitForFirstDevice();

// Where GDK draws through EGL with a context the devices can share objects
// with: the context of GDK's that frames' textures are handed over in. Null
// otherwise, and frames are read back.
GdkGLContext* gpuFrameContext();

}  // namespace orvane::platform
