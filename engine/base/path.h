// Splitting file paths as text, without asking the file system.
#pragma once

#include <optional>
#include <string_view>

namespace plinket {

// The folder that holds `path`: trailing slashes, then the last component, then
// the slashes before it are dropped. Nothing above "/" or for a bare name.
std::optional<std::string_view> path_parent_dir(std::string_view path);

// The last component of `path`, trailing slashes dropped.
std::string_view path_last_component(std::string_view path);

}  // namespace plinket
