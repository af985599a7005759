/*
 * Turns OSC 9 and OSC 777 captures into commands. For OSC 9 the payload is matched against a table
 * of forms, and the form found decides both the command's tag and whether the capture must first
 * be ended with a NUL. Only then is the command filled in, with numbers parsed on the way and text
 * kept as views of the capture. OSC 777 skips the table and splits its title and body in place.
 */
#include "engine/terminal/osc/parsers/osc_notify.h"

#include <algorithm>

#include "engine/base/log.h"

namespace plinket::terminal {

namespace {

// True for empty text too, so the caller has to test for that itself.
bool all_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Unsigned decimal digits only, no more than `max`; none otherwise.
std::optional<uint64_t> parse_decimal(std::string_view text, uint64_t max) {
  if (text.empty() || !all_digits(text)) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests for overflow before multiplying. With a max of 65535, value 6553 and digit 5 pass, as
    // (65535 - 5) / 10 is 6553, but digit 6 gives 6552 and is refused. `max` must be at least 9,
    // or `max - digit` could wrap around.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

uint16_t sleep_duration(std::string_view rest) {
  if (rest.empty()) return kConemuSleepDefaultMs;
  // A value past 65535 is no number here and falls back to the default, while a smaller one is
  // only clamped: "70000" gives 100 but "20000" gives 10000.
  auto value = parse_decimal(rest, UINT16_MAX);
  if (!value) return kConemuSleepDefaultMs;
  return static_cast<uint16_t>(std::min<uint64_t>(*value, kConemuSleepMaxMs));
}

// P is "4;" and a state digit 0 to 4, then optionally ";" and a percentage.
ProgressReport progress_report(std::string_view payload) {
  // Reads index 2 unchecked and relies on has_progress_state having matched the payload, which
  // also keeps the digit within 0 to 4.
  auto state = static_cast<ProgressReportState>(payload[2] - '0');
  ProgressReport report{.state = state};
  if (state == ProgressReportState::remove || state == ProgressReportState::indeterminate) {
    return report;
  }
  // Progress 0 holds only when no ";" follows the state: "4;1" and "4;1x50" report 0. Once the ";"
  // is there, the value after it decides alone, so "4;1;" ends up with no progress, and "4;1;150"
  // with 100.
  if (state == ProgressReportState::set) report.progress = 0;
  if (payload.size() >= 4 && payload[3] == ';') {
    auto value = parse_decimal(payload.substr(4), UINT64_MAX);
    report.progress.reset();
    if (value) {
      report.progress = static_cast<uint8_t>(std::min<uint64_t>(*value, kConemuProgressMax));
    }
  }
  return report;
}

// "10" alone, or "10;" and a mode digit 0 to 3 (later bytes ignored).
std::optional<OscConemuXtermEmulation> xterm_emulation(std::string_view payload) {
  // Modes 2 and 3 leave the first member unset and set only the second, so a consumer can tell
  // "not mentioned" from "off".
  if (payload == "10") return OscConemuXtermEmulation{true, true};
  if (!payload.starts_with("10;") || payload.size() < 4) return std::nullopt;
  switch (payload[3]) {
    case '0': return OscConemuXtermEmulation{false, false};
    case '1': return OscConemuXtermEmulation{true, true};
    case '2': return OscConemuXtermEmulation{std::nullopt, false};
    case '3': return OscConemuXtermEmulation{std::nullopt, true};
    default: return std::nullopt;
  }
}

bool is_exactly_two(std::string_view payload) { return payload.size() == 2; }
bool has_emulation_mode(std::string_view payload) { return xterm_emulation(payload).has_value(); }
bool has_progress_state(std::string_view payload) {
  return payload.size() >= 3 && payload[2] >= '0' && payload[2] <= '4';
}

// One ConEmu form: the payload starts with `prefix` and, when there is one,
// meets `condition`. A form with text takes the rest after the prefix.
struct Form {
  // For a form with text, the length of the prefix is also where the text starts.
  std::string_view prefix;
  bool (*condition)(std::string_view payload);
  OscCommandTag tag;
  // Also makes the parser write a NUL after the capture, so a form with text needs one byte of
  // room that the others do without.
  bool text;
};

// In the order they are tried; the first that matches decides.
constexpr Form kForms[] = {
    {"1;", nullptr, OscCommandTag::conemu_sleep, false},
    {"10", is_exactly_two, OscCommandTag::conemu_xterm_emulation, false},
    {"10;", has_emulation_mode, OscCommandTag::conemu_xterm_emulation, false},
    {"11;", nullptr, OscCommandTag::conemu_comment, true},
    {"12", nullptr, OscCommandTag::semantic_prompt, false},
    {"2;", nullptr, OscCommandTag::conemu_show_message_box, true},
    {"3;", is_exactly_two, OscCommandTag::conemu_change_tab_title, false},
    {"3;", nullptr, OscCommandTag::conemu_change_tab_title, true},
    {"4;", has_progress_state, OscCommandTag::conemu_progress_report, false},
    {"5", nullptr, OscCommandTag::conemu_wait_input, false},
    {"6;", nullptr, OscCommandTag::conemu_guimacro, true},
    {"7;", nullptr, OscCommandTag::conemu_run_process, true},
    {"8;", nullptr, OscCommandTag::conemu_output_environment_variable, true},
    {"9;", nullptr, OscCommandTag::report_pwd, true},
};

// Anything else is a notification with the whole payload as its body.
constexpr Form kNotification{"", nullptr, OscCommandTag::show_desktop_notification, true};

const Form& form_of(std::string_view payload) {
  for (const Form& form : kForms) {
    // The condition runs before the prefix is compared and so sees payloads of every kind, the
    // empty one included. A condition must therefore check the length before it reads a byte.
    bool condition = form.condition == nullptr || form.condition(payload);
    if (payload.starts_with(form.prefix) && condition) return form;
  }
  // Its empty prefix makes the text start at index 0, which keeps the payload whole.
  return kNotification;
}

// `text` is the payload after the form's prefix, for the forms with text.
void build(OscCommand& command, OscCommandTag tag, std::string_view payload,
           std::string_view text) {
  command.tag = tag;
  switch (tag) {
    case OscCommandTag::conemu_sleep:
      command.conemu_sleep = {.duration_ms = sleep_duration(payload.substr(2))};
      return;
    case OscCommandTag::conemu_xterm_emulation:
      // The dereference relies on the table: both forms with this tag match only payloads for
      // which xterm_emulation has a value.
      command.conemu_xterm_emulation = *xterm_emulation(payload);
      return;
    case OscCommandTag::semantic_prompt:
      command.semantic_prompt = {.action = SemanticPromptAction::fresh_line_new_prompt};
      return;
    case OscCommandTag::conemu_change_tab_title:
      // Both title forms share this tag, so the length tells them apart: a bare "3;" is two bytes
      // long and resets the title.
      command.conemu_change_tab_title = {.kind = payload.size() == 2
                                                     ? OscConemuTabTitle::Kind::reset
                                                     : OscConemuTabTitle::Kind::value,
                                         .value = text};
      return;
    case OscCommandTag::conemu_progress_report:
      command.conemu_progress_report = progress_report(payload);
      return;
    case OscCommandTag::conemu_wait_input:
      command.none = 0;
      return;
    case OscCommandTag::conemu_comment:
      command.conemu_comment = text;
      return;
    case OscCommandTag::conemu_show_message_box:
      command.conemu_show_message_box = text;
      return;
    case OscCommandTag::conemu_guimacro:
      command.conemu_guimacro = text;
      return;
    case OscCommandTag::conemu_run_process:
      command.conemu_run_process = text;
      return;
    case OscCommandTag::conemu_output_environment_variable:
      command.conemu_output_environment_variable = text;
      return;
    case OscCommandTag::report_pwd:
      command.report_pwd = text;
      return;
    default:
      command.tag = OscCommandTag::show_desktop_notification;
      command.show_desktop_notification = {.title = "", .body = text};
      return;
  }
}

}  // namespace

const OscCommand* osc_parse_osc9(OscParser& parser) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  std::string_view payload = osc_text(osc_parser_captured(parser));
  // Chosen before the capture is touched, because the form says whether it may be. The reference
  // stays valid, since every form is a constant with static lifetime.
  const Form& form = form_of(payload);
  std::string_view text;
  if (form.text) {
    // The text ends in a NUL inside the capture; the forms without text
    // leave the capture as it is.
    auto terminated = osc_parser_zero_terminate(parser);
    // Fails when the capture has no room left for the NUL. The sequence is then dropped whole and
    // not cut short.
    if (!terminated) return osc_parser_reject(parser);
    payload = osc_text(*terminated);
    text = payload.substr(form.prefix.size());
  }
  build(parser.command, form.tag, payload, text);
  return &parser.command;
}

const OscCommand* osc_parse_rxvt_extension(OscParser& parser) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  // Ends the body, which runs to the end of the capture. The title gets its own NUL further down.
  auto payload = osc_parser_zero_terminate(parser);
  if (!payload) return osc_parser_reject(parser);

  std::string_view text = osc_text(*payload);
  size_t first = text.find(';');
  // A bare "notify" stops here without a log line, because the name is only compared once a
  // semicolon has ended it.
  if (first == std::string_view::npos) return osc_parser_reject(parser);
  std::string_view name = text.substr(0, first);
  if (name != "notify") {
    log_warn("osc_rxvt_extension", "unknown rxvt extension: {}", name);
    return osc_parser_reject(parser);
  }
  // Only the first two semicolons separate, so "notify;a;b;c" has the title "a" and the body
  // "b;c".
  size_t second = text.find(';', first + 1);
  if (second == std::string_view::npos) {
    log_warn("osc_rxvt_extension", "rxvt notify extension is missing the title");
    return osc_parser_reject(parser);
  }
  (*payload)[second] = 0;
  // The second semicolon has just been overwritten with a NUL, so the title is terminated as well.
  // For "notify;Hello;World" the semicolons are at 6 and 12: the title is 5 bytes from 7, and the
  // body starts at 13. It must come after both searches, which need the semicolons in place.
  parser.command.tag = OscCommandTag::show_desktop_notification;
  parser.command.show_desktop_notification = {
      .title = text.substr(first + 1, second - first - 1),
      .body = text.substr(second + 1),
  };
  return &parser.command;
}

}  // namespace plinket::terminal
