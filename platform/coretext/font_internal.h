// What the font, descriptor and matching modules share: the records behind
// their handles and the one FreeType library. FreeType is not thread-safe:
// making and freeing faces takes the library lock, every other call on a
// face takes that font's own lock.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/coretext/font.h"
#include "platform/coretext/font_descriptor.h"

namespace orvane::coretext {

struct FontDescriptor {
  std::atomic<uint32_t> refs{1};
  FcPattern* pattern = nullptr;  // one reference owned
  Data* data = nullptr;          // the font file, for fonts held in memory
  std::vector<Variation> variations;

  // The named font's axes and the coordinates its instance stands at, read once.
  std::once_flag axes_once;
  std::vector<VariationAxis> axes;
  std::vector<double> coordinates;
};

struct Font {
  std::atomic<uint32_t> refs{1};
  mutable std::mutex mutex;
  FT_Face face = nullptr;
  std::string path;
  Data* data = nullptr;
  int64_t index = 0;
  double size = 12;
  Matrix matrix;
  // Fonts with bitmap strikes only: pixels of the wanted size per strike pixel.
  double bitmap_scale = 1;
  std::vector<FT_Fixed> coordinates;  // design coordinates in force; empty for static fonts
  std::vector<Variation> variations;  // the settings the font was made with
};

namespace detail {

// Where a face's bytes come from: a file, or a font file held in memory.
struct FontSource {
  std::string path;
  Data* data = nullptr;
  int64_t index = 0;
};

FT_Library freetype_library();
std::mutex& freetype_library_mutex();
// Both take the library lock. Null when the source holds no such face.
FT_Face freetype_open(const FontSource& source);
void freetype_close(FT_Face face);

// A writable buffer of `length` bytes for the caller to fill.
Data* data_create_writable(size_t length, uint8_t** bytes);

// Calls on a face whose lock the caller holds (or that nobody else can see).
uint32_t face_symbolic_traits(FT_Face face);
std::optional<std::string> face_name(FT_Face face, FontName name);
std::vector<VariationAxis> face_variation_axes(FT_Face face);

// Sets `axis` to `value`, replacing an earlier setting of the same axis.
void variations_set(std::vector<Variation>& variations, uint32_t axis, double value);

std::optional<FontSource> descriptor_source(const FontDescriptor* descriptor);
// Takes over one reference to `pattern`.
FontDescriptor* descriptor_create(FcPattern* pattern, Data* data, std::vector<Variation> variations);
// Traits as Fontconfig properties: slant, weight, spacing, colour.
void pattern_add_traits(FcPattern* pattern, uint32_t traits);
uint32_t pattern_traits(const FcPattern* pattern);

}  // namespace detail
}  // namespace orvane::coretext
