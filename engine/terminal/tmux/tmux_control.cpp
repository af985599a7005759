/*
 * Parses the control-mode stream byte by byte and yields at most one notification per byte.
 * tmux_control_parser_put collects a line in the shared buffer; at its line feed the first word is
 * looked up in kCommands, and the line is then taken apart by hand or by a regular expression. A
 * %begin line switches to block mode, in which lines pile up in the same buffer until a closing
 * line turns them into block_end or block_err. Results with text point into that buffer, so it is
 * cleared only when the next line starts or when nothing refers to it.
 */
#include "engine/terminal/tmux/tmux_control.h"

#include <oniguruma.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/process_services.h"

namespace plinket::terminal {

namespace {

using S = TmuxControlState;
using N = TmuxNotificationTag;

// Built from the same list as the enum, so a tag's value is the index of its name.
constexpr std::string_view kTagNames[] = {
#define PLINKET_TMUX_NOTIFICATION_NAME(name) #name,
    PLINKET_TMUX_NOTIFICATION_TAGS(PLINKET_TMUX_NOTIFICATION_NAME)
#undef PLINKET_TMUX_NOTIFICATION_NAME
};

// How each known command word is checked and what it yields.
enum class Form : uint8_t {
  begin,
  output,
  session_changed,
  sessions_changed,
  layout_change,
  window_add,
  window_close,
  window_renamed,
  window_pane_changed,
  session_window_changed,
  client_detached,
  exit,
  client_session_changed,
};

// The word must equal a line's first word exactly. An empty pattern sends the line to
// parse_hand_form, apart from %begin, which is dealt with before either kind of parsing.
struct Command {
  std::string_view word;
  Form form;
  std::string_view pattern;  // empty for the forms checked by hand
};

// A line feed ends a line and is not stored, so ^ and $ enclose the whole line. The final (.*) of
// %layout-change lets the flags be empty, but the blank before them must be there: after the
// command word, "@2 a b " matches and "@2 a b" does not.
constexpr Command kCommands[] = {
    {"%begin", Form::begin, {}},
    {"%output", Form::output, {}},
    {"%session-changed", Form::session_changed, R"(^%session-changed \$([0-9]+) (.+)$)"},
    {"%sessions-changed", Form::sessions_changed, {}},
    {"%layout-change", Form::layout_change, R"(^%layout-change @([0-9]+) (.+) (.+) (.*)$)"},
    {"%window-add", Form::window_add, R"(^%window-add @([0-9]+)$)"},
    {"%window-close", Form::window_close, {}},
    {"%unlinked-window-close", Form::window_close, {}},
    {"%window-renamed", Form::window_renamed, R"(^%window-renamed @([0-9]+) (.+)$)"},
    {"%window-pane-changed", Form::window_pane_changed, R"(^%window-pane-changed @([0-9]+) %([0-9]+)$)"},
    {"%session-window-changed", Form::session_window_changed, {}},
    {"%client-detached", Form::client_detached, R"(^%client-detached (.+)$)"},
    {"%exit", Form::exit, {}},
    {"%client-session-changed", Form::client_session_changed,
     R"(^%client-session-changed (.+) \$([0-9]+) (.+)$)"},
};

std::string_view buffer_text(const TmuxControlParser& parser) { return byte_list_text(parser.buffer); }

// Drops one carriage return at most, so lines ending in CR LF and in LF alone read the same.
std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void break_parser(TmuxControlParser& parser) {
  byte_list_free(parser.buffer, parser.allocator);
  parser.state = S::broken;
}

Result<void> append(TmuxControlParser& parser, uint8_t byte) {
  ByteList& buffer = parser.buffer;
  // Tested before the fast path because the reserved capacity can be larger than max_bytes. With a
  // limit of 200, the 201st byte of a line or block breaks the parser.
  if (buffer.length >= parser.max_bytes) {
    break_parser(parser);
    return fail(Error::OutOfMemory);
  }
  // Every byte of pane output comes through here: no call while there is
  // room.
  if (buffer.length < buffer.capacity) [[likely]] {
    buffer.data[buffer.length++] = byte;
    return {};
  }
  return byte_list_append(buffer, parser.allocator, std::span(&byte, 1));
}

// The engine's general unsigned parse: a leading + and underscores between
// digits are accepted.
std::optional<uint64_t> parse_unsigned(std::string_view text) {
  // "+1_000" gives 1000, while "+", "_1" and "1_" give nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '_' || text.back() == '_') return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c == '_') continue;
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests for overflow before multiplying: with 1844674407370955161 so far, a 5 is accepted and
    // gives the largest 64-bit value, and a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

void log_failed_match(std::string_view command, std::string_view line) {
  log_warn(kTmuxLogScope, "failed to match notification cmd={} line=\"{}\"", command, line);
}

void log_failed_match(std::string_view command, std::string_view line, Error error) {
  log_warn(kTmuxLogScope, "failed to match notification cmd={} line=\"{}\" err={}", command, line, error);
}

// "%output %7 a b" gives pane 7 and the data "a b": only the first blank after the id separates.
// The data may be empty, but that blank is required.
std::optional<TmuxNotification> output_form(std::string_view line) {
  constexpr std::string_view kPrefix = "%output %";
  if (line.size() < 9 || !line.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = line.substr(kPrefix.size());
  size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::optional<uint64_t> pane = tmux_parse_decimal_id(rest.substr(0, blank));
  if (!pane) return std::nullopt;
  TmuxNotification n(N::output);
  n.output = TmuxOutput{.pane_id = *pane, .data = rest.substr(blank + 1)};
  return n;
}

std::optional<TmuxNotification> window_close_form(std::string_view line, std::string_view word) {
  if (line.size() <= word.size() + 2 || line.substr(word.size(), 2) != " @") return std::nullopt;
  std::optional<uint64_t> id = tmux_parse_decimal_id(line.substr(word.size() + 2));
  if (!id) return std::nullopt;
  TmuxNotification n(N::window_close);
  n.window_close = *id;
  return n;
}

std::optional<TmuxNotification> session_window_changed_form(std::string_view line) {
  constexpr std::string_view kPrefix = "%session-window-changed $";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = line.substr(kPrefix.size());
  size_t split = rest.find(" @");
  if (split == std::string_view::npos) return std::nullopt;
  std::optional<uint64_t> session = tmux_parse_decimal_id(rest.substr(0, split));
  std::optional<uint64_t> window = tmux_parse_decimal_id(rest.substr(split + 2));
  if (!session || !window) return std::nullopt;
  TmuxNotification n(N::session_window_changed);
  n.session_window_changed = TmuxSessionWindow{.session_id = *session, .window_id = *window};
  return n;
}

// Holds a reference to the region, so it must not outlive it. The texts are slices of the line and
// outlast both. A group that took no part in the match reads as an empty text.
struct Groups {
  std::string_view line;
  const TmuxRegexRegion& region;

  std::string_view text(size_t i) const {
    const TmuxRange& r = region.ranges[i];
    return line.substr(r.start, r.end - r.start);
  }
};

// A pattern form from its groups; Overflow for an id beyond 64 bits.
Result<TmuxNotification> pattern_notification(Form form, const Groups& g) {
  // The patterns allow only digits in an id group, so a failed parse here means the value is too
  // large.
  auto id = [&](size_t i) -> Result<uint64_t> {
    std::optional<uint64_t> value = tmux_parse_decimal_id(g.text(i));
    if (!value) return fail(Error::Overflow);
    return *value;
  };
  TmuxNotification n;
  switch (form) {
    case Form::session_changed:
    case Form::window_renamed: {
      Result<uint64_t> first = id(1);
      if (!first) return fail(first.error());
      const TmuxIdName named{.id = *first, .name = g.text(2)};
      if (form == Form::session_changed) {
        n.tag = N::session_changed;
        n.session_changed = named;
      } else {
        n.tag = N::window_renamed;
        n.window_renamed = named;
      }
      return n;
    }
    case Form::layout_change: {
      Result<uint64_t> window = id(1);
      if (!window) return fail(window.error());
      n.tag = N::layout_change;
      n.layout_change = TmuxLayoutChange{
          .window_id = *window, .layout = g.text(2), .visible_layout = g.text(3), .raw_flags = g.text(4)};
      return n;
    }
    case Form::window_add: {
      Result<uint64_t> window = id(1);
      if (!window) return fail(window.error());
      n.tag = N::window_add;
      n.window_add = *window;
      return n;
    }
    case Form::window_pane_changed: {
      Result<uint64_t> window = id(1);
      if (!window) return fail(window.error());
      Result<uint64_t> pane = id(2);
      if (!pane) return fail(pane.error());
      n.tag = N::window_pane_changed;
      n.window_pane_changed = TmuxWindowPane{.window_id = *window, .pane_id = *pane};
      return n;
    }
    case Form::client_detached:
      n.tag = N::client_detached;
      n.client_detached = g.text(1);
      return n;
    case Form::client_session_changed: {
      Result<uint64_t> session = id(2);
      if (!session) return fail(session.error());
      n.tag = N::client_session_changed;
      n.client_session_changed = TmuxClientSession{.client = g.text(1), .session_id = *session, .name = g.text(3)};
      return n;
    }
    default:
      return fail(Error::InvalidState);
  }
}

// A pattern that cannot be compiled drops the line, like any other line
// that yields nothing.
std::optional<TmuxNotification> parse_pattern_form(const Command& command, std::string_view line) {
  Result<TmuxRegex> regex = tmux_regex_new(command.pattern);
  if (!regex) {
    log_warn(kTmuxLogScope, "regex init failed error={}", regex.error());
    return std::nullopt;
  }
  Result<TmuxRegexRegion> region = tmux_regex_search(*regex, line);
  Result<TmuxNotification> notification =
      region ? pattern_notification(command.form, Groups{line, *region}) : fail(region.error());
  // Views in the notification point into the line, not into the regex or region, so the regex can
  // be freed before the result is examined. Freeing it here covers success and failure alike.
  tmux_regex_free(*regex);
  if (!notification) {
    log_failed_match(command.word, line, notification.error());
    return std::nullopt;
  }
  return *notification;
}

std::optional<TmuxNotification> parse_hand_form(const Command& command, std::string_view line) {
  std::optional<TmuxNotification> n;
  switch (command.form) {
    case Form::output:
      n = output_form(line);
      break;
    case Form::sessions_changed:
      // The whole line must be the bare word; anything after it counts as a failed match.
      if (line == command.word) n = TmuxNotification(N::sessions_changed);
      break;
    case Form::window_close:
      n = window_close_form(line, command.word);
      break;
    case Form::session_window_changed:
      n = session_window_changed_form(line);
      break;
    case Form::exit:
      // Text after the word, such as a reason, is accepted and dropped.
      return TmuxNotification(N::exit);
    default:
      break;
  }
  if (!n) log_failed_match(command.word, line);
  return n;
}

// Tells whether the buffer must outlive the parse. A tag whose member holds a string_view belongs
// here, or its text would refer to a cleared buffer. Block results are not listed because they are
// made in block_newline, which does not clear the buffer.
bool carries_text(TmuxNotificationTag tag) {
  switch (tag) {
    case N::output:
    case N::session_changed:
    case N::layout_change:
    case N::window_renamed:
    case N::client_detached:
    case N::client_session_changed:
      return true;
    default:
      return false;
  }
}

std::optional<TmuxNotification> parse_notification_line(TmuxControlParser& parser) {
  std::string_view line = without_cr(buffer_text(parser));
  std::string_view word = line.substr(0, line.find(' '));
  // Set before parsing, so a line that is unknown or malformed is dropped and the next one is
  // still read. Only %begin changes it again.
  parser.state = S::idle;

  const Command* command = std::ranges::find(kCommands, word, &Command::word);
  if (command == std::end(kCommands)) {
    log_warn(kTmuxLogScope, "unknown tmux control mode notification={}", word);
    byte_list_clear(parser.buffer);
    return std::nullopt;
  }
  // The numbers after %begin are not read, nor compared with those of the closing line.
  if (command->form == Form::begin) {
    parser.state = S::block;
    byte_list_clear(parser.buffer);
    return std::nullopt;
  }

  std::optional<TmuxNotification> n =
      command->pattern.empty() ? parse_hand_form(*command, line) : parse_pattern_form(*command, line);
  // A notification's texts point into the line; nothing else needs it.
  if (!n || !carries_text(n->tag)) byte_list_clear(parser.buffer);
  return n;
}

// The end line of a block: "%end" or "%error" and three numbers, blanks
// around and between the words not counted.
std::optional<bool> block_end_line(std::string_view line) {
  std::array<std::string_view, 4> words;
  size_t count = 0;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = line.find(' ', i);
    if (end == std::string_view::npos) end = line.size();
    // A fifth word makes it ordinary output. "%end 10 2 1" gives false, "%error 10 2 1" gives
    // true, and "%end 10 2" gives nothing.
    if (count == words.size()) return std::nullopt;
    words[count++] = line.substr(i, end - i);
    i = end;
  }
  if (count != 4) return std::nullopt;
  if (words[0] != "%end" && words[0] != "%error") return std::nullopt;
  for (size_t w = 1; w < 4; ++w) {
    if (!parse_unsigned(words[w])) return std::nullopt;
  }
  return words[0] == "%error";
}

Result<std::optional<TmuxNotification>> block_newline(TmuxControlParser& parser) {
  // The line feed being handled is not yet in the buffer, so the current line is whatever follows
  // the last stored one. For a, b and %end 10 2 1 on three lines, line_start is 4 and the output
  // is a and b joined by one line feed.
  std::string_view all = buffer_text(parser);
  size_t last_lf = all.rfind('\n');
  size_t line_start = last_lf == std::string_view::npos ? 0 : last_lf + 1;
  std::optional<bool> is_error = block_end_line(without_cr(all.substr(line_start)));
  if (!is_error) {
    // The line belongs to the output, so its line feed is kept. Growth can move the storage, so
    // `all` must not be read after this.
    if (Result<void> kept = append(parser, '\n'); !kept) return fail(kept.error());
    return std::nullopt;
  }
  // Trailing CR and LF are all removed, so blank lines at the end of the output are not passed on.
  std::string_view output = all.substr(0, line_start);
  while (!output.empty() && (output.back() == '\r' || output.back() == '\n')) output.remove_suffix(1);
  parser.state = S::idle;
  if (*is_error) {
    log_warn(kTmuxLogScope, "tmux control mode error={}", output);
    TmuxNotification n(N::block_err);
    n.block_err = output;
    return n;
  }
  TmuxNotification n(N::block_end);
  n.block_end = output;
  return n;
}

}  // namespace

std::string_view tmux_notification_tag_name(TmuxNotificationTag tag) {
  return kTagNames[static_cast<size_t>(tag)];
}

Result<TmuxControlParser> tmux_control_parser_init(const Allocator& allocator, size_t max_bytes) {
  TmuxControlParser parser{.allocator = allocator, .buffer = {}, .max_bytes = max_bytes, .state = S::idle};
  if (Result<void> reserved = byte_list_reserve(parser.buffer, allocator, kTmuxBufferCapacity); !reserved) {
    return fail(reserved.error());
  }
  return parser;
}

Result<std::optional<TmuxNotification>> tmux_control_parser_put(TmuxControlParser& parser, uint8_t byte) {
  switch (parser.state) {
    case S::broken:
      return std::nullopt;
    case S::idle:
      // Even a line feed between notifications ends the stream here: the buffer is freed, the
      // consumer gets one exit, and later bytes yield nothing.
      if (byte != '%') {
        break_parser(parser);
        return TmuxNotification(N::exit);
      }
      // Cleared here and not when the last line ended, since its notification may have pointed
      // into the buffer until this byte. The % is then appended below, so the buffer starts with
      // it as the words in kCommands do.
      byte_list_clear(parser.buffer);
      parser.state = S::notification;
      break;
    case S::notification:
      if (byte == '\n') return parse_notification_line(parser);
      break;
    case S::block:
      if (byte == '\n') return block_newline(parser);
      break;
  }
  if (Result<void> appended = append(parser, byte); !appended) return fail(appended.error());
  return std::nullopt;
}

void tmux_control_parser_deinit(TmuxControlParser& parser) {
  if (parser.state != S::broken) byte_list_free(parser.buffer, parser.allocator);
  parser.buffer = ByteList{};
}

// Stricter than parse_unsigned: no + and no underscores. Leading zeros are accepted, so "007"
// gives 7.
std::optional<uint64_t> tmux_parse_decimal_id(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

Result<TmuxRegex> tmux_regex_new(std::string_view pattern) {
  OnigRegex regex = nullptr;
  OnigErrorInfo info{};
  const auto* start = reinterpret_cast<const OnigUChar*>(pattern.data());
  int status = onig_new(&regex, start, start + pattern.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF8,
                        ONIG_SYNTAX_ONIGURUMA, &info);
  if (Result<int32_t> checked = regex_error_from_code(status); !checked) {
    if (regex != nullptr) onig_free(regex);
    return fail(checked.error());
  }
  return TmuxRegex{.handle = regex};
}

void tmux_regex_free(TmuxRegex& regex) {
  if (regex.handle != nullptr) onig_free(static_cast<OnigRegex>(regex.handle));
  regex.handle = nullptr;
}

// Searches forward over the whole line, then copies the offsets out of Oniguruma's region, so the
// caller has nothing to free. A mismatch arrives as a status code and leaves through the same path
// as other errors.
Result<TmuxRegexRegion> tmux_regex_search(const TmuxRegex& regex, std::string_view line) {
  OnigRegion* region = onig_region_new();
  if (region == nullptr) return fail(Error::OutOfMemory);
  const auto* start = reinterpret_cast<const OnigUChar*>(line.data());
  const OnigUChar* end = start + line.size();
  int status = onig_search(static_cast<OnigRegex>(regex.handle), start, end, start, end, region, ONIG_OPTION_NONE);
  if (Result<int32_t> checked = regex_error_from_code(status); !checked) {
    onig_region_free(region, 1);
    return fail(checked.error());
  }
  TmuxRegexRegion out;
  // Range 0 counts too, so %layout-change with its four groups fills five of the eight ranges.
  out.count = std::min(static_cast<size_t>(region->num_regs), TmuxRegexRegion::kMaxRanges);
  for (size_t i = 0; i < out.count; ++i) {
    // A group that took no part in the match gives an empty range.
    if (region->beg[i] < 0) continue;
    out.ranges[i] = TmuxRange{static_cast<size_t>(region->beg[i]), static_cast<size_t>(region->end[i])};
  }
  onig_region_free(region, 1);
  return out;
}

}  // namespace plinket::terminal
