// Making, copying and describing fonts, and reading their tables.
#include "platform/coretext/font.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

namespace {

constexpr uint32_t kColorTables[] = {font_tag("CBDT"), font_tag("sbix"), font_tag("COLR"),
                                     font_tag("SVG ")};

// With a null buffer FreeType just reports the length. A missing table and an empty one both come
// out as 0.
FT_ULong table_length(FT_Face face, uint32_t tag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return 0;
  return length;
}

// FreeType takes the size in 26.6; a font of bitmap strikes only gets the
// strike nearest the size, scaled when measured.
void apply_size_and_matrix(Font* font) {
  FT_Face face = font->face;
  if (FT_IS_SCALABLE(face)) {
    // At 72 dpi a point is a pixel, so size 12 is passed as 768 and 11.5 as 736. The width of 0
    // means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(font->size * 64)), 72, 72);
  } else if (face->num_fixed_sizes > 0) {
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      double distance = std::abs(face->available_sizes[i].y_ppem / 64.0 - font->size);
      // The comparison is strict, so a tie keeps the earlier strike: for size 30 with strikes 20
      // and 40, in that order, 20 wins.
      if (distance < std::abs(face->available_sizes[best].y_ppem / 64.0 - font->size)) best = i;
    }
    FT_Select_Size(face, best);
    double strike = face->available_sizes[best].y_ppem / 64.0;
    // A strike of 128 used for size 16 gives 0.125.
    font->bitmap_scale = strike > 0 ? font->size / strike : 1;
  }
  // FT_Matrix lists xx, xy, yx, yy, so c comes before b. The values are 16.16 fixed point: a slant
  // of c = 0.25 becomes 16384.
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(font->matrix.a * 65536)),
                   static_cast<FT_Fixed>(std::lround(font->matrix.c * 65536)),
                   static_cast<FT_Fixed>(std::lround(font->matrix.b * 65536)),
                   static_cast<FT_Fixed>(std::lround(font->matrix.d * 65536))};
  FT_Set_Transform(face, &matrix, nullptr);
}

// Settings in list order, each clamped to its axis; axes the font lacks are ignored.
void apply_variations(Font* font, std::span<const Variation> variations) {
  FT_Face face = font->face;
  if (!FT_HAS_MULTIPLE_MASTERS(face)) return;
  std::vector<VariationAxis> axes = detail::face_variation_axes(face);
  // A copy arrives with the coordinates of the font it came from and keeps them as its start;
  // otherwise the face's current ones are read. If that fails the list stays empty, and
  // font_variation then finds no axis.
  if (font->coordinates.empty()) {
    font->coordinates.resize(axes.size());
    if (FT_Get_Var_Design_Coordinates(face, static_cast<FT_UInt>(axes.size()),
                                      font->coordinates.data()) != 0) {
      font->coordinates.clear();
      return;
    }
  }
  for (const Variation& v : variations) {
    for (size_t i = 0; i < axes.size(); ++i) {
      if (axes[i].tag != v.axis) continue;
      // On an axis from 100 to 900, a setting of 1000 becomes 900, stored as 58982400. When an
      // axis is set twice the later setting wins.
      double value = std::clamp(v.value, axes[i].minimum, axes[i].maximum);
      font->coordinates[i] = static_cast<FT_Fixed>(std::lround(value * 65536));
    }
  }
  FT_Set_Var_Design_Coordinates(face, static_cast<FT_UInt>(font->coordinates.size()),
                                font->coordinates.data());
}

// Both creating functions here end in this one. The data is retained only after the face has
// opened, so the failure path has just the record to delete.
Font* font_make(const detail::FontSource& source, double size, Matrix matrix,
                std::vector<FT_Fixed> coordinates, std::vector<Variation> variations) {
  auto* font = new (std::nothrow) Font;
  if (font == nullptr) return nullptr;
  font->face = detail::freetype_open(source);
  if (font->face == nullptr) {
    delete font;
    return nullptr;
  }
  font->path = source.path;
  font->data = data_retain(source.data);
  font->index = source.index;
  // Zero and negative sizes both become 12.
  font->size = size > 0 ? size : 12;
  font->matrix = matrix;
  font->coordinates = std::move(coordinates);
  font->variations = std::move(variations);
  // Reads the settings from the font, as the parameter has been moved from by now.
  apply_variations(font, font->variations);
  apply_size_and_matrix(font);
  return font;
}

}  // namespace

namespace detail {

// Takes no lock itself. For a font already handed out, the caller holds the font's mutex, as
// font_symbolic_traits and font_copy_font_descriptor do, because loading tables uses the shared
// face.
uint32_t face_symbolic_traits(FT_Face face) {
  uint32_t traits = 0;
  if (face->style_flags & FT_STYLE_FLAG_ITALIC) traits |= kTraitItalic;
  if (face->style_flags & FT_STYLE_FLAG_BOLD) traits |= kTraitBold;
  if (FT_IS_FIXED_WIDTH(face)) traits |= kTraitMonospace;
  for (uint32_t tag : kColorTables) {
    // One non-empty colour table of the four is enough.
    if (table_length(face, tag) != 0) traits |= kTraitColorGlyphs;
  }
  return traits;
}

// An empty list stands both for a face without axes and for one whose axes could not be read.
// Limits are converted from 16.16 to plain numbers, so 58982400 is reported as 900.
std::vector<VariationAxis> face_variation_axes(FT_Face face) {
  std::vector<VariationAxis> axes;
  if (!FT_HAS_MULTIPLE_MASTERS(face)) return axes;
  FT_MM_Var* master = nullptr;
  if (FT_Get_MM_Var(face, &master) != 0) return axes;
  for (FT_UInt i = 0; i < master->num_axis; ++i) {
    const FT_Var_Axis& axis = master->axis[i];
    axes.push_back({static_cast<uint32_t>(axis.tag), axis.minimum / 65536.0, axis.def / 65536.0,
                    axis.maximum / 65536.0});
  }
  // FreeType allocated the description, so it is given back through the library and not with free.
  FT_Done_MM_Var(freetype_library(), master);
  return axes;
}

}  // namespace detail

Font* font_create_with_descriptor(const FontDescriptor* descriptor, double size) {
  std::optional<detail::FontSource> source = detail::descriptor_source(descriptor);
  if (!source) return nullptr;
  return font_make(*source, size, Matrix{}, {}, descriptor->variations);
}

// The copy starts from the original's coordinates and then applies the merged settings, so an axis
// that no setting names stays where the original had it.
Font* font_create_copy_with_attributes(const Font* font, double size, const Matrix* matrix,
                                       const FontDescriptor* attributes) {
  std::vector<Variation> variations = font->variations;
  if (attributes != nullptr) {
    for (const Variation& v : attributes->variations) detail::variations_set(variations, v.axis, v.value);
  }
  std::vector<FT_Fixed> coordinates;
  {
    std::lock_guard lock(font->mutex);
    coordinates = font->coordinates;
  }
  // Lends the original's data pointer; font_make takes a reference of its own for the copy.
  detail::FontSource source{font->path, font->data, font->index};
  return font_make(source, size > 0 ? size : font->size, matrix != nullptr ? *matrix : font->matrix,
                   std::move(coordinates), std::move(variations));
}

Font* font_retain(Font* font) {
  if (font != nullptr) font->refs.fetch_add(1, std::memory_order_relaxed);
  return font;
}

void font_release(Font* font) {
  if (font == nullptr) return;
  if (font->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The face goes before the data: a face opened on memory reads from those bytes until it is
  // closed.
  detail::freetype_close(font->face);
  data_release(font->data);
  delete font;
}

// A snapshot that may be out of date at once if other threads retain or release.
uint32_t font_retain_count(const Font* font) { return font->refs.load(std::memory_order_relaxed); }

FontDescriptor* font_copy_font_descriptor(const Font* font) {
  std::lock_guard lock(font->mutex);
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  bool ok = FcPatternAddInteger(pattern, FC_INDEX, static_cast<int>(font->index));
  // A font without a path gets no FC_FILE entry; its data is passed to descriptor_create below in
  // either case.
  if (ok && !font->path.empty()) {
    ok = FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(font->path.c_str()));
  }
  for (auto [object, name] : {std::pair{FC_FAMILY, FontName::family}, std::pair{FC_STYLE, FontName::style}}) {
    std::optional<std::string> text = detail::face_name(font->face, name);
    // A missing name is skipped and isn't a failure. Fontconfig copies the string, so `text` may
    // go at the end of each round.
    if (ok && text) ok = FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(text->c_str()));
  }
  if (!ok) {
    FcPatternDestroy(pattern);
    return nullptr;
  }
  detail::pattern_add_traits(pattern, detail::face_symbolic_traits(font->face));
  return detail::descriptor_create(pattern, font->data, font->variations);
}

// No lock is needed for size and matrix, which font_make sets before the font is handed out.
double font_size(const Font* font) { return font->size; }

Matrix font_matrix(const Font* font) { return font->matrix; }

uint32_t font_symbolic_traits(const Font* font) {
  std::lock_guard lock(font->mutex);
  return detail::face_symbolic_traits(font->face);
}

// Loads in two steps under one lock: the first call asks for the length, the second fills a buffer
// of that size. A table of length 0 yields an empty Data, while an absent one yields null.
Data* font_copy_table(const Font* font, uint32_t tag) {
  std::lock_guard lock(font->mutex);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(font->face, tag, 0, nullptr, &length) != 0) return nullptr;
  uint8_t* bytes = nullptr;
  Data* data = detail::data_create_writable(length, &bytes);
  if (data == nullptr) return nullptr;
  // With a length of 0 FreeType would merely report the size again, so the second call is left
  // out. A failed read releases the half-made buffer.
  if (length != 0 && FT_Load_Sfnt_Table(font->face, tag, 0, bytes, &length) != 0) {
    data_release(data);
    return nullptr;
  }
  return data;
}

std::optional<double> font_variation(const Font* font, uint32_t axis) {
  std::lock_guard lock(font->mutex);
  std::vector<VariationAxis> axes = detail::face_variation_axes(font->face);
  // Coordinates are stored in axis order, so one index serves both lists. A stored 49152000 is
  // returned as 750; an axis not found, or a font without coordinates, gives none.
  for (size_t i = 0; i < axes.size() && i < font->coordinates.size(); ++i) {
    if (axes[i].tag == axis) return font->coordinates[i] / 65536.0;
  }
  return std::nullopt;
}

}  // namespace orvane::coretext
