// The process's one FreeType library and its lock.
#include <cstdlib>

#include "platform/coretext/font_internal.h"

namespace orvane::coretext::detail {

// Built on the first call and kept from then on; a local static is initialized once even when
// threads arrive together. A failed start aborts, so callers need no check.
FT_Library freetype_library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) std::abort();
    return made;
  }();
  return library;
}

std::mutex& freetype_library_mutex() {
  static std::mutex mutex;
  return mutex;
}

FT_Face freetype_open(const FontSource& source) {
  FT_Library library = freetype_library();
  // FreeType wants opening and closing faces on one library serialized; freetype_close takes the
  // same lock.
  std::lock_guard lock(freetype_library_mutex());
  FT_Face face = nullptr;
  FT_Error error;
  if (source.data != nullptr) {
    // FreeType reads these bytes in place, so they must outlive the face.
    std::span<const uint8_t> bytes = data_bytes(source.data);
    error = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                               static_cast<FT_Long>(source.index), &face);
  } else {
    error = FT_New_Face(library, source.path.c_str(), static_cast<FT_Long>(source.index), &face);
  }
  return error == 0 ? face : nullptr;
}

void freetype_close(FT_Face face) {
  if (face == nullptr) return;
  std::lock_guard lock(freetype_library_mutex());
  FT_Done_Face(face);
}

}  // namespace orvane::coretext::detail
