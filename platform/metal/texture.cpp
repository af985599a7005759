/*
 * Creates, fills, reads back and deletes 2D textures through OpenGL calls that take the texture's
 * name, so nothing has to be bound first. The format table drives storage, transfers and size
 * checks alike. Uploads and reads check their ranges before they reach GL and then report GL's own
 * error state. Names handed over from other threads wait in a list behind a mutex until
 * texture_delete_pending runs with a context current.
 */
#include "platform/metal/texture.h"

#include <mutex>
#include <vector>

#include "platform/metal/gl.h"

namespace orvane::metal {
namespace {

struct FormatInfo {
  GLenum internal;
  GLenum client_format;
  uint32_t bytes;
};

// BGRA formats are stored as RGBA; the client format alone tells GL to swap red and blue on upload
// and read-back, so both directions must use it.
constexpr FormatInfo format_info(TextureFormat format) {
  switch (format) {
    case TextureFormat::r8:
      return {GL_R8, GL_RED, 1};
    case TextureFormat::rgba8:
      return {GL_RGBA8, GL_RGBA, 4};
    case TextureFormat::rgba8_srgb:
      return {GL_SRGB8_ALPHA8, GL_RGBA, 4};
    case TextureFormat::bgra8:
      return {GL_RGBA8, GL_BGRA, 4};
    case TextureFormat::bgra8_srgb:
      return {GL_SRGB8_ALPHA8, GL_BGRA, 4};
  }
  return {GL_RGBA8, GL_RGBA, 4};
}

struct PendingDeletes {
  std::mutex mutex;
  std::vector<GLuint> names;
};

// The list is built on first use, which the language makes safe to race from several threads.
PendingDeletes& pending_deletes() {
  static PendingDeletes pending;
  return pending;
}

}  // namespace

uint32_t texture_format_bytes_per_pixel(TextureFormat format) { return format_info(format).bytes; }

std::optional<Texture> texture_create(TextureFormat format, uint32_t width, uint32_t height) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(max_size) ||
      height > static_cast<uint32_t>(max_size)) {
    return std::nullopt;
  }
  Texture texture{.width = width, .height = height, .format = format};
  glCreateTextures(GL_TEXTURE_2D, 1, &texture.name);
  if (texture.name == 0) return std::nullopt;
  // This storage is immutable with a single level. texture_linear_view depends on that, since GL
  // makes views of immutable textures alone.
  glTextureStorage2D(texture.name, 1, format_info(format).internal, static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height));
  // A refused allocation shows up as a GL error and not in the name, so the name has to be deleted
  // here.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &texture.name);
    return std::nullopt;
  }
  // Built-in shaders fetch texels by pixel; these only matter to samplers
  // that do not override them.
  glTextureParameteri(texture.name, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTextureParameteri(texture.name, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTextureParameteri(texture.name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture.name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

bool texture_replace_region(Texture& texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                            std::span<const uint8_t> bytes, size_t bytes_per_row) {
  const FormatInfo info = format_info(texture.format);
  if (width == 0 || height == 0) return true;
  // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
  // could overflow. With a width of 3, x = 2 leaves 1 pixel, so a region 2 wide is refused.
  if (x > texture.width || width > texture.width - x || y > texture.height || height > texture.height - y)
    return false;
  // GL counts the row length in pixels, so the pitch must be a whole number of them.
  if (bytes_per_row < size_t{width} * info.bytes || bytes_per_row % info.bytes != 0) return false;
  // The last row needs no padding: 2 by 2 pixels of r8 at a pitch of 4 take 4 * 1 + 2 = 6 bytes.
  if (bytes.size() < bytes_per_row * (height - 1) + size_t{width} * info.bytes) return false;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bytes_per_row / info.bytes));
  glTextureSubImage2D(texture.name, 0, static_cast<GLint>(x), static_cast<GLint>(y),
                      static_cast<GLsizei>(width), static_cast<GLsizei>(height), info.client_format,
                      GL_UNSIGNED_BYTE, bytes.data());
  // The row length is state of the context; left set, it would skew later uploads that expect
  // tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return glGetError() == GL_NO_ERROR;
}

bool texture_read(const Texture& texture, std::span<uint8_t> out) {
  const FormatInfo info = format_info(texture.format);
  const size_t size = size_t{texture.width} * texture.height * info.bytes;
  if (out.size() != size) return false;
  glGetTextureImage(texture.name, 0, info.client_format, GL_UNSIGNED_BYTE, static_cast<GLsizei>(size),
                    out.data());
  return glGetError() == GL_NO_ERROR;
}

bool texture_read_rows(const Texture& texture, std::span<uint8_t> out, uint32_t top, uint32_t bottom) {
  const FormatInfo info = format_info(texture.format);
  const size_t row = size_t{texture.width} * info.bytes;
  if (out.size() != row * texture.height || top >= bottom || bottom > texture.height) return false;
  // The pointer moves to the first row asked for, and the size passed covers the band alone. For
  // rgba8 at width 3, rows [1, 3) write 24 bytes from offset 12.
  glGetTextureSubImage(texture.name, 0, 0, GLint(top), 0, GLsizei(texture.width), GLsizei(bottom - top), 1,
                       info.client_format, GL_UNSIGNED_BYTE, GLsizei(row * (bottom - top)), out.data() + row * top);
  return glGetError() == GL_NO_ERROR;
}

void texture_release(Texture& texture) {
  if (texture.framebuffer != 0) glDeleteFramebuffers(1, &texture.framebuffer);
  if (texture.name != 0) glDeleteTextures(1, &texture.name);
  // With the names back at 0, releasing again deletes nothing.
  texture = Texture{};
}

void texture_release_framebuffer(Texture& texture) {
  if (texture.framebuffer != 0) glDeleteFramebuffers(1, &texture.framebuffer);
  texture = Texture{};
}

uint32_t texture_linear_view(const Texture& texture) {
  const GLenum stored = format_info(texture.format).internal;
  const GLenum internal = stored == GL_SRGB8_ALPHA8 ? GL_RGBA8 : stored;
  GLuint view = 0;
  // The name comes from glGenTextures because glTextureView needs one without a target yet, and
  // glCreateTextures would already have given it one.
  glGenTextures(1, &view);
  if (view == 0) return 0;
  // The view shares the texture's storage, but its name is separate and the caller has to delete
  // it.
  glTextureView(view, GL_TEXTURE_2D, texture.name, internal, 0, 1, 0, 1);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &view);
    return 0;
  }
  return view;
}

void texture_delete_later(std::span<const uint32_t> names) {
  PendingDeletes& pending = pending_deletes();
  std::lock_guard lock(pending.mutex);
  pending.names.insert(pending.names.end(), names.begin(), names.end());
}

void texture_delete_pending() {
  std::vector<GLuint> names;
  {
    PendingDeletes& pending = pending_deletes();
    std::lock_guard lock(pending.mutex);
    // Swapping empties the shared list under the lock and leaves the GL call outside it, so other
    // threads do not wait for the driver and a name queued once is deleted once.
    names.swap(pending.names);
  }
  if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

}  // namespace orvane::metal
