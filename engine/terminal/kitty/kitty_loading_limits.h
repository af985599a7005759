// Which kitty graphics media a screen accepts beyond data sent inline: files,
// temporary files (only with a temporary directory to hold them to) and
// shared-memory objects.
#pragma once

#include <optional>
#include <string_view>

namespace plinket::terminal {

// `temp_dir` is borrowed: it must outlive every storage that holds it (the
// process's temporary directory does). Absent refuses temporary files.
struct KittyLoadingLimits {
  std::optional<std::string_view> temp_dir;
  bool file = false;
  bool shared_memory = false;
};

}  // namespace plinket::terminal
