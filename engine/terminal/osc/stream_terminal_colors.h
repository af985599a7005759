// The terminal handler's colour OSCs: the xterm palette, special and dynamic
// colours (OSC 4, 5, 10 to 19, 104, 105, 110 to 119) and the kitty colour
// protocol (OSC 21). Requests apply in order; the answers to every query of
// one OSC are gathered and leave in a single write, ended as the OSC was.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/terminal_colors.h"

namespace plinket::terminal {

void stream_terminal_color_operation(StreamTerminalHandler& handler, const OscColorOperation& operation);
void stream_terminal_kitty_color(StreamTerminalHandler& handler, const OscKittyColor& command);

// "rgb:" then each component scaled to 16 bits as 4 lower-case hex digits.
Result<void> color_write_rgb_report(config::Rgb color, ReplyWriter& sink);
// The same with each component as its 2 lower-case hex digits.
Result<void> color_write_rgb_report_8bit(config::Rgb color, ReplyWriter& sink);

// The dynamic colour (10 to 19) that the terminal keeps: foreground,
// background and cursor; null for the others.
DynamicColor* terminal_dynamic_color(Terminal& terminal, uint8_t number);

// The same for the kitty special keys: foreground, background and cursor.
DynamicColor* kitty_dynamic_color(Terminal& terminal, KittyColorSpecial special);

// A program's palette entry, marked changed, and its return to the default.
void terminal_palette_set(Terminal& terminal, uint8_t index, config::Rgb color);
void terminal_palette_reset(Terminal& terminal, uint8_t index);

// A program's dynamic colour, or none to give the default back; the screen
// is drawn again, as for a palette entry.
void terminal_dynamic_color_override(Terminal& terminal, DynamicColor& color, std::optional<config::Rgb> value);

// ";" key "="
Result<void> kitty_color_write_reply_key(ReplyWriter& sink, KittyColorKey key);
// The special name, or the palette index in decimal.
Result<void> kitty_color_write_key(ReplyWriter& sink, KittyColorKey key);

}  // namespace plinket::terminal
