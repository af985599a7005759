/*
 * Looks up an embedded shader's source by scanning kMetalShaderFunctions for an exact name, giving
 * nullopt when none matches.
 */
#include "engine/renderer/metal_shader_library.h"

namespace plinket::renderer {

std::optional<std::string_view> metal_shader_source(std::string_view function_name) {
  for (const MetalShaderFunction& function : kMetalShaderFunctions) {
    if (function.name == function_name) return function.source;
  }
  return std::nullopt;
}

}  // namespace plinket::renderer
