/*
 * Fills the KittyFileIo table with POSIX calls and turns a failed call's errno into an engine
 * error. The functions keep no state and ignore `ctx`, so the table can be copied freely.
 * Descriptors are plain ints that the caller holds and gives back through `close`. Deletion works
 * through whichever table it is given: it looks the entry up again, compares it with the file
 * opened earlier, and only then unlinks it.
 */
#include "engine/terminal/kitty/kitty_file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/base/errno_answer.h"

namespace plinket::terminal {

namespace {

// Indexed by the value of KittyFileKind, so the order must follow the enum; an entry moved on one
// side alone would give kinds the wrong names.
constexpr std::array<std::string_view, 11> kKindNames = {
    "file",        "block_device", "character_device", "directory", "named_pipe", "sym_link",
    "unix_domain_socket", "whiteout", "door",          "event_port", "unknown",
};

KittyFileKind kind_of(mode_t mode) {
  // The mask drops the permission bits, without which no case would match an ordinary mode. The
  // kinds whiteout, door and event_port are not told apart here and come out as unknown.
  switch (mode & S_IFMT) {
    case S_IFREG:
      return KittyFileKind::file;
    case S_IFBLK:
      return KittyFileKind::block_device;
    case S_IFCHR:
      return KittyFileKind::character_device;
    case S_IFDIR:
      return KittyFileKind::directory;
    case S_IFIFO:
      return KittyFileKind::named_pipe;
    case S_IFLNK:
      return KittyFileKind::sym_link;
    case S_IFSOCK:
      return KittyFileKind::unix_domain_socket;
    default:
      return KittyFileKind::unknown;
  }
}

KittyFileStat stat_of(const struct stat& st) {
  return KittyFileStat{.kind = kind_of(st.st_mode),
                       .size = static_cast<uint64_t>(st.st_size),
                       .device = static_cast<uint64_t>(st.st_dev),
                       .inode = static_cast<uint64_t>(st.st_ino)};
}

// Reads errno, so it has to run right after the failed call, before another call can overwrite the
// value.
std::unexpected<Error> fail_errno() { return fail(kitty_file_errno_error(errno)); }

Result<int> open_descriptor(const char* path, int flags) {
  int fd;
  // A signal can interrupt the open before it finishes; that is no failure of the file, so the
  // call is repeated.
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail_errno();
  return fd;
}

Result<int> system_open_file(void*, const char* path) {
  // O_NONBLOCK: a FIFO without a writer or a device must not stall the
  // reader thread before the kind is checked.
  return open_descriptor(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

Result<int> system_open_dir(void*, const char* path) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path only; links in earlier parts
  // are still followed.
  return open_descriptor(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

Result<size_t> system_file_path(void*, int fd, std::span<char> buffer) {
  char link[32];
  // The link under /proc names the file the descriptor holds, so the answer describes the opened
  // file even if the path used to open it leads elsewhere by now.
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, buffer.data(), buffer.size());
  if (n < 0) return fail_errno();
  // readlink cuts a long path without an error and returns the buffer's size, so a full buffer may
  // hold a cut path. A path of exactly that length is refused too: with 4096 bytes, 4095 is the
  // longest accepted.
  if (static_cast<size_t>(n) == buffer.size()) return fail(Error::NameTooLong);
  return static_cast<size_t>(n);
}

Result<size_t> system_dir_path(void*, const char* path, std::span<char> buffer) {
  // With a null buffer realpath allocates the result, which must be freed whether or not it fits.
  char* resolved = ::realpath(path, nullptr);
  if (resolved == nullptr) return fail_errno();
  size_t length = std::strlen(resolved);
  // The length is known in full here, so unlike in system_file_path an exact fit is accepted.
  bool fits = length <= buffer.size();
  if (fits) std::memcpy(buffer.data(), resolved, length);
  ::free(resolved);
  if (!fits) return fail(Error::NameTooLong);
  return length;
}

Result<KittyFileStat> system_stat(void*, int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail_errno();
  return stat_of(st);
}

Result<KittyFileStat> system_stat_at(void*, int dir, const char* name) {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return fail_errno();
  return stat_of(st);
}

Result<void> system_seek(void*, int fd, uint64_t offset) {
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail_errno();
  return {};
}

Result<size_t> system_read(void*, int fd, std::span<uint8_t> buffer) {
  ssize_t n;
  do {
    n = ::read(fd, buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail_errno();
  return static_cast<size_t>(n);
}

Result<void> system_unlink_at(void*, int dir, const char* name) {
  // Without AT_REMOVEDIR the call removes no directories.
  if (::unlinkat(dir, name, 0) != 0) return fail_errno();
  return {};
}

void system_close(void*, int fd) { ::close(fd); }

}  // namespace

std::string_view kitty_file_kind_name(KittyFileKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

KittyFileIo kitty_file_io_system() {
  return KittyFileIo{.open_file = system_open_file,
                     .open_dir = system_open_dir,
                     .file_path = system_file_path,
                     .dir_path = system_dir_path,
                     .stat = system_stat,
                     .stat_at = system_stat_at,
                     .seek = system_seek,
                     .read = system_read,
                     .unlink_at = system_unlink_at,
                     .close = system_close};
}

Error kitty_file_errno_error(int err) {
  static constexpr int kToldApart[] = {ENOENT, EACCES, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG,
                                       EMFILE, ENFILE, ENOMEM, EIO,     EINVAL};
  static constexpr ErrnoAnswer kOwn[] = {{EPERM, Error::PermissionDenied}};
  return errno_answer(err, kToldApart, kOwn);
}

Result<void> kitty_file_delete_if_same(const KittyFileIo& io, int dir, const char* name, const KittyFileStat& opened) {
  // A link is not followed, so if the name has become a symbolic link, even one to the opened
  // file, the link's own inode is compared and the answer is FileChanged.
  Result<KittyFileStat> now = io.stat_at(io.ctx, dir, name);
  if (!now) return fail(now.error());
  // Inode numbers are unique only within one device, so both have to match.
  if (now->device != opened.device || now->inode != opened.inode) return fail(Error::FileChanged);
  return io.unlink_at(io.ctx, dir, name);
}

}  // namespace plinket::terminal
