// The listing of SSH terminfo cache entries that +ssh-cache prints: sorted
// destinations in one column, then when each was recorded (UTC) and how
// long ago, in the largest unit that fits.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/byte_writer.h"
#include "engine/cli/ssh_cache.h"

namespace plinket::cli {

// `now` in seconds since 1970, taken once for the whole listing.
Result<void> ssh_cache_list(ByteWriter& writer, std::vector<const SshCacheEntry*> entries, int64_t now);

// YYYY-MM-DDTHH:MM:SSZ, the timestamp limited to years 1970 to 9999.
Result<void> ssh_cache_write_timestamp(ByteWriter& writer, int64_t timestamp);

// "now" when the timestamp is not before `now`, else "3d ago" and the like.
Result<void> ssh_cache_write_age(ByteWriter& writer, int64_t timestamp, int64_t now);

}  // namespace plinket::cli
