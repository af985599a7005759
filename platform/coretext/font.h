// Fonts: a FreeType face at a size, with a 2 x 2 matrix and variation
// coordinates, standing in for CoreText's fonts. A font is immutable once
// made; copies carry a new size, matrix or variations. Reference counts are
// atomic and any thread may release; calls on one font are serialised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/coretext/data.h"
#include "platform/coretext/font_descriptor.h"

namespace orvane::coretext {

struct Font;

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1;
};

// y grows upwards from the baseline, in pixels.
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

enum class FontName : uint8_t { family, style, display, postscript };

// Null when the descriptor's font cannot be loaded. Size 0 means 12 points.
Font* font_create_with_descriptor(const FontDescriptor* descriptor, double size);
// The installed font Fontconfig matches best for the family name, which may
// be another family; null when nothing matches. Size 0 means 12 points.
Font* font_create_with_name(std::string_view name, double size);
// What Fontconfig would draw the codepoint with in place of the font: the
// first font, in its order for the font's family and style, whose character
// set has it. Null when none has it.
FontDescriptor* font_copy_fallback_descriptor(const Font* font, uint32_t codepoint);
// Size 0 keeps the font's size, a null matrix its matrix; the attributes'
// variation settings apply after the font's own.
Font* font_create_copy_with_attributes(const Font* font, double size, const Matrix* matrix,
                                       const FontDescriptor* attributes);

Font* font_retain(Font* font);
void font_release(Font* font);
uint32_t font_retain_count(const Font* font);

// The font's file, index, names, traits and variation settings.
FontDescriptor* font_copy_font_descriptor(const Font* font);

double font_size(const Font* font);
Matrix font_matrix(const Font* font);
uint32_t font_symbolic_traits(const Font* font);
// The table's bytes; null when the font has no such table.
Data* font_copy_table(const Font* font, uint32_t tag);
// The coordinate of a variation axis the font has.
std::optional<double> font_variation(const Font* font, uint32_t axis);

uint32_t font_units_per_em(const Font* font);
size_t font_glyph_count(const Font* font);
// Vertical measures in pixels, all positive.
double font_ascent(const Font* font);
double font_descent(const Font* font);
double font_leading(const Font* font);
double font_cap_height(const Font* font);
double font_x_height(const Font* font);

// UTF-16 in, one glyph per unit out (0 after the first unit of a surrogate
// pair). False when any character has no glyph.
bool font_glyphs_for_characters(const Font* font, std::span<const uint16_t> characters,
                                std::span<uint16_t> glyphs);
// Unhinted horizontal advances in pixels; returns their sum. `advances` may be empty.
double font_advances_for_glyphs(const Font* font, std::span<const uint16_t> glyphs,
                                std::span<double> advances);
// Outline boxes in pixels (matrix applied); returns the box around them all.
// `rects` may be empty.
Rect font_bounding_rects_for_glyphs(const Font* font, std::span<const uint16_t> glyphs,
                                    std::span<Rect> rects);

// UTF-8 name from the name table, or from the face record of a font without
// one (Type 1); none when neither has it.
std::optional<std::string> font_copy_name(const Font* font, FontName name);

}  // namespace orvane::coretext
