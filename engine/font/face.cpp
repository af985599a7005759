/*
 * Turns font bytes or an existing font into a face, and later swaps a face's font for a copy with
 * variation settings. Both routes end in face_init, which looks at the colour tables only when the
 * font has the colour-glyphs trait and parses the SVG document list once for later lookups.
 * References are counted by hand, and a finished face holds its own until face_deinit.
 */
#include "engine/font/face.h"

#include "engine/font/sfnt_reader.h"
#include "platform/coretext/font_descriptor.h"

namespace plinket::font {

namespace {

// Start glyph, end glyph, document offset and document length: 2 + 2 + 4 + 4 bytes.
constexpr size_t kSvgRecordSize = 12;

bool table_is_not_empty(coretext::Font* font, uint32_t tag) {
  coretext::Data* table = coretext::font_copy_table(font, tag);
  bool not_empty = table != nullptr && !coretext::data_bytes(table).empty();
  coretext::data_release(table);
  return not_empty;
}

Result<ColorState> color_state_read(coretext::Font* font) {
  ColorState color;
  color.sbix = table_is_not_empty(font, coretext::font_tag("sbix"));
  color.cbdt = table_is_not_empty(font, coretext::font_tag("CBDT"));
  color.colr = table_is_not_empty(font, coretext::font_tag("COLR"));
  coretext::Data* svg = coretext::font_copy_table(font, coretext::font_tag("SVG "));
  if (svg == nullptr) return color;
  Result<SvgIndex> index = svg_table_parse(coretext::data_bytes(svg));
  if (!index) {
    coretext::data_release(svg);
    return fail(index.error());
  }
  color.svg = *index;
  // The reference is kept, unlike on the failed path, and face_deinit drops it.
  color.svg_data = svg;
  return color;
}

}  // namespace

double desired_size_pixels(DesiredSize size) {
  // 12 points at a ydpi of 144 give 24 pixels; xdpi plays no part.
  return static_cast<double>(size.points * static_cast<float>(size.ydpi) / 72.0f);
}

Result<SvgIndex> svg_table_parse(std::span<const uint8_t> table) {
  SfntReader reader{table};
  Result<uint16_t> version = sfnt_reader_read<uint16_t>(reader);
  if (!version || *version != 0) return fail(Error::InvalidSVGTable);
  Result<uint32_t> list_offset = sfnt_reader_read<uint32_t>(reader);
  if (!list_offset || *list_offset > table.size()) return fail(Error::InvalidSVGTable);
  reader.position = *list_offset;
  Result<uint16_t> count = sfnt_reader_read<uint16_t>(reader);
  if (!count) return fail(Error::InvalidSVGTable);
  size_t records = reader.position;
  // The count was read just before `records`, so the subtraction cannot wrap. Two records claimed
  // with 12 bytes left fail here, since 12 < 24. Past this check the reads below stay in bounds
  // and are dereferenced without a test.
  if (table.size() - records < size_t{*count} * kSvgRecordSize) return fail(Error::InvalidSVGTable);

  SvgIndex index{.records = table.data() + records, .count = *count};
  if (*count == 0) {
    // The inverted range turns glyphs away at the first range test of a lookup, and returning here
    // keeps count - 1 below from wrapping.
    index.start_glyph = 1;
    index.end_glyph = 0;
    return index;
  }
  reader.position = records;
  index.start_glyph = *sfnt_reader_read<uint16_t>(reader);
  // The 2 steps over the last record's start glyph. With three records from byte 12, the end glyph
  // is at 12 + 24 + 2 = 38.
  reader.position = records + (size_t{*count} - 1) * kSvgRecordSize + 2;
  index.end_glyph = *sfnt_reader_read<uint16_t>(reader);
  return index;
}

Result<Face> face_init(coretext::Font* font, DesiredSize size) {
  Face face{.font = font, .size = size};
  // Without the trait no table is read, so a malformed SVG table in such a font is no error.
  if ((coretext::font_symbolic_traits(font) & coretext::kTraitColorGlyphs) == 0) return face;
  Result<ColorState> color = color_state_read(font);
  if (!color) return fail(color.error());
  face.color = *color;
  return face;
}

Result<coretext::Font*> font_create_from_memory(std::span<const uint8_t> bytes) {
  coretext::Data* data = coretext::data_create_no_copy(bytes);
  if (data == nullptr) return fail(Error::OutOfMemory);
  coretext::FontDescriptor* descriptor = coretext::font_descriptor_create_from_data(data);
  // Dropped before the descriptor is checked, so neither outcome has to release it.
  coretext::data_release(data);
  if (descriptor == nullptr) return fail(Error::FontInitFailure);
  coretext::Font* font = coretext::font_create_with_descriptor(descriptor, 12);
  coretext::font_descriptor_release(descriptor);
  if (font == nullptr) return fail(Error::OutOfMemory);
  return font;
}

Result<Face> face_init_from_memory(std::span<const uint8_t> bytes, DesiredSize size) {
  Result<coretext::Font*> base = font_create_from_memory(bytes);
  if (!base) return fail(base.error());
  coretext::Font* sized =
      coretext::font_create_copy_with_attributes(*base, desired_size_pixels(size), nullptr, nullptr);
  coretext::font_release(*base);
  Result<Face> face = sized != nullptr ? face_init(sized, size) : fail(Error::OutOfMemory);
  if (!face) coretext::font_release(sized);
  return face;
}

Result<void> face_set_variations(Face& face, std::span<const FontVariation> variations) {
  if (variations.empty()) return {};
  coretext::FontDescriptor* descriptor = coretext::font_copy_font_descriptor(face.font);
  for (const FontVariation& v : variations) {
    // Checks the descriptor made by the step before; the last one is checked after the loop.
    if (descriptor == nullptr) return fail(Error::OutOfMemory);
    coretext::FontDescriptor* next =
        coretext::font_descriptor_create_copy_with_variation(descriptor, v.id, v.value);
    coretext::font_descriptor_release(descriptor);
    descriptor = next;
  }
  if (descriptor == nullptr) return fail(Error::OutOfMemory);
  // Size 0 keeps the size of the font being copied.
  coretext::Font* copy = coretext::font_create_copy_with_attributes(face.font, 0, nullptr, descriptor);
  coretext::font_descriptor_release(descriptor);
  if (copy == nullptr) return fail(Error::OutOfMemory);
  Result<Face> replacement = face_init(copy, face.size);
  if (!replacement) {
    coretext::font_release(copy);
    return fail(replacement.error());
  }
  // The old face is let go only once its replacement is complete, which keeps it intact on the
  // error returns above. The assignment also puts synthetic_bold and disable_default_features back
  // to their defaults, as face_init sets neither.
  face_deinit(face);
  face = *replacement;
  return {};
}

void face_deinit(Face& face) {
  if (face.color) coretext::data_release(face.color->svg_data);
  coretext::font_release(face.font);
  face.font = nullptr;
  face.color.reset();
}

}  // namespace plinket::font
