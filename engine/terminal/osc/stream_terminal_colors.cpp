/*
 * Applies the set, reset and query requests of colour OSCs to the terminal's palette and dynamic
 * colours, and builds the answers to the queries. Both stream_terminal_ functions walk their
 * requests in order with one ReplyWriter, so a query sees the sets before it, and they send the
 * gathered bytes once after the loop. A write error ends the loop and drops the gathered answers,
 * but changes already applied stay. All changes go through the palette and override functions
 * below, which also raise dirty_palette so that the screen is drawn again.
 */
#include "engine/terminal/osc/stream_terminal_colors.h"

#include <array>
#include <optional>

#include "engine/base/log.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

// Answers up to this size stay on the stack; longer ones need the allocator handed to the writer.
// An xterm answer for a three-digit index ended by BEL is 27 bytes, so 37 of them fit (999 bytes)
// and the 38th does not.
constexpr size_t kReplyStackBytes = 1024;

// "rgb:" and the three components, each times `scale`, in `digits`
// lower-case hexadecimal digits, separated by "/".
Result<void> write_rgb(ReplyWriter& sink, config::Rgb color, uint32_t scale, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Room for "rgb:" and three components of up to four digits with a slash each. `digits` must not
  // exceed 4, or the text would overrun the array.
  std::array<char, 4 + 3 * 5> text{'r', 'g', 'b', ':'};
  size_t length = 4;
  for (uint8_t component : {color.r, color.g, color.b}) {
    // Past 4 a component has already been written, so the slash goes between components and not
    // before the first.
    if (length > 4) text[length++] = '/';
    // With scale 257 a byte is repeated in both halves: 0xab becomes 0xabab, and 0xff becomes
    // 0xffff, the full 16-bit range.
    const uint32_t value = component * scale;
    // Goes from the highest digit down and keeps leading zeros: four digits use shifts 12, 8, 4
    // and 0, so 0x01 scaled by 257 prints as "0101".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text[length++] = kDigits[(value >> shift) & 0xF];
  }
  return reply_write(sink, std::string_view(text.data(), length));
}

std::string_view terminator_text(OscTerminator terminator) {
  return terminator == OscTerminator::bel ? "\x07" : "\x1b\\";
}

// Resets the entries marked changed and no others, so when none is marked dirty_palette is left as
// it was. Clearing a mark during the walk is harmless, because the loop goes by index.
void palette_reset_changed(Terminal& terminal) {
  TerminalPalette& palette = terminal.colors.palette;
  for (size_t i = 0; i < palette.changed.size(); ++i) {
    if (palette.changed.test(i)) terminal_palette_reset(terminal, uint8_t(i));
  }
  palette.changed.reset();
}

// The program's override wins over the default; the result is empty when neither is set.
std::optional<config::Rgb> dynamic_value(const DynamicColor& color) {
  return color.override_ ? color.override_ : color.default_;
}

// An unset cursor colour is drawn in the foreground's, so xterm's query
// answers with that.
std::optional<config::Rgb> xterm_dynamic_value(const Terminal& terminal, OscDynamicColor which) {
  const TerminalColors& colors = terminal.colors;
  switch (which) {
    case OscDynamicColor::foreground: return dynamic_value(colors.foreground);
    case OscDynamicColor::background: return dynamic_value(colors.background);
    case OscDynamicColor::cursor: {
      std::optional<config::Rgb> cursor = dynamic_value(colors.cursor);
      // The foreground is consulted after both the cursor's override and its default, and its own
      // override again comes before its default.
      return cursor ? cursor : dynamic_value(colors.foreground);
    }
    default: return std::nullopt;
  }
}

// Writes one complete OSC with its own terminator for each query, so several answers can simply
// follow one another in the sink. For a dynamic colour the target value is itself the OSC number:
// background gives ESC ] 11 ; rgb:abab/cdcd/efef.
Result<void> xterm_query(const Terminal& terminal, OscColorTarget target, OscTerminator terminator,
                         ReplyWriter& sink) {
  std::optional<config::Rgb> color;
  if (target.kind == OscColorTargetKind::palette) {
    color = terminal.colors.palette.current[target.value];
    if (Result<void> ok = reply_write(sink, "\x1b]4;"); !ok) return ok;
  } else if (target.kind == OscColorTargetKind::dynamic) {
    color = xterm_dynamic_value(terminal, static_cast<OscDynamicColor>(target.value));
    // Tested before the first byte is written, so a colour that is not set leaves no partial
    // answer in the sink.
    if (!color) return {};
    if (Result<void> ok = reply_write(sink, "\x1b]"); !ok) return ok;
  } else {
    return {};
  }
  if (Result<void> ok = reply_write_decimal(sink, target.value); !ok) return ok;
  if (Result<void> ok = reply_write(sink, ";"); !ok) return ok;
  if (Result<void> ok = color_write_rgb_report(*color, sink); !ok) return ok;
  return reply_write(sink, terminator_text(terminator));
}

// Only a query can fail here, since sets and resets write nothing to the sink. Targets the
// terminal does not keep, such as special colours or dynamic colour 13, are passed over as success
// so that the requests after them still run.
Result<void> apply_color_request(StreamTerminalHandler& handler, const OscColorRequest& request,
                                 OscTerminator terminator, ReplyWriter& sink) {
  Terminal& terminal = *handler.terminal;
  const OscColorTarget target = request.target;
  switch (request.tag) {
    case OscColorRequestTag::set:
      if (target.kind == OscColorTargetKind::palette) {
        terminal_palette_set(terminal, target.value, request.color);
      } else if (target.kind == OscColorTargetKind::dynamic) {
        if (DynamicColor* color = terminal_dynamic_color(terminal, target.value)) {
          terminal_dynamic_color_override(terminal, *color, request.color);
        }
      }
      return {};
    case OscColorRequestTag::reset:
      if (target.kind == OscColorTargetKind::palette) {
        terminal_palette_reset(terminal, target.value);
      } else if (target.kind == OscColorTargetKind::dynamic) {
        if (DynamicColor* color = terminal_dynamic_color(terminal, target.value)) {
          terminal_dynamic_color_override(terminal, *color, std::nullopt);
        }
      }
      return {};
    case OscColorRequestTag::reset_palette:
      palette_reset_changed(terminal);
      return {};
    case OscColorRequestTag::query:
      // With nowhere to send an answer the query is skipped as a success, and sets later in the
      // same OSC still apply.
      if (handler.callbacks.write == nullptr) return {};
      return xterm_query(terminal, target, terminator, sink);
    case OscColorRequestTag::reset_special:
      return {};
  }
  return {};
}

// False when the key is not answered at all.
Result<bool> kitty_query(Terminal& terminal, KittyColorKey key, bool first, ReplyWriter& sink) {
  // Stays empty for a known key without a colour, which is still answered; an unknown key returns
  // false instead.
  std::optional<config::Rgb> color;
  if (key.kind == KittyColorKey::Kind::palette) {
    color = terminal.colors.palette.current[key.value];
  } else {
    const DynamicColor* dynamic = kitty_dynamic_color(terminal, static_cast<KittyColorSpecial>(key.value));
    // Returns before writing anything, so the caller still counts the next key as the first and
    // the ESC ] 21 opening is not lost.
    if (dynamic == nullptr) return false;
    color = dynamic_value(*dynamic);
  }
  if (first) {
    if (Result<void> ok = reply_write(sink, "\x1b]21"); !ok) return fail(ok.error());
  }
  if (Result<void> ok = kitty_color_write_reply_key(sink, key); !ok) return fail(ok.error());
  // The key and "=" are already out, so a colour that is not set is reported as an empty value,
  // for example "cursor=". There is no fallback to the foreground here, unlike the xterm cursor
  // query.
  if (!color) return true;
  // Kitty's components are the bytes themselves, unscaled.
  if (Result<void> ok = color_write_rgb_report_8bit(*color, sink); !ok) return fail(ok.error());
  return true;
}

// An empty `color` means reset, for palette and special keys alike. Special keys the terminal does
// not keep are ignored.
void kitty_set(Terminal& terminal, KittyColorKey key, std::optional<config::Rgb> color) {
  if (key.kind == KittyColorKey::Kind::palette) {
    if (color) return terminal_palette_set(terminal, key.value, *color);
    return terminal_palette_reset(terminal, key.value);
  }
  if (DynamicColor* dynamic = kitty_dynamic_color(terminal, static_cast<KittyColorSpecial>(key.value))) {
    terminal_dynamic_color_override(terminal, *dynamic, color);
  }
}

}  // namespace

// Any number may be passed. The pointer leads into `terminal`, so writing through it changes the
// live colour; use terminal_dynamic_color_override for that, or dirty_palette is not raised.
DynamicColor* terminal_dynamic_color(Terminal& terminal, uint8_t number) {
  switch (static_cast<OscDynamicColor>(number)) {
    case OscDynamicColor::foreground: return &terminal.colors.foreground;
    case OscDynamicColor::background: return &terminal.colors.background;
    case OscDynamicColor::cursor: return &terminal.colors.cursor;
    default: return nullptr;
  }
}

DynamicColor* kitty_dynamic_color(Terminal& terminal, KittyColorSpecial special) {
  switch (special) {
    case KittyColorSpecial::foreground: return &terminal.colors.foreground;
    case KittyColorSpecial::background: return &terminal.colors.background;
    case KittyColorSpecial::cursor: return &terminal.colors.cursor;
    default: return nullptr;
  }
}

void terminal_palette_set(Terminal& terminal, uint8_t index, config::Rgb color) {
  TerminalPalette& palette = terminal.colors.palette;
  palette.current[index] = color;
  // The mark is what a reset of the whole palette goes by. It is set even when the new colour
  // equals the base one.
  palette.changed.set(index);
  terminal.flags.dirty_palette = 1;
}

// Every cell drawn in the default colours takes the new one.
void terminal_dynamic_color_override(Terminal& terminal, DynamicColor& color, std::optional<config::Rgb> value) {
  // The default is left alone, so an empty `value` brings it back into view.
  color.override_ = value;
  terminal.flags.dirty_palette = 1;
}

void terminal_palette_reset(Terminal& terminal, uint8_t index) {
  TerminalPalette& palette = terminal.colors.palette;
  // The colour is taken from `base` at this moment, not from a value saved when the entry was set.
  palette.current[index] = (*palette.base)[index];
  palette.changed.reset(index);
  terminal.flags.dirty_palette = 1;
}

Result<void> color_write_rgb_report_8bit(config::Rgb color, ReplyWriter& sink) { return write_rgb(sink, color, 1, 2); }

Result<void> color_write_rgb_report(config::Rgb color, ReplyWriter& sink) {
  return write_rgb(sink, color, 257, 4);
}

Result<void> kitty_color_write_key(ReplyWriter& sink, KittyColorKey key) {
  if (key.kind == KittyColorKey::Kind::palette) return reply_write_decimal(sink, key.value);
  return reply_write(sink, kitty_color_special_name(static_cast<KittyColorSpecial>(key.value)));
}

// The leading ";" joins the pairs: after ESC ] 21 come ";foreground=..." and then ";cursor=...",
// so no separator logic is needed for the first or last key.
Result<void> kitty_color_write_reply_key(ReplyWriter& sink, KittyColorKey key) {
  if (Result<void> ok = reply_write(sink, ";"); !ok) return ok;
  if (Result<void> ok = kitty_color_write_key(sink, key); !ok) return ok;
  return reply_write(sink, "=");
}

void stream_terminal_color_operation(StreamTerminalHandler& handler, const OscColorOperation& operation) {
  const OscColorRequestList& requests = operation.requests;
  if (requests.len == 0) return;
  std::array<uint8_t, kReplyStackBytes> buffer;
  // The writer starts in the local buffer, so it must not be used after this function returns.
  ReplyWriter sink(buffer, &handler.terminal->active->allocator);
  for (size_t i = 0; i < requests.len; ++i) {
    const OscColorRequest& request = osc_color_request_list_at(requests, i);
    // Stops at the first error: the requests after it are not applied, and answers already in the
    // sink are not sent.
    if (Result<void> ok = apply_color_request(handler, request, operation.terminator, sink); !ok) {
      log_warn(StreamTerminalHandler::kLogScope, "error reporting OSC color err={}", ok.error());
      return;
    }
  }
  // An OSC made only of sets and resets leaves the sink empty and must cause no write.
  if (sink.length > 0) reply_send(handler, sink);
}

// All answers share one OSC: the first answered key writes the opening, later ones append their
// pairs, and the terminator is added once at the end. `answered` tracks whether that opening is
// out.
void stream_terminal_kitty_color(StreamTerminalHandler& handler, const OscKittyColor& command) {
  Terminal& terminal = *handler.terminal;
  std::array<uint8_t, kReplyStackBytes> buffer;
  ReplyWriter sink(buffer, &terminal.active->allocator);
  bool answered = false;
  for (const KittyColorRequest& request : command.requests) {
    switch (request.tag) {
      case KittyColorRequestTag::set:
        kitty_set(terminal, request.key, request.color);
        break;
      case KittyColorRequestTag::reset:
        kitty_set(terminal, request.key, std::nullopt);
        break;
      case KittyColorRequestTag::query: {
        // This leaves the switch and not the loop, so the remaining requests are still handled.
        if (handler.callbacks.write == nullptr) break;
        Result<bool> written = kitty_query(terminal, request.key, !answered, sink);
        if (!written) {
          log_warn(StreamTerminalHandler::kLogScope, "error reporting Kitty colors err={}", written.error());
          return;
        }
        // Stays true once set; going back to false on an unanswered key would write the opening a
        // second time.
        answered = answered || *written;
        break;
      }
    }
  }
  // Without an answered key there is no opening, so a terminator alone must not be sent.
  if (!answered) return;
  if (Result<void> ok = reply_write(sink, terminator_text(command.terminator)); !ok) {
    log_warn(StreamTerminalHandler::kLogScope, "error reporting Kitty colors err={}", ok.error());
    return;
  }
  reply_send(handler, sink);
}

}  // namespace plinket::terminal
