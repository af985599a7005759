// The record behind the C interface's inspector handle: the inspected
// surface, the inspector's own Dear ImGui context (so that inspectors of
// different surfaces never share UI state), the view's content scale, the
// frame clock and whether a drawing backend is bound to the context. One
// per surface at most, on the app's allocator.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "engine/inspector/gpu/inspector_gpu.h"

namespace plinket::runtime {
struct Surface;
}

namespace plinket::inspector {

struct InspectorHandle {
  std::optional<__int128> previous_frame_ns;
  runtime::Surface* surface = nullptr;
  ImGuiContext* ui = nullptr;
  double content_scale = 1.0;
  bool backend_initialised = false;
  std::optional<InspectorGpu> gpu;  // while the backend is initialised
};

// The UI library keeps one current context per process.
inline void inspector_handle_make_current(const InspectorHandle& handle) { ImGui::SetCurrentContext(handle.ui); }

}  // namespace plinket::inspector
