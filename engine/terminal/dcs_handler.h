// Device control strings as requests. The stream reports a DCS as a hook
// (introducer), one put per body byte and an unhook; the handler recognises
// XTGETTCAP (DCS + q), DECRQSS (DCS $ q) and tmux control mode
// (DCS 1000 p), buffers what each needs and hands back a finished command.
// Any other DCS, and one that fails on the way, is dropped without a reply.
#pragma once

#include <fmt/core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "engine/base/allocator.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/tmux/tmux_control.h"

namespace plinket::terminal {

inline constexpr std::string_view kDcsLogScope = "terminal_dcs";
inline constexpr size_t kDcsDefaultMaxBytes = 1048576;
inline constexpr size_t kDcsBufferCapacity = 128;

enum class DecrqssRequest : uint8_t { none = 0, sgr = 1, decscusr = 2, decstbm = 3, decslrm = 4 };

// A DCS in progress that the handler does not serve, or that failed: its
// bytes are dropped.
struct DcsIgnore {};

// The request bytes of an XTGETTCAP, as received.
struct DcsXtgettcapState {
  Allocator allocator;
  ByteList data;
};

struct DcsDecrqssState {
  std::array<uint8_t, 2> bytes{};
  uint8_t count = 0;
};

// Alternatives in the order of the state tags: 0 inactive, 1 ignore,
// 2 xtgettcap, 3 decrqss, 4 tmux.
using DcsState = std::variant<std::monostate, DcsIgnore, DcsXtgettcapState, DcsDecrqssState, TmuxControlParser>;

// `max_bytes`: the most data an XTGETTCAP request may buffer, and the limit
// a tmux parser gets when it is created. The xtgettcap and tmux states own
// their buffers.
struct DcsHandler {
  DcsState state;
  size_t max_bytes = kDcsDefaultMaxBytes;
};

// The names of an XTGETTCAP, upper-cased, with the read position of
// `xtgettcap_next`. Owns its buffer: whoever runs it calls
// `dcs_command_deinit`.
struct DcsXtgettcap {
  Allocator allocator;
  ByteList data;
  size_t position = 0;
};

// Alternatives in the order of the command tags: 0 xtgettcap, 1 decrqss,
// 2 tmux.
using DcsCommand = std::variant<DcsXtgettcap, DecrqssRequest, TmuxNotification>;

// The handler must be inactive (the stream unhooks every DCS before the
// next hook). Buffers come from `allocator`.
std::optional<DcsCommand> dcs_handler_hook(DcsHandler& handler, const Allocator& allocator, const ParserDcs& dcs);
// Only tmux control mode yields commands here.
std::optional<DcsCommand> dcs_handler_put(DcsHandler& handler, uint8_t byte);
// The handler is inactive afterwards. A string cancelled (by CAN or SUB
// rather than ST) yields no request; tmux control mode still ends.
std::optional<DcsCommand> dcs_handler_unhook(DcsHandler& handler, bool terminated);
// Frees what the state owns and makes the handler inactive.
void dcs_handler_deinit(DcsHandler& handler);

// Frees the buffer of an xtgettcap command; nothing for the others.
void dcs_command_deinit(DcsCommand& command);

// The next ';'-separated name of an XTGETTCAP, empty names included, or
// nothing when all are read. A trailing ';' adds no empty name.
std::optional<std::span<const uint8_t>> xtgettcap_next(DcsXtgettcap& command);

// The hook record as ".{ .intermediates = { 36 }, .params = { 1 }, .final =
// 116 }". The lists are written at `depth` minus one; a list (or the whole
// record) at depth 0 is "{ ... }".
fmt::appender dcs_format(fmt::appender out, const ParserDcs& dcs, size_t depth);

// A log argument that formats as `dcs_format` writes.
struct DcsFormatted {
  const ParserDcs& dcs;
  size_t depth = 3;
};

}  // namespace plinket::terminal

template <>
struct fmt::formatter<plinket::terminal::DcsFormatted> {
  constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
  format_context::iterator format(const plinket::terminal::DcsFormatted& value, format_context& ctx) const;
};
