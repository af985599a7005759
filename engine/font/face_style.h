// The four styles a face is drawn in, which index the collection's lists,
// and their names as log lines write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plinket::font {

enum class FaceStyle : uint8_t { regular, bold, italic, bold_italic };
inline constexpr size_t kFaceStyleCount = 4;

std::string_view face_style_name(FaceStyle style);

}  // namespace plinket::font
