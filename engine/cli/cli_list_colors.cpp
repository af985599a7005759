/*
 * Copies the X11 colour table, sorts the copy and prints it as plain lines or as rows of columns
 * drawn inline on the terminal. The plain option, or an output that is not a terminal, leads
 * straight to the plain printer. Otherwise the table drawer runs as a callback of the inline print
 * and gets its names and name width through a context pointer. Through the same record it reports
 * a terminal without a width, and the plain printer then takes over.
 */
#include "engine/cli/cli_list_colors.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "engine/cli/cli_args.h"
#include "engine/cli/cli_inline.h"
#include "engine/base/fd_writer.h"
#include "engine/config/values/format_entry.h"
#include "engine/tui/tui_print_screen.h"
#include "engine/tui/tui_window.h"

namespace plinket::cli {

namespace {

using config::ColorName;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Wider terminals get no more columns than this.
constexpr size_t kMaxColumns = 32;
// Name, padding, " = ", value, blank, swatch and gap: one for each push in print_table. A further
// push there needs a higher count here, or segment_storage overflows.
constexpr size_t kSegmentsPerColumn = 7;

// Blanks enough to pad the longest name.
constexpr std::string_view kBlanks = "                              ";

Result<void> print_plain(const CliContext& context, std::span<const ColorName> names) {
  std::array<uint8_t, 4096> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  for (const ColorName& entry : names) {
    if (auto r = byte_writer_write_text(out, entry.name); !r) return r;
    if (auto r = byte_writer_write_text(out, " = "); !r) return r;
    if (auto r = config::color_format_hex(out, entry.color); !r) return r;
    if (auto r = byte_writer_write_byte(out, '\n'); !r) return r;
  }
  return byte_writer_flush(out);
}

struct Table {
  std::span<const ColorName> names;
  size_t name_width = 0;
  // Set when the terminal reports no width: no table fits, so the plain
  // lines are printed once the terminal is restored.
  bool no_width = false;
};

tui::TuiColor rgb(config::Rgb color) { return tui::tui_color_rgb(color.r, color.g, color.b); }

// One row: for each column the name, padding, " = ", the value in its own
// colour, a blank, the swatch and the gap before the next column.
Result<void> print_table(void* ctx, tui::Tty& tty, tui::Tui& ui) {
  Table& table = *static_cast<Table*>(ctx);
  if (ui.screen.width == 0) {
    table.no_width = true;
    return {};
  }
  const tui::TuiWindow window = tui::tui_window_root(ui.screen);
  const size_t columns = std::min<size_t>(list_colors_columns(ui.screen.width, table.name_width), kMaxColumns);
  // One more than the whole quotient, so rows times columns exceeds the count and no name is left
  // out: 10 names in 3 columns give 10 / 3 + 1 = 4 rows.
  const size_t rows = table.names.size() / columns + 1;
  // The segments hold views of these texts, so every column needs a buffer of its own that lasts
  // until the row is printed; "#rrggbb" takes 7 of the 8 bytes.
  std::array<std::array<uint8_t, 8>, kMaxColumns> hex_texts;
  std::array<tui::TuiSegment, kMaxColumns * kSegmentsPerColumn> segment_storage;
  for (size_t r = 0; r < rows; ++r) {
    // The same window serves each row, so the previous row's cells are blanked first.
    tui::tui_window_fill(window, tui::TuiCell{.grapheme = " ", .width = 1, .is_default = true});
    size_t count = 0;
    auto push = [&](std::string_view text, tui::TuiStyle style = {}) { segment_storage[count++] = {text, style, {}}; };
    for (size_t c = 0; c < columns; ++c) {
      // Names run down the columns: with 4 rows, column 1 of row 2 shows name 1 * 4 + 2 = 6. Once
      // an index is past the end, the columns to its right are too.
      const size_t at = c * rows + r;
      if (at >= table.names.size()) break;
      const ColorName& entry = table.names[at];
      ByteWriter hex = byte_writer_fixed(hex_texts[c]);
      if (auto w = config::color_format_hex(hex, entry.color); !w) return w;
      const tui::TuiStyle colored{.fg = rgb(entry.color)};
      const tui::TuiStyle swatch{.fg = rgb(entry.color), .bg = rgb(entry.color)};
      push(entry.name);
      push(kBlanks.substr(0, table.name_width - entry.name.size()));
      push(" = ");
      push({reinterpret_cast<const char*>(hex_texts[c].data()), hex.end}, colored);
      push(" ");
      push("  ", swatch);
      if (c + 1 < columns) push("  ");
    }
    tui::tui_window_print(window, std::span(segment_storage.data(), count), {});
    if (auto p = tui::tui_print_screen(ui, tty.writer); !p) return p;
  }
  return {};
}

}  // namespace

bool list_colors_name_less(std::string_view a, std::string_view b) {
  return std::ranges::lexicographical_compare(a, b, [](char x, char y) {
    return static_cast<unsigned char>(ascii_lower(x)) < static_cast<unsigned char>(ascii_lower(y));
  });
}

uint16_t list_colors_columns(uint16_t width, size_t name_width) {
  // A column takes the name width plus 3 for " = ", 7 for the value, 1 blank, 2 for the swatch and
  // 2 for the gap, hence 15. The last column has no gap, hence the 2 added to the width. With 80
  // cells and names of 20, 82 / 35 gives 2 columns.
  return uint16_t(std::max<size_t>(1, (size_t(width) + 2) / (name_width + 15)));
}

CliResult cli_list_colors(const CliContext& context) {
  bool plain = false;
  const CliOption fields[] = {{.name = "plain", .boolean = &plain}};
  if (auto parsed = cli_args_parse(context.arguments, fields); !parsed) return fail(parsed.error());
  std::span<const ColorName> table = config::x11_color_names();
  std::span<ColorName> names = context.allocator.alloc_array<ColorName>(table.size());
  if (names.empty()) return fail(Error::OutOfMemory);
  std::ranges::copy(table, names.begin());
  std::ranges::sort(names, list_colors_name_less, &ColorName::name);
  Result<void> listed;
  if (plain || isatty(context.out_fd) != 1) {
    listed = print_plain(context, names);
  } else {
    Table rows{names, 0};
    for (const ColorName& entry : names) rows.name_width = std::max(rows.name_width, entry.name.size());
    IoContext& io = context.io != nullptr ? *context.io : global_state().io_context;
    listed = cli_inline_print(io, context.allocator, context.environment, {&rows, print_table});
    if (listed && rows.no_width) listed = print_plain(context, names);
  }
  context.allocator.free_array(names);
  if (!listed) return fail(listed.error());
  return 0;
}

}  // namespace plinket::cli
