// What kind of picture a file holds: by its first bytes, else by the
// extension of its name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plinket::renderer {

enum class ImageFileType : uint8_t { jpeg, png, gif, bmp, qoi, webp };

// "jpeg", "png", "gif", "bmp", "qoi", "webp".
std::string_view image_file_type_name(ImageFileType type);

std::optional<ImageFileType> image_file_type_of_bytes(std::span<const uint8_t> bytes);

// The text after the last "." of the last path component, in any case.
std::optional<ImageFileType> image_file_type_of_name(std::string_view path);

}  // namespace plinket::renderer
