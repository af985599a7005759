/*
 * Decodes the table in layers, each version adding fields to the end of the one before. The
 * version is read first, since it decides how many bytes must be present; one length check then
 * covers all later reads. Parsing returns as soon as the fields of that version are filled, which
 * leaves the later optionals empty.
 */
#include "engine/font/os2_table.h"

#include "engine/font/sfnt_reader.h"

namespace plinket::font {

namespace {

// The default stands for versions 2 to 4; the caller must have turned away anything above 5.
constexpr size_t required_length(uint16_t version) {
  switch (version) {
    case 0: return 78;
    case 1: return 86;
    case 5: return 100;
    default: return 96;
  }
}

template <typename T>
void read_optional(SfntReader& reader, std::optional<T>& field) {
  // Dereferences without a test, so the caller must have checked the length first.
  field = *sfnt_reader_read<T>(reader);
}

template <typename T, size_t N>
void read_bytes(SfntReader& reader, std::array<T, N>& field) {
  for (T& byte : field) byte = *sfnt_reader_read<T>(reader);
}

}  // namespace

Result<Os2Table> os2_table_parse(std::span<const uint8_t> bytes) {
  SfntReader reader{bytes};
  Os2Table t;
  if (!sfnt_reader_read_into(reader, t.version)) return fail(Error::EndOfStream);
  // Must come before the length check, which would take version 6 for a 96-byte table.
  if (t.version > 5) return fail(Error::OS2VersionNotSupported);
  if (bytes.size() < required_length(t.version)) return fail(Error::EndOfStream);

  // The length is checked: no read below can run short.
  sfnt_reader_read_into(reader, t.x_avg_char_width);
  // The fields are grouped by type in runs that follow the file order, so the order inside each
  // list matters as well.
  for (uint16_t* field : {&t.us_weight_class, &t.us_width_class, &t.fs_type}) {
    sfnt_reader_read_into(reader, *field);
  }
  for (int16_t* field : {&t.y_subscript_x_size, &t.y_subscript_y_size, &t.y_subscript_x_offset,
                         &t.y_subscript_y_offset, &t.y_superscript_x_size, &t.y_superscript_y_size,
                         &t.y_superscript_x_offset, &t.y_superscript_y_offset, &t.y_strikeout_size,
                         &t.y_strikeout_position, &t.s_family_class}) {
    sfnt_reader_read_into(reader, *field);
  }
  read_bytes(reader, t.panose);
  for (uint32_t* field : {&t.ul_unicode_range1, &t.ul_unicode_range2, &t.ul_unicode_range3,
                          &t.ul_unicode_range4}) {
    sfnt_reader_read_into(reader, *field);
  }
  read_bytes(reader, t.ach_vend_id);
  for (uint16_t* field : {&t.fs_selection, &t.us_first_char_index, &t.us_last_char_index}) {
    sfnt_reader_read_into(reader, *field);
  }
  for (int16_t* field : {&t.s_typo_ascender, &t.s_typo_descender, &t.s_typo_line_gap}) {
    sfnt_reader_read_into(reader, *field);
  }
  for (uint16_t* field : {&t.us_win_ascent, &t.us_win_descent}) sfnt_reader_read_into(reader, *field);
  // The reader now stands at byte 78. Extra bytes in a version 0 table are not read.
  if (t.version < 1) return t;
  read_optional(reader, t.ul_code_page_range1);
  read_optional(reader, t.ul_code_page_range2);
  if (t.version < 2) return t;
  read_optional(reader, t.sx_height);
  read_optional(reader, t.s_cap_height);
  read_optional(reader, t.us_default_char);
  read_optional(reader, t.us_break_char);
  read_optional(reader, t.us_max_context);
  if (t.version < 5) return t;
  read_optional(reader, t.us_lower_optical_point_size);
  read_optional(reader, t.us_upper_optical_point_size);
  return t;
}

}  // namespace plinket::font
