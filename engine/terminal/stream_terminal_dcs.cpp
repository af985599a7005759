/*
 * Answers the queries that arrive as device control strings. The hook, put and unhook entry points
 * pass their input to the handler's DCS state and give any command that comes back to one helper,
 * which runs it, frees it and logs a failure. A settings query is built as a single reply in a
 * stack buffer, while a capability query sends its replies name by name as the list is walked.
 * Reply text goes through a small chaining writer that remembers the first error, so builders can
 * write on without checking and test the result once at the end.
 */
#include "engine/terminal/stream_terminal_dcs.h"

#include <algorithm>
#include <cstring>

#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/xtgettcap_table.h"

namespace plinket::terminal {

namespace {

using T = StreamActionTag;

// Length of both "ESC P 0 $ r" and "ESC P 1 $ r"; being equal, one can replace the other without
// moving the body.
constexpr size_t kDecrqssBodyStart = 5;
constexpr size_t kTerminalNameMax = 128;
// Matched byte for byte in upper-case hex, so a name asked as "544e" has to reach the comparison
// already upper-cased.
constexpr std::array<uint8_t, 4> kTerminalNameKey = {'5', '4', '4', 'E'};  // TN

// A chain of writes: the first failure stops it.
struct Chain {
  // Borrowed: the writer must outlive the chain.
  ReplyWriter& writer;
  Result<void> result{};

  Chain& text(std::string_view s) {
    if (result) result = reply_write(writer, s);
    return *this;
  }
  Chain& decimal(uint64_t value) {
    if (result) result = reply_write_decimal(writer, value);
    return *this;
  }
};

// ;3n, ;9n, ;38:5:n or ;38:2::r:g:b (and 4n, 10n, 48 for the background).
void sgr_color(Chain& out, const StyleColor& color, bool background) {
  switch (color.tag) {
    case ColorTag::none:
      return;
    case ColorTag::palette: {
      // For a palette colour the red field holds the index. As foreground, index 1 gives ";31", 9
      // gives ";91" and 200 gives ";38:5:200"; as background, 15 gives ";107".
      uint8_t index = color.red;
      if (index < 8) {
        out.text(background ? ";4" : ";3").decimal(index);
      } else if (index < 16) {
        out.text(background ? ";10" : ";9").decimal(index - 8);
      } else {
        out.text(background ? ";48:5:" : ";38:5:").decimal(index);
      }
      return;
    }
    case ColorTag::rgb:
      // The empty field between the two colons is the colour space, left unspecified.
      out.text(background ? ";48:2::" : ";38:2::").decimal(color.red).text(":").decimal(color.green);
      out.text(":").decimal(color.blue);
      return;
  }
}

void sgr_body(Chain& out, const Style& style) {
  const StyleFlags& f = style.flags;
  // The leading 0 resets earlier attributes if the reply is replayed, and keeps the body non-empty
  // for a default style, which reads "0m".
  out.text("0");
  if (f.bold) out.text(";1");
  if (f.faint) out.text(";2");
  if (f.italic) out.text(";3");
  if (f.underline == Underline::single) {
    out.text(";4");
  } else if (f.underline != Underline::none) {
    // The enum's numeric value is sent as the sub-parameter, so renumbering Underline would change
    // the reply.
    out.text(";4:").decimal(static_cast<uint32_t>(f.underline));
  }
  if (f.overline) out.text(";53");
  if (f.blink) out.text(";5");
  if (f.inverse) out.text(";7");
  if (f.invisible) out.text(";8");
  if (f.strikethrough) out.text(";9");
  sgr_color(out, style.fg_color, false);
  sgr_color(out, style.bg_color, true);
  out.text("m");
}

// DECSCUSR's steady forms are one above the blinking ones.
uint8_t cursor_style_number(const Terminal& terminal) {
  constexpr uint8_t kBar = 0;
  constexpr uint8_t kUnderline = 2;
  uint8_t shape = terminal.active->cursor.shape;
  // A shape that is neither bar nor underline counts as a block. A steady underline gives 3 + 1 =
  // 4.
  uint8_t ps = shape == kBar ? 5 : shape == kUnderline ? 3 : 1;
  return modes_get(terminal.modes, Mode::cursor_blinking) ? ps : ps + 1;
}

void decrqss_body(Chain& out, DecrqssRequest request, const Terminal& terminal) {
  const ScrollRegion& region = terminal.scroll_region;
  switch (request) {
    case DecrqssRequest::none:
      return;
    case DecrqssRequest::sgr:
      return sgr_body(out, terminal.active->cursor.style);
    case DecrqssRequest::decscusr:
      out.decimal(cursor_style_number(terminal)).text(" q");
      return;
    case DecrqssRequest::decstbm:
      // Margins are stored from zero with the last row included: rows 0 to 23 are reported as
      // "1;24r".
      out.decimal(region.top + 1u).text(";").decimal(region.bottom + 1u).text("r");
      return;
    case DecrqssRequest::decslrm:
      // Writing nothing is how a setting is reported as having no value.
      if (!modes_get(terminal.modes, Mode::enable_left_and_right_margin)) return;
      out.decimal(region.left + 1u).text(";").decimal(region.right + 1u).text("s");
      return;
  }
}

// False when the handler has no name to give.
bool write_terminal_name(StreamTerminalHandler& handler) {
  if (!handler.terminal_name) return false;
  std::span<const uint8_t> name = *handler.terminal_name;
  if (name.empty() || name.size() > kTerminalNameMax) return false;
  // Prefix of 10 bytes, two hex digits for up to 128 name bytes, and a terminator of 2: at most
  // 268. Raising kTerminalNameMax means raising this too.
  std::array<uint8_t, 269> buffer;
  ReplyWriter writer(buffer);
  Chain out{writer};
  out.text("\033P1+r544E=");
  for (uint8_t byte : name) {
    if (out.result) out.result = reply_write_hex(writer, byte, 2);
  }
  out.text("\033\\");
  if (out.result) reply_send(handler, writer);
  return true;
}

void run_xtgettcap(StreamTerminalHandler& handler, DcsXtgettcap& command) {
  if (handler.callbacks.write == nullptr) return;
  while (std::optional<std::span<const uint8_t>> name = xtgettcap_next(command)) {
    const bool terminal_name = std::ranges::equal(*name, kTerminalNameKey);
    if (terminal_name && write_terminal_name(handler)) continue;
    // The table's TN is not this handler's: without a name of its own, TN
    // is unknown here. An empty name is never in the table.
    stream_terminal_write(handler, xtgettcap_answer(terminal_name ? std::span<const uint8_t>() : *name));
  }
}

Result<void> run_decrqss(StreamTerminalHandler& handler, DecrqssRequest request) {
  std::array<uint8_t, 256> buffer;
  Result<std::span<const uint8_t>> reply = dcs_decrqss_reply(request, *handler.terminal, buffer);
  if (!reply) return fail(reply.error());
  // One byte is kept for the zero stored just past the reply, so 255 bytes pass and 256 are
  // refused.
  if (reply->size() >= buffer.size()) return fail(Error::NoSpaceLeft);
  buffer[reply->size()] = 0;
  stream_terminal_write(handler, *reply);
  return {};
}

void finish(StreamTerminalHandler& handler, std::optional<DcsCommand> command, T tag) {
  if (!command) return;
  Result<void> ran = stream_terminal_dcs_command(handler, *command);
  // Freed whether or not the command succeeded; the error is held in `ran`, apart from the
  // command.
  dcs_command_deinit(*command);
  if (!ran) log_stream_terminal_action_error(handler, tag, ran.error());
}

}  // namespace

Result<std::span<const uint8_t>> dcs_decrqss_reply(DecrqssRequest request, const Terminal& terminal,
                                                   std::span<uint8_t, 256> buffer) {
  ReplyWriter writer(buffer);
  Chain out{writer};
  out.text("\033P0$r");
  decrqss_body(out, request, terminal);
  // Measured before the terminator is added, which would otherwise count as a body. The prefix
  // starts as the "no value" form and is settled below.
  bool has_body = writer.length > kDecrqssBodyStart;
  out.text("\033\\");
  if (!out.result) return fail(out.result.error());
  std::memcpy(buffer.data(), has_body ? "\033P1$r" : "\033P0$r", kDecrqssBodyStart);
  return std::span<const uint8_t>(buffer.data(), writer.length);
}

Result<void> stream_terminal_dcs_command(StreamTerminalHandler& handler, DcsCommand& command) {
  if (auto* xtgettcap = std::get_if<DcsXtgettcap>(&command)) {
    run_xtgettcap(handler, *xtgettcap);
    return {};
  }
  if (auto* decrqss = std::get_if<DecrqssRequest>(&command)) return run_decrqss(handler, *decrqss);
  // Other commands succeed without a reply, and finish still frees them.
  return {};
}

void stream_terminal_dcs_hook(StreamTerminalHandler& handler, const ParserDcs& dcs) {
  finish(handler, dcs_handler_hook(handler.dcs, handler.terminal->active->allocator, dcs), T::dcs_hook);
}

void stream_terminal_dcs_put(StreamTerminalHandler& handler, uint8_t byte) {
  finish(handler, dcs_handler_put(handler.dcs, byte), T::dcs_put);
}

void stream_terminal_dcs_unhook(StreamTerminalHandler& handler, bool terminated) {
  finish(handler, dcs_handler_unhook(handler.dcs, terminated), T::dcs_unhook);
}

}  // namespace plinket::terminal
