// A font that discovery found, made at 12 points and not yet loaded at a
// terminal size, with the names the font lists and the resolver show.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/font/face.h"
#include "platform/coretext/font.h"

namespace plinket::font {

// Owns one reference to `font`; a face without a font answers names as empty.
// A compiled-in face holds only its file until first loaded, so that a style
// no cell uses reads none of its pages.
struct DeferredFace {
  coretext::Font* font = nullptr;
  std::span<const FontVariation> variations;
  std::span<const uint8_t> file;  // set only while `font` is null
};

void deferred_face_deinit(DeferredFace& face);

// UTF-8, NUL-terminated in `buffer` (or a constant); the view runs up to the
// NUL. OutOfMemory when the name does not fit.
Result<std::string_view> deferred_face_family_name(const DeferredFace& face, std::span<char> buffer);
// The display name, else the family name.
Result<std::string_view> deferred_face_name(const DeferredFace& face, std::span<char> buffer);

}  // namespace plinket::font
