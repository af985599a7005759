// The values come from the font's own tables where it has them (head, post,
// OS/2, hhea) and from the font layer's measures otherwise.
#include "engine/font/face_metrics.h"

#include <array>

#include "engine/base/log.h"
#include "engine/font/head_table.h"
#include "engine/font/os2_table.h"
#include "engine/font/sfnt_reader.h"

namespace plinket::font {

namespace {

constexpr std::string_view kScope = "font_face";

// In font units, like HheaValues; px_per_unit turns both into pixels later.
struct PostValues {
  int16_t underline_position = 0;
  int16_t underline_thickness = 0;
};

struct HheaValues {
  int16_t ascender = 0;
  int16_t descender = 0;
  int16_t line_gap = 0;
};

// An owned copy of one table, released with the holder.
struct Table {
  coretext::Data* data = nullptr;
  explicit Table(coretext::Data* copied) : data(copied) {}
  // A copy would release the same reference a second time.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { coretext::data_release(data); }
  std::span<const uint8_t> bytes() const { return coretext::data_bytes(data); }
};

// Units per em from head, or from bhed, which bitmap-only fonts carry in its place. Empty when
// there is no usable count, and the caller then takes the font layer's.
std::optional<double> units_from_head(coretext::Font* font) {
  Table head(coretext::font_copy_table(font, coretext::font_tag("head")));
  // The holder is still empty here, so the assignment loses no reference.
  if (head.data == nullptr) head.data = coretext::font_copy_table(font, coretext::font_tag("bhed"));
  if (head.data == nullptr) return std::nullopt;
  Result<HeadTable> parsed = head_table_parse(head.bytes());
  if (!parsed) {
    log_warn(kScope, "error parsing head table: {}", parsed.error());
    return std::nullopt;
  }
  // A unit count of 0 would make every measure infinite.
  if (parsed->units_per_em == 0) return std::nullopt;
  return parsed->units_per_em;
}

// The i16 at `offset` of a table whose length was checked.
int16_t i16_at(std::span<const uint8_t> bytes, size_t offset) {
  SfntReader reader{bytes, offset};
  return *sfnt_reader_read<int16_t>(reader);
}

std::optional<PostValues> post_read(coretext::Font* font) {
  Table post(coretext::font_copy_table(font, coretext::font_tag("post")));
  if (post.data == nullptr) return std::nullopt;
  // The fixed part of a post table is 32 bytes. Checking it first is what lets i16_at dereference
  // its reads at offsets 8 and 10 without a test.
  if (post.bytes().size() < 32) {
    log_warn(kScope, "error parsing post table: {}", Error::EndOfStream);
    return std::nullopt;
  }
  return PostValues{i16_at(post.bytes(), 8), i16_at(post.bytes(), 10)};
}

std::optional<HheaValues> hhea_read(coretext::Font* font) {
  Table hhea(coretext::font_copy_table(font, coretext::font_tag("hhea")));
  if (hhea.data == nullptr) return std::nullopt;
  // An hhea table is 36 bytes, which covers the three values at offsets 4, 6 and 8.
  if (hhea.bytes().size() < 36) {
    log_warn(kScope, "error parsing hhea table: {}", Error::EndOfStream);
    return std::nullopt;
  }
  return HheaValues{i16_at(hhea.bytes(), 4), i16_at(hhea.bytes(), 6), i16_at(hhea.bytes(), 8)};
}

std::optional<Os2Table> os2_read(coretext::Font* font) {
  Table os2(coretext::font_copy_table(font, coretext::font_tag("OS/2")));
  if (os2.data == nullptr) return std::nullopt;
  Result<Os2Table> parsed = os2_table_parse(os2.bytes());
  if (!parsed) {
    log_warn(kScope, "error parsing OS/2 table: {}", parsed.error());
    return std::nullopt;
  }
  return *parsed;
}

// Picks one source for ascent, descent and line gap together, so that values of different tables
// are not mixed. Without hhea the font layer's measures are used even when OS/2 is present.
void vertical_metrics(FaceMetrics& m, coretext::Font* font, const std::optional<HheaValues>& hhea,
                      const std::optional<Os2Table>& os2, double px_per_unit) {
  if (!hhea) {
    m.ascent = coretext::font_ascent(font);
    // The font layer gives the distance below the baseline as a positive number, while descent
    // here is negative.
    m.descent = -coretext::font_descent(font);
    m.line_gap = coretext::font_leading(font);
    return;
  }
  auto use_hhea = [&] {
    m.ascent = hhea->ascender * px_per_unit;
    m.descent = hhea->descender * px_per_unit;
    m.line_gap = hhea->line_gap * px_per_unit;
  };
  auto use_typo = [&] {
    m.ascent = os2->s_typo_ascender * px_per_unit;
    m.descent = os2->s_typo_descender * px_per_unit;
    m.line_gap = os2->s_typo_line_gap * px_per_unit;
  };
  if (!os2) {
    use_hhea();
  } else if (os2->fs_selection & (1u << 7)) {
    // Bit 7 of fsSelection is USE_TYPO_METRICS, and it wins over hhea values that are not zero.
    use_typo();
  } else if (hhea->ascender != 0 || hhea->descender != 0) {
    // The line gap is not part of the condition: an hhea table with nothing but a line gap counts
    // as unset.
    use_hhea();
  } else if (os2->s_typo_ascender != 0 || os2->s_typo_descender != 0) {
    use_typo();
  } else {
    m.ascent = os2->us_win_ascent * px_per_unit;
    // usWinDescent counts downwards from the baseline, hence the sign. 500 units of 2048 at 20
    // pixels become -4.8828125. These two values come without a line gap, so it is 0.
    m.descent = -(os2->us_win_descent * px_per_unit);
    m.line_gap = 0;
  }
}

// Fills in decoration values only where a table gives them, so that a reader of the metrics can
// tell a missing value from a zero. The two heights always get a value, from OS/2 or from the font
// layer.
void decorations_and_heights(FaceMetrics& m, coretext::Font* font, const std::optional<PostValues>& post,
                             const std::optional<Os2Table>& os2, double px_per_unit) {
  // Both at zero means the font says nothing about its underline. A zero thickness beside a real
  // position is left out alone: -100 and 0 in a font of 1000 units at 10 pixels give a position of
  // -1 and no thickness.
  if (post && (post->underline_position != 0 || post->underline_thickness != 0)) {
    m.underline_position = post->underline_position * px_per_unit;
    if (post->underline_thickness != 0) m.underline_thickness = post->underline_thickness * px_per_unit;
  }
  if (!os2) {
    m.cap_height = coretext::font_cap_height(font);
    m.ex_height = coretext::font_x_height(font);
    return;
  }
  // The strikeout pair follows the same rule as the underline.
  if (os2->y_strikeout_size != 0 || os2->y_strikeout_position != 0) {
    m.strikethrough_position = os2->y_strikeout_position * px_per_unit;
    if (os2->y_strikeout_size != 0) m.strikethrough_thickness = os2->y_strikeout_size * px_per_unit;
  }
  // The heights are optional in the parsed table because OS/2 versions before 2 do not have them.
  m.cap_height = os2->s_cap_height ? *os2->s_cap_height * px_per_unit : coretext::font_cap_height(font);
  m.ex_height = os2->sx_height ? *os2->sx_height * px_per_unit : coretext::font_x_height(font);
}

void ascii_metrics(FaceMetrics& m, coretext::Font* font) {
  std::array<uint16_t, 95> characters;
  // The last entry is 0x20 + 94 = 0x7E, so the 95 slots hold exactly the printable ASCII
  // characters.
  for (uint16_t i = 0; i < characters.size(); ++i) characters[i] = static_cast<uint16_t>(0x20 + i);
  std::array<uint16_t, 95> glyphs{};
  // A character the font lacks is left with glyph 0, so the advance of the missing-glyph shape
  // then takes part in the maximum.
  coretext::font_glyphs_for_characters(font, characters, glyphs);
  std::array<double, 95> advances{};
  coretext::font_advances_for_glyphs(font, glyphs, advances);
  m.cell_width = 0;
  for (double advance : advances) m.cell_width = std::max(m.cell_width, advance);
  // The height of one box around all the glyphs together, which reaches from the lowest descender
  // to the highest top.
  m.ascii_height = coretext::font_bounding_rects_for_glyphs(font, glyphs, {}).height;
}

// Sets ic_width only when the ideograph's ink is no wider than its advance. A font without the
// character leaves it empty in silence; a glyph that is too wide leaves it empty with a warning.
void ideograph_width(FaceMetrics& m, coretext::Font* font) {
  const uint16_t water = 0x6C34;
  uint16_t glyph = 0;
  if (!coretext::font_glyphs_for_characters(font, {&water, 1}, {&glyph, 1})) return;
  // The call returns the sum of the advances, which for one glyph is its own, so no output array
  // is passed.
  double advance = coretext::font_advances_for_glyphs(font, {&glyph, 1}, {});
  double width = coretext::font_bounding_rects_for_glyphs(font, {&glyph, 1}, {}).width;
  if (width <= advance) {
    m.ic_width = advance;
    return;
  }
  std::optional<std::string> family = coretext::font_copy_name(font, coretext::FontName::family);
  log_warn(kScope,
           "(getMetrics) Width of glyph '水' for font \"{}\" is greater than its advance ({} > {}), "
           "discarding ic_width metric.",
           family ? std::string_view(*family) : std::string_view("<Error getting font name>"), width,
           advance);
}

}  // namespace

FaceMetrics face_metrics_from_tables(const Face& face) {
  coretext::Font* font = face.font;
  FaceMetrics m;
  m.px_per_em = coretext::font_size(font);
  std::optional<double> units = units_from_head(font);
  double units_per_em = units.value_or(coretext::font_units_per_em(font));
  // At 20 pixels and 1000 units per em this is 0.02, and an advance of 600 units becomes 12
  // pixels.
  double px_per_unit = m.px_per_em / units_per_em;

  std::optional<PostValues> post = post_read(font);
  std::optional<Os2Table> os2 = os2_read(font);
  std::optional<HheaValues> hhea = hhea_read(font);
  vertical_metrics(m, font, hhea, os2, px_per_unit);
  decorations_and_heights(m, font, post, os2, px_per_unit);
  ascii_metrics(m, font);
  ideograph_width(m, font);
  return m;
}

}  // namespace plinket::font
