// The part of a surface's configuration that its io thread applies: built
// by the surface for each change, sent in a `config_change` message, and
// kept by the termio once applied (termio_config_change.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/config/color.h"
#include "engine/config/values/arena.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::termio {

enum class ClipboardWritePolicy : uint8_t { allow, deny, ask };
enum class OscColorReportFormat : uint8_t { none, bits8, bits16 };

// A cursor colour of its own, or the colour of the cell under the cursor.
struct TermioCursorColor {
  bool from_cell = false;
  config::Rgb rgb;
};

// `arena` owns the record's texts (the answerback).
struct TermioConfig {
  config::Arena arena;
  uint64_t image_storage_limit = terminal::kKittyDefaultLimit;
  uint64_t clipboard_write_limit = 0;
  std::span<const uint8_t> enquiry_response;
  terminal::Palette palette = terminal::color_palette_builtin();
  uint8_t cursor_style = terminal::kCursorShapeAtCreation;  // 2 bits
  std::optional<bool> cursor_blink;
  std::optional<TermioCursorColor> cursor_color;
  config::Rgb background;
  config::Rgb foreground;
  OscColorReportFormat osc_color_report_format = OscColorReportFormat::none;
  ClipboardWritePolicy clipboard_write = ClipboardWritePolicy::ask;
  bool xt_checksum_report = false;
  uint8_t terminal_option = 0;  // 5 bits
  uint8_t color_scheme = 0;     // dark when bit 0 is set
};

inline bool termio_config_dark(const TermioConfig& config) { return (config.color_scheme & 1) != 0; }

// The payload of a `config_change` message: the record and the allocator
// that made it.
struct ConfigChange {
  Allocator allocator;
  TermioConfig* config = nullptr;
};

// A record that was never applied: its arena, then the record.
inline void termio_config_free(const ConfigChange& change) {
  if (change.config == nullptr) return;
  config::arena_deinit(change.config->arena);
  change.allocator.destroy(change.config);
}

}  // namespace plinket::termio
