/*
 * Creates immutable GL storage, maps it once for its whole life and hands out the pointer. Every
 * call needs a current GL context.
 */
#include "platform/metal/buffer.h"

#include "platform/metal/gl.h"

namespace orvane::metal {

std::optional<Buffer> buffer_create(size_t length, StorageMode storage) {
  if (length == 0) length = 1;
  GLbitfield map_flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT;
  // Without coherence, writes reach the GPU only through the explicit flushes of
  // buffer_did_modify_range.
  map_flags |= storage == StorageMode::shared ? GL_MAP_COHERENT_BIT : GL_MAP_FLUSH_EXPLICIT_BIT;
  // Explicit flushing is a flag of the mapping only; glNamedBufferStorage would reject it.
  GLbitfield storage_flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT;
  if (storage == StorageMode::shared) storage_flags |= GL_MAP_COHERENT_BIT;

  Buffer buffer{.length = length, .storage = storage};
  glCreateBuffers(1, &buffer.name);
  if (buffer.name == 0) return std::nullopt;
  glNamedBufferStorage(buffer.name, static_cast<GLsizeiptr>(length), nullptr, storage_flags);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteBuffers(1, &buffer.name);
    return std::nullopt;
  }
  buffer.contents = static_cast<uint8_t*>(
      glMapNamedBufferRange(buffer.name, 0, static_cast<GLsizeiptr>(length), map_flags));
  if (buffer.contents == nullptr) {
    glDeleteBuffers(1, &buffer.name);
    return std::nullopt;
  }
  return buffer;
}

void buffer_did_modify_range(Buffer& buffer, size_t offset, size_t length) {
  // Flushing is an error on a mapping made without the explicit-flush flag, as shared ones are.
  if (buffer.storage != StorageMode::managed || length == 0) return;
  glFlushMappedNamedBufferRange(buffer.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length));
  ++buffer.flushes;
}

void buffer_release(Buffer& buffer) {
  if (buffer.name != 0) {
    glUnmapNamedBuffer(buffer.name);
    glDeleteBuffers(1, &buffer.name);
  }
  // Clears the name and the dangling pointer, so a second release does nothing.
  buffer = Buffer{};
}

}  // namespace orvane::metal
