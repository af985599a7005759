/*
 * Looks a codepoint up in an entry's font as UTF-16 and, when the mode asks for it, compares
 * colour with the requested presentation. For a loaded face the glyph found by the lookup feeds
 * the colour test, which tries the whole-font tables first and then searches the SVG records.
 */
#include "engine/font/face_codepoint.h"

#include <array>

namespace plinket::font {

namespace {

size_t utf16_encode(uint32_t codepoint, std::array<uint16_t, 2>& units) {
  if (codepoint < 0x10000) {
    units[0] = static_cast<uint16_t>(codepoint);
    return 1;
  }
  // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten bits 0xDE00.
  uint32_t v = codepoint - 0x10000;
  units[0] = static_cast<uint16_t>(0xD800 + (v >> 10));
  units[1] = static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
  return 2;
}

bool font_has_glyph(const coretext::Font* font, uint32_t codepoint, uint16_t* glyph_out) {
  if (font == nullptr) return false;
  std::array<uint16_t, 2> units{};
  std::array<uint16_t, 2> glyphs{};
  size_t count = utf16_encode(codepoint, units);
  if (!coretext::font_glyphs_for_characters(font, {units.data(), count}, {glyphs.data(), count})) return false;
  // A surrogate pair makes one glyph, reported in the slot of its first unit.
  if (glyph_out != nullptr) *glyph_out = glyphs[0];
  return true;
}

uint16_t read_u16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

}  // namespace

bool face_glyph_is_colour(const Face& face, uint16_t glyph) {
  if (!face.color) return false;
  if (face.color->sbix || face.color->cbdt) return true;
  if (!face.color->svg) return false;
  const SvgIndex& svg = *face.color->svg;
  // This has to come before the equality test below: an index without records runs from 1 to 0,
  // and glyph 1 would otherwise match its start.
  if (glyph < svg.start_glyph || glyph > svg.end_glyph) return false;
  if (glyph == svg.start_glyph || glyph == svg.end_glyph) return true;
  size_t low = 0;
  size_t high = svg.count;
  // Searches [low, high) and needs the records in ascending glyph order. With records 3-4, 7-8 and
  // 20-31, glyph 5 is below the middle one, then above the first, and the range is empty.
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    const uint8_t* record = svg.records + 12 * middle;
    if (glyph < read_u16(record)) {
      high = middle;
    } else if (glyph > read_u16(record + 2)) {
      low = middle + 1;
    } else {
      return true;
    }
  }
  return false;
}

bool face_has_codepoint(const CollectionEntry& given, uint32_t codepoint, PresentationMode mode,
                        Presentation presentation) {
  const CollectionEntry& entry = collection_entry_target(given);
  // Settled after the alias is resolved, so the target's fallback flag counts. A fallback has to
  // match the presentation; other entries may answer with either.
  if (mode == PresentationMode::default_) mode = entry.fallback ? PresentationMode::explicit_ : PresentationMode::any;
  if (const DeferredFace* deferred = std::get_if<DeferredFace>(&entry.face)) {
    if (mode == PresentationMode::explicit_) {
      bool colour = deferred->font != nullptr &&
                    (coretext::font_symbolic_traits(deferred->font) & coretext::kTraitColorGlyphs) != 0;
      // The trait stands for the whole font here: a colour font refuses text and a plain one
      // refuses emoji.
      if (colour != (presentation == Presentation::emoji)) return false;
    }
    return font_has_glyph(deferred->font, codepoint, nullptr);
  }
  const Face& face = std::get<Face>(entry.face);
  uint16_t glyph = 0;
  if (!font_has_glyph(face.font, codepoint, &glyph)) return false;
  if (mode == PresentationMode::any) return true;
  return face_glyph_is_colour(face, glyph) == (presentation == Presentation::emoji);
}

}  // namespace plinket::font
