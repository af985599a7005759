/*
 * Keeps a small text file of destinations consistent between processes. Every change runs through
 * with_locked_cache: lock the file, parse it into a map, let a callback edit the map, write a
 * temporary file in the same folder, rename it over the old one and unlock. Since the rename puts
 * a new inode at the path, a lock counts only while its file is still the one the path names,
 * which open_locked checks. ssh_cache_load goes without the lock and relies on the rename being
 * atomic.
 */
#include "engine/cli/ssh_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "engine/base/env_map.h"
#include "engine/base/fd_writer.h"
#include "engine/base/log.h"
#include "engine/base/xdg.h"
#include "engine/cli/ssh_cache_key.h"
#include "engine/cli/terminfo_entry.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/config/values/parse_int.h"

namespace plinket::cli {

namespace {

constexpr mode_t kCacheMode = 0600;
// Another writer may replace the file between our open and our lock.
constexpr int kLockAttempts = 4;

// Reads errno, so it must run before another call, such as close, can change it.
Error errno_error() { return config::file_errno_error(errno); }

std::string_view trim_line(std::string_view line) {
  constexpr std::string_view kBlank = " \t\r\n";
  const size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

// Optional sign, digits with single underscores between them.
Result<int64_t> parse_timestamp(std::string_view text) {
  // Double underscores are refused before parse_int sees the text; single ones are left to it, so
  // "1_000" gives 1000.
  if (text.find("__") != std::string_view::npos) return fail(Error::InvalidCharacter);
  return config::parse_int<int64_t>(text, 10);
}

// Empty fields dropped: "a||5" and "|a|5|" both give a and 5.
std::array<std::string_view, 3> split_fields(std::string_view line, size_t& count) {
  std::array<std::string_view, 3> fields;
  count = 0;
  // Stops at three fields, so the rest of the line is never looked at: "a|5|tag|extra" gives a, 5
  // and tag. The fields are views into `line` and live only as long as its text.
  while (!line.empty() && count < fields.size()) {
    const size_t bar = line.find('|');
    const std::string_view field = line.substr(0, bar);
    if (!field.empty()) fields[count++] = field;
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  return fields;
}

void insert_newer(SshCache& cache, SshCacheEntry entry) {
  // `entry` is passed as an lvalue, so it is still whole when the next line compares and moves it.
  // At equal timestamps the entry read first stays.
  auto [found, inserted] = cache.try_emplace(entry.destination, entry);
  if (!inserted && entry.timestamp > found->second.timestamp) found->second = std::move(entry);
}

void read_line(SshCache& cache, std::string_view line) {
  line = trim_line(line);
  if (line.empty()) return;
  size_t count = 0;
  const auto fields = split_fields(line, count);
  // A destination without a timestamp is dropped silently. Lines skipped here are gone from the
  // file after the next rewrite, because only the map is written back.
  if (count < 2) return;
  auto timestamp = parse_timestamp(fields[1]);
  if (!timestamp) {
    log_warn(kDefaultScope, "Invalid timestamp in cache entry: {} err={}", fields[1], timestamp.error());
    return;
  }
  const std::string_view tag = count > 2 ? fields[2] : kSshCacheLegacyTag;
  insert_newer(cache, {std::string(fields[0]), *timestamp, std::string(tag)});
}

// "/ssh_cache" gives "/", "a/b" gives "a", and a name without a slash gives an empty view, which
// the callers turn into InvalidCachePath.
std::string_view folder_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

Result<void> make_folders(std::string_view folder) {
  const std::string path(folder);
  // The search starts at 1 so that a leading "/" is not made on its own: "/a/b" makes "/a", then
  // "/a/b". On the last round `slash` is npos and the prefix is the whole path. EEXIST is no
  // failure, as another process may have made the folder first.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return fail(errno_error());
    if (slash == std::string::npos) return {};
  }
}

std::string random_name() {
  std::array<uint8_t, 8> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
    // Only the name's uniqueness rests on this; O_EXCL catches a clash.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20) ^ uint64_t(getpid()) << 40;
    for (uint8_t& b : bytes) b = uint8_t(mix >>= 3);
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string name;
  for (uint8_t b : bytes) {
    name.push_back(kHex[b >> 4]);
    name.push_back(kHex[b & 15]);
  }
  return name;
}

Result<void> write_lines(int fd, const SshCache& cache) {
  std::array<uint8_t, 4096> buffer;
  ByteWriter out = fd_writer(fd, buffer);
  for (const auto& [destination, entry] : cache) {
    if (auto r = byte_writer_write_text(out, destination); !r) return r;
    if (auto r = byte_writer_write_byte(out, '|'); !r) return r;
    if (auto r = byte_writer_write_decimal(out, entry.timestamp); !r) return r;
    if (auto r = byte_writer_write_byte(out, '|'); !r) return r;
    if (auto r = byte_writer_write_text(out, entry.terminfo_version); !r) return r;
    if (auto r = byte_writer_write_byte(out, '\n'); !r) return r;
  }
  // The last lines sit in the buffer until this flush, so it has to come before fsync. The fsync
  // in turn comes before the caller's rename; otherwise a crash could leave an empty or short file
  // under the cache's name.
  if (auto r = byte_writer_flush(out); !r) return r;
  if (fsync(fd) != 0) return fail(errno_error());
  return {};
}

Result<void> write_in_folder(int dir_fd, std::string_view file_name, const SshCache& cache) {
  const std::string temporary = random_name();
  // Made in the target's own folder because a rename works only within one file system.
  const int fd = openat(dir_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCacheMode);
  if (fd < 0) return fail(errno_error());
  Result<void> result = write_lines(fd, cache);
  // The umask may have cleared bits of the mode given to openat; this sets exactly 0600.
  if (result && fchmod(fd, kCacheMode) != 0) result = fail(errno_error());
  close(fd);
  if (result && renameat(dir_fd, temporary.c_str(), dir_fd, std::string(file_name).c_str()) != 0) {
    result = fail(errno_error());
  }
  // Reached for a failed write, chmod or rename alike; the error is already stored in `result`, so
  // the calls in between cannot overwrite it.
  if (!result) unlinkat(dir_fd, temporary.c_str(), 0);
  return result;
}

// The cache file, open and locked for a read-modify-write.
struct LockedCache {
  // -1 once closed. No destructor closes it, so every way out of with_locked_cache has to call
  // locked_cache_close.
  int fd = -1;
};

void locked_cache_close(LockedCache& locked) {
  if (locked.fd < 0) return;
  // An explicit unlock frees the lock even while a duplicate of the descriptor is open, for
  // example in a forked child; close alone would not.
  while (flock(locked.fd, LOCK_UN) != 0 && errno == EINTR) {
  }
  close(locked.fd);
  locked.fd = -1;
}

bool same_file(int fd, const std::string& path) {
  struct stat opened{}, named{};
  // Device and inode together identify a file. A path that no longer exists counts as a different
  // file.
  if (fstat(fd, &opened) != 0 || stat(path.c_str(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// FileNotFound without `create` when the file is missing.
Result<LockedCache> open_locked(std::string_view path, bool create) {
  const std::string terminated(path);
  // If a writer renamed a new file into place before our flock, our lock sits on the old inode,
  // and a change based on its content would drop that writer's entries. Such a descriptor is
  // closed and the path opened again.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = open(terminated.c_str(), flags, kCacheMode);
    if (fd < 0) return fail(errno_error());
    struct stat status{};
    // ssh_cache_remove may end without a rewrite, so the mode of an existing file is corrected
    // here and not only by the replacement.
    if (!create && fstat(fd, &status) == 0 && (status.st_mode & 07777) != kCacheMode) fchmod(fd, kCacheMode);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return fail(Error::CacheLocked);
    }
    if (same_file(fd, terminated)) return LockedCache{fd};
    LockedCache stale{fd};
    locked_cache_close(stale);
  }
  return fail(Error::CacheLocked);
}

// Reads the locked file, lets `change` edit the entries and writes them back
// when it says so.
template <typename Change>
auto with_locked_cache(std::string_view path, bool create, Change change)
    -> Result<decltype(change(std::declval<SshCache&>()).first)> {
  auto locked = open_locked(path, create);
  if (!locked) return fail(locked.error());
  auto cache = ssh_cache_read_entries(locked->fd);
  if (!cache) {
    locked_cache_close(*locked);
    return fail(cache.error());
  }
  // `change` returns the outcome for the caller and whether the map has to be written back.
  auto [outcome, rewrite] = change(*cache);
  Result<void> written;
  // This replaces the file at `path` and does not write through the locked descriptor. The lock is
  // held until the rename is done, or another writer could read the old entries and overwrite
  // these.
  if (rewrite) written = ssh_cache_write_entries(path, *cache);
  locked_cache_close(*locked);
  if (!written) return fail(written.error());
  return outcome;
}

}  // namespace

int64_t ssh_cache_now_seconds() {
  timespec now{};
  // With 0 as the time, entries recorded after 1970 seem to lie in the future, so ssh_cache_prune
  // keeps them for any `max_age` of 0 or more.
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
  return int64_t(now.tv_sec);
}

Result<std::string> ssh_cache_path(std::span<char* const> environment) {
  const EnvMap map = env_map_from(environment);
  auto folder = xdg_dir(map, {.subdir = "plinket"}, kXdgState);
  if (!folder) return fail(folder.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::XdgLookupFailed);
  if (folder->empty()) return fail(Error::XdgLookupFailed);
  return *folder + (folder->back() == '/' ? "" : "/") + "ssh_cache";
}

Result<SshCache> ssh_cache_read_entries(int fd) {
  std::string content;
  std::array<char, 16384> chunk;
  while (true) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Error::ReadFailed);
    }
    if (n == 0) break;
    // Checked before appending: a file of exactly kSshCacheMaxBytes is accepted, one byte more is
    // not.
    if (content.size() + size_t(n) > kSshCacheMaxBytes) return fail(Error::StreamTooLong);
    content.append(chunk.data(), size_t(n));
  }
  SshCache cache;
  std::string_view rest = content;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    read_line(cache, rest.substr(0, end));
    // A last line without a line end has been read by now, as substr up to npos takes all that is
    // left.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return cache;
}

Result<void> ssh_cache_write_entries(std::string_view path, const SshCache& cache) {
  const std::string_view folder = folder_of(path);
  if (folder.empty()) return fail(Error::InvalidCachePath);
  const std::string_view file_name = path.substr(path.rfind('/') + 1);
  // A path that ends in "/" has a folder but names no file.
  if (file_name.empty()) return fail(Error::InvalidCachePath);
  // Holding the folder open makes the create, rename and unlink act on the same folder, even if
  // its path changes meanwhile.
  const int dir_fd = open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return fail(errno_error());
  Result<void> result = write_in_folder(dir_fd, file_name, cache);
  close(dir_fd);
  return result;
}

Result<void> ssh_cache_add(std::string_view path, std::string_view destination, int64_t timestamp) {
  // Refused before any folder or file is created.
  if (!ssh_cache_key_is_valid(destination)) return fail(Error::InvalidCacheKey);
  const std::string_view folder = folder_of(path);
  if (folder.empty()) return fail(Error::InvalidCachePath);
  if (auto made = make_folders(folder); !made) return made;
  // The first add creates an empty file, which gives it something to lock and reads as an empty
  // cache.
  auto added = with_locked_cache(path, true, [&](SshCache& cache) {
    // Finds or creates the entry and then sets every field, so unlike insert_newer an older
    // timestamp replaces a newer one.
    SshCacheEntry& entry = cache[std::string(destination)];
    entry.destination = destination;
    entry.timestamp = timestamp;
    entry.terminfo_version = TERMINFO_VERSION_TAG;
    return std::pair{true, true};
  });
  if (!added) return fail(added.error());
  return {};
}

Result<size_t> ssh_cache_prune(std::string_view path, int64_t max_age) {
  auto pruned = with_locked_cache(path, false, [&](SshCache& cache) {
    const int64_t now = ssh_cache_now_seconds();
    size_t removed = 0;
    for (auto it = cache.begin(); it != cache.end();) {
      int64_t age = 0;
      // A very negative timestamp makes the difference too large, so the entry counts as
      // infinitely old; the opposite overflow counts as infinitely new.
      if (__builtin_sub_overflow(now, it->second.timestamp, &age)) age = it->second.timestamp < 0 ? INT64_MAX : INT64_MIN;
      if (age > max_age) {
        it = cache.erase(it);
        ++removed;
      } else {
        ++it;
      }
    }
    // Rewrites even when nothing was removed, which also clears blank and malformed lines from the
    // file.
    return std::pair{removed, true};
  });
  if (!pruned && pruned.error() == Error::FileNotFound) return size_t(0);
  return pruned;
}

Result<SshCacheRemoval> ssh_cache_remove(std::string_view path, std::string_view destination) {
  if (!ssh_cache_key_is_valid(destination)) return fail(Error::InvalidCacheKey);
  auto removal = with_locked_cache(path, false, [&](SshCache& cache) {
    const bool erased = cache.erase(std::string(destination)) > 0;
    // Unlike pruning, an unknown destination leaves the file as it is.
    return std::pair{erased ? SshCacheRemoval::removed : SshCacheRemoval::not_present, erased};
  });
  if (!removal && removal.error() == Error::FileNotFound) return SshCacheRemoval::not_present;
  return removal;
}

Result<SshCache> ssh_cache_load(std::string_view path) {
  const int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return SshCache{};
    return fail(errno_error());
  }
  auto cache = ssh_cache_read_entries(fd);
  close(fd);
  return cache;
}

}  // namespace plinket::cli
