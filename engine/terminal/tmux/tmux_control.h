// tmux control mode: after DCS 1000 p, tmux writes one line per
// notification (each starting with %) and frames the output of every
// command between a %begin line and a %end or %error line. The parser
// splits the DCS body into those lines and turns the ones the engine uses
// into notifications. Text fields are slices of the parser's line buffer,
// not copies: the consumer uses them before the next byte is put.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"

namespace plinket::terminal {

inline constexpr std::string_view kTmuxLogScope = "terminal_tmux";
inline constexpr size_t kTmuxBufferCapacity = 128;

#define PLINKET_TMUX_NOTIFICATION_TAGS(X)                                              \
  X(enter) X(exit) X(block_end) X(block_err) X(output) X(session_changed)              \
  X(sessions_changed) X(layout_change) X(window_add) X(window_close) X(window_renamed) \
  X(window_pane_changed) X(session_window_changed) X(client_detached)                 \
  X(client_session_changed)

enum class TmuxNotificationTag : uint8_t {
#define PLINKET_TMUX_NOTIFICATION_ENUM(name) name,
  PLINKET_TMUX_NOTIFICATION_TAGS(PLINKET_TMUX_NOTIFICATION_ENUM)
#undef PLINKET_TMUX_NOTIFICATION_ENUM
};

std::string_view tmux_notification_tag_name(TmuxNotificationTag tag);

// Ids are the digits tmux writes after $ (session), @ (window) or % (pane).
struct TmuxOutput {
  uint64_t pane_id = 0;
  std::string_view data;  // tmux's escapes untouched
};

struct TmuxIdName {
  uint64_t id = 0;
  std::string_view name;
};

struct TmuxLayoutChange {
  uint64_t window_id = 0;
  std::string_view layout;
  std::string_view visible_layout;
  std::string_view raw_flags;
};

struct TmuxWindowPane {
  uint64_t window_id = 0;
  uint64_t pane_id = 0;
};

struct TmuxSessionWindow {
  uint64_t session_id = 0;
  uint64_t window_id = 0;
};

struct TmuxClientSession {
  std::string_view client;
  uint64_t session_id = 0;
  std::string_view name;
};

// terminal.tmux.control.Notification. Tagged union: `tag` says which member
// is live; enter, exit and sessions_changed use none.
struct TmuxNotification {
  TmuxNotification() : none(0) {}
  explicit TmuxNotification(TmuxNotificationTag kind) : tag(kind), none(0) {}

  TmuxNotificationTag tag = TmuxNotificationTag::enter;
  union {
    uint8_t none;
    std::string_view block_end;  // the block's output
    std::string_view block_err;
    TmuxOutput output;
    TmuxIdName session_changed;
    TmuxLayoutChange layout_change;
    uint64_t window_add;
    uint64_t window_close;
    TmuxIdName window_renamed;
    TmuxWindowPane window_pane_changed;
    TmuxSessionWindow session_window_changed;
    std::string_view client_detached;
    TmuxClientSession client_session_changed;
  };
};

// `idle`: between lines, the next byte must start a notification.
// `broken`: the buffer is freed and every byte is dropped (final).
// `notification`: collecting one notification line.
// `block`: collecting the output lines of a %begin block.
enum class TmuxControlState : uint8_t { idle, broken, notification, block };

// Invariant: the buffer is allocated from `allocator` except while broken,
// when it is empty and unallocated.
struct TmuxControlParser {
  Allocator allocator;
  ByteList buffer;
  size_t max_bytes = 0;
  TmuxControlState state = TmuxControlState::idle;
};

// A parser in `idle` with its 128-byte buffer; OutOfMemory when that
// cannot be had.
Result<TmuxControlParser> tmux_control_parser_init(const Allocator& allocator, size_t max_bytes);

// One byte of the control-mode stream. OutOfMemory when the buffer is full
// at `max_bytes` (the parser is then broken) or cannot grow.
Result<std::optional<TmuxNotification>> tmux_control_parser_put(TmuxControlParser& parser, uint8_t byte);

// Frees the buffer unless the parser broke (and freed it itself).
void tmux_control_parser_deinit(TmuxControlParser& parser);

// A decimal id: digits only, fitting in 64 bits; nothing otherwise.
std::optional<uint64_t> tmux_parse_decimal_id(std::string_view text);

// The notification patterns, compiled per line that needs one.
struct TmuxRegex {
  void* handle = nullptr;  // the regular-expression library's own record
};

struct TmuxRange {
  size_t start = 0;
  size_t end = 0;
};

// The whole match (range 0) and each group in the order written.
struct TmuxRegexRegion {
  static constexpr size_t kMaxRanges = 8;
  std::array<TmuxRange, kMaxRanges> ranges{};
  size_t count = 0;
};

Result<TmuxRegex> tmux_regex_new(std::string_view pattern);
void tmux_regex_free(TmuxRegex& regex);
// Mismatch when the line does not match.
Result<TmuxRegexRegion> tmux_regex_search(const TmuxRegex& regex, std::string_view line);

}  // namespace plinket::terminal
