// The text a parser is handed: absent when the key was given without "=",
// else the bytes after it (possibly none). Never NUL-terminated.
#pragma once

#include <optional>
#include <string_view>

namespace plinket::config {

using ValueText = std::optional<std::string_view>;

}  // namespace plinket::config
