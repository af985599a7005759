// What a font is looked for by: family, style, variations, a codepoint it
// must cover, size and traits. The fonts own its meaning; the configuration
// makes one per `font-codepoint-map` range, naming only the family.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/config/values/font_variation.h"

namespace plinket::config {

// Texts are absent when their data is null; codepoint 0 is none, a size of
// 0 or less unspecified.
struct DiscoveryQuery {
  std::string_view family;
  std::string_view style;
  std::span<const FontVariation> variations;
  uint32_t codepoint = 0;
  float size = 0;
  bool bold = false;
  bool italic = false;
  bool monospace = false;
};

}  // namespace plinket::config
