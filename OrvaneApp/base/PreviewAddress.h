// The parts of a preview's address that the pane reads: its scheme, host
// and, for a local file, its path and folder. Addresses are absolute URL
// texts, read with the platform URL parser.
#pragma once

#include <optional>
#include <string>

namespace orvane {

struct PreviewAddress {
  // Lower-cased; empty when the text has none.
  static std::string scheme(const std::string& url);
  static bool isFile(const std::string& url) { return scheme(url) == "file"; }
  static std::optional<std::string> host(const std::string& url);
  // The decoded path of a file URL.
  static std::optional<std::string> filePath(const std::string& url);
  static std::string fileURL(const std::string& path);
  // The file URL of the folder that holds a file URL's file, ending in "/".
  static std::optional<std::string> folderURL(const std::string& url);
  // "." and ".." resolved, no trailing separator but for the root.
  static std::string standardized(const std::string& path);
};

}  // namespace orvane
