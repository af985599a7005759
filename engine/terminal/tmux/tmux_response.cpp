#include "engine/terminal/tmux/tmux_response.h"

#include <array>

#include "engine/base/log.h"
#include "engine/terminal/tmux/tmux_control.h"

namespace plinket::terminal {
namespace {

constexpr std::string_view kBlank = " \t\r\n";

// A field of the form prefix + decimal, at least 2 bytes.
std::optional<uint64_t> prefixed_id(std::string_view field, char prefix) {
  if (field.size() < 2 || field.front() != prefix) return std::nullopt;
  return tmux_parse_decimal_id(field.substr(1));
}

// Fields are checked as they are read, so an empty field from a doubled
// space fails on its missing prefix before the count is known.
Result<TmuxWindowLine> window_line(std::string_view line) {
  std::array<uint64_t, 4> numbers{};
  size_t position = 0;
  for (size_t i = 0; i < numbers.size(); i++) {
    size_t space = line.find(' ', position);
    if (space == std::string_view::npos) return fail(Error::MissingEntry);
    std::string_view field = line.substr(position, space - position);
    position = space + 1;
    auto number = i == 0   ? prefixed_id(field, '$')
                  : i == 1 ? prefixed_id(field, '@')
                           : tmux_parse_decimal_id(field);
    if (!number) return fail(Error::FormatError);
    numbers[i] = *number;
  }
  std::string_view layout = line.substr(position);
  if (layout.find(' ') != std::string_view::npos) return fail(Error::ExtraEntry);
  return TmuxWindowLine{numbers[1], numbers[2], numbers[3], layout};
}

constexpr size_t kPaneFields = 25;

bool flag(std::string_view field) { return field == "1"; }

Result<TmuxPaneState> pane_line(std::string_view line) {
  std::array<std::string_view, kPaneFields> f;
  size_t position = 0;
  for (size_t i = 0; i < kPaneFields; i++) {
    size_t end = line.find(';', position);
    if (end == std::string_view::npos) {
      if (i + 1 < kPaneFields) return fail(Error::MissingEntry);
      end = line.size();
    } else if (i + 1 == kPaneFields) {
      return fail(Error::ExtraEntry);
    }
    f[i] = line.substr(position, end - position);
    position = end + 1;
  }
  auto pane = prefixed_id(f[0], '%');
  constexpr std::array<size_t, 6> kDecimals{1, 2, 8, 9, 22, 23};
  std::array<uint64_t, kDecimals.size()> numbers{};
  for (size_t i = 0; i < kDecimals.size(); i++) {
    auto number = tmux_parse_decimal_id(f[kDecimals[i]]);
    if (!number) return fail(Error::FormatError);
    numbers[i] = *number;
  }
  if (!pane) return fail(Error::FormatError);
  return TmuxPaneState{
      .pane_id = *pane,
      .cursor_x = numbers[0],
      .cursor_y = numbers[1],
      .cursor_flag = flag(f[3]),
      .cursor_shape = f[4],
      .cursor_colour = f[5],
      .cursor_blinking = flag(f[6]),
      .alternate_on = flag(f[7]),
      .alternate_saved_x = numbers[2],
      .alternate_saved_y = numbers[3],
      .insert_flag = flag(f[10]),
      .wrap_flag = flag(f[11]),
      .keypad_flag = flag(f[12]),
      .keypad_cursor_flag = flag(f[13]),
      .origin_flag = flag(f[14]),
      .mouse_all_flag = flag(f[15]),
      .mouse_button_flag = flag(f[16]),
      .mouse_standard_flag = flag(f[17]),
      .mouse_utf8_flag = flag(f[18]),
      .mouse_sgr_flag = flag(f[19]),
      .focus_flag = flag(f[20]),
      .bracketed_paste = flag(f[21]),
      .scroll_region_upper = numbers[4],
      .scroll_region_lower = numbers[5],
      .pane_tabs = f[24],
  };
}

}  // namespace

std::string_view tmux_response_trim(std::string_view text) {
  size_t start = text.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlank) - start + 1);
}

std::optional<std::string_view> tmux_response_next_line(std::string_view text, size_t& position) {
  while (position < text.size()) {
    size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = tmux_response_trim(text.substr(position, end - position));
    position = end + 1;
    if (!line.empty()) return line;
  }
  return std::nullopt;
}

Result<std::optional<std::string_view>> tmux_version_parse(std::string_view block) {
  std::string_view version = tmux_response_trim(block);
  if (version.empty()) return std::nullopt;
  if (version.find(' ') != std::string_view::npos) {
    log_info(kTmuxViewerLogScope, "failed to parse tmux version: {}", version);
    return fail(Error::ExtraEntry);
  }
  return version;
}

Result<TmuxWindowLine> tmux_list_windows_line_parse(std::string_view line) {
  auto parsed = window_line(line);
  if (!parsed) log_info(kTmuxViewerLogScope, "failed to parse list-windows line: {}", line);
  return parsed;
}

Result<TmuxPaneState> tmux_list_panes_line_parse(std::string_view line) {
  auto parsed = pane_line(line);
  if (!parsed) log_info(kTmuxViewerLogScope, "failed to parse list-panes line: {}", line);
  return parsed;
}

}  // namespace plinket::terminal
