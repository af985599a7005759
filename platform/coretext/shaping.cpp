/*
 * Turns UTF-16 text into positioned glyphs. A shaping font is built once from a font and a feature
 * list, then a buffer shapes runs with it and hands out glyphs by index, in pixels. Fonts HarfBuzz
 * finds no glyphs in take a second path that maps characters one by one, and the length and glyph
 * readers choose between the two results by looking at the font of the last shape. Lists and
 * shaping fonts are shared by atomic reference counts, while a buffer has a single owner and no
 * lock.
 */
#include "platform/coretext/shaping.h"

#include <hb-ot.h>
#include <hb.h>

#include <atomic>
#include <new>
#include <vector>

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {

struct FeatureList {
  std::atomic<uint32_t> refs{1};
  std::vector<hb_feature_t> features;
};

// Exactly one of `font` and `unshaped` is set once creation succeeds, and each is an owned
// reference, as is `features`.
struct ShapingFont {
  std::atomic<uint32_t> refs{1};
  hb_font_t* font = nullptr;
  // Set instead of `font` for a font HarfBuzz cannot read (Type 1): its
  // text is set glyph by glyph from the font's own character map.
  Font* unshaped = nullptr;
  FeatureList* features = nullptr;
  // At size 20 with 1000 units per em this is 0.02, so an advance of 600 units becomes 12 pixels.
  // The unshaped path leaves it at 1, its advances being pixels already.
  double scale = 1;  // pixels per font unit
};

struct ShapingBuffer {
  hb_buffer_t* buffer = nullptr;
  // Not retained: the shaping font must stay alive for as long as the glyphs are read.
  const ShapingFont* font = nullptr;  // of the last shape
  std::vector<ShapedGlyph> unshaped;  // the last shape's glyphs for an unshaped font
};

namespace {

template <typename T>
T* retain(T* object) {
  // Relaxed is enough because the caller already holds a reference, so the count can't reach zero
  // meanwhile.
  if (object != nullptr) object->refs.fetch_add(1, std::memory_order_relaxed);
  return object;
}

template <typename T>
bool last_reference(T* object) {
  // True for the one caller that takes the count from 1 to 0. The acquire-release order makes the
  // other threads' earlier use of the object visible before it is deleted.
  return object != nullptr && object->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void release_data(void* data) { data_release(static_cast<Data*>(data)); }

// Fonts held in memory share their bytes; files are mapped.
hb_blob_t* font_blob(const Font* font) {
  if (font->data != nullptr) {
    std::span<const uint8_t> bytes = data_bytes(font->data);
    // The blob takes over the reference from data_retain; HarfBuzz calls release_data when the
    // blob dies, and also when creating it fails.
    return hb_blob_create_or_fail(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                  HB_MEMORY_MODE_READONLY, data_retain(font->data), release_data);
  }
  return hb_blob_create_from_file_or_fail(font->path.c_str());
}

}  // namespace

FeatureList* feature_list_create(std::span<const FeatureSetting> features) {
  auto* list = new (std::nothrow) FeatureList;
  if (list == nullptr) return nullptr;
  list->features.reserve(features.size());
  for (const FeatureSetting& f : features) {
    list->features.push_back({HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, HB_FEATURE_GLOBAL_START,
                              HB_FEATURE_GLOBAL_END});
  }
  return list;
}

FeatureList* feature_list_retain(FeatureList* list) { return retain(list); }

void feature_list_release(FeatureList* list) {
  if (last_reference(list)) delete list;
}

size_t feature_list_count(const FeatureList* list) { return list->features.size(); }

ShapingFont* shaping_font_create(const Font* font, const FeatureList* features) {
  hb_blob_t* blob = font_blob(font);
  if (blob == nullptr) return nullptr;
  // FreeType's index carries the named instance in its upper half.
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font->index & 0xFFFF));
  hb_blob_destroy(blob);
  // HarfBuzz returns a face even for bytes it can't parse, so a glyph count of zero is the sign of
  // failure. If the font itself has no glyphs either, there is nothing to fall back on.
  if (hb_face_get_glyph_count(face) == 0) {
    hb_face_destroy(face);
    if (font_glyph_count(font) == 0) return nullptr;
    auto* result = new (std::nothrow) ShapingFont;
    if (result == nullptr) return nullptr;
    result->unshaped = font_retain(const_cast<Font*>(font));
    result->features = feature_list_retain(const_cast<FeatureList*>(features));
    return result;
  }
  hb_font_t* shaping = hb_font_create(face);
  // The HarfBuzz font keeps its own reference, so the face can still be asked for its units per em
  // below.
  hb_face_destroy(face);
  if (shaping == hb_font_get_empty()) return nullptr;
  hb_ot_font_set_funcs(shaping);
  const unsigned upem = hb_face_get_upem(hb_font_get_face(shaping));
  // With the scale equal to the units per em, positions come back as whole font units; `scale`
  // turns them into pixels on reading.
  hb_font_set_scale(shaping, static_cast<int>(upem), static_cast<int>(upem));
  if (!font->coordinates.empty()) {
    std::vector<float> coordinates;
    // Coordinates are 16.16 fixed point: 58982400 / 65536 = 900.
    for (FT_Fixed c : font->coordinates) coordinates.push_back(static_cast<float>(c / 65536.0));
    hb_font_set_var_coords_design(shaping, coordinates.data(), static_cast<unsigned>(coordinates.size()));
  }
  // Nothing may change the font after this, which lets threads shape with it at the same time.
  hb_font_make_immutable(shaping);
  auto* result = new (std::nothrow) ShapingFont;
  if (result == nullptr) {
    hb_font_destroy(shaping);
    return nullptr;
  }
  result->font = shaping;
  result->features = feature_list_retain(const_cast<FeatureList*>(features));
  result->scale = font->size / upem;
  return result;
}

ShapingFont* shaping_font_retain(ShapingFont* font) { return retain(font); }

void shaping_font_release(ShapingFont* font) {
  if (!last_reference(font)) return;
  if (font->font != nullptr) hb_font_destroy(font->font);
  font_release(font->unshaped);
  feature_list_release(font->features);
  delete font;
}

ShapingBuffer* shaping_buffer_create() {
  hb_buffer_t* hb = hb_buffer_create();
  // On failure HarfBuzz returns its shared empty buffer rather than null, so this test stands in
  // for a null check.
  if (!hb_buffer_allocation_successful(hb)) return nullptr;
  auto* buffer = new (std::nothrow) ShapingBuffer;
  if (buffer == nullptr) {
    hb_buffer_destroy(hb);
    return nullptr;
  }
  buffer->buffer = hb;
  return buffer;
}

void shaping_buffer_destroy(ShapingBuffer* buffer) {
  if (buffer == nullptr) return;
  hb_buffer_destroy(buffer->buffer);
  delete buffer;
}

namespace {

// One glyph per character, each its own cluster, advanced by its width.
bool set_unshaped(ShapingBuffer* buffer, const Font* font, std::span<const uint16_t> utf16) {
  std::vector<uint16_t> glyphs(utf16.size());
  std::vector<double> advances(utf16.size());
  font_glyphs_for_characters(font, utf16, glyphs);
  font_advances_for_glyphs(font, glyphs, advances);
  buffer->unshaped.clear();
  for (size_t i = 0; i < utf16.size(); ++i) {
    // The second unit of a surrogate pair belongs to the first's glyph.
    if (i > 0 && utf16[i] >= 0xDC00 && utf16[i] <= 0xDFFF && utf16[i - 1] >= 0xD800 && utf16[i - 1] <= 0xDBFF) {
      continue;
    }
    // The cluster is the UTF-16 index, not the glyph's position: a pair at units 3 and 4 gives one
    // glyph with cluster 3, and the next has cluster 5.
    buffer->unshaped.push_back({glyphs[i], static_cast<uint32_t>(i), advances[i], 0, 0});
  }
  return true;
}

}  // namespace

bool shaping_buffer_shape(ShapingBuffer* buffer, const ShapingFont* font, std::span<const uint16_t> utf16) {
  hb_buffer_t* hb = buffer->buffer;
  hb_buffer_clear_contents(hb);
  buffer->font = font;
  if (font->unshaped != nullptr) return set_unshaped(buffer, font->unshaped, utf16);
  hb_buffer_set_cluster_level(hb, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_add_utf16(hb, utf16.data(), static_cast<int>(utf16.size()), 0, static_cast<int>(utf16.size()));
  // Set before guessing, which fills in only what is unset: script and language come from the
  // text, the direction stays left to right even for Hebrew.
  hb_buffer_set_direction(hb, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(hb);
  // Read without a null check: a font with no features still needs an empty list.
  const std::vector<hb_feature_t>& features = font->features->features;
  hb_shape(font->font, hb, features.data(), static_cast<unsigned>(features.size()));
  return hb_buffer_allocation_successful(hb);
}

size_t shaping_buffer_length(const ShapingBuffer* buffer) {
  // A buffer that has shaped nothing has no font and reports HarfBuzz's length, zero.
  if (buffer->font != nullptr && buffer->font->unshaped != nullptr) return buffer->unshaped.size();
  return hb_buffer_get_length(buffer->buffer);
}

// Needs an earlier shape and an index below the length; neither is checked.
ShapedGlyph shaping_buffer_glyph(const ShapingBuffer* buffer, size_t index) {
  if (buffer->font->unshaped != nullptr) return buffer->unshaped[index];
  const hb_glyph_info_t& info = hb_buffer_get_glyph_infos(buffer->buffer, nullptr)[index];
  const hb_glyph_position_t& position = hb_buffer_get_glyph_positions(buffer->buffer, nullptr)[index];
  const double scale = buffer->font->scale;
  return {info.codepoint, info.cluster, position.x_advance * scale, position.x_offset * scale,
          position.y_offset * scale};
}

// Gives up the one reference the object stands for. `kind` must match the pointer's real type,
// since the casts rely on it alone.
void object_release(Object object) {
  switch (object.kind) {
    case ObjectKind::font:
      font_release(static_cast<Font*>(object.pointer));
      return;
    case ObjectKind::shaping_font:
      shaping_font_release(static_cast<ShapingFont*>(object.pointer));
      return;
    case ObjectKind::feature_list:
      feature_list_release(static_cast<FeatureList*>(object.pointer));
      return;
  }
}

}  // namespace orvane::coretext
