// A file that cannot be read is moved aside beside itself, never written
// over or deleted, so that what it held can still be looked at: its name
// gains ".unreadable-" and the UTC time, and a number when that name is
// taken.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvane::platform {

// A free name for the aside copy of `base`; none after 100 taken names.
std::optional<std::filesystem::path> asideName(std::filesystem::path base);
// Renames whatever is at `path` (a link or a pipe as it is, not what it
// names) to its aside name; none when it cannot be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);
// Whether a file name is one that moveAside gives.
bool isAsideName(std::string_view name);

}  // namespace orvane::platform
