// Draws the inspector's UI with the engine's OpenGL layer: the font atlas
// as a texture, and each frame's draw lists expanded into one vertex
// storage buffer (the layer draws without index buffers), each vertex
// carrying its command's clip rectangle, which the fragment stage keeps
// to. The UI draws only its atlas, so one draw call takes a whole frame.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "platform/metal/buffer.h"
#include "platform/metal/pipeline.h"
#include "platform/metal/sampler.h"
#include "platform/metal/texture.h"

namespace plinket::inspector {

struct InspectorGpu {
  orvane::metal::Pipeline pipeline;
  orvane::metal::Texture atlas;
  orvane::metal::Sampler sampler;
  std::optional<orvane::metal::Buffer> vertices;
  orvane::metal::Buffer frame;  // the target's size
};

// With a device current: the pipeline and the current context's atlas.
// None (with nothing left behind) when the driver refuses any of them.
std::optional<InspectorGpu> inspector_gpu_init(ImGuiIO& io);

// Records the draw data into `target`, kept as it is under the UI.
bool inspector_gpu_draw(InspectorGpu& gpu, const ImDrawData& data, orvane::metal::Texture& target);

void inspector_gpu_shutdown(InspectorGpu& gpu);

// The vertices one frame expands to.
uint32_t inspector_gpu_vertex_count(const ImDrawData& data);

}  // namespace plinket::inspector
