// A render pass: drawing into one colour texture, from begin to end, with
// the bindings the renderer's draw steps use. Vertex buffer 0 holds the
// pipeline's instance records; uniform blocks and storage blocks bind at the
// index their shader declares; textures and samplers at their unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/metal/buffer.h"
#include "platform/metal/pipeline.h"
#include "platform/metal/sampler.h"
#include "platform/metal/texture.h"

namespace orvane::metal {

struct ClearColor {
  double red = 0, green = 0, blue = 0, alpha = 0;
};

enum class Primitive : uint8_t { triangle, triangle_strip };

struct RenderPass {
  Texture* target = nullptr;
  const Pipeline* pipeline = nullptr;
};

// Pixel rows [top, bottom) of a target, top row 0.
struct TargetRows {
  uint32_t top = 0;
  uint32_t bottom = 0;
};

// Draws into `target` from here on, cleared first when a colour is given and
// kept as it is otherwise; with `rows`, only those rows are cleared and
// drawn. None when the texture cannot be drawn into.
std::optional<RenderPass> render_pass_begin(Texture& target, std::optional<ClearColor> clear,
                                            std::optional<TargetRows> rows = std::nullopt);
void render_pass_set_pipeline(RenderPass& pass, const Pipeline& pipeline);
// After the pipeline: its instance records, from `offset`.
void render_pass_set_vertex_buffer(RenderPass& pass, const Buffer& buffer, size_t offset);
void render_pass_set_uniform_buffer(RenderPass& pass, uint32_t index, const Buffer& buffer, size_t size);
void render_pass_set_storage_buffer(RenderPass& pass, uint32_t index, const Buffer& buffer, size_t size);
void render_pass_set_texture(RenderPass& pass, uint32_t unit, const Texture& texture);
void render_pass_set_sampler(RenderPass& pass, uint32_t unit, const Sampler& sampler);
// Nothing when either count is 0; the instances from `first_instance` of
// the vertex buffer's records.
void render_pass_draw(RenderPass& pass, Primitive primitive, uint32_t vertex_count, uint32_t instance_count,
                      uint32_t first_instance = 0);
void render_pass_end(RenderPass& pass);

}  // namespace orvane::metal
