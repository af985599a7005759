/*
 * Creates a randomly named directory under a given parent and later closes it, deleting the whole
 * tree unless it is to be kept. Creation hands back open handles for the parent and the new
 * directory, and deletion looks the name up relative to the parent handle, so it doesn't depend on
 * resolving the parent's path a second time. A TempDir from a successful creation must go through
 * temp_dir_deinit, which releases both handles. Failed creation closes what it opened.
 */
#include "engine/runtime/clipboard/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>

#include "engine/base/completion.h"
#include "engine/base/log.h"
#include "engine/runtime/runtime_log.h"

namespace plinket::runtime {

namespace {

constexpr std::string_view kUrlSafeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A clash of 128 random bits means the random source is broken.
constexpr int kNameAttempts = 8;

// Removes what `dir_fd` holds, depth first; symbolic links are removed,
// never followed. Takes ownership of `dir_fd`.
Result<void> remove_contents(int dir_fd) {
  DIR* dir = fdopendir(dir_fd);
  if (dir == nullptr) {
    close(dir_fd);
    return fail(completion_errno_error(errno));
  }
  Result<void> result;
  // An entry that can't be removed is noted and the loop goes on, so as much as possible is
  // deleted; the last error noted is the one returned.
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) continue;
    // unlinkat without AT_REMOVEDIR refuses a directory with EISDIR on Linux and EPERM under
    // POSIX. These two codes lead to the descent below; others are real failures.
    if (errno != EISDIR && errno != EPERM) {
      result = fail(completion_errno_error(errno));
      continue;
    }
    const int child = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      result = fail(completion_errno_error(errno));
      continue;
    }
    // The child must be emptied first because AT_REMOVEDIR only removes empty directories. The
    // recursive call also closes the child handle.
    if (auto removed = remove_contents(child); !removed) result = removed;
    if (unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR) != 0) result = fail(completion_errno_error(errno));
  }
  closedir(dir);
  return result;
}

Result<void> delete_tree(int parent_fd, const char* name) {
  const int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(completion_errno_error(errno));
  if (auto removed = remove_contents(fd); !removed) return removed;
  if (unlinkat(parent_fd, name, AT_REMOVEDIR) != 0) return fail(completion_errno_error(errno));
  return {};
}

}  // namespace

// Bytes are shifted in on the right and taken out six bits at a time from the left. For 0xFF 0x00,
// the first byte gives 63, '_', and leaves 2 bits; the second makes 10 bits and gives 48, 'w'.
// Bits already used are not cleared, since the mask with 63 drops them.
std::array<char, kTempDirNameLength> temp_dir_random_name(std::span<const uint8_t, 16> random) {
  std::array<char, kTempDirNameLength> name;
  uint32_t bits = 0;
  int count = 0;
  size_t out = 0;
  for (uint8_t byte : random) {
    bits = (bits << 8) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      name[out++] = kUrlSafeAlphabet[(bits >> count) & 63];
    }
  }
  // 128 bits leave 2, the high bits of the last character.
  name[out] = kUrlSafeAlphabet[(bits << (6 - count)) & 63];
  return name;
}

Result<TempDir> temp_dir_create(std::string_view path) {
  // The variable's value without its trailing slashes is not terminated.
  std::array<char, PATH_MAX> parent;
  // A path of exactly PATH_MAX bytes is refused too, as the terminating NUL needs the last place.
  if (path.size() >= parent.size()) return fail(Error::NameTooLong);
  std::copy(path.begin(), path.end(), parent.begin());
  parent[path.size()] = '\0';
  TempDir dir;
  dir.parent_fd = open(parent.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.parent_fd < 0) return fail(completion_errno_error(errno));
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::array<uint8_t, 16> random;
    if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) break;
    const std::array<char, kTempDirNameLength> name = temp_dir_random_name(random);
    std::copy(name.begin(), name.end(), dir.name.begin());
    dir.name[kTempDirNameLength] = '\0';
    // The existence check and the creation are one step, so a name already taken is reported as
    // EEXIST and never reused.
    if (mkdirat(dir.parent_fd, dir.name.data(), 0700) != 0) {
      if (errno == EEXIST) continue;
      const Error error = completion_errno_error(errno);
      close(dir.parent_fd);
      return fail(error);
    }
    dir.dir_fd = openat(dir.parent_fd, dir.name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.dir_fd < 0) {
      // The error is recorded before the clean-up calls, which may change errno. The directory
      // just made is still empty, so a plain AT_REMOVEDIR is enough.
      const Error error = completion_errno_error(errno);
      unlinkat(dir.parent_fd, dir.name.data(), AT_REMOVEDIR);
      close(dir.parent_fd);
      return fail(error);
    }
    return dir;
  }
  log_warn("tempdir", "no fresh temporary directory name after {} attempts", kNameAttempts);
  close(dir.parent_fd);
  return fail(Error::Unexpected);
}

// Handles are set to -1 once closed, so a second call, or one on a default TempDir, does nothing.
// The parent handle is closed last because the deletion needs it.
void temp_dir_deinit(TempDir& dir, bool keep) {
  if (dir.dir_fd >= 0) close(dir.dir_fd);
  dir.dir_fd = -1;
  if (!keep && dir.parent_fd >= 0) {
    if (auto deleted = delete_tree(dir.parent_fd, dir.name.data()); !deleted)
      runtime_log(RuntimeLog::temp_dir_delete, deleted.error());
  }
  if (dir.parent_fd >= 0) close(dir.parent_fd);
  dir.parent_fd = -1;
}

}  // namespace plinket::runtime
