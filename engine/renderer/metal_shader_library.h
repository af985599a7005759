// The built-in shader library: the GLSL 4.30 source of each of the nine
// functions the pipelines are built from, embedded in the program at build
// time, looked up by function name.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace plinket::renderer {

struct MetalShaderFunction {
  std::string_view name;
  std::string_view source;
};

inline constexpr size_t kMetalShaderFunctionCount = 9;
extern const MetalShaderFunction kMetalShaderFunctions[kMetalShaderFunctionCount];

// None for a name the library does not hold.
std::optional<std::string_view> metal_shader_source(std::string_view function_name);

}  // namespace plinket::renderer
