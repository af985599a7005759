/*
 * Turns a sampler descriptor into an OpenGL sampler object and deletes it again, with filters and
 * address modes mapped to GL constants. The caller owns the name and hands it back through
 * sampler_release.
 */
#include "platform/metal/sampler.h"

#include "platform/metal/gl.h"

namespace orvane::metal {
namespace {

GLint gl_filter(Filter filter) { return filter == Filter::linear ? GL_LINEAR : GL_NEAREST; }

GLint gl_address(AddressMode mode) {
  switch (mode) {
    case AddressMode::clamp_to_edge:
      return GL_CLAMP_TO_EDGE;
    case AddressMode::repeat:
      return GL_REPEAT;
    case AddressMode::clamp_to_zero:
      // Reads outside the texture take the border colour, which sampler_create sets to transparent
      // zeros; the two together give clamp_to_zero.
      return GL_CLAMP_TO_BORDER;
  }
  return GL_CLAMP_TO_EDGE;
}

}  // namespace

std::optional<Sampler> sampler_create(const SamplerDescriptor& descriptor) {
  Sampler sampler;
  glCreateSamplers(1, &sampler.name);
  if (sampler.name == 0) return std::nullopt;
  glSamplerParameteri(sampler.name, GL_TEXTURE_MIN_FILTER, gl_filter(descriptor.min_filter));
  glSamplerParameteri(sampler.name, GL_TEXTURE_MAG_FILTER, gl_filter(descriptor.mag_filter));
  glSamplerParameteri(sampler.name, GL_TEXTURE_WRAP_S, gl_address(descriptor.s));
  glSamplerParameteri(sampler.name, GL_TEXTURE_WRAP_T, gl_address(descriptor.t));
  const GLfloat transparent[4] = {0, 0, 0, 0};
  glSamplerParameterfv(sampler.name, GL_TEXTURE_BORDER_COLOR, transparent);
  return sampler;
}

void sampler_release(Sampler& sampler) {
  if (sampler.name != 0) glDeleteSamplers(1, &sampler.name);
  // Clearing the name makes a second release do nothing.
  sampler = Sampler{};
}

}  // namespace orvane::metal
