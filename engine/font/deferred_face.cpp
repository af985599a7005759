#include "engine/font/deferred_face.h"

#include <cstring>

namespace plinket::font {

namespace {

Result<std::string_view> copy_into(std::string_view name, std::span<char> buffer) {
  if (name.size() >= buffer.size()) return fail(Error::OutOfMemory);
  std::memcpy(buffer.data(), name.data(), name.size());
  buffer[name.size()] = '\0';
  return std::string_view(buffer.data(), name.size());
}

}  // namespace

void deferred_face_deinit(DeferredFace& face) {
  coretext::font_release(face.font);
  face.font = nullptr;
}

Result<std::string_view> deferred_face_family_name(const DeferredFace& face, std::span<char> buffer) {
  if (face.font == nullptr) return std::string_view();
  std::optional<std::string> family = coretext::font_copy_name(face.font, coretext::FontName::family);
  if (!family) return std::string_view("unknown");
  return copy_into(*family, buffer);
}

Result<std::string_view> deferred_face_name(const DeferredFace& face, std::span<char> buffer) {
  if (face.font == nullptr) return std::string_view();
  std::optional<std::string> display = coretext::font_copy_name(face.font, coretext::FontName::display);
  if (!display) return deferred_face_family_name(face, buffer);
  return copy_into(*display, buffer);
}

}  // namespace plinket::font
