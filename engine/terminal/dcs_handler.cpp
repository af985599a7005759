/*
 * Turns the bytes of a DCS string into commands for the terminal. A hook picks a state from the
 * intermediates, parameters and final byte, puts feed that state, and unhook turns what was
 * gathered into a command and leaves the handler empty. The state variant owns the buffer or tmux
 * parser it holds, so a path that leaves such a state either frees it or hands it to the returned
 * command. Strings that are unknown or fail midway fall into DcsIgnore, which swallows bytes until
 * unhook.
 */
#include "engine/terminal/dcs_handler.h"

#include "engine/base/format_to.h"
#include "engine/base/log.h"

namespace plinket::terminal {

namespace {

// Frees what the state owns; the caller sets the next state.
void release_state(DcsState& state) {
  if (auto* xtgettcap = std::get_if<DcsXtgettcapState>(&state)) {
    byte_list_free(xtgettcap->data, xtgettcap->allocator);
  } else if (auto* tmux = std::get_if<TmuxControlParser>(&state)) {
    tmux_control_parser_deinit(*tmux);
  }
}

void log_init_failed(Error error) {
  log_info(kDcsLogScope, "error initializing DCS hook, will ignore hook err={}", error);
}

// A failed put drops the rest of the string.
void put_failed(DcsHandler& handler, Error error) {
  log_info(kDcsLogScope, "error putting byte into DCS handler err={}", error);
  release_state(handler.state);
  handler.state = DcsIgnore{};
}

bool is_tmux_hook(const ParserDcs& dcs) {
  return dcs.intermediates.empty() && dcs.final == 'p' && dcs.params.size() == 1 && dcs.params[0] == 1000;
}

bool is_query_with(const ParserDcs& dcs, uint8_t intermediate) {
  return dcs.intermediates.size() == 1 && dcs.intermediates[0] == intermediate && dcs.final == 'q';
}

template <typename T>
fmt::appender format_list(fmt::appender out, std::span<const T> values, size_t depth) {
  // Each nesting level uses up one depth: dcs_format at depth 1 still names its fields but elides
  // both lists.
  if (depth == 0) return fmt::format_to(out, "{{ ... }}");
  out = fmt::format_to(out, "{{ ");
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out = fmt::format_to(out, ", ");
    out = fmt::format_to(out, "{}", values[i]);
  }
  return fmt::format_to(out, " }}");
}

// The gathered bytes must match exactly: "m" gives sgr and a space followed by q gives decscusr,
// while an empty string or a space followed by m gives none.
DecrqssRequest decrqss_request(const DcsDecrqssState& state) {
  if (state.count == 1) {
    switch (state.bytes[0]) {
      case 'm': return DecrqssRequest::sgr;
      case 'r': return DecrqssRequest::decstbm;
      case 's': return DecrqssRequest::decslrm;
      default: return DecrqssRequest::none;
    }
  }
  if (state.count == 2 && state.bytes[0] == ' ' && state.bytes[1] == 'q') return DecrqssRequest::decscusr;
  return DecrqssRequest::none;
}

}  // namespace

std::optional<DcsCommand> dcs_handler_hook(DcsHandler& handler, const Allocator& allocator, const ParserDcs& dcs) {
  // A hook always follows an unhook; should one not, the old string's
  // buffer must not leak.
  release_state(handler.state);
  // Set before any init can fail, so that the early returns below leave a state that owns nothing
  // and drops the string's bytes.
  handler.state = DcsIgnore{};

  if (is_tmux_hook(dcs)) {
    Result<TmuxControlParser> parser = tmux_control_parser_init(allocator, handler.max_bytes);
    if (!parser) {
      log_init_failed(parser.error());
      return std::nullopt;
    }
    handler.state = *parser;
    return DcsCommand(TmuxNotification(TmuxNotificationTag::enter));
  }
  if (is_query_with(dcs, '$')) {
    handler.state = DcsDecrqssState{};
    return std::nullopt;
  }
  if (is_query_with(dcs, '+')) {
    DcsXtgettcapState state{.allocator = allocator, .data = {}};
    if (Result<void> reserved = byte_list_reserve(state.data, allocator, kDcsBufferCapacity); !reserved) {
      log_init_failed(reserved.error());
      return std::nullopt;
    }
    handler.state = state;
    return std::nullopt;
  }
  log_info(kDcsLogScope, "unknown DCS hook: {}", DcsFormatted{dcs, 3});
  return std::nullopt;
}

std::optional<DcsCommand> dcs_handler_put(DcsHandler& handler, uint8_t byte) {
  if (auto* xtgettcap = std::get_if<DcsXtgettcapState>(&handler.state)) {
    // Checked before the append, so the buffer holds at most max_bytes: with a limit of 3, the
    // fourth byte drops the whole request.
    if (xtgettcap->data.length >= handler.max_bytes) {
      put_failed(handler, Error::OutOfMemory);
    } else if (!byte_list_append(xtgettcap->data, xtgettcap->allocator, std::span(&byte, 1))) {
      put_failed(handler, Error::WriteFailed);
    }
    return std::nullopt;
  }
  if (auto* decrqss = std::get_if<DcsDecrqssState>(&handler.state)) {
    // The longest known request is two bytes. A third moves to DcsIgnore, so unhook then returns
    // no command at all rather than DecrqssRequest::none.
    if (decrqss->count == 2) {
      put_failed(handler, Error::OutOfMemory);
    } else {
      decrqss->bytes[decrqss->count++] = byte;
    }
    return std::nullopt;
  }
  if (auto* tmux = std::get_if<TmuxControlParser>(&handler.state)) {
    Result<std::optional<TmuxNotification>> notification = tmux_control_parser_put(*tmux, byte);
    if (!notification) {
      put_failed(handler, notification.error());
      return std::nullopt;
    }
    if (!notification->has_value()) return std::nullopt;
    return DcsCommand(**notification);
  }
  return std::nullopt;
}

std::optional<DcsCommand> dcs_handler_unhook(DcsHandler& handler, bool terminated) {
  DcsState state = handler.state;
  // The local copy now holds the only claim on the buffer or parser; resetting the handler keeps a
  // later hook or deinit from freeing it again.
  handler.state = std::monostate{};
  // A query that was cut off is discarded, since its bytes may be incomplete; a tmux state goes on
  // to report exit below, terminated or not.
  if (!terminated && !std::holds_alternative<TmuxControlParser>(state)) {
    release_state(state);
    return std::nullopt;
  }
  if (auto* xtgettcap = std::get_if<DcsXtgettcapState>(&state)) {
    ByteList& data = xtgettcap->data;
    // Folds letters to upper case in place, so that hex names compare equal however they were
    // sent: 544e becomes 544E.
    for (size_t i = 0; i < data.length; ++i) {
      if (data.data[i] >= 'a' && data.data[i] <= 'z') data.data[i] = static_cast<uint8_t>(data.data[i] - 'a' + 'A');
    }
    // The buffer passes to the command, whose receiver must release it with dcs_command_deinit.
    return DcsCommand(DcsXtgettcap{.allocator = xtgettcap->allocator, .data = data, .position = 0});
  }
  if (auto* decrqss = std::get_if<DcsDecrqssState>(&state)) return DcsCommand(decrqss_request(*decrqss));
  if (auto* tmux = std::get_if<TmuxControlParser>(&state)) {
    tmux_control_parser_deinit(*tmux);
    return DcsCommand(TmuxNotification(TmuxNotificationTag::exit));
  }
  return std::nullopt;
}

void dcs_handler_deinit(DcsHandler& handler) {
  release_state(handler.state);
  handler.state = std::monostate{};
}

void dcs_command_deinit(DcsCommand& command) {
  if (auto* xtgettcap = std::get_if<DcsXtgettcap>(&command)) byte_list_free(xtgettcap->data, xtgettcap->allocator);
}

// The span points into the command's buffer and is valid only until that is freed. "A;;B" yields
// A, an empty name and B; "A;" yields just A, because position 2 is then already the length.
std::optional<std::span<const uint8_t>> xtgettcap_next(DcsXtgettcap& command) {
  const ByteList& data = command.data;
  if (command.position >= data.length) return std::nullopt;
  size_t start = command.position;
  size_t end = start;
  while (end < data.length && data.data[end] != ';') ++end;
  command.position = end + 1;
  return std::span<const uint8_t>(data.data + start, end - start);
}

fmt::appender dcs_format(fmt::appender out, const ParserDcs& dcs, size_t depth) {
  if (depth == 0) return fmt::format_to(out, ".{{ ... }}");
  out = fmt::format_to(out, ".{{ .intermediates = ");
  out = format_list(out, dcs.intermediates, depth - 1);
  out = fmt::format_to(out, ", .params = ");
  out = format_list(out, dcs.params, depth - 1);
  return fmt::format_to(out, ", .final = {} }}", dcs.final);
}

}  // namespace plinket::terminal

fmt::format_context::iterator fmt::formatter<plinket::terminal::DcsFormatted>::format(
    const plinket::terminal::DcsFormatted& value, format_context& ctx) const {
  return plinket::terminal::dcs_format(ctx.out(), value.dcs, value.depth);
}
