/*
 * Turns one pointer event into the escape sequence a mouse-tracking program reads, or into an
 * empty report. The encoder asks whether the tracking mode wants the event, finds the cell, drops
 * repeated motion, builds the button code and writes it in the chosen format into the report's own
 * fixed buffer. The last cell, reached through the context's pointer, carries over between calls;
 * it is updated before the later checks that may still leave the report empty.
 */
#include "engine/runtime/mouse_report.h"

#include <cmath>

#include "engine/base/byte_writer.h"
#include "engine/base/log.h"
#include "engine/config/values/utf8.h"
#include "engine/runtime/surface_coordinate.h"

namespace plinket::runtime {

namespace {

// Code 3: no button, or (outside SGR) a released one.
constexpr uint32_t kNoButton = 3;

// Base code before modifiers and motion are added. Middle is 1 and right is 2, the reverse of the
// enum's order, so the code cannot be computed from the enum value. The codes from `four` on start
// at 64, those from `eight` on at 128.
std::optional<uint32_t> button_code(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return 0;
    case MouseButton::right:
      return 2;
    case MouseButton::middle:
      return 1;
    case MouseButton::four:
      return 64;
    case MouseButton::five:
      return 65;
    case MouseButton::six:
      return 66;
    case MouseButton::seven:
      return 67;
    case MouseButton::eight:
      return 128;
    case MouseButton::nine:
      return 129;
    case MouseButton::unknown:
    case MouseButton::ten:
    case MouseButton::eleven:
      return std::nullopt;
  }
  return std::nullopt;
}

bool inside(const SurfaceSize& size, float x, float y) {
  // Both edges count as inside, so x = 1010 passes on a surface 1010 wide. NaN fails the
  // comparisons and is outside.
  return x >= 0 && x <= static_cast<float>(size.screen_width) && y >= 0 &&
         y <= static_cast<float>(size.screen_height);
}

// Whether the tracking mode reports the event, the bounds included.
bool reported(const MouseReportContext& context, std::optional<MouseButton> button, MouseReportAction action,
              float x, float y) {
  bool outside_allowed = false;
  switch (context.tracking) {
    case MouseTracking::none:
      return false;
    case MouseTracking::x10:
      if (action != MouseReportAction::press || !button) return false;
      if (*button != MouseButton::left && *button != MouseButton::right && *button != MouseButton::middle)
        return false;
      break;
    case MouseTracking::normal:
      // Decided before the bounds test, so a program that saw the press also gets the release when
      // the pointer has left the surface.
      if (action == MouseReportAction::release) return true;
      if (action == MouseReportAction::motion) return false;
      break;
    case MouseTracking::button:
      if (!button) return false;
      if (action == MouseReportAction::release) return true;
      outside_allowed = true;
      break;
    case MouseTracking::any:
      if (action == MouseReportAction::release) return true;
      outside_allowed = true;
      break;
  }
  if (inside(context.size, x, y)) return true;
  // Depends on the pressed flag, not on `button`: a drag may leave the surface, but a press out
  // there with nothing held is dropped.
  return outside_allowed && context.any_button_pressed;
}

Result<void> write_utf8(ByteWriter& writer, uint32_t codepoint) {
  char bytes[4];
  size_t len = config::utf8_encode(codepoint, bytes);
  return byte_writer_write_text(writer, {bytes, len});
}

// SGR-pixels positions: terminal pixels rounded half away from zero, as
// signed 32-bit values.
int64_t pixel(float surface, uint32_t padding) {
  double value = std::round(static_cast<double>(surface) - padding);
  // Written as a negation because NaN fails every comparison. Both clamps must precede the cast,
  // which is undefined for values that do not fit.
  if (!(value > INT32_MIN)) return INT32_MIN;  // NaN too
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int64_t>(value);
}

Result<void> write_report(ByteWriter& writer, const MouseReportContext& context, MouseReportAction action,
                          uint32_t code, MouseCell cell, float x, float y) {
  char final = action == MouseReportAction::release ? 'm' : 'M';
  switch (context.format) {
    case MouseFormat::x10: {
      // The sums fit a byte: the code is at most 129 + 4 + 8 + 16 + 32 = 189, which gives 221, and
      // `encodable` has limited the cell to 222, which gives 255.
      uint8_t report[] = {0x1B,
                          '[',
                          'M',
                          static_cast<uint8_t>(32 + code),
                          static_cast<uint8_t>(33 + cell.x),
                          static_cast<uint8_t>(33 + cell.y)};
      return byte_writer_write(writer, report);
    }
    case MouseFormat::utf8:
      if (auto r = byte_writer_write_text(writer, "\x1b[M"); !r) return r;
      if (auto r = write_utf8(writer, 32 + code); !r) return r;
      if (auto r = write_utf8(writer, 33u + cell.x); !r) return r;
      return write_utf8(writer, 33u + cell.y);
    case MouseFormat::sgr:
    case MouseFormat::sgr_pixels: {
      bool pixels = context.format == MouseFormat::sgr_pixels;
      int64_t px = pixels ? pixel(x, context.size.padding_left) : int64_t{cell.x} + 1;
      int64_t py = pixels ? pixel(y, context.size.padding_top) : int64_t{cell.y} + 1;
      if (auto r = byte_writer_write_text(writer, "\x1b[<"); !r) return r;
      if (auto r = byte_writer_write_decimal(writer, code); !r) return r;
      if (auto r = byte_writer_write_byte(writer, ';'); !r) return r;
      if (auto r = byte_writer_write_decimal(writer, px); !r) return r;
      if (auto r = byte_writer_write_byte(writer, ';'); !r) return r;
      if (auto r = byte_writer_write_decimal(writer, py); !r) return r;
      return byte_writer_write_byte(writer, static_cast<uint8_t>(final));
    }
    case MouseFormat::urxvt:
      if (auto r = byte_writer_write_text(writer, "\x1b["); !r) return r;
      if (auto r = byte_writer_write_decimal(writer, code + 32); !r) return r;
      if (auto r = byte_writer_write_byte(writer, ';'); !r) return r;
      if (auto r = byte_writer_write_decimal(writer, int64_t{cell.x} + 1); !r) return r;
      if (auto r = byte_writer_write_byte(writer, ';'); !r) return r;
      if (auto r = byte_writer_write_decimal(writer, int64_t{cell.y} + 1); !r) return r;
      // The final letter is the same for a release; the code tells it, as 3 + 32 = 35.
      return byte_writer_write_byte(writer, 'M');
  }
  return {};
}

// Whether the format can carry the cell; X10 has one byte per coordinate,
// and a UTF-8 coordinate in the surrogate range has no encoding (a report
// without it would shift every later byte the program reads).
bool encodable(MouseFormat format, MouseCell cell) {
  if (format == MouseFormat::x10) {
    if (cell.x <= 222 && cell.y <= 222) return true;
    log_info("mouse_encode", "X10 mouse format can only encode X/Y up to 223");
    return false;
  }
  if (format == MouseFormat::utf8) {
    auto surrogate = [](uint32_t codepoint) { return codepoint >= 0xD800 && codepoint <= 0xDFFF; };
    return !surrogate(33u + cell.x) && !surrogate(33u + cell.y);
  }
  return true;
}

}  // namespace

MouseReport mouse_report_encode(const MouseReportContext& context, std::optional<MouseButton> button,
                                MouseReportAction action, input::Mods mods, float x, float y) {
  MouseReport report;
  if (!reported(context, button, action, x, y)) return report;

  SurfaceCoordinate grid =
      coordinate_convert(surface_coordinate_surface(x, y), CoordinateSpace::grid, context.size);
  MouseCell cell{grid.column, grid.row};
  // An empty last cell compares unequal, so the first motion is reported. Pixel reports skip this
  // check because the position can change within a cell.
  if (action == MouseReportAction::motion && context.format != MouseFormat::sgr_pixels &&
      context.last_cell != nullptr && *context.last_cell == cell)
    return report;
  if (context.last_cell != nullptr) *context.last_cell = cell;

  bool sgr = context.format == MouseFormat::sgr || context.format == MouseFormat::sgr_pixels;
  uint32_t code = kNoButton;
  // Outside SGR a release stays at code 3, so even a button without a code, such as ten, is
  // reported when released there.
  if (button && (action != MouseReportAction::release || sgr)) {
    std::optional<uint32_t> table = button_code(*button);
    if (!table) return report;
    code = *table;
  }
  // The values 4, 8 and 16, and 32 for motion, overlap no base code, so the program can separate
  // them again: `four` with ctrl is 64 + 16 = 80.
  if (context.tracking != MouseTracking::x10) {
    if ((mods & input::kModShift) != 0) code += 4;
    if ((mods & input::kModAlt) != 0) code += 8;
    if ((mods & input::kModCtrl) != 0) code += 16;
  }
  if (action == MouseReportAction::motion) code += 32;
  if (!encodable(context.format, cell)) return report;

  ByteWriter writer = byte_writer_fixed(report.bytes);
  if (auto written = write_report(writer, context, action, code, cell, x, y); !written) {
    log_warn("surface", "failed to encode mouse event err={}", written.error());
    return report;
  }
  // The longest report takes 31 bytes: 3 for the prefix, 3 for the code, two separators, two
  // positions of up to 11 characters and the final letter. `len` is set only here, so after a
  // failed write the report still reads as empty.
  report.len = static_cast<uint8_t>(writer.end);
  return report;
}

}  // namespace plinket::runtime
