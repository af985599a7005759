// The renderer's GPU log scope and the one way a GPU error reaches the log:
// "opengl error=" with the driver's description, at error level.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::renderer {

inline constexpr std::string_view kMetalScope = "opengl";

// Logs the description and fails with OpenGLFailed.
Result<void> metal_log_error(std::string_view description);
// An OpenGL error code (device_take_error): 0 is success, anything else is
// logged by its name and fails with OpenGLFailed.
Result<void> metal_log_gl_error(uint32_t code);

}  // namespace plinket::renderer
