// Shaping, standing in for CoreText's typesetter: feature lists, shaping
// fonts (HarfBuzz over a font's own bytes with HarfBuzz's OpenType
// functions, so any number of threads may shape with one font; a Type 1
// font, which HarfBuzz cannot read, is set a glyph per character through
// the font itself) and a reusable buffer that shapes one UTF-16 run left
// to right with UTF-16 indices as clusters. Lists and fonts are immutable
// and reference counted; any thread may release them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/coretext/font.h"

namespace orvane::coretext {

struct FeatureList;
struct ShapingFont;
struct ShapingBuffer;

// One OpenType feature over the whole text.
struct FeatureSetting {
  std::array<char, 4> tag{};
  uint32_t value = 0;
};

// Null when memory runs out.
FeatureList* feature_list_create(std::span<const FeatureSetting> features);
FeatureList* feature_list_retain(FeatureList* list);
void feature_list_release(FeatureList* list);
size_t feature_list_count(const FeatureList* list);

// The font's bytes at its size and variation coordinates, shaped with the
// features. Null when memory runs out or the bytes cannot be read.
ShapingFont* shaping_font_create(const Font* font, const FeatureList* features);
ShapingFont* shaping_font_retain(ShapingFont* font);
void shaping_font_release(ShapingFont* font);

// Null when memory runs out.
ShapingBuffer* shaping_buffer_create();
void shaping_buffer_destroy(ShapingBuffer* buffer);

// One glyph of a shaped run, in pixels; `cluster` is the UTF-16 index of its
// cluster's first unit. y grows upwards.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;
  double advance = 0;
  double x_offset = 0;
  double y_offset = 0;
};

// Shapes the text, replacing what the buffer held; false when memory runs
// out. The glyphs stay until the next call.
bool shaping_buffer_shape(ShapingBuffer* buffer, const ShapingFont* font, std::span<const uint16_t> utf16);
size_t shaping_buffer_length(const ShapingBuffer* buffer);
ShapedGlyph shaping_buffer_glyph(const ShapingBuffer* buffer, size_t index);

// The reference-counted objects of the font layer, as a release pool holds
// them: one reference each.
enum class ObjectKind : uint8_t { font, shaping_font, feature_list };

struct Object {
  ObjectKind kind = ObjectKind::font;
  void* pointer = nullptr;
};

inline Object object_of(Font* font) { return {ObjectKind::font, font}; }
inline Object object_of(ShapingFont* font) { return {ObjectKind::shaping_font, font}; }
inline Object object_of(FeatureList* list) { return {ObjectKind::feature_list, list}; }

void object_release(Object object);

}  // namespace orvane::coretext
