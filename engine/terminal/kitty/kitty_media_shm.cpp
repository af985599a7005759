// The shared-memory medium. The object is opened under /dev/shm the way
// shm_open would, but without blocking, without following a link and never
// as a controlling terminal; only an object checked to be a regular file is
// read and then removed, through the directory's descriptor while the name
// still is that object. It is read rather than mapped: a program that
// shrinks a mapped object would fault the reader.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/terminal/kitty/fixed_buffer.h"
#include "engine/terminal/kitty/kitty_image.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_media.h"
#include "engine/terminal/kitty/kitty_media_source.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";
constexpr const char* kShmDir = "/dev/shm";

std::string_view errno_symbol(int err) {
  const char* name = strerrorname_np(err);
  if (name == nullptr) return "UNKNOWN";
  return std::string_view(name).substr(1);
}

// The object's name inside /dev/shm: shm_open's rules, leading "/" dropped
// and none after them.
int open_object(int dir, std::string_view name, const char* z) {
  size_t start = name.find_first_not_of('/');
  if (start == std::string_view::npos || name.find('/', start) != std::string_view::npos) {
    errno = EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::openat(dir, z + start, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;
};

Result<ByteRange> byte_range(const KittyTransmission& t, uint64_t size) {
  uint64_t pixel_bytes = kitty_format_pixel_bytes(t.format);
  std::optional<uint64_t> expected;
  if (pixel_bytes != 0) {
    if (t.width > kKittyMaxDimension || t.height > kKittyMaxDimension) return fail(Error::DimensionsTooLarge);
    expected = uint64_t{t.width} * t.height * pixel_bytes;
  }
  if (t.offset > size) return fail(Error::InvalidData);
  uint64_t available = size - t.offset;
  uint64_t length = available;
  if (t.size != 0) {
    length = t.size;
  } else if (t.compression == KittyCompression::none && expected) {
    length = *expected;
  }
  if (length > kKittyMaxImageData || length > available) return fail(Error::InvalidData);
  return ByteRange{t.offset, length};
}

// Reads the checked object. Its descriptor and name stay the caller's.
Result<void> read_object(const KittyFileIo& io, const Allocator& allocator, const KittyTransmission& t, int fd,
                         const KittyFileStat& stat, KittyLoadingImage& loading) {
  if (stat.size == 0) return fail(Error::InvalidData);
  Result<ByteRange> range = byte_range(t, stat.size);
  if (!range) return fail(range.error());
  if (range->length == 0) return {};
  Result<void> read = io.seek(io.ctx, fd, range->offset);
  if (read) read = kitty_media_read_exact(io, fd, allocator, range->length, loading.data);
  if (!read && read.error() != Error::OutOfMemory) {
    log_warn(kScope, "unable to read shared memory {}", read.error());
    return fail(Error::InvalidData);
  }
  return read;
}

}  // namespace

Result<void> kitty_media_load_shared_memory(const KittyFileIo& io, const Allocator& allocator,
                                            const KittyTransmission& transmission, std::string_view name,
                                            KittyLoadingImage& loading) {
  if (name.empty() || name.size() > kKittyShmNameMax || name == "/") {
    log_warn(kScope, "invalid shared memory name");
    return fail(Error::InvalidData);
  }
  char z[kKittyPathBuffer];
  if (!fixed_buffer_copy_z(z, sizeof z, name)) return fail(Error::InvalidData);
  int dir = ::open(kShmDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int fd = dir < 0 ? -1 : open_object(dir, name, z);
  if (fd < 0) {
    log_warn(kScope, "unable to open shared memory {}: .{}", name, errno_symbol(errno));
    if (dir >= 0) ::close(dir);
    return fail(Error::InvalidData);
  }
  Result<void> result;
  Result<KittyFileStat> stat = io.stat(io.ctx, fd);
  if (!stat) {
    log_warn(kScope, "unable to fstat shared memory {}", stat.error());
    result = fail(Error::InvalidData);
  } else if (stat->kind != KittyFileKind::file) {
    log_warn(kScope, "file is not a regular file kind=.{}", kitty_file_kind_name(stat->kind));
    result = fail(Error::InvalidData);
  } else {
    result = read_object(io, allocator, transmission, fd, *stat, loading);
    const char* object = z + name.find_first_not_of('/');
    (void)kitty_file_delete_if_same(io, dir, object, *stat);
  }
  io.close(io.ctx, fd);
  ::close(dir);
  return result;
}

}  // namespace plinket::terminal
