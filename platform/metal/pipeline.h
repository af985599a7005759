// Render pipelines: a GLSL 4.30 program (vertex and fragment stage), the
// layout of its one per-instance record stream and whether it blends.
// Blending, where on, is premultiplied source-over.
//
// Made on a device in the process's share group, a pipeline's program is
// the group's: linked by the first pipeline of its sources and used by every
// later one, on any device of the group. The group keeps a few programs no
// pipeline uses, so that the next surface finds them linked (its driver's
// shader cache, in effect); its vertex array is each pipeline's own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::metal {

// Integer formats reach the shader as integers (uvec/ivec), float ones as
// floats.
enum class VertexFormat : uint8_t { uchar, uchar4, ushort2, short2, uint2, float1, float2, float4 };

struct VertexAttribute {
  uint32_t location = 0;
  VertexFormat format = VertexFormat::float1;
  uint32_t offset = 0;
};

// One record per instance, read from vertex buffer 0.
struct VertexLayout {
  std::span<const VertexAttribute> attributes;
  uint32_t stride = 0;
};

struct PipelineDescriptor {
  std::string_view vertex_source;
  std::string_view fragment_source;
  std::optional<VertexLayout> layout;
  bool blending = false;
};

struct Pipeline {
  uint32_t program = 0;
  uint32_t vertex_array = 0;
  uint32_t stride = 0;
  bool blending = false;
  bool shared_program = false;  // the group's, released by its count of users
};

// None when a stage does not compile or the program does not link; `log`
// then holds the driver's messages.
std::optional<Pipeline> pipeline_create(const PipelineDescriptor& descriptor, std::string* log);
// On a device of the group that made it.
void pipeline_release(Pipeline& pipeline);

// Lets the driver free what its compiler keeps for the next program (Mesa's
// built-in functions, about 6 MiB on the software driver); a later compile
// makes it again. Inside a drawing scope, once the programs a frame needs
// are linked.
void pipeline_compiler_release();

// How many programs no pipeline uses the group keeps linked.
inline constexpr size_t kKeptUnusedPrograms = 16;

}  // namespace orvane::metal
