// The per-user cache of hosts that already hold the engine's terminfo
// entry: one "destination|timestamp|tag" line per host in
// "plinket/ssh_cache" under the XDG state folder. Writers take an exclusive
// lock and replace the file by rename; readers take no lock and see an old
// or a new file whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/error.h"

namespace plinket::cli {

inline constexpr size_t kSshCacheMaxBytes = 512 * 1024;
// What a line without a third field counts as: never the current tag.
inline constexpr std::string_view kSshCacheLegacyTag = "xterm-plinket";

struct SshCacheEntry {
  std::string destination;
  int64_t timestamp = 0;  // seconds since 1970
  std::string terminfo_version;
};

// Keyed by destination, byte for byte.
using SshCache = std::unordered_map<std::string, SshCacheEntry>;

enum class SshCacheRemoval : uint8_t { removed, not_present };

// The real-time clock in whole seconds; 0 when it cannot be read.
int64_t ssh_cache_now_seconds();

// The cache file's path: OutOfMemory, or XdgLookupFailed for any other
// failure.
Result<std::string> ssh_cache_path(std::span<char* const> environment);

// The rest of the open file: StreamTooLong beyond kSshCacheMaxBytes,
// ReadFailed. Malformed lines are skipped; of two lines for one destination
// the larger timestamp wins.
Result<SshCache> ssh_cache_read_entries(int fd);

// Replaces the file at `path` by a new one (mode 0600) holding exactly the
// entries; on failure the old file is unchanged. InvalidCachePath when the
// path has no folder.
Result<void> ssh_cache_write_entries(std::string_view path, const SshCache& cache);

// Records the destination with the current tag: InvalidCacheKey,
// CacheLocked, StreamTooLong or the file system's error.
Result<void> ssh_cache_add(std::string_view path, std::string_view destination, int64_t timestamp);

// Removes every entry older than `max_age` seconds and gives their number;
// a missing file removes nothing.
Result<size_t> ssh_cache_prune(std::string_view path, int64_t max_age);

Result<SshCacheRemoval> ssh_cache_remove(std::string_view path, std::string_view destination);

// For display and lookup, without lock; a missing file is an empty cache.
Result<SshCache> ssh_cache_load(std::string_view path);

}  // namespace plinket::cli
