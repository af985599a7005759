// Uniform types of files, which stand in for the system's type identifiers:
// shared-mime-info types through GIO (a file's type sniffed from its name
// and contents, and whether one type is a kind of another).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

struct ContentType {
  // The type of the item at `path`, links followed; none when it cannot be
  // read.
  static std::optional<std::string> ofFile(const std::string& path);
  // Whether `type` is `supertype` or one of its subtypes.
  static bool conforms(std::string_view type, std::string_view supertype);
};

}  // namespace orvane::platform
