// The font settings of one surface, as its configuration set-up copies them
// out of the engine configuration: what decides which grid it draws with.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/config/values/font_style.h"
#include "engine/font/codepoint_map.h"
#include "engine/font/collection.h"
#include "engine/font/font_metrics.h"

namespace plinket::font {

// "font-synthetic-style".
struct SyntheticStyles {
  bool bold = true;
  bool italic = true;
  bool bold_italic = true;
};

// Per `FaceStyle`: "font-family*", "font-style*" and "font-variation*". The
// caller owns every text and list.
struct DerivedFontConfig {
  std::array<std::span<const std::string_view>, kFaceStyleCount> families;
  std::array<config::FontStyle, kFaceStyleCount> styles;
  std::array<std::span<const FontVariation>, kFaceStyleCount> variations;
  CodepointMap codepoint_map;
  SyntheticStyles synthetic_styles;
  MetricModifierSet metric_modifiers;
};

}  // namespace plinket::font
