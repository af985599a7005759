/*
 * Decodes the table by reading each field in file order through one bounded reader, whose position
 * advances by the width of the field's type.
 */
#include "engine/font/head_table.h"

#include "engine/font/sfnt_reader.h"

namespace plinket::font {

Result<HeadTable> head_table_parse(std::span<const uint8_t> bytes) {
  SfntReader reader{bytes};
  HeadTable t;
  // Order and types are the layout here: swapping two fields or changing a width shifts all that
  // follows. The first short read stops the chain. Values are not checked, and bytes past the 54th
  // are ignored.
  bool ok = sfnt_reader_read_into(reader, t.major_version) && sfnt_reader_read_into(reader, t.minor_version) &&
            sfnt_reader_read_into(reader, t.font_revision) && sfnt_reader_read_into(reader, t.checksum_adjustment) &&
            sfnt_reader_read_into(reader, t.magic_number) && sfnt_reader_read_into(reader, t.flags) &&
            sfnt_reader_read_into(reader, t.units_per_em) && sfnt_reader_read_into(reader, t.created) &&
            sfnt_reader_read_into(reader, t.modified) && sfnt_reader_read_into(reader, t.x_min) &&
            sfnt_reader_read_into(reader, t.y_min) && sfnt_reader_read_into(reader, t.x_max) && sfnt_reader_read_into(reader, t.y_max) &&
            sfnt_reader_read_into(reader, t.mac_style) && sfnt_reader_read_into(reader, t.lowest_rec_ppem) &&
            sfnt_reader_read_into(reader, t.font_direction_hint) && sfnt_reader_read_into(reader, t.index_to_loc_format) &&
            sfnt_reader_read_into(reader, t.glyph_data_format);
  if (!ok) return fail(Error::EndOfStream);
  return t;
}

}  // namespace plinket::font
