#include "OrvaneApp/base/LaunchDirectory.h"

#include <filesystem>
#include <system_error>

namespace orvane {
namespace {

std::unexpected<TerminalLaunchFailure> refusedDirectory(std::string message) {
  return std::unexpected(TerminalLaunchFailure(std::move(message)));
}

std::string standardizedDirectory(const std::string& path) {
  std::string out = std::filesystem::path(path).lexically_normal().string();
  while (out.size() > 1 && out.ends_with('/')) out.pop_back();
  return out;
}

}  // namespace

std::expected<std::string, TerminalLaunchFailure> launchDirectory(std::string path,
                                                                  const std::optional<std::string>& base,
                                                                  const std::string& home) {
  if (path.empty() || path.find('\0') != std::string::npos)
    return refusedDirectory("Working directory must be a nonempty path without NUL.");
  if (path == "~" || path.starts_with("~/")) path = home + path.substr(1);
  if (!path.starts_with('/')) {
    if (!base) return refusedDirectory("Working directory must be absolute or start with ~/.");
    path = *base + "/" + path;
  }
  path = standardizedDirectory(path);
  std::error_code error;
  if (!std::filesystem::is_directory(path, error))
    return refusedDirectory("Working directory does not exist or is not a directory: " + path);
  return path;
}

}  // namespace orvane
