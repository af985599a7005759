/*
 * Turns a GPU error into a log line and a failed result, so that a caller can do both in one
 * return statement. Codes are searched for in a small table of names.
 */
#include "engine/renderer/metal_log.h"

#include "engine/base/log.h"

namespace plinket::renderer {
namespace {

struct GlErrorName {
  uint32_t code;
  std::string_view name;
};

// The codes glGetError can return (and a lost context).
constexpr GlErrorName kGlErrorNames[] = {
    {0x0500, "GL_INVALID_ENUM"},
    {0x0501, "GL_INVALID_VALUE"},
    {0x0502, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"},
    {0x0504, "GL_STACK_UNDERFLOW"},
    {0x0505, "GL_OUT_OF_MEMORY"},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {0x0507, "GL_CONTEXT_LOST"},
};

}  // namespace

Result<void> metal_log_error(std::string_view description) {
  log_error(kMetalScope, "opengl error={}", description);
  return fail(Error::OpenGLFailed);
}

Result<void> metal_log_gl_error(uint32_t code) {
  if (code == 0) return {};
  for (const GlErrorName& entry : kGlErrorNames) {
    if (entry.code == code) return metal_log_error(entry.name);
  }
  // Codes outside the table are still logged, padded to four digits: 0x12 appears as 0x0012.
  log_error(kMetalScope, "opengl error=0x{:04x}", code);
  return fail(Error::OpenGLFailed);
}

}  // namespace plinket::renderer
