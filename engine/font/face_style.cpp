/*
 * Names a style by using its enum value as an array index.
 */
#include "engine/font/face_style.h"

namespace plinket::font {

std::string_view face_style_name(FaceStyle style) {
  // Must stay in the order of the enumerators.
  static constexpr std::string_view kNames[] = {"regular", "bold", "italic", "bold_italic"};
  return kNames[static_cast<size_t>(style)];
}

}  // namespace plinket::font
