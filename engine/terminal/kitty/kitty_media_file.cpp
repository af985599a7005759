// The file and temporary-file media. The file is opened without blocking
// and never as a controlling terminal, its canonical path decides whether
// it may be read, and it must be a regular file before a byte is read. A
// temporary file is deleted after reading (or failing to), through the
// descriptor of the directory that was checked and only while its name
// still is the file that was opened.
#include <array>

#include "engine/base/log.h"
#include "engine/terminal/kitty/fixed_buffer.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_media.h"
#include "engine/terminal/kitty/kitty_media_source.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";
constexpr std::array<std::string_view, 3> kTempDirs = {"/tmp", "/dev/shm", "/private/tmp"};

bool refused_path(std::string_view path) {
  if (path.starts_with("/proc/") || path.starts_with("/sys/")) return true;
  return path.starts_with("/dev/") && !path.starts_with("/dev/shm/");
}

// What an open file needs until the call returns.
struct OpenFile {
  const KittyFileIo& io;
  const Allocator& allocator;
  std::span<char> path_buffer;
  std::span<char> name;
  int fd = -1;
  // A temporary file's directory, opened once the path passed its checks.
  bool temporary = false;
  Result<int> dir = fail(Error::InvalidState);
  const char* entry = nullptr;
  Result<KittyFileStat> stat = fail(Error::InvalidState);

  // Closes, deletes a checked temporary file, frees; passes `result` on.
  Result<void> finish(Result<void> result) {
    if (fd >= 0) io.close(io.ctx, fd);
    if (temporary) delete_temporary();
    if (dir) io.close(io.ctx, *dir);
    allocator.free_array(path_buffer);
    allocator.free_array(name);
    return result;
  }

  void delete_temporary() {
    Result<void> deleted = !dir ? fail(dir.error()) : !stat ? fail(stat.error()) : Result<void>{};
    if (deleted) deleted = kitty_file_delete_if_same(io, *dir, entry, *stat);
    if (!deleted) log_warn(kScope, "failed to delete temporary file: {}", deleted.error());
  }
};

// The directory rule: one of the fixed temporary directories or `temp_dir`,
// as given or resolved.
Result<bool> in_temp_dir(const OpenFile& file, std::string_view path, std::string_view temp_dir) {
  for (std::string_view dir : kTempDirs) {
    if (kitty_path_in_dir(path, dir)) return true;
  }
  if (kitty_path_in_dir(path, temp_dir)) return true;
  std::span<char> resolved = file.allocator.alloc_array<char>(kKittyPathBuffer);
  if (resolved.empty()) return fail(Error::OutOfMemory);
  bool inside = false;
  if (Result<std::string_view> z = fixed_buffer_copy_z(resolved.data(), resolved.size(), temp_dir)) {
    Result<size_t> n = file.io.dir_path(file.io.ctx, resolved.data(), resolved);
    inside = n && kitty_path_in_dir(path, std::string_view(resolved.data(), *n));
  }
  file.allocator.free_array(resolved);
  return inside;
}

// The temporary-file rules, then the directory's descriptor for the
// deletion. `path` is the canonical path in the path buffer, which this
// cuts into directory and entry.
Result<void> check_temporary(OpenFile& file, size_t length, std::string_view temp_dir) {
  std::string_view path(file.path_buffer.data(), length);
  Result<bool> inside = in_temp_dir(file, path, temp_dir);
  if (!inside) return fail(inside.error());
  if (!*inside) return fail(Error::TemporaryFileNotInTempDir);
  if (path.find(kKittyTempFileMarker) == std::string_view::npos) return fail(Error::TemporaryFileNotNamedCorrectly);
  size_t slash = path.rfind('/');
  char* buffer = file.path_buffer.data();
  buffer[length] = '\0';
  file.entry = buffer + slash + 1;
  file.temporary = true;
  if (slash == 0) {
    file.dir = file.io.open_dir(file.io.ctx, "/");
  } else {
    buffer[slash] = '\0';
    file.dir = file.io.open_dir(file.io.ctx, buffer);
  }
  return {};
}

Result<void> read_contents(OpenFile& file, const KittyTransmission& t, KittyLoadingImage& loading) {
  if (t.offset != 0) {
    if (Result<void> sought = file.io.seek(file.io.ctx, file.fd, t.offset); !sought) {
      log_warn(kScope, "failed to seek to offset {}: {}", t.offset, sought.error());
      return fail(Error::InvalidData);
    }
  }
  if (t.size == 0) {
    uint64_t left = file.stat->size > t.offset ? file.stat->size - t.offset : 0;
    Result<void> read = kitty_media_read_all(file.io, file.fd, file.allocator, kKittyMaxImageData, left, loading.data);
    if (read) return {};
    if (read.error() == Error::InputTooLarge) {
      log_warn(kScope, "failed to read image file: null");
    } else {
      log_warn(kScope, "failed to read image file: {}", read.error());
    }
    byte_list_free(loading.data, file.allocator);
    return fail(read.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::InvalidData);
  }
  if (t.size > kKittyMaxImageData) return fail(Error::InvalidData);
  Result<void> read = kitty_media_read_exact(file.io, file.fd, file.allocator, t.size, loading.data);
  if (read) return {};
  log_warn(kScope, "failed to read image file: {}", read.error());
  return fail(read.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::InvalidData);
}

Result<void> load_open_file(OpenFile& file, const KittyTransmission& t, const KittyLoadingLimits& limits,
                            KittyLoadingImage& loading) {
  Result<size_t> length = file.io.file_path(file.io.ctx, file.fd, file.path_buffer);
  if (!length) {
    log_warn(kScope, "failed to validate image file path: {}", length.error());
    return fail(Error::InvalidData);
  }
  if (refused_path(std::string_view(file.path_buffer.data(), *length))) {
    log_warn(kScope, "failed to validate image file path: {}", Error::InvalidData);
    return fail(Error::InvalidData);
  }
  if (t.medium == KittyMedium::temporary_file) {
    if (Result<void> checked = check_temporary(file, *length, limits.temp_dir.value_or("")); !checked) return checked;
  }
  file.stat = file.io.stat(file.io.ctx, file.fd);
  if (!file.stat) {
    log_warn(kScope, "failed to stat file: {}", file.stat.error());
    return fail(Error::InvalidData);
  }
  if (file.stat->kind != KittyFileKind::file) {
    log_warn(kScope, "file is not a regular file kind=.{}", kitty_file_kind_name(file.stat->kind));
    return fail(Error::InvalidData);
  }
  return read_contents(file, t, loading);
}

}  // namespace

Result<void> kitty_media_load_file(const KittyFileIo& io, const Allocator& allocator,
                                   const KittyTransmission& transmission, std::string_view name,
                                   const KittyLoadingLimits& limits, KittyLoadingImage& loading) {
  OpenFile file{.io = io, .allocator = allocator, .path_buffer = allocator.alloc_array<char>(kKittyPathBuffer), .name = {}};
  if (file.path_buffer.empty()) return fail(Error::OutOfMemory);
  file.name = allocator.alloc_array<char>(name.size() + 1);
  if (file.name.empty()) return file.finish(fail(Error::OutOfMemory));
  (void)fixed_buffer_copy_z(file.name.data(), file.name.size(), name);
  Result<int> fd = io.open_file(io.ctx, file.name.data());
  if (!fd) {
    log_warn(kScope, "failed to open image file: {}", fd.error());
    return file.finish(fail(Error::InvalidData));
  }
  file.fd = *fd;
  return file.finish(load_open_file(file, transmission, limits, loading));
}

}  // namespace plinket::terminal
