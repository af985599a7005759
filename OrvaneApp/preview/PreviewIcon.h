// What a preview page declares as its icon, and which of those addresses
// may be fetched for it: the discovery script run in the page, the reading
// of its result, the order in which candidates are tried, and the fetch
// policy that candidates and redirects pass. Pure functions; only local
// paths look at the file system (for symbolic links).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "platform/foundation/URL.h"

namespace orvane {

struct PreviewIcon {
  // Largest icon file, declared response length or received body.
  static constexpr size_t byteLimit = 524288;
  // Largest pixel width and height of an image representation considered.
  static constexpr int pixelLimit = 1024;
  static constexpr size_t attemptLimit = 4;
  // Pixel side of the rendered icon, and the side candidates aim for.
  static constexpr int preferredSide = 36;
  static constexpr size_t linkLimit = 64;
  static constexpr size_t agentLimit = 512;
  static constexpr size_t dataLimit = 1048576;

  static const std::string& script();

  struct Link {
    std::string href;  // resolved by the page
    std::string rel;
    std::string sizes;
    bool operator==(const Link&) const = default;
  };

  struct Page {
    std::optional<std::string> agent;
    std::vector<Link> links;
  };

  // The script's result as JSON, or none when the evaluation failed.
  static Page page(const JsonIn* scriptValue);
  static std::vector<platform::URL> candidates(const std::vector<Link>& links, const platform::URL& page);
  static bool allowed(const platform::URL& icon, const platform::URL& page);
  // How close a sizes text comes to the preferred side (smaller is closer).
  static int fit(std::string_view sizes);
};

}  // namespace orvane
