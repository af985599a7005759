/*
 * Flattens a frame of Dear ImGui draw data into a plain triangle list and records it in one pass.
 * The pipeline, sampler, uniform buffer and atlas are built once by inspector_gpu_init, which must
 * succeed before inspector_gpu_draw. Each draw counts the vertices, grows the storage buffer if it
 * is too small, and expands the lists straight into the buffer's memory. The count and the
 * expansion must skip the same commands, because the count alone decides how much room the
 * expansion has.
 */
#include "engine/inspector/gpu/inspector_gpu.h"

#include <cstring>
#include <string>

#include "platform/metal/render_pass.h"

namespace plinket::inspector {

namespace {

namespace metal = orvane::metal;

// std430 layout of the shaders' vertex record.
struct GpuVertex {
  float clip[4];
  float pos[2];
  float uv[2];
  uint32_t color;
  uint32_t pad[3];
};
// The vec4 gives the shader's record 16-byte alignment, so 16 + 8 + 8 + 4 = 36 bytes round up to a
// stride of 48, which `pad` fills. With another stride every vertex after the first would be read
// from the wrong offset.
static_assert(sizeof(GpuVertex) == 48);

// There are no vertex attributes: gl_VertexID indexes the storage buffer. Positions are in target
// pixels with y down, so on a target 120 wide x = 30 becomes 30 / 120 * 2 - 1 = -0.5.
constexpr std::string_view kVertexShader = R"(#version 430 core
struct Vertex { vec4 clip; vec2 pos; vec2 uv; uint color; uint pad0; uint pad1; uint pad2; };
layout(std430, binding = 0) readonly buffer Vertices { Vertex vertices[]; };
layout(binding = 1, std140) uniform Frame { vec2 target_size; };
out vec2 uv;
out vec4 color;
out vec4 clip;
void main() {
  Vertex v = vertices[gl_VertexID];
  uv = v.uv;
  color = unpackUnorm4x8(v.color);
  clip = v.clip;
  gl_Position = vec4(v.pos.x / target_size.x * 2.0 - 1.0, 1.0 - v.pos.y / target_size.y * 2.0, 0.0, 1.0);
}
)";

// The clip test is half open: a rectangle from x = 10 to 50 keeps the pixel centres 10.5 to 49.5,
// so adjoining rectangles share no pixel.
constexpr std::string_view kFragmentShader = R"(#version 430 core
layout(binding = 0) uniform sampler2D atlas;
in vec2 uv;
in vec4 color;
in vec4 clip;
out vec4 result;
void main() {
  if (gl_FragCoord.x < clip.x || gl_FragCoord.y < clip.y || gl_FragCoord.x >= clip.z || gl_FragCoord.y >= clip.w) {
    discard;
  }
  // The UI's colours are straight alpha; the pipeline blends premultiplied.
  vec4 straight = color * texture(atlas, uv);
  result = vec4(straight.rgb * straight.a, straight.a);
}
)";

// `pixels` stays owned by the font atlas. gpu.atlas is set only on success, so a caller has no
// texture to release after false.
bool upload_atlas(InspectorGpu& gpu, ImGuiIO& io) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  auto atlas = metal::texture_create(metal::TextureFormat::rgba8, uint32_t(width), uint32_t(height));
  if (!atlas) return false;
  const size_t bytes = size_t(width) * size_t(height) * 4;
  if (!metal::texture_replace_region(*atlas, 0, 0, uint32_t(width), uint32_t(height), {pixels, bytes},
                                     uint32_t(width) * 4)) {
    metal::texture_release(*atlas);
    return false;
  }
  gpu.atlas = *atlas;
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t(gpu.atlas.name)));
  return true;
}

// Doubles from 4096: 100 vertices need 4800 bytes and get 8192. The old contents are not carried
// over, as each draw rewrites them, and a failed allocation leaves the old buffer in place.
bool reserve_vertices(InspectorGpu& gpu, size_t bytes) {
  if (gpu.vertices && gpu.vertices->length >= bytes) return true;
  size_t length = gpu.vertices ? gpu.vertices->length : 4096;
  while (length < bytes) length *= 2;
  auto grown = metal::buffer_create(length, metal::StorageMode::shared);
  if (!grown) return false;
  if (gpu.vertices) metal::buffer_release(*gpu.vertices);
  gpu.vertices = *grown;
  return true;
}

// `out` must have room for inspector_gpu_vertex_count(data) records; nothing here checks it.
void expand(const ImDrawData& data, GpuVertex* out) {
  const ImVec2 origin = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      const float clip[4] = {(cmd.ClipRect.x - origin.x) * scale.x, (cmd.ClipRect.y - origin.y) * scale.y,
                             (cmd.ClipRect.z - origin.x) * scale.x, (cmd.ClipRect.w - origin.y) * scale.y};
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        // Indices are relative to the command's own VtxOffset, so both offsets are needed to find
        // the vertex in a list shared by several commands.
        const ImDrawVert& v = list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + i)])];
        GpuVertex& g = *out++;
        std::memcpy(g.clip, clip, sizeof clip);
        g.pos[0] = (v.pos.x - origin.x) * scale.x;
        g.pos[1] = (v.pos.y - origin.y) * scale.y;
        g.uv[0] = v.uv.x;
        g.uv[1] = v.uv.y;
        g.color = v.col;
      }
    }
  }
}

}  // namespace

uint32_t inspector_gpu_vertex_count(const ImDrawData& data) {
  uint32_t count = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    for (const ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer) {
      // ElemCount counts indices, and each index becomes a vertex: a rectangle of 4 vertices and 6
      // indices adds 6.
      if (cmd.UserCallback == nullptr) count += cmd.ElemCount;
    }
  }
  return count;
}

std::optional<InspectorGpu> inspector_gpu_init(ImGuiIO& io) {
  InspectorGpu gpu;
  std::string log;
  auto pipeline = metal::pipeline_create({kVertexShader, kFragmentShader, std::nullopt, true}, &log);
  if (!pipeline) return std::nullopt;
  gpu.pipeline = *pipeline;
  auto sampler = metal::sampler_create({.min_filter = metal::Filter::linear, .mag_filter = metal::Filter::linear});
  auto frame = metal::buffer_create(16, metal::StorageMode::shared);
  // upload_atlas comes last, so it runs only when the other two exist, and its failure leaves just
  // those and the pipeline to release.
  if (!sampler || !frame || !upload_atlas(gpu, io)) {
    if (sampler) metal::sampler_release(*sampler);
    if (frame) metal::buffer_release(*frame);
    metal::pipeline_release(gpu.pipeline);
    return std::nullopt;
  }
  gpu.sampler = *sampler;
  gpu.frame = *frame;
  return gpu;
}

bool inspector_gpu_draw(InspectorGpu& gpu, const ImDrawData& data, metal::Texture& target) {
  const uint32_t count = inspector_gpu_vertex_count(data);
  auto pass = metal::render_pass_begin(target, std::nullopt);
  if (!pass) return false;
  // A frame with no vertices still begins and ends its pass and counts as success.
  if (count > 0) {
    if (!reserve_vertices(gpu, size_t(count) * sizeof(GpuVertex))) {
      metal::render_pass_end(*pass);
      return false;
    }
    expand(data, reinterpret_cast<GpuVertex*>(gpu.vertices->contents));
    // The shader reads only the first two floats; the zeros fill the uniform block to 16 bytes.
    const float size[4] = {float(target.width), float(target.height), 0, 0};
    std::memcpy(gpu.frame.contents, size, sizeof size);
    metal::render_pass_set_pipeline(*pass, gpu.pipeline);
    metal::render_pass_set_storage_buffer(*pass, 0, *gpu.vertices, size_t(count) * sizeof(GpuVertex));
    metal::render_pass_set_uniform_buffer(*pass, 1, gpu.frame, sizeof size);
    metal::render_pass_set_texture(*pass, 0, gpu.atlas);
    metal::render_pass_set_sampler(*pass, 0, gpu.sampler);
    metal::render_pass_draw(*pass, metal::Primitive::triangle, count, 1);
  }
  metal::render_pass_end(*pass);
  return true;
}

void inspector_gpu_shutdown(InspectorGpu& gpu) {
  if (gpu.vertices) metal::buffer_release(*gpu.vertices);
  metal::buffer_release(gpu.frame);
  metal::sampler_release(gpu.sampler);
  metal::texture_release(gpu.atlas);
  metal::pipeline_release(gpu.pipeline);
  gpu = InspectorGpu{};
}

}  // namespace plinket::inspector
