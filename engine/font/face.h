// Font faces: one font loaded at the size of a terminal grid, with what the
// rest of the fonts code needs to know of it without asking the font layer
// again: whether and how it draws colour glyphs, the size it was made for and
// two drawing hints. Metrics are measured when asked for (face_metrics.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/error.h"
#include "platform/coretext/data.h"
#include "platform/coretext/font.h"

namespace plinket::font {

// The font layer standing in for CoreText.
namespace coretext = ::orvane::coretext;

struct DesiredSize {
  float points = 12;
  uint16_t xdpi = 72;
  uint16_t ydpi = 72;
};

// points × ydpi / 72, in single precision as the font layer is handed it.
double desired_size_pixels(DesiredSize size);

// One variation axis setting; `id` is the axis tag read as a big-endian number.
struct FontVariation {
  double value = 0;
  uint32_t id = 0;
};

// Where the SVG documents of a font are: `records` points into the table
// bytes, 12 bytes a record. Glyphs outside start_glyph..end_glyph have none;
// a table without records has start_glyph above end_glyph.
struct SvgIndex {
  const uint8_t* records = nullptr;
  uint16_t count = 0;
  uint16_t start_glyph = 0;
  uint16_t end_glyph = 0;
};

struct ColorState {
  std::optional<SvgIndex> svg;
  coretext::Data* svg_data = nullptr;  // owned; the index points into it
  bool sbix = false;                   // a non-empty sbix table
  bool cbdt = false;                   // a non-empty CBDT table: every glyph is colour, as with sbix
  bool colr = false;                   // a non-empty COLR table: glyphs with layers or paint are colour
};

// A face owns one reference to `font` and the SVG table data.
struct Face {
  coretext::Font* font = nullptr;
  std::optional<double> synthetic_bold;  // stroke width, set only by the synthetic-bold constructor
  std::optional<ColorState> color;       // only for fonts with the colour-glyphs trait
  DesiredSize size;
  bool disable_default_features = false;
};

// Takes over the caller's reference to `font` on success; on failure the
// caller keeps it. Errors: InvalidSVGTable.
Result<Face> face_init(coretext::Font* font, DesiredSize size);
// A font of the file's bytes at 12 points, the caller's to release. The bytes
// are not copied and must outlive every font made from them.
// Errors: OutOfMemory, FontInitFailure.
Result<coretext::Font*> font_create_from_memory(std::span<const uint8_t> bytes);
// The bytes as with font_create_from_memory.
// Errors: OutOfMemory, FontInitFailure, InvalidSVGTable.
Result<Face> face_init_from_memory(std::span<const uint8_t> bytes, DesiredSize size);
// Swaps the font for a copy carrying the settings, at the same size; an
// empty list changes nothing. On error the face is unchanged.
// Errors: OutOfMemory, InvalidSVGTable.
Result<void> face_set_variations(Face& face, std::span<const FontVariation> variations);
void face_deinit(Face& face);

// The SVG table's document index. InvalidSVGTable for a version other than 0,
// a document list at or past the end, or more records than the bytes hold.
Result<SvgIndex> svg_table_parse(std::span<const uint8_t> table);

}  // namespace plinket::font
