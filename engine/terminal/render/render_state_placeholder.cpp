/*
 * Turns the U+10EEEE cells of a captured row into runs, each a stretch of neighbouring cells
 * showing consecutive columns of one image row. The row's styles and graphemes are captured first;
 * then each placeholder cell is decoded and either widens the run in the builder or finishes it
 * and starts another. The last run stays in the builder, so the caller has to call
 * placeholder_run_finish after the row or that run is lost. The high byte of the image id is kept
 * apart from the 24 colour bits until a run is finished.
 */
#include "engine/terminal/render/render_state_placeholder.h"

#include <algorithm>
#include <array>

#include "engine/base/log.h"
#include "engine/terminal/render/render_state_capture.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_gfx";

// The kitty graphics protocol's row and column diacritics in their
// published order: the index of a codepoint is the number it stands for.
constexpr std::array<uint16_t, 245> kLowDiacritics{
    0x0305, 0x030D, 0x030E, 0x0310, 0x0312, 0x033D, 0x033E, 0x033F, 0x0346, 0x034A, 0x034B, 0x034C, 0x0350, 0x0351,
    0x0352, 0x0357, 0x035B, 0x0363, 0x0364, 0x0365, 0x0366, 0x0367, 0x0368, 0x0369, 0x036A, 0x036B, 0x036C, 0x036D,
    0x036E, 0x036F, 0x0483, 0x0484, 0x0485, 0x0486, 0x0487, 0x0592, 0x0593, 0x0594, 0x0595, 0x0597, 0x0598, 0x0599,
    0x059C, 0x059D, 0x059E, 0x059F, 0x05A0, 0x05A1, 0x05A8, 0x05A9, 0x05AB, 0x05AC, 0x05AF, 0x05C4, 0x0610, 0x0611,
    0x0612, 0x0613, 0x0614, 0x0615, 0x0616, 0x0617, 0x0657, 0x0658, 0x0659, 0x065A, 0x065B, 0x065D, 0x065E, 0x06D6,
    0x06D7, 0x06D8, 0x06D9, 0x06DA, 0x06DB, 0x06DC, 0x06DF, 0x06E0, 0x06E1, 0x06E2, 0x06E4, 0x06E7, 0x06E8, 0x06EB,
    0x06EC, 0x0730, 0x0732, 0x0733, 0x0735, 0x0736, 0x073A, 0x073D, 0x073F, 0x0740, 0x0741, 0x0743, 0x0745, 0x0747,
    0x0749, 0x074A, 0x07EB, 0x07EC, 0x07ED, 0x07EE, 0x07EF, 0x07F0, 0x07F1, 0x07F3, 0x0816, 0x0817, 0x0818, 0x0819,
    0x081B, 0x081C, 0x081D, 0x081E, 0x081F, 0x0820, 0x0821, 0x0822, 0x0823, 0x0825, 0x0826, 0x0827, 0x0829, 0x082A,
    0x082B, 0x082C, 0x082D, 0x0951, 0x0953, 0x0954, 0x0F82, 0x0F83, 0x0F86, 0x0F87, 0x135D, 0x135E, 0x135F, 0x17DD,
    0x193A, 0x1A17, 0x1A75, 0x1A76, 0x1A77, 0x1A78, 0x1A79, 0x1A7A, 0x1A7B, 0x1A7C, 0x1B6B, 0x1B6D, 0x1B6E, 0x1B6F,
    0x1B70, 0x1B71, 0x1B72, 0x1B73, 0x1CD0, 0x1CD1, 0x1CD2, 0x1CDA, 0x1CDB, 0x1CE0, 0x1DC0, 0x1DC1, 0x1DC3, 0x1DC4,
    0x1DC5, 0x1DC6, 0x1DC7, 0x1DC8, 0x1DC9, 0x1DCB, 0x1DCC, 0x1DD1, 0x1DD2, 0x1DD3, 0x1DD4, 0x1DD5, 0x1DD6, 0x1DD7,
    0x1DD8, 0x1DD9, 0x1DDA, 0x1DDB, 0x1DDC, 0x1DDD, 0x1DDE, 0x1DDF, 0x1DE0, 0x1DE1, 0x1DE2, 0x1DE3, 0x1DE4, 0x1DE5,
    0x1DE6, 0x1DFE, 0x20D0, 0x20D1, 0x20D4, 0x20D5, 0x20D6, 0x20D7, 0x20DB, 0x20DC, 0x20E1, 0x20E7, 0x20E9, 0x20F0,
    0x2CEF, 0x2CF0, 0x2CF1, 0x2DE0, 0x2DE1, 0x2DE2, 0x2DE3, 0x2DE4, 0x2DE5, 0x2DE6, 0x2DE7, 0x2DE8, 0x2DE9, 0x2DEA,
    0x2DEB, 0x2DEC, 0x2DED, 0x2DEE, 0x2DEF, 0x2DF0, 0x2DF1, 0x2DF2, 0x2DF3, 0x2DF4, 0x2DF5, 0x2DF6, 0x2DF7, 0x2DF8,
    0x2DF9, 0x2DFA, 0x2DFB, 0x2DFC, 0x2DFD, 0x2DFE, 0x2DFF,
};
// Numbers 245 to 296, continuing after the low table. Entries such as 0x10A0F need more than 16
// bits. The order serves both the numbering and the binary search.
constexpr std::array<uint32_t, 52> kHighDiacritics{
    0xA66F,  0xA67C,  0xA67D,  0xA6F0,  0xA6F1,  0xA8E0,  0xA8E1,  0xA8E2,  0xA8E3,  0xA8E4,  0xA8E5,  0xA8E6,  0xA8E7,
    0xA8E8,  0xA8E9,  0xA8EA,  0xA8EB,  0xA8EC,  0xA8ED,  0xA8EE,  0xA8EF,  0xA8F0,  0xA8F1,  0xAAB0,  0xAAB2,  0xAAB3,
    0xAAB7,  0xAAB8,  0xAABE,  0xAABF,  0xAAC1,  0xFE20,  0xFE21,  0xFE22,  0xFE23,  0xFE24,  0xFE25,  0xFE26,  0x10A0F,
    0x10A38, 0x1D185, 0x1D186, 0x1D187, 0x1D188, 0x1D189, 0x1D1AA, 0x1D1AB, 0x1D1AC, 0x1D1AD, 0x1D242, 0x1D243, 0x1D244,
};

// Bounds of the directly indexed range; the index below takes 0x2DFF - 0x0305 + 1 = 11003 bytes.
constexpr uint32_t kLowFirst = 0x0305;
constexpr uint32_t kLowLast = 0x2DFF;
// Cannot collide with a low table number, as those end at 244.
constexpr uint8_t kNotDiacritic = 0xFF;

// Built at compile time, where an entry outside the bounds would fail to compile. The fill is
// needed because 0 is a valid number. For example, 0x030D lands at offset 8 and holds 1.
constexpr std::array<uint8_t, kLowLast - kLowFirst + 1> kLowIndex = [] {
  std::array<uint8_t, kLowLast - kLowFirst + 1> index{};
  index.fill(kNotDiacritic);
  for (size_t i = 0; i < kLowDiacritics.size(); ++i) index[kLowDiacritics[i] - kLowFirst] = static_cast<uint8_t>(i);
  return index;
}();

static_assert(std::is_sorted(kHighDiacritics.begin(), kHighDiacritics.end()));
// The two ranges must not overlap, since a codepoint inside the low range is never looked up in
// the high table.
static_assert(kLowDiacritics.back() <= kLowLast && kHighDiacritics.front() > kLowLast);

// Reads a colour as a number of at most 24 bits. The palette index is held in `red`, so palette 7
// gives 7, and rgb(0, 0, 42) gives 42. No colour gives 0.
uint32_t color_value(const StyleColor& color) {
  switch (color.tag) {
    case ColorTag::none: return 0;
    case ColorTag::palette: return color.red;
    case ColorTag::rgb: return uint32_t{color.red} << 16 | uint32_t{color.green} << 8 | color.blue;
  }
  return 0;
}

// An empty optional means the cell did not state the value, which lets it follow on from the run
// before it.
struct PlaceholderCell {
  uint32_t image_id = 0;
  std::optional<uint32_t> placement_id;
  std::optional<uint32_t> row;
  std::optional<uint32_t> col;
  std::optional<uint8_t> high;
};

// Positions are fixed, so an invalid diacritic does not shift those after it. A missing one is
// normal and stays silent; an unknown one is logged, and both give no value.
std::optional<uint32_t> diacritic(std::span<const uint32_t> extra, size_t at, std::string_view which) {
  if (at >= extra.size()) return std::nullopt;
  std::optional<uint32_t> number = kitty_diacritic_number(extra[at]);
  if (!number) log_warn(kScope, "virtual placement with invalid {} diacritic cp={:X}", which, extra[at]);
  return number;
}

PlaceholderCell read_placeholder(const Page& page, const Cell& cell, std::span<const uint32_t> extra) {
  Style style = cell.style_id == 0 ? Style{} : page_style(page, static_cast<uint16_t>(cell.style_id));
  PlaceholderCell out;
  out.image_id = color_value(style.fg_color);
  // Value 0 counts as no placement named, so palette index 0 or black means the same as no
  // underline colour.
  if (uint32_t placement = color_value(style.underline_color); placement != 0) out.placement_id = placement;
  out.row = diacritic(extra, 0, "row");
  out.col = diacritic(extra, 1, "col");
  if (std::optional<uint32_t> high = diacritic(extra, 2, "high")) {
    // Diacritic numbers go up to 296, but the high part of the id is a single byte.
    if (*high >= 256) {
      log_warn(kScope, "virtual placement with invalid high diacritic cp={:X} value={}", extra[2], *high);
    } else {
      out.high = static_cast<uint8_t>(*high);
    }
  }
  return out;
}

// A value the cell leaves out never breaks the run; a value it states must match the next
// position. With image column 5 and width 1, a stated column must be 6.
bool continues(const PlaceholderRunBuilder& builder, const PlaceholderCell& cell, uint32_t x) {
  const VirtualPlacementRun& run = builder.run;
  if (!builder.active || x != uint32_t{run.start} + run.width) return false;
  if (cell.image_id != builder.image_id || cell.placement_id != builder.placement_id) return false;
  if (cell.row && *cell.row != run.image_row) return false;
  if (cell.col && *cell.col != run.image_col + run.width) return false;
  // A stated high byte also needs the run to have one, so a run that began without it ends at such
  // a cell.
  return !cell.high || (builder.high && *builder.high == *cell.high);
}

}  // namespace

std::optional<uint32_t> kitty_diacritic_number(uint32_t codepoint) {
  if (codepoint >= kLowFirst && codepoint <= kLowLast) {
    uint8_t number = kLowIndex[codepoint - kLowFirst];
    if (number == kNotDiacritic) return std::nullopt;
    return number;
  }
  // Codepoints below the low range come here too; the search then stops at the first entry, which
  // does not match.
  const auto* it = std::lower_bound(kHighDiacritics.begin(), kHighDiacritics.end(), codepoint);
  if (it == kHighDiacritics.end() || *it != codepoint) return std::nullopt;
  // 0xA8EA is at position 15 of the high table, which gives 245 + 15 = 260.
  return static_cast<uint32_t>(kLowDiacritics.size() + (it - kHighDiacritics.begin()));
}

Result<void> placeholder_run_finish(PlaceholderRunBuilder& builder) {
  if (!builder.active) return {};
  // Cleared before the append, so finishing twice adds the run once, and a run whose append fails
  // is not tried again.
  builder.active = false;
  VirtualPlacementRun run = builder.run;
  // High byte 5 with colour value 42 gives 5 << 24 | 42 = 83886122.
  run.image_id = builder.high ? uint32_t{*builder.high} << 24 | builder.image_id : builder.image_id;
  run.placement_id = builder.placement_id.value_or(0);
  RenderCapture& context = builder.context;
  RenderRows& rows = context.state.row_list;
  if (Result<void> appended =
          arena_list_append(rows.virtual_placements[builder.index], rows.arena[builder.index], context.allocator, run);
      !appended) {
    return appended;
  }
  context.state.images.virtual_placements_changed = true;
  return {};
}

Result<void> render_state_capture_placeholder_row(RenderCapture& context, const Page& page, const Cell* cells,
                                                  uint32_t index, PlaceholderRunBuilder& builder) {
  // Must come first, because the diacritics are read below from the row's captured graphemes.
  if (Result<void> captured = render_state_capture_grapheme_row(context, page, cells, index); !captured) {
    return captured;
  }
  const RenderCells& copies = context.state.row_list.cells[index];
  // The page and the capture may differ in width; cells beyond the narrower of the two are not
  // read.
  uint32_t end = std::min<uint32_t>(context.cols, page.size.cols);
  for (uint32_t x = 0; x < end; ++x) {
    const Cell& cell = cells[x];
    // Other cells do not close the run here. The next placeholder finds that its x no longer
    // follows the run and starts a new one.
    if (!cell.has_codepoint() || cell.codepoint() != kKittyPlaceholder) continue;
    std::span<const uint32_t> extra;
    if (cell.content_tag == ContentTag::codepoint_grapheme) extra = copies.grapheme[x];
    PlaceholderCell placeholder = read_placeholder(page, cell, extra);
    if (continues(builder, placeholder, x)) {
      ++builder.run.width;
      continue;
    }
    // On failure the new run is not begun and the row's remaining cells are not read.
    if (Result<void> finished = placeholder_run_finish(builder); !finished) return finished;
    builder.active = true;
    builder.image_id = placeholder.image_id;
    builder.placement_id = placeholder.placement_id;
    builder.high = placeholder.high;
    // A value not stated starts at 0, whatever the run before it showed. The image id is filled in
    // when the run is finished.
    builder.run = VirtualPlacementRun{.image_row = placeholder.row.value_or(0),
                                      .image_col = placeholder.col.value_or(0),
                                      .start = static_cast<uint16_t>(x),
                                      .width = 1};
  }
  return {};
}

}  // namespace plinket::terminal
