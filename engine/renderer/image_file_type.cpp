#include "engine/renderer/image_file_type.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plinket::renderer {

namespace {

bool has_at(std::span<const uint8_t> bytes, size_t offset, std::string_view signature) {
  if (bytes.size() < offset + signature.size()) return false;
  return std::memcmp(bytes.data() + offset, signature.data(), signature.size()) == 0;
}

bool is_jpeg(std::span<const uint8_t> bytes) {
  using namespace std::literals;
  if (!has_at(bytes, 0, "\xFF\xD8\xFF"sv) || bytes.size() < 4) return false;
  switch (bytes[3]) {
    case 0xDB:
    case 0xE0:
    case 0xEE:
      return true;
    case 0xE1:
      return has_at(bytes, 6, "Exif\0\0"sv);
    default:
      return false;
  }
}

struct NamedType {
  std::string_view extension;
  ImageFileType type;
};

constexpr std::array kExtensions{
    NamedType{"png", ImageFileType::png},   NamedType{"jpg", ImageFileType::jpeg},
    NamedType{"jpeg", ImageFileType::jpeg}, NamedType{"jfif", ImageFileType::jpeg},
    NamedType{"gif", ImageFileType::gif},   NamedType{"bmp", ImageFileType::bmp},
    NamedType{"qoi", ImageFileType::qoi},   NamedType{"webp", ImageFileType::webp},
};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

std::string_view image_file_type_name(ImageFileType type) {
  constexpr std::array<std::string_view, 6> kNames{"jpeg", "png", "gif", "bmp", "qoi", "webp"};
  return kNames[static_cast<size_t>(type)];
}

std::optional<ImageFileType> image_file_type_of_bytes(std::span<const uint8_t> bytes) {
  using namespace std::literals;
  if (is_jpeg(bytes)) return ImageFileType::jpeg;
  if (has_at(bytes, 0, "\x89PNG\r\n\x1A\n"sv)) return ImageFileType::png;
  if (has_at(bytes, 0, "GIF87a"sv) || has_at(bytes, 0, "GIF89a"sv)) return ImageFileType::gif;
  if (has_at(bytes, 0, "BM"sv)) return ImageFileType::bmp;
  if (has_at(bytes, 0, "qoif"sv)) return ImageFileType::qoi;
  if (has_at(bytes, 0, "RIFF"sv) && has_at(bytes, 8, "WEBP"sv)) return ImageFileType::webp;
  return std::nullopt;
}

std::optional<ImageFileType> image_file_type_of_name(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view extension = name.substr(dot + 1);
  for (const NamedType& entry : kExtensions) {
    if (equal_ignoring_case(extension, entry.extension)) return entry.type;
  }
  return std::nullopt;
}

}  // namespace plinket::renderer
