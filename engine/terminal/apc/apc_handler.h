// The per-stream watcher of APC strings (ESC _ ... ST). It sees the bytes of
// one string as the parser delivers them, decides from the first bytes which
// protocol the string carries (kitty graphics: a leading "G"; the glyph
// protocol: the identifier "25a1" and ";"), parses or collects the body
// under that protocol's byte limit, and when the string ends gives one
// parsed `ApcCommand`. Anything else is dropped, or kept for the host when
// pass-through is on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/apc/glyph_protocol.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"

namespace plinket::terminal {

inline constexpr uint64_t kApcGlyphMaxBytes = 0x100000;

enum class ApcState : uint8_t { idle, identify, ignore, kitty, glyph, other };

// `state` says which of the fields below it are live: `identifier` in
// `identify`, `kitty` in `kitty`, `buffer` with `buffer_allocator` and
// `limit` in `glyph` and `other` (where `truncated` too). The limit of a
// string is fixed when its protocol is recognised; the settings persist
// across strings and the handler never changes them.
struct ApcHandler {
  ApcState state = ApcState::idle;
  uint8_t identifier_len = 0;
  uint8_t identifier[4] = {};
  KittyGraphicsCommandParser kitty;
  ByteList buffer;
  Allocator buffer_allocator;
  uint64_t limit = 0;
  bool truncated = false;

  bool kitty_graphics_enabled = true;
  bool glyph_protocol_enabled = true;
  std::optional<uint64_t> kitty_max_bytes = kKittyGraphicsPayloadLimit;
  std::optional<uint64_t> glyph_max_bytes = kApcGlyphMaxBytes;
  uint64_t passthrough_max_bytes = 0;  // 0: unrecognised strings are dropped
};

// The value every stream handler of this system starts from: idle, both
// protocols on, the default limits, pass-through off.
inline constexpr ApcHandler kApcHandlerInitial{};

// The kept bytes of an unrecognised string, owned.
struct ApcOtherCommand {
  ByteList data;
  bool truncated = false;
};

using ApcCommand = std::variant<KittyGraphicsCommand, GlyphProtocolCommand, ApcOtherCommand>;

// apc_start: frees the previous string's state and starts identifying.
void apc_handler_start(ApcHandler& handler);

// One byte of the string; buffers come from `allocator`, which the state
// keeps to free them.
void apc_handler_put(ApcHandler& handler, const Allocator& allocator, uint8_t byte);

// A run of string bytes without a terminator: the same as a put per byte,
// with one limit check and one copy where the state allows.
void apc_handler_put_slice(ApcHandler& handler, const Allocator& allocator, std::span<const uint8_t> bytes);

// Frees what the current state owns; the state's tag stays.
void apc_handler_reset(ApcHandler& handler);

// The command of the finished string, or nothing (for idle, identify and
// ignore, and when parsing fails, which is logged). The handler is idle
// afterwards and owns nothing.
std::optional<ApcCommand> apc_parse_command(ApcHandler& handler);

void apc_command_deinit(ApcCommand& command, const Allocator& allocator);

// Starts pass-through with the identifier bytes seen and one optional
// further byte, or ignores the string when pass-through is off.
void apc_handler_begin_other(ApcHandler& handler, const Allocator& allocator, std::span<const uint8_t> identifier,
                             std::optional<uint8_t> extra);

// Appends what fits under the pass-through limit; anything cut sets
// `truncated`. Never fails the string.
void apc_handler_append_bounded(ApcHandler& handler, std::span<const uint8_t> bytes);

// "glyph protocol error: error.<name>" (warning, scope terminal_apc).
void apc_log_glyph_protocol_error(Error error);

}  // namespace plinket::terminal
