// Which renderer GTK composites windows with. Where OpenGL can only be a
// software driver (no GPU device node, or software asked for), GTK's GL
// renderer runs on the CPU: on Mesa's llvmpipe it adds a second of start-up,
// about 90 MB of heap and a full-window redraw for each frame, where cairo
// composites the same windows for a fraction of it. A renderer the user
// names in GSK_RENDERER stays.
#pragma once

#include <optional>
#include <string_view>

namespace orvane::platform {

struct ToolkitRendererFacts {
  bool rendererNamed = false;      // GSK_RENDERER is set
  bool softwareRequested = false;  // LIBGL_ALWAYS_SOFTWARE is set to other than 0
  bool gpuDeviceNode = false;      // a DRM or NVIDIA device node exists
};

// The renderer to ask GTK for; none leaves GTK's own choice.
std::optional<std::string_view> toolkitRendererFor(const ToolkitRendererFacts& facts);

// Reads the facts from the environment and /dev and sets GSK_RENDERER
// accordingly; before the engine records the environment (plinket_init),
// which a later change would pull from under it. Programs the terminals
// run inherit the choice.
void toolkitRendererChoose();

}  // namespace orvane::platform
