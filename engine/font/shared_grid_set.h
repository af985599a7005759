// The grid set's part in making a grid: filling its collection from the
// configured families, synthetic styles, the compiled-in fonts and the
// emoji font, in the order the codepoint resolver tries them.
#pragma once

#include <array>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/collection.h"
#include "engine/font/discovery.h"

namespace plinket::font {

// What a grid key holds for the collection, by `FaceStyle`.
struct GridKeyFonts {
  std::array<std::span<const DiscoveryQuery>, kFaceStyleCount> descriptors;
  std::array<std::span<const FontVariation>, kFaceStyleCount> variations;
  const void* metric_modifiers = nullptr;
};

// "font-synthetic-style".
struct SyntheticStyles {
  bool bold = true;
  bool italic = true;
  bool bold_italic = true;
};

inline constexpr std::string_view kEmojiFamily = "Noto Color Emoji";

// On error the partial collection is released. Errors: those of discovery,
// the collection and faces, DefaultUnavailable when synthetic styles are
// needed and no regular face is usable, OutOfMemory.
Result<Collection> shared_grid_set_load_collection(Allocator allocator, const GridKeyFonts& key, DesiredSize size,
                                                   SyntheticStyles synthetic);

}  // namespace plinket::font
