// Copies files and folders into a folder of this computer and puts each
// finished item in place by one rename, so that no half-written item ever
// stands under its final name. Every check runs before the first copy, so a
// refused request changes nothing. The copy verb of the automation queries
// and downloads from SSH hosts use it.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvane {

// A refusal or failed placement, as a sentence for the user. `system` is
// set instead when a recursive copy itself failed: that error is passed on
// as the file system gave it. Stands in for the SSH transfer subsystem's
// failure, whose only field is its message.
struct LocalCopyFailure {
  std::string message;
  std::error_code system;
};

namespace LocalCopy {

// `name` with a leading tilde expanded, resolved against `directory` and
// with . and .. removed.
std::string path(std::string_view name, std::string_view directory);

// Copies every source into `destination` and returns the targets in order.
// Without `force` no existing item is replaced.
std::expected<std::vector<std::string>, LocalCopyFailure> copy(const std::vector<std::string>& sources,
                                                               const std::string& destination, bool force);

// Moves one item to `target` by renaming it, replacing an existing target
// only with `force`.
std::expected<void, LocalCopyFailure> place(const std::string& item, const std::string& target, bool force);

}  // namespace LocalCopy

}  // namespace orvane
