// The file-system access of the kitty graphics file media, as a table of
// calls so that a test can stand in for one of them. The system's calls
// never block on what a program names (a FIFO, a device), never take a
// terminal as the controlling one, and delete a file only through the
// descriptor of its checked directory while the name still is that file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::terminal {

enum class KittyFileKind : uint8_t {
  file,
  block_device,
  character_device,
  directory,
  named_pipe,
  sym_link,
  unix_domain_socket,
  whiteout,
  door,
  event_port,
  unknown,
};

// "named_pipe" and the like, as the log names kinds.
std::string_view kitty_file_kind_name(KittyFileKind kind);

struct KittyFileStat {
  KittyFileKind kind = KittyFileKind::unknown;
  uint64_t size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// Descriptors are the system's; every one opened is closed with `close`.
// Paths are zero-terminated.
struct KittyFileIo {
  void* ctx = nullptr;
  // Read-only, relative to the current directory.
  Result<int> (*open_file)(void* ctx, const char* path) = nullptr;
  Result<int> (*open_dir)(void* ctx, const char* path) = nullptr;
  // Canonical absolute paths written into `buffer` (no zero); NameTooLong
  // when they do not fit.
  Result<size_t> (*file_path)(void* ctx, int fd, std::span<char> buffer) = nullptr;
  Result<size_t> (*dir_path)(void* ctx, const char* path, std::span<char> buffer) = nullptr;
  Result<KittyFileStat> (*stat)(void* ctx, int fd) = nullptr;
  // The entry `name` of directory `dir` itself, a link not followed.
  Result<KittyFileStat> (*stat_at)(void* ctx, int dir, const char* name) = nullptr;
  Result<void> (*seek)(void* ctx, int fd, uint64_t offset) = nullptr;
  // 0 at the end of the file.
  Result<size_t> (*read)(void* ctx, int fd, std::span<uint8_t> buffer) = nullptr;
  Result<void> (*unlink_at)(void* ctx, int dir, const char* name) = nullptr;
  void (*close)(void* ctx, int fd) = nullptr;
};

KittyFileIo kitty_file_io_system();

// The engine's name of a failed call's errno.
Error kitty_file_errno_error(int err);

// Deletes entry `name` of `dir` when it still is the file `opened` (same
// device and inode): FileChanged when it is another one now.
Result<void> kitty_file_delete_if_same(const KittyFileIo& io, int dir, const char* name, const KittyFileStat& opened);

}  // namespace plinket::terminal
