/*
 * Carries out the colour requests of OSC sequences: it changes the terminal's colours, tells the
 * surface about the changes and queues answers to queries for the pty. There are two ways in, one
 * for the xterm operations and one for the kitty protocol, and both use the same set and reset, so
 * a change looks the same to the host. They differ in how they answer. The xterm side writes a
 * full report per query and gathers the reports in a scratch buffer, while the kitty side builds a
 * single reply for the whole command. In both, the first error ends the command, and changes
 * already made stay.
 */
#include "engine/termio/handler_colors.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/base/log.h"
#include "engine/terminal/osc/stream_terminal_colors.h"
#include "engine/terminal/terminal.h"

namespace plinket::termio {

namespace {

using terminal::DynamicColor;
using terminal::OscColorTarget;
using terminal::OscColorTargetKind;
using terminal::OscDynamicColor;
using terminal::Terminal;
using Rgb = config::Rgb;

// Room for 34 reports of the longest size, 30 bytes, before a flush is needed.
constexpr size_t kScratchBytes = 1024;
constexpr std::string_view kLog = TermioStreamHandler::kLogScope;

// Names of the dynamic colours 10 to 19, as the log spells them.
constexpr std::array<std::string_view, 10> kDynamicNames = {
    "foreground",           "background",           "cursor",
    "pointer_foreground",   "pointer_background",   "tektronix_foreground",
    "tektronix_background", "highlight_background", "tektronix_cursor",
    "highlight_foreground",
};

// Number 12 gives index 2, "cursor". The range check keeps other numbers from reading outside the
// table.
std::string_view dynamic_name(uint8_t number) {
  return number >= 10 && number < 20 ? kDynamicNames[number - 10] : "unknown";
}

std::string_view terminator_text(terminal::OscTerminator terminator) {
  return terminator == terminal::OscTerminator::bel ? "\x07" : "\x1b\\";
}

// A colour set by a program wins over the configured default; the result is empty when there is
// neither.
std::optional<Rgb> effective(const DynamicColor& color) {
  return color.override_ ? color.override_ : color.default_;
}

void send_change(TermioStreamHandler& handler, OscColorTarget target, Rgb color) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::color_change;
  message.color_change = {.kind = static_cast<uint8_t>(target.kind),
                          .number = target.value,
                          .r = color.r,
                          .g = color.g,
                          .b = color.b};
  handler_send_surface_message(handler, message);
}

// Reports waiting to be queued. Only the first length bytes mean anything, as the array starts
// uninitialised.
struct Scratch {
  std::array<uint8_t, kScratchBytes> bytes;
  size_t length = 0;
};

Result<void> scratch_flush(TermioStreamHandler& handler, Scratch& scratch) {
  if (scratch.length == 0) return {};
  Result<void> queued = handler_queue_write(handler, {scratch.bytes.data(), scratch.length});
  // Cleared even when queueing failed, so the same bytes cannot be queued a second time.
  scratch.length = 0;
  return queued;
}

Result<void> scratch_append(TermioStreamHandler& handler, Scratch& scratch, std::span<const uint8_t> report) {
  // A report is never split between two writes. With 1000 bytes held, one of 30 would end at 1030,
  // so the 1000 go out first. A report must itself fit the empty buffer, which holds as query
  // builds at most 40 bytes.
  if (scratch.length + report.size() > scratch.bytes.size()) {
    if (Result<void> flushed = scratch_flush(handler, scratch); !flushed) return flushed;
  }
  std::memcpy(scratch.bytes.data() + scratch.length, report.data(), report.size());
  scratch.length += report.size();
  return {};
}

// The colour a query reports; none where the terminal holds no value, so
// nothing is read that is not there.
std::optional<Rgb> query_color(const Terminal& terminal, OscColorTarget target) {
  const terminal::TerminalColors& colors = terminal.colors;
  if (target.kind == OscColorTargetKind::palette) return colors.palette.current[target.value];
  switch (static_cast<OscDynamicColor>(target.value)) {
    case OscDynamicColor::foreground:
      return effective(colors.foreground);
    case OscDynamicColor::background:
      return effective(colors.background);
    case OscDynamicColor::cursor: {
      std::optional<Rgb> cursor = effective(colors.cursor);
      // A cursor with no colour of its own is reported with the foreground's.
      return cursor ? cursor : effective(colors.foreground);
    }
    default:
      return std::nullopt;
  }
}

Result<void> query(TermioStreamHandler& handler, OscColorTarget target, terminal::OscTerminator terminator,
                   Scratch& scratch) {
  // With reports turned off a query gets no answer and no log line.
  if (handler.osc_color_report_format == OscColorReportFormat::none) return {};
  if (target.kind == OscColorTargetKind::special) {
    log_info(kLog, "reporting special colors not implemented");
    return {};
  }
  // A null slot means that the terminal does not keep this colour at all. That is logged, unlike a
  // kept colour that merely has no value, which is passed over silently further down.
  if (target.kind == OscColorTargetKind::dynamic &&
      terminal::terminal_dynamic_color(*handler.terminal, target.value) == nullptr) {
    log_info(kLog, "reporting dynamic color {} not implemented", dynamic_name(target.value));
    return {};
  }
  std::optional<Rgb> color = query_color(*handler.terminal, target);
  if (!color) return {};
  // The longest report, ESC ] 4 ; 255 ; rgb:ffff/ffff/ffff ESC \, is 30 bytes.
  std::array<uint8_t, 40> buffer;
  terminal::ReplyWriter report(buffer);
  // Only a palette report has the 4 in front of its number: entry 1 starts ESC ] 4 ; 1 ; and the
  // background ESC ] 11 ; instead. Each later step runs only if the one before succeeded, so the
  // first error is the one returned.
  Result<void> built =
      terminal::reply_write(report, target.kind == OscColorTargetKind::palette ? "\x1b]4;" : "\x1b]");
  if (built) built = terminal::reply_write_decimal(report, target.value);
  if (built) built = terminal::reply_write(report, ";");
  if (built) {
    built = handler.osc_color_report_format == OscColorReportFormat::bits8
                ? terminal::color_write_rgb_report_8bit(*color, report)
                : terminal::color_write_rgb_report(*color, report);
  }
  // Ends the report as the question ended, with BEL or ESC \.
  if (built) built = terminal::reply_write(report, terminator_text(terminator));
  if (!built) return built;
  return scratch_append(handler, scratch, {report.data, report.length});
}

void set(TermioStreamHandler& handler, OscColorTarget target, Rgb color) {
  Terminal& terminal = *handler.terminal;
  switch (target.kind) {
    case OscColorTargetKind::palette:
      terminal::terminal_palette_set(terminal, target.value, color);
      break;
    case OscColorTargetKind::dynamic:
      if (DynamicColor* dynamic = terminal::terminal_dynamic_color(terminal, target.value)) {
        terminal::terminal_dynamic_color_override(terminal, *dynamic, color);
      } else {
        log_info(kLog, "setting dynamic color {} not implemented", dynamic_name(target.value));
      }
      break;
    case OscColorTargetKind::special:
      log_info(kLog, "setting special colors not implemented");
      break;
  }
  // Reached from every case, so the surface also hears of a special or dynamic colour that the
  // terminal itself does not store.
  send_change(handler, target, color);
}

void reset_palette_entry(TermioStreamHandler& handler, uint8_t index) {
  Terminal& terminal = *handler.terminal;
  terminal::terminal_palette_reset(terminal, index);
  // The colour is read after the reset, so the message carries the restored value and not the one
  // just dropped.
  send_change(handler, {.kind = OscColorTargetKind::palette, .value = index},
              terminal.colors.palette.current[index]);
}

void reset(TermioStreamHandler& handler, OscColorTarget target) {
  switch (target.kind) {
    case OscColorTargetKind::palette:
      return reset_palette_entry(handler, target.value);
    case OscColorTargetKind::dynamic: {
      DynamicColor* dynamic = terminal::terminal_dynamic_color(*handler.terminal, target.value);
      if (dynamic == nullptr) {
        return log_warn(kLog, "resetting dynamic color {} not implemented", dynamic_name(target.value));
      }
      // An empty override uncovers the default. If there is no default either, the surface gets no
      // message, as there is no colour to name.
      terminal::terminal_dynamic_color_override(*handler.terminal, *dynamic, std::nullopt);
      if (dynamic->default_) send_change(handler, target, *dynamic->default_);
      return;
    }
    case OscColorTargetKind::special:
      return log_info(kLog, "resetting special colors not implemented");
  }
}

// Resets just the entries marked as changed, with one message for each, so an untouched palette
// sends nothing. The marks are cleared together after the loop.
void reset_changed_palette(TermioStreamHandler& handler) {
  terminal::TerminalPalette& palette = handler.terminal->colors.palette;
  for (size_t i = 0; i < palette.changed.size(); ++i) {
    if (palette.changed.test(i)) reset_palette_entry(handler, static_cast<uint8_t>(i));
  }
  palette.changed.reset();
}

}  // namespace

// Requests run in list order, so a query that follows a set in the same sequence reports the new
// colour.
Result<void> handler_color_operation(TermioStreamHandler& handler,
                                     const terminal::OscColorOperation& operation) {
  using Tag = terminal::OscColorRequestTag;
  const terminal::OscColorRequestList& requests = operation.requests;
  if (requests.len == 0) return {};
  Scratch scratch;
  for (size_t i = 0; i < requests.len; ++i) {
    const terminal::OscColorRequest& request = terminal::osc_color_request_list_at(requests, i);
    switch (request.tag) {
      case Tag::set:
        set(handler, request.target, request.color);
        break;
      case Tag::reset:
        reset(handler, request.target);
        break;
      case Tag::reset_palette:
        reset_changed_palette(handler);
        break;
      case Tag::reset_special:
        log_warn(kLog, "resetting all special colors not implemented");
        break;
      case Tag::query:
        // Leaves without the final flush: reports still in the scratch are dropped, while those
        // flushed earlier are already queued.
        if (Result<void> asked = query(handler, request.target, operation.terminator, scratch); !asked)
          return asked;
        break;
    }
  }
  return scratch_flush(handler, scratch);
}

// For callers that cannot pass an error on; it ends in the log under the color_operation tag.
void handler_color_operation_checked(TermioStreamHandler& handler,
                                     const terminal::OscColorOperation& operation) {
  if (Result<void> done = handler_color_operation(handler, operation); !done) {
    log_io_handler_action_error(terminal::StreamActionTag::color_operation, done.error());
  }
}

namespace {

using terminal::KittyColorKey;
using terminal::KittyColorSpecial;

// The xterm target of a kitty key the terminal keeps: a change made through
// either protocol reaches the host alike, so the window follows both.
OscColorTarget kitty_target(KittyColorKey key) {
  // A special key that is neither foreground nor background comes out as the cursor, so kitty_item
  // has to turn away keys without a slot before it calls this.
  if (key.kind == KittyColorKey::Kind::palette) return {.kind = OscColorTargetKind::palette, .value = key.value};
  OscDynamicColor number = OscDynamicColor::cursor;
  if (static_cast<KittyColorSpecial>(key.value) == KittyColorSpecial::foreground) number = OscDynamicColor::foreground;
  if (static_cast<KittyColorSpecial>(key.value) == KittyColorSpecial::background) number = OscDynamicColor::background;
  return {.kind = OscColorTargetKind::dynamic, .value = static_cast<uint8_t>(number)};
}

Result<void> kitty_item(TermioStreamHandler& handler, const terminal::KittyColorRequest& request,
                        terminal::ReplyWriter& reply) {
  using Tag = terminal::KittyColorRequestTag;
  Terminal& terminal = *handler.terminal;
  const KittyColorKey key = request.key;
  const bool palette = key.kind == KittyColorKey::Kind::palette;
  // An empty reply means that no query has come yet, so the opening is written once however many
  // follow. This precedes the check for unsupported keys, so a query for such a key alone is still
  // answered, with just the opening and the terminator.
  if (request.tag == Tag::query && reply.length == 0) {
    if (Result<void> opened = terminal::reply_write(reply, "\x1b]21"); !opened) return opened;
  }
  DynamicColor* dynamic =
      palette ? nullptr : terminal::kitty_dynamic_color(terminal, static_cast<KittyColorSpecial>(key.value));
  if (!palette && dynamic == nullptr) {
    log_warn(kLog, "ignoring unsupported kitty color protocol key: {}",
             terminal::kitty_color_special_name(static_cast<KittyColorSpecial>(key.value)));
    return {};
  }
  switch (request.tag) {
    case Tag::set:
      set(handler, kitty_target(key), request.color);
      return {};
    case Tag::reset:
      reset(handler, kitty_target(key));
      return {};
    case Tag::query: {
      std::optional<Rgb> color = palette ? terminal.colors.palette.current[key.value] : effective(*dynamic);
      Result<void> written = terminal::kitty_color_write_reply_key(reply, key);
      // A key whose colour is unset stays in the reply without a value, so the program can tell it
      // from a key that was ignored.
      if (written && color) written = terminal::color_write_rgb_report_8bit(*color, reply);
      return written;
    }
  }
  return {};
}

}  // namespace

void handler_kitty_color_report(TermioStreamHandler& handler, const terminal::OscKittyColor& command) {
  std::array<uint8_t, 256> buffer;
  terminal::ReplyWriter reply(buffer, &handler.alloc);
  Result<void> done;
  // Stops at the first error. The reply built so far is then not sent, so the program never gets
  // half an answer.
  for (const terminal::KittyColorRequest& request : command.requests) {
    if (done = kitty_item(handler, request, reply); !done) break;
  }
  // The length is above 0 only after a query, so a command of sets and resets alone queues
  // nothing.
  if (done && reply.length > 0) done = terminal::reply_write(reply, terminator_text(command.terminator));
  if (done && reply.length > 0) done = handler_queue_write(handler, {reply.data, reply.length});
  if (!done) log_io_handler_action_error(terminal::StreamActionTag::kitty_color_report, done.error());
}

}  // namespace plinket::termio
