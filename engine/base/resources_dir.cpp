#include "engine/base/resources_dir.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/path.h"

namespace plinket {

namespace {

constexpr std::string_view kTerminfoMarker = "/terminfo/78/xterm-plinket";

// The folders of an install tree that can hold the resources, in order. An
// application bundle keeps them in Contents/Resources; our Linux install tree
// keeps the bundle's resources in share/orvane.
constexpr std::array<std::string_view, 3> kProbeSubPaths = {"Contents/Resources", "share/orvane",
                                                            "share"};

}  // namespace

Result<std::optional<std::string_view>> resources_dir_probe(
    std::span<char, kResourcesProbeBufferSize> buffer, std::string_view dir,
    std::string_view sub_path) {
  size_t length = dir.size() + 1 + sub_path.size() + kTerminfoMarker.size();
  if (length + 1 > buffer.size()) return fail(Error::NoSpaceLeft);
  char* out = buffer.data();
  std::memcpy(out, dir.data(), dir.size());
  out[dir.size()] = '/';
  std::memcpy(out + dir.size() + 1, sub_path.data(), sub_path.size());
  std::memcpy(out + dir.size() + 1 + sub_path.size(), kTerminfoMarker.data(), kTerminfoMarker.size());
  out[length] = '\0';
  if (access(out, F_OK) != 0) return std::optional<std::string_view>();
  return std::optional<std::string_view>(std::string_view(out, length - kTerminfoMarker.size()));
}

Result<std::optional<std::string>> resources_dir_from_executable(std::string_view executable) {
  std::array<char, kResourcesProbeBufferSize> buffer{};
  std::optional<std::string_view> dir = path_parent_dir(executable);
  while (dir) {
    for (std::string_view sub_path : kProbeSubPaths) {
      auto hit = resources_dir_probe(buffer, *dir, sub_path);
      if (!hit) {
        // A path longer than the probe buffer cannot be ours: the resources
        // directory is optional, so this is not a reason to fail start-up.
        log_warn("os", "resources directory probe path too long, skipping dir={}", *dir);
        return std::optional<std::string>();
      }
      if (*hit) return std::optional<std::string>(std::string(**hit) + "/plinket");
    }
    dir = path_parent_dir(*dir);
  }
  return std::optional<std::string>();
}

Result<std::optional<std::string>> resources_dir_find(const EnvMap& environment) {
  if (const std::string* value = environment.get("PLINKET_RESOURCES_DIR"); value && !value->empty()) {
    return std::optional<std::string>(*value);
  }
  char raw[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", raw, sizeof(raw) - 1);
  if (n <= 0 || static_cast<size_t>(n) >= kResourcesProbeBufferSize) return std::optional<std::string>();
  raw[n] = '\0';
  char resolved[PATH_MAX];
  if (realpath(raw, resolved) == nullptr) return std::optional<std::string>();
  return resources_dir_from_executable(resolved);
}

}  // namespace plinket
