/*
 * Collects the bytes of one APC sequence and turns them into a command. apc_handler_start begins a
 * sequence, the put calls read an identifier that selects the kitty, glyph or passthrough path,
 * and apc_parse_command ends it and returns the handler to idle. The state also tells which
 * resource is live: the kitty parser, or the buffer that the glyph and passthrough paths share. A
 * path that is switched off, or an error in the kitty or glyph path, leads to the ignore state,
 * where the remaining bytes are dropped.
 */
#include "engine/terminal/apc/apc_handler.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"

namespace plinket::terminal {
namespace {

constexpr std::string_view kScope = "terminal_apc";
constexpr uint8_t kGlyphIdentifier[4] = {'2', '5', 'a', '1'};
constexpr size_t kOtherInitialCapacity = 64;

void log_kitty_error(Error error) { log_warn(kScope, "kitty graphics protocol error: {}", error); }

// The reset comes first because it goes by the current state; with `ignore` already set it would
// release nothing and leak the parser or buffer.
void ignore(ApcHandler& handler) {
  apc_handler_reset(handler);
  handler.state = ApcState::ignore;
}

void enter_kitty(ApcHandler& handler, const Allocator& allocator) {
  // A recognised sequence whose protocol is switched off is dropped, even when passthrough is on.
  // The glyph path does the same.
  if (!handler.kitty_graphics_enabled) {
    handler.state = ApcState::ignore;
    return;
  }
  handler.kitty = kitty_gfx_command_parser_init(allocator, handler.kitty_max_bytes.value_or(kKittyGraphicsPayloadLimit));
  handler.state = ApcState::kitty;
}

void enter_glyph(ApcHandler& handler, const Allocator& allocator) {
  if (!handler.glyph_protocol_enabled) {
    handler.state = ApcState::ignore;
    return;
  }
  // The identifier and its ';' are not stored, so the body begins with the byte after them.
  handler.buffer = ByteList{};
  handler.buffer_allocator = allocator;
  handler.limit = handler.glyph_max_bytes.value_or(kApcGlyphMaxBytes);
  handler.state = ApcState::glyph;
}

void identify(ApcHandler& handler, const Allocator& allocator, uint8_t byte) {
  std::span<const uint8_t> seen(handler.identifier, handler.identifier_len);
  // 'G' selects kitty only as the very first byte; later it is an ordinary identifier byte.
  if (handler.identifier_len == 0 && byte == 'G') return enter_kitty(handler, allocator);
  if (byte == ';') {
    if (std::ranges::equal(seen, kGlyphIdentifier)) return enter_glyph(handler, allocator);
    return apc_handler_begin_other(handler, allocator, seen, byte);
  }
  // A fifth byte other than ';' rules out the known identifier. It is passed along separately
  // because it has not been stored.
  if (handler.identifier_len == 4) return apc_handler_begin_other(handler, allocator, seen, byte);
  uint8_t at = handler.identifier_len;
  handler.identifier[handler.identifier_len++] = byte;
  // With passthrough on, the first mismatch decides: after "25", a 'b' starts passthrough with
  // "25b", and no extra byte is given because it is already in the identifier. With passthrough
  // off, the handler waits for ';' or a fifth byte.
  if (handler.passthrough_max_bytes != 0 && byte != kGlyphIdentifier[at]) {
    apc_handler_begin_other(handler, allocator, std::span(handler.identifier, handler.identifier_len), std::nullopt);
  }
}

void kitty_failed(ApcHandler& handler, Error error) {
  log_kitty_error(error);
  ignore(handler);
}

// Grows by half again plus 128 bytes, never past the limit.
Result<void> glyph_append_bounded(ApcHandler& handler, std::span<const uint8_t> bytes) {
  ByteList& buffer = handler.buffer;
  // The length stays within the limit, so the subtraction cannot wrap. A piece that does not fit
  // is refused whole and glyph_append then drops the sequence, unlike passthrough, which keeps a
  // shortened one.
  if (bytes.size() > handler.limit - buffer.length) return fail(Error::OutOfMemory);
  size_t needed = buffer.length + bytes.size();
  if (needed > buffer.capacity) {
    // A first single byte asks for 1 + 0 + 128 = 129 bytes, and 200 needed bytes ask for 200 + 100
    // + 128 = 428.
    size_t wanted = std::min<uint64_t>(needed + needed / 2 + 128, handler.limit);
    if (Result<void> grown = byte_list_reserve(buffer, handler.buffer_allocator, wanted); !grown) return grown;
  }
  return byte_list_append(buffer, handler.buffer_allocator, bytes);
}

void glyph_append(ApcHandler& handler, std::span<const uint8_t> bytes) {
  Result<void> appended = glyph_append_bounded(handler, bytes);
  if (appended) return;
  apc_log_glyph_protocol_error(appended.error());
  ignore(handler);
}

// Trims a buffer that changes hands to its length where that needs no move.
void trim(ByteList& list, const Allocator& allocator) {
  if (list.length == 0) return byte_list_free(list, allocator);
  // The capacity changes only when the allocator has shrunk the block in place, so it keeps
  // matching the real allocation.
  if (list.capacity > list.length && allocator.resize(list.data, list.capacity, 1, list.length)) {
    list.capacity = list.length;
  }
}

std::optional<ApcCommand> parse_kitty(ApcHandler& handler) {
  // Completing the parser does not replace its deinit: the state is still kitty when
  // apc_parse_command calls the reset.
  Result<KittyGraphicsCommand> command = kitty_gfx_command_parser_complete(handler.kitty);
  if (!command) {
    log_kitty_error(command.error());
    return std::nullopt;
  }
  return ApcCommand(std::in_place_index<0>, *command);
}

std::optional<ApcCommand> parse_glyph(ApcHandler& handler) {
  ByteList body = handler.buffer;
  // The handler lets go of the buffer first, so the reset that follows finds an empty list and
  // does not free the bytes now in `body`.
  handler.buffer = ByteList{};
  trim(body, handler.buffer_allocator);
  Result<GlyphProtocolCommand> command = glyph_protocol_parse_envelope(body, handler.buffer_allocator);
  if (!command) {
    apc_log_glyph_protocol_error(command.error());
    return std::nullopt;
  }
  return ApcCommand(std::in_place_index<1>, *command);
}

std::optional<ApcCommand> parse_other(ApcHandler& handler) {
  ApcOtherCommand command{.data = handler.buffer, .truncated = handler.truncated};
  handler.buffer = ByteList{};
  trim(command.data, handler.buffer_allocator);
  return ApcCommand(std::in_place_index<2>, command);
}

}  // namespace

void apc_log_glyph_protocol_error(Error error) { log_warn(kScope, "glyph protocol error: {}", error); }

void apc_handler_start(ApcHandler& handler) {
  apc_handler_reset(handler);
  handler.state = ApcState::identify;
  handler.identifier_len = 0;
}

// Releases what the state holds but leaves the state itself unchanged. Callers must set a new one
// next, or another reset would run the same release again.
void apc_handler_reset(ApcHandler& handler) {
  switch (handler.state) {
    case ApcState::kitty:
      kitty_gfx_command_parser_deinit(handler.kitty);
      break;
    case ApcState::glyph:
    case ApcState::other:
      byte_list_free(handler.buffer, handler.buffer_allocator);
      break;
    case ApcState::idle:
    case ApcState::identify:
    case ApcState::ignore:
      break;
  }
}

void apc_handler_begin_other(ApcHandler& handler, const Allocator& allocator, std::span<const uint8_t> identifier,
                             std::optional<uint8_t> extra) {
  // A limit of 0 means that passthrough is off.
  if (handler.passthrough_max_bytes == 0) {
    handler.state = ApcState::ignore;
    return;
  }
  handler.state = ApcState::other;
  handler.buffer = ByteList{};
  handler.buffer_allocator = allocator;
  handler.limit = handler.passthrough_max_bytes;
  handler.truncated = false;
  // The bytes used up by identification go in first, so the data holds the sequence from its
  // start; they count towards the limit too.
  apc_handler_append_bounded(handler, identifier);
  if (extra) apc_handler_append_bounded(handler, std::span(&*extra, 1));
}

void apc_handler_append_bounded(ApcHandler& handler, std::span<const uint8_t> bytes) {
  ByteList& buffer = handler.buffer;
  size_t room = handler.limit - buffer.length;
  size_t taken = std::min(bytes.size(), room);
  if (taken < bytes.size()) handler.truncated = true;
  if (taken == 0) return;
  size_t needed = buffer.length + taken;
  if (needed > buffer.capacity) {
    // With a limit of 100, the first byte asks for 64 bytes and the 65th for 128, cut to 100. The
    // 101st finds no room and only sets `truncated`.
    size_t wanted = std::max({buffer.capacity * 2, needed, std::min<size_t>(kOtherInitialCapacity, handler.limit)});
    wanted = std::min<uint64_t>(wanted, handler.limit);
    if (!byte_list_reserve(buffer, handler.buffer_allocator, wanted)) {
      handler.truncated = true;
      return;
    }
  }
  std::memcpy(buffer.data + buffer.length, bytes.data(), taken);
  buffer.length = needed;
}

void apc_handler_put(ApcHandler& handler, const Allocator& allocator, uint8_t byte) {
  switch (handler.state) {
    case ApcState::idle:
    case ApcState::ignore:
      return;
    case ApcState::identify:
      return identify(handler, allocator, byte);
    case ApcState::kitty:
      if (Result<void> fed = kitty_gfx_command_parser_feed(handler.kitty, byte); !fed) {
        kitty_failed(handler, fed.error());
      }
      return;
    case ApcState::glyph:
      return glyph_append(handler, std::span(&byte, 1));
    case ApcState::other:
      return apc_handler_append_bounded(handler, std::span(&byte, 1));
  }
}

void apc_handler_put_slice(ApcHandler& handler, const Allocator& allocator, std::span<const uint8_t> bytes) {
  // Bytes go in singly while each may still change the state, since the identifier can end
  // anywhere in the slice; what is left is then added in one piece.
  while (!bytes.empty() && handler.state == ApcState::identify) {
    apc_handler_put(handler, allocator, bytes.front());
    bytes = bytes.subspan(1);
  }
  // Kitty input is fed singly until the parser reaches its data state. An error switches to
  // `ignore`, which ends this loop as well.
  while (!bytes.empty() && handler.state == ApcState::kitty &&
         handler.kitty.state != KittyGraphicsParserState::data) {
    apc_handler_put(handler, allocator, bytes.front());
    bytes = bytes.subspan(1);
  }
  if (bytes.empty()) return;
  switch (handler.state) {
    case ApcState::idle:
    case ApcState::identify:
    case ApcState::ignore:
      return;
    case ApcState::kitty:
      if (Result<void> appended = kitty_gfx_command_parser_append_payload(handler.kitty, bytes); !appended) {
        kitty_failed(handler, appended.error());
      }
      return;
    case ApcState::glyph:
      return glyph_append(handler, bytes);
    case ApcState::other:
      return apc_handler_append_bounded(handler, bytes);
  }
}

std::optional<ApcCommand> apc_parse_command(ApcHandler& handler) {
  std::optional<ApcCommand> command;
  switch (handler.state) {
    case ApcState::kitty:
      command = parse_kitty(handler);
      break;
    case ApcState::glyph:
      command = parse_glyph(handler);
      break;
    case ApcState::other:
      command = parse_other(handler);
      break;
    case ApcState::idle:
    case ApcState::identify:
    case ApcState::ignore:
      break;
  }
  // The state still names the path just parsed, so the reset must run before the change to idle.
  apc_handler_reset(handler);
  handler.state = ApcState::idle;
  return command;
}

// `allocator` must be the one given to the put calls, since a passthrough command's data was
// allocated from it.
void apc_command_deinit(ApcCommand& command, const Allocator& allocator) {
  if (auto* kitty = std::get_if<KittyGraphicsCommand>(&command)) return kitty_gfx_command_deinit(*kitty, allocator);
  if (auto* glyph = std::get_if<GlyphProtocolCommand>(&command)) return glyph_protocol_command_deinit(*glyph, allocator);
  if (auto* other = std::get_if<ApcOtherCommand>(&command)) byte_list_free(other->data, allocator);
}

}  // namespace plinket::terminal
