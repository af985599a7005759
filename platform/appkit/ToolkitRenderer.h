// Which renderer GTK composites windows with. Where OpenGL can only be a
// software driver (no GPU device node, or software asked for), GTK's GL
// renderer runs on the CPU: on Mesa's llvmpipe it adds a second of start-up,
// about 90 MB of heap and a full-window redraw for each frame, where cairo
// composites the same windows for a fraction of it. A renderer the user
// names in GSK_RENDERER stays.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

struct ToolkitRendererFacts {
  bool rendererNamed = false;      // GSK_RENDERER is set
  bool softwareRequested = false;  // LIBGL_ALWAYS_SOFTWARE is set to other than 0
  bool gpuDeviceNode = false;      // a DRM or NVIDIA device node exists
};

// The renderer to ask GTK for; none leaves GTK's own choice.
std::optional<std::string_view> toolkitRendererFor(const ToolkitRendererFacts& facts);

// GDK's debug flags (GDK_DEBUG, now `current`) while the display opens,
// where GTK composites with `renderer`: GDK on X11 prepares OpenGL as it
// opens a display, which on a software driver loads and starts llvmpipe
// for GDK alone, a fifth of the start and a few threads, and GTK never
// draws with it under cairo. None leaves the flags as they are.
std::optional<std::string> toolkitDebugFlagsWhileOpening(std::optional<std::string_view> renderer,
                                                         const char* current);

// Reads the facts from the environment and /dev and sets GSK_RENDERER
// accordingly, and GDK_DEBUG for the display's opening; before the engine
// records the environment (plinket_init).
void toolkitRendererChoose();

// Once the display is open and before the first terminal: the renderer
// fixed for the windows to come, and GSK_RENDERER and GDK_DEBUG as they
// were, which the programs the terminals run inherit.
void toolkitRendererDisplayOpened();

}  // namespace orvane::platform
