// The readers of the file and shared-memory media. They read straight into
// the image's buffer, sized up front where the length is known.
#include <algorithm>

#include "engine/terminal/kitty/kitty_media_source.h"

namespace plinket::terminal {

namespace {

constexpr size_t kReadChunk = 4096;

}  // namespace

Result<void> kitty_media_read_exact(const KittyFileIo& io, int fd, const Allocator& allocator, uint64_t length,
                                    ByteList& data) {
  if (length > SIZE_MAX - data.length) return fail(Error::OutOfMemory);
  size_t end = data.length + static_cast<size_t>(length);
  if (Result<void> reserved = byte_list_reserve(data, allocator, end); !reserved) return reserved;
  while (data.length < end) {
    Result<size_t> n = io.read(io.ctx, fd, {data.data + data.length, end - data.length});
    if (!n) return fail(n.error());
    if (*n == 0) return fail(Error::EndOfStream);
    data.length += *n;
  }
  return {};
}

Result<void> kitty_media_read_all(const KittyFileIo& io, int fd, const Allocator& allocator, uint64_t cap,
                                  uint64_t hint, ByteList& data) {
  // One byte past the cap tells a file that is too long.
  size_t limit = static_cast<size_t>(cap) + 1;
  size_t first = static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(hint + 1, kReadChunk), limit));
  if (Result<void> reserved = byte_list_reserve(data, allocator, first); !reserved) return reserved;
  while (true) {
    if (data.length == data.capacity) {
      if (data.capacity >= limit) return fail(Error::InputTooLarge);
      size_t grown = std::min(limit, data.capacity + data.capacity / 2 + kReadChunk);
      if (Result<void> reserved = byte_list_reserve(data, allocator, grown); !reserved) return reserved;
    }
    Result<size_t> n = io.read(io.ctx, fd, {data.data + data.length, data.capacity - data.length});
    if (!n) return fail(n.error());
    if (*n == 0) break;
    data.length += *n;
  }
  if (data.length > cap) return fail(Error::InputTooLarge);
  return {};
}

}  // namespace plinket::terminal
