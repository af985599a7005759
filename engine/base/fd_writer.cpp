/*
 * Collects small writes in a caller-supplied buffer and hands them to a descriptor when they no
 * longer fit. The writer built here carries the drain callback and the descriptor, and the
 * callback empties the buffer first and then deals with the new bytes, so output keeps its order.
 */
#include "engine/base/fd_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plinket {

namespace {

Result<void> write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    // EINTR here means nothing was written, so the same span is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(Error::WriteFailed);
    // A short write is normal for pipes and terminals; the loop goes on with the rest.
    bytes = bytes.subspan(size_t(n));
  }
  return {};
}

// The descriptor rides in `ctx`, so the writer is a plain value that can be
// moved freely.
Result<void> fd_drain(ByteWriter& writer, std::span<const uint8_t> bytes) {
  const int fd = int(reinterpret_cast<intptr_t>(writer.ctx));
  const size_t buffered = writer.end;
  // Cleared before the write, so bytes of a failed drain are dropped and not sent twice.
  writer.end = 0;
  if (auto done = write_all(fd, {writer.buffer, buffered}); !done) return done;
  // Strictly smaller: a span that would fill the buffer skips the copy and is written directly.
  if (bytes.size() < writer.capacity) {
    std::ranges::copy(bytes, writer.buffer);
    writer.end = bytes.size();
    return {};
  }
  return write_all(fd, bytes);
}

}  // namespace

ByteWriter fd_writer(int fd, std::span<uint8_t> buffer) {
  return ByteWriter{buffer.data(), buffer.size(), 0, fd_drain, reinterpret_cast<void*>(intptr_t(fd))};
}

}  // namespace plinket
