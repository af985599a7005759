/*
 * Turns differences between two terminal states into the bytes that lead from one to the other,
 * written straight to a ByteWriter. Style, hyperlink and inline move compare the current state
 * with the wanted one and write nothing when they agree; image placement and the forward move
 * write their sequence on each call. The functions keep no state, so the caller has to remember
 * what the terminal now shows. A failed write stops the later ones and its error is returned,
 * which can leave part of a sequence in the writer.
 */
#include "engine/tui/render_sequence.h"

#include <algorithm>
#include <iterator>

#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

// One of the fg / bg / ul columns of the SGR table.
struct ColorForms {
  std::string_view default_form;  // "39", "49", "59"
  char base_low;                  // '3' / '4' for 0-7; 0 when the index always uses 5
  std::string_view bright;        // "9" / "10" for 8-15
  std::string_view extended;      // "38", "48", "58"
};

// Builds one complete SGR sequence for a single colour, from CSI to the final m.
Result<void> color_change(ByteWriter& writer, const TuiColor& color, const ColorForms& forms,
                          const TuiCapabilities& caps, bool underline) {
  Result<void> r = tui_write(writer, "\x1b[");
  const std::string_view sep = caps.legacy_sgr ? ";" : ":";
  switch (color.kind) {
    case TuiColor::Kind::default_color:
      if (r) r = tui_write(writer, forms.default_form);
      break;
    case TuiColor::Kind::index:
      // For the foreground, index 1 gives 31 and index 12 gives 94 (bright prefix 9, then 12 - 8);
      // for the background they give 41 and 104. Underline colours have no such short forms and go
      // to the extended one.
      if (!underline && color.r < 8) {
        if (r) r = tui_write(writer, {&forms.base_low, 1});
        if (r) r = tui_write_decimal(writer, color.r);
      } else if (!underline && color.r < 16) {
        if (r) r = tui_write(writer, forms.bright);
        if (r) r = tui_write_decimal(writer, color.r - 8);
      } else {
        if (r) r = tui_write(writer, forms.extended);
        if (r) r = tui_write(writer, sep);
        if (r) r = tui_write(writer, "5");
        if (r) r = tui_write(writer, sep);
        if (r) r = tui_write_decimal(writer, color.r);
      }
      break;
    case TuiColor::Kind::rgb: {
      // The underline's colon form carries an empty colour-space field by default.
      const bool with_space = underline && caps.rgb_sgr;
      const std::string_view rgb_sep = with_space ? ":" : sep;
      if (r) r = tui_write(writer, forms.extended);
      if (r) r = tui_write(writer, rgb_sep);
      if (r) r = tui_write(writer, "2");
      if (r) r = tui_write(writer, with_space ? "::" : rgb_sep);
      const uint8_t parts[] = {color.r, color.g, color.b};
      for (size_t i = 0; i < 3; i++) {
        // The separator goes between parts, since the one before the first part is already
        // written.
        if (r && i > 0) r = tui_write(writer, rgb_sep);
        if (r) r = tui_write_decimal(writer, parts[i]);
      }
      break;
    }
  }
  if (r) r = tui_write(writer, "m");
  return r;
}

Result<void> attribute(ByteWriter& writer, bool from, bool to, std::string_view on, std::string_view off) {
  if (from == to) return {};
  return tui_write(writer, to ? on : off);
}

}  // namespace

Result<void> render_sequence_style(ByteWriter& writer, const TuiStyle& from, const TuiStyle& to,
                                   const TuiCapabilities& caps) {
  static constexpr ColorForms kFg{"39", '3', "9", "38"};
  static constexpr ColorForms kBg{"49", '4', "10", "48"};
  static constexpr ColorForms kUl{"59", 0, "", "58"};
  Result<void> r;
  // Only colours depend on `no_color`; underline style, bold and the other attributes are still
  // sent.
  if (!caps.no_color) {
    if (from.fg != to.fg) r = color_change(writer, to.fg, kFg, caps, false);
    if (r && from.bg != to.bg) r = color_change(writer, to.bg, kBg, caps, false);
    if (r && from.ul != to.ul) r = color_change(writer, to.ul, kUl, caps, true);
  }
  if (r && from.ul_style != to.ul_style) {
    static constexpr std::string_view kUnderlines[] = {"\x1b[24m", "\x1b[4m",   "\x1b[4:2m",
                                                       "\x1b[4:3m", "\x1b[4:4m", "\x1b[4:5m"};
    // The style's numeric value picks the sequence, so the array must keep the enum's order. A
    // value past the end takes the last entry instead of reading outside.
    const size_t index = std::min<size_t>(size_t(to.ul_style), std::size(kUnderlines) - 1);
    r = tui_write(writer, kUnderlines[index]);
  }
  // Bold and dim share one reset (SGR 22), so each block restores the other.
  if (r && from.bold != to.bold) {
    // From bold and dim to dim alone, this writes 22 and then 2; the dim block below sees no
    // difference and would not bring dim back.
    r = tui_write(writer, to.bold ? "\x1b[1m" : "\x1b[22m");
    if (r && to.dim) r = tui_write(writer, "\x1b[2m");
  }
  if (r && from.dim != to.dim) {
    // From dim to bold, the block above has written 1, which this 22 clears again, so bold is sent
    // a second time.
    r = tui_write(writer, to.dim ? "\x1b[2m" : "\x1b[22m");
    if (r && to.bold) r = tui_write(writer, "\x1b[1m");
  }
  if (r) r = attribute(writer, from.italic, to.italic, "\x1b[3m", "\x1b[23m");
  if (r) r = attribute(writer, from.blink, to.blink, "\x1b[5m", "\x1b[25m");
  if (r) r = attribute(writer, from.reverse, to.reverse, "\x1b[7m", "\x1b[27m");
  if (r) r = attribute(writer, from.invisible, to.invisible, "\x1b[8m", "\x1b[28m");
  if (r) r = attribute(writer, from.strikethrough, to.strikethrough, "\x1b[9m", "\x1b[29m");
  return r;
}

Result<void> render_sequence_hyperlink(ByteWriter& writer, std::string_view current_uri, const TuiHyperlink& link) {
  if (current_uri == link.uri) return {};
  Result<void> r = tui_write(writer, "\x1b]8;");
  // The closing form has both fields empty, so the parameters of a link without a URI are dropped.
  if (r && !link.uri.empty()) r = tui_write(writer, link.params);
  if (r) r = tui_write(writer, ";");
  if (r) r = tui_write(writer, link.uri);
  if (r) r = tui_write(writer, kSt);
  return r;
}

// Places an image the terminal already knows by its id. Optional parts are left out entirely when
// unset, which leaves the terminal's defaults in force.
Result<void> render_sequence_image(ByteWriter& writer, const TuiImagePlacement& image) {
  Result<void> r = tui_write(writer, "\x1b_Ga=p,i=");
  if (r) r = tui_write_decimal(writer, image.image_id);
  // Shares `r` by reference, so after a failure the remaining calls do nothing.
  auto field = [&](std::string_view key, std::optional<int64_t> value) {
    if (!r || !value) return;
    r = tui_write(writer, key);
    if (r) r = tui_write_decimal(writer, *value);
  };
  // In the kitty protocol capital X and Y shift the image inside its first cell, while lowercase
  // x, y, w and h choose the part of the source image.
  if (image.pixel_offset) {
    field(",X=", image.pixel_offset->x);
    field(",Y=", image.pixel_offset->y);
  }
  if (image.clip_region) {
    field(",x=", image.clip_region->x);
    field(",y=", image.clip_region->y);
    field(",w=", image.clip_region->width);
    field(",h=", image.clip_region->height);
  }
  if (image.size) {
    field(",r=", image.size->rows);
    field(",c=", image.size->cols);
  }
  field(",z=", image.z_index);
  // C=1 keeps the terminal from moving the cursor past the image, so the caller's idea of its
  // position stays right.
  if (r) r = tui_write(writer, ",C=1");
  if (r) r = tui_write(writer, kSt);
  return r;
}

// Terminals read a count of 0 as 1, so callers must skip the call when there is no distance to
// cover.
Result<void> render_sequence_cursor_forward(ByteWriter& writer, uint32_t columns) {
  Result<void> r = tui_write(writer, "\x1b[");
  if (r) r = tui_write_decimal(writer, columns);
  if (r) r = tui_write(writer, "C");
  return r;
}

// From row 2, column 10 to row 4, column 3 this writes two LF, a CR and a forward move of 3.
Result<void> render_sequence_inline_move(ByteWriter& writer, TuiCursorPos cursor, uint16_t row, uint16_t col) {
  if (cursor.row == row && cursor.col <= col) {
    if (cursor.col == col) return {};
    return render_sequence_cursor_forward(writer, uint32_t(col - cursor.col));
  }
  // A target on the same row but further left needs no LF, just the CR. The condition also keeps
  // the subtraction from turning into a huge count.
  Result<void> r = tui_write_repeated(writer, "\n", row > cursor.row ? uint32_t(row - cursor.row) : 0);
  if (r) r = tui_write(writer, "\r");
  if (r && col > 0) r = render_sequence_cursor_forward(writer, col);
  return r;
}

}  // namespace plinket::tui
