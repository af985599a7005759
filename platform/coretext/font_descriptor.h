// Font descriptors: what names a font without loading it. A descriptor is a
// Fontconfig pattern (file, index, family, style and traits) with variation
// settings, or a query of wanted attributes that discovery matches against
// the installed fonts. Any thread may retain and release.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coretext/data.h"

namespace orvane::coretext {

struct FontDescriptor;

// Symbolic traits, as CoreText numbers them.
inline constexpr uint32_t kTraitItalic = 1u << 0;
inline constexpr uint32_t kTraitBold = 1u << 1;
inline constexpr uint32_t kTraitMonospace = 1u << 10;
inline constexpr uint32_t kTraitColorGlyphs = 1u << 13;

// An OpenType tag ("wght") as its big-endian number.
constexpr uint32_t font_tag(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

struct Variation {
  uint32_t axis = 0;
  double value = 0;
};

struct VariationAxis {
  uint32_t tag = 0;
  double minimum = 0;
  double default_value = 0;
  double maximum = 0;
};

// What a query asks for; absent attributes ask for nothing.
struct FontDescriptorAttributes {
  std::optional<std::string_view> family;
  std::optional<std::string_view> style;
  std::optional<uint32_t> character;  // the one codepoint of a character set
  std::optional<int32_t> size;        // points
  uint32_t symbolic_traits = 0;
};

// Null when memory runs out (every constructor).
FontDescriptor* font_descriptor_create_with_attributes(const FontDescriptorAttributes& attributes);
// The font at `index` (face index, named instance in the high 16 bits) of a file.
FontDescriptor* font_descriptor_create_for_file(std::string_view path, int64_t index,
                                                std::string_view family, std::string_view style);
// The first font of a font file held in `data`; null also when the bytes hold none.
FontDescriptor* font_descriptor_create_from_data(Data* data);
// A copy that also sets `axis` to `value`, after the settings it has.
FontDescriptor* font_descriptor_create_copy_with_variation(const FontDescriptor* descriptor,
                                                           uint32_t axis, double value);
// A copy without the character set a query put there.
FontDescriptor* font_descriptor_create_copy_without_character_set(const FontDescriptor* descriptor);

FontDescriptor* font_descriptor_retain(FontDescriptor* descriptor);
void font_descriptor_release(FontDescriptor* descriptor);
uint32_t font_descriptor_retain_count(const FontDescriptor* descriptor);

uint32_t font_descriptor_symbolic_traits(const FontDescriptor* descriptor);
std::optional<std::string> font_descriptor_family_name(const FontDescriptor* descriptor);
std::optional<std::string> font_descriptor_style_name(const FontDescriptor* descriptor);
std::optional<int32_t> font_descriptor_size(const FontDescriptor* descriptor);
// The axes of the font the descriptor names; empty for a static font or a query.
std::vector<VariationAxis> font_descriptor_variation_axes(const FontDescriptor* descriptor);
// The axis value the descriptor sets or, for a variable font, the one its
// instance stands at; none for an axis it neither sets nor has.
std::optional<double> font_descriptor_variation(const FontDescriptor* descriptor, uint32_t axis);

}  // namespace orvane::coretext
