/*
 * Takes preview addresses apart and builds file URLs, with the platform parser for URLs and
 * std::filesystem for paths. Text that does not parse gives an empty scheme or no value.
 */
#include "OrvaneApp/base/PreviewAddress.h"

#include <filesystem>

#include "platform/foundation/URL.h"

namespace orvane {

std::string PreviewAddress::scheme(const std::string& url) {
  const auto parsed = platform::URL::parse(url);
  return parsed ? parsed->lowercaseScheme() : std::string();
}

std::optional<std::string> PreviewAddress::host(const std::string& url) {
  const auto parsed = platform::URL::parse(url);
  if (!parsed || !parsed->host() || parsed->host()->empty()) return std::nullopt;
  return parsed->host();
}

std::optional<std::string> PreviewAddress::filePath(const std::string& url) {
  const auto parsed = platform::URL::parse(url);
  if (!parsed || !parsed->isFileURL()) return std::nullopt;
  return parsed->path();
}

std::string PreviewAddress::fileURL(const std::string& path) {
  return platform::URL::fileURL(path).absoluteString();
}

std::optional<std::string> PreviewAddress::folderURL(const std::string& url) {
  const auto path = filePath(url);
  if (!path) return std::nullopt;
  // Standardising first removes a trailing slash, so "/a/b/" gives "/a" and not "/a/b".
  std::string folder = std::filesystem::path(standardized(*path)).parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return fileURL(folder);
}

std::string PreviewAddress::standardized(const std::string& path) {
  // Works on the text alone: the disk is not consulted and symbolic links are not followed.
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace orvane
