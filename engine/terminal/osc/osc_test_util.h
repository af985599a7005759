// Test helpers for the OSC parser: run one OSC body through a parser byte by
// byte, and describe the command it yields as one line of text. Describing
// also checks that every slice of the command lies inside the parser's
// capture and that texts end in a NUL there.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/terminal/osc/parsers/osc_color.h"
#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal::testing {

// Keeps any byte sequence on one printable line: quotes and backslashes get a backslash, and bytes
// outside 0x20 to 0x7E become two hex digits, so BEL prints as \x07. UTF-8 text therefore shows as
// its single bytes.
inline std::string osc_quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative, so the range test and the hex format
    // need the unsigned value.
    auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += fmt::format("\\x{:02x}", b);
    }
  }
  return out + "\"";
}

// Resets before the run and not after it, so the returned command stays readable until the parser
// is used again.
inline const OscCommand* osc_run_bytewise(OscParser& parser, std::string_view body,
                                          std::optional<uint8_t> terminator = 0x07) {
  osc_parser_reset(parser);
  for (char c : body) osc_parser_next(parser, static_cast<uint8_t>(c));
  return osc_parser_end(parser, terminator);
}

// Holds a view of the capture taken at construction. Build it after the parser's end, because
// appending the NUL can grow a heap capture and lengthens the captured range; feeding or resetting
// the parser makes the view stale.
class OscSliceChecker {
 public:
  explicit OscSliceChecker(const OscParser& parser) : capture_(osc_parser_captured(parser)) {}

  // A slice of the capture, or the constant empty text.
  std::string slice(std::string_view text) {
    auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    // A slice may end exactly where the capture ends. An empty one is exempt below, since it may
    // point at a constant elsewhere.
    bool inside =
        begin >= capture_.data() && begin + text.size() <= capture_.data() + capture_.size();
    if (!inside && !text.empty()) ADD_FAILURE() << "slice outside the capture";
    return osc_quoted(text);
  }

  // A text that ends in a NUL inside the capture.
  std::string text(std::string_view text) {
    std::string quoted = slice(text);
    auto* end = reinterpret_cast<const uint8_t*>(text.data()) + text.size();
    // The bounds test comes first so that a text reaching the end of the capture is reported
    // without reading the byte after it. For a capture of "title" and a NUL, six bytes, the text
    // has size 5 and `end` is the sixth byte.
    if (!text.empty() && (end >= capture_.data() + capture_.size() || *end != 0)) {
      ADD_FAILURE() << "text " << quoted << " does not end in a NUL inside the capture";
    }
    return quoted;
  }

 private:
  std::span<const uint8_t> capture_;
};

inline std::string_view osc_terminator_name(OscTerminator terminator) {
  return terminator == OscTerminator::bel ? "bel" : "st";
}

inline std::string osc_color_target(OscColorTarget target) {
  // Indexed by the enumerator's value, so the names must stay in the order of the target kinds.
  static constexpr std::string_view kKinds[] = {"palette", "special", "dynamic"};
  return fmt::format("{} {}", kKinds[static_cast<size_t>(target.kind)], target.value);
}

inline std::string osc_color_request(const OscColorRequest& request) {
  switch (request.tag) {
    case OscColorRequestTag::set:
      // Each channel takes two hex digits, so 255, 0, 0 on palette entry 1 reads "set palette 1
      // ff0000".
      return fmt::format("set {} {:02x}{:02x}{:02x}", osc_color_target(request.target),
                         request.color.r, request.color.g, request.color.b);
    case OscColorRequestTag::query:
      return "query " + osc_color_target(request.target);
    case OscColorRequestTag::reset:
      return "reset " + osc_color_target(request.target);
    case OscColorRequestTag::reset_palette:
      // The two whole-table resets print no target, as they apply to no single entry.
      return "reset_palette";
    case OscColorRequestTag::reset_special:
      return "reset_special";
  }
  // Reached only by a value outside the enumerators above. The switch has no default, which lets
  // the compiler warn when a tag is added.
  return "?";
}

inline std::string osc_color_operation(const OscColorOperation& operation) {
  std::string out = fmt::format("color {} {}", osc_color_op_number(operation.op),
                                osc_terminator_name(operation.terminator));
  // Requests appear in list order, the first after a colon and the others after commas; an empty
  // list leaves the line without a colon.
  for (size_t i = 0; i < operation.requests.len; ++i) {
    out += i == 0 ? ": " : ", ";
    out += osc_color_request(osc_color_request_list_at(operation.requests, i));
  }
  return out;
}

inline std::string osc_kitty_color_key(KittyColorKey key) {
  // `value` is a palette index or a KittyColorSpecial depending on `kind`, so the kind has to be
  // tested before the cast.
  if (key.kind == KittyColorKey::Kind::palette) return std::to_string(key.value);
  return std::string(kitty_color_special_name(static_cast<KittyColorSpecial>(key.value)));
}

// "kitty bel: query 4, set foreground ff0000, reset 7"
inline std::string osc_kitty_color(const OscKittyColor& kitty) {
  std::string out = fmt::format("kitty {}", osc_terminator_name(kitty.terminator));
  for (size_t i = 0; i < kitty.requests.size(); ++i) {
    const KittyColorRequest& r = kitty.requests[i];
    out += i == 0 ? ": " : ", ";
    switch (r.tag) {
      case KittyColorRequestTag::query:
        out += "query " + osc_kitty_color_key(r.key);
        break;
      case KittyColorRequestTag::set:
        out += fmt::format("set {} {:02x}{:02x}{:02x}", osc_kitty_color_key(r.key), r.color.r,
                           r.color.g, r.color.b);
        break;
      case KittyColorRequestTag::reset:
        out += "reset " + osc_kitty_color_key(r.key);
        break;
    }
  }
  return out;
}

inline std::string_view osc_program_status_state_name(ProgramStatusState state) {
  // Indexed by the state's value without a range check, so a new state needs its name here at the
  // same position.
  static constexpr std::string_view kStates[] = {"idle",    "working", "done",
                                                 "blocked", "error",   "clear"};
  return kStates[static_cast<size_t>(state)];
}

inline std::string_view osc_semantic_prompt_action_name(SemanticPromptAction action) {
  // Same rule as the other name tables: one entry per action, in enum order.
  static constexpr std::string_view kActions[] = {
      "fresh_line",
      "fresh_line_new_prompt",
      "new_command",
      "prompt_start",
      "end_prompt_start_input",
      "end_prompt_start_input_terminate_eol",
      "end_input_start_output",
      "end_command",
  };
  return kActions[static_cast<size_t>(action)];
}

// The state, then the percentage or "-".
inline std::string osc_progress_report(const ProgressReport& report) {
  static constexpr std::string_view kStates[] = {"remove", "set", "error", "indeterminate",
                                                 "pause"};
  // A missing percentage prints as "-", which keeps it apart from a reported 0: "set 50", "set 0",
  // "set -".
  return fmt::format("{} {}", kStates[static_cast<size_t>(report.state)],
                     report.progress ? std::to_string(*report.progress) : "-");
}

inline std::string osc_optional_bool(std::optional<bool> value) {
  // The outer test asks whether a value is present and the inner one reads it, so an absent
  // setting and an explicit false stay distinct.
  return value ? (*value ? "1" : "0") : "-";
}

// One line for the command the parser's end yielded.
inline std::string osc_describe(const OscParser& parser, const OscCommand* command) {
  if (command == nullptr) return "none";
  // The end must hand out the parser's own command; the slice checks below compare against that
  // same parser's capture.
  if (command != &parser.command) ADD_FAILURE() << "the command is not the parser's";
  OscSliceChecker check(parser);
  using T = OscCommandTag;
  const OscCommand& c = *command;
  // Only the member that belongs to the tag is read. Fields that must end in a NUL go through
  // `text`, raw ranges through `slice`; choosing `slice` for a text would drop the NUL check.
  switch (c.tag) {
    case T::change_window_title:
      return "title " + check.text(c.change_window_title);
    case T::change_window_icon:
      return "icon " + check.text(c.change_window_icon);
    case T::semantic_prompt:
      return fmt::format("prompt {} {}", osc_semantic_prompt_action_name(c.semantic_prompt.action),
                         check.slice(c.semantic_prompt.options_unvalidated));
    case T::clipboard_contents:
      // The cast prints the kind as its character; without it the enum would not format as one.
      return fmt::format("clipboard {} {} {}", static_cast<char>(c.clipboard_contents.kind),
                         check.text(c.clipboard_contents.data),
                         osc_terminator_name(c.clipboard_contents.terminator));
    case T::report_pwd:
      return "pwd " + check.text(c.report_pwd);
    case T::mouse_shape:
      return "shape " + check.text(c.mouse_shape);
    case T::color_operation:
      return osc_color_operation(c.color_operation);
    case T::kitty_color_protocol:
      return osc_kitty_color(c.kitty_color_protocol);
    case T::show_desktop_notification:
      // Title and body each need a NUL of their own, so a separator right after the title has to
      // have been overwritten by one.
      return fmt::format("notify {} {}", check.text(c.show_desktop_notification.title),
                         check.text(c.show_desktop_notification.body));
    case T::hyperlink_start: {
      const OscHyperlinkStart& link = c.hyperlink_start;
      // The "id " prefix appears only when an id is present, so a missing id differs from an empty
      // one, which prints as id "".
      std::string id = link.id ? "id " + check.text(*link.id) + " " : "";
      return "link " + id + check.text(link.uri);
    }
    case T::hyperlink_end:
      return "link_end";
    case T::conemu_sleep:
      return fmt::format("sleep {}", c.conemu_sleep.duration_ms);
    case T::conemu_show_message_box:
      return "message_box " + check.text(c.conemu_show_message_box);
    case T::conemu_change_tab_title:
      // A reset carries no title to check, and it must not look like an empty title, which prints
      // as a pair of quotes.
      if (c.conemu_change_tab_title.kind == OscConemuTabTitle::Kind::reset) {
        return "tab_title reset";
      }
      return "tab_title " + check.text(c.conemu_change_tab_title.value);
    case T::conemu_progress_report:
      return "progress " + osc_progress_report(c.conemu_progress_report);
    case T::conemu_wait_input:
      return "wait_input";
    case T::conemu_guimacro:
      return "guimacro " + check.text(c.conemu_guimacro);
    case T::conemu_run_process:
      return "run_process " + check.text(c.conemu_run_process);
    case T::conemu_output_environment_variable:
      return "env " + check.text(c.conemu_output_environment_variable);
    case T::conemu_xterm_emulation:
      return fmt::format("xterm_emulation {} {}",
                         osc_optional_bool(c.conemu_xterm_emulation.keyboard),
                         osc_optional_bool(c.conemu_xterm_emulation.output));
    case T::conemu_comment:
      return "comment " + check.text(c.conemu_comment);
    case T::kitty_text_sizing: {
      // The two tables differ in their words but both put center last; each follows the value
      // order of its own enum.
      static constexpr std::string_view kVAligns[] = {"top", "bottom", "center"};
      static constexpr std::string_view kHAligns[] = {"left", "right", "center"};
      const KittyTextSizing& t = c.kitty_text_sizing;
      return fmt::format("sizing s={} w={} n={} d={} v={} h={} {}", t.scale, t.width, t.numerator,
                         t.denominator, kVAligns[static_cast<size_t>(t.valign)],
                         kHAligns[static_cast<size_t>(t.halign)], check.text(t.text));
    }
    case T::kitty_clipboard_protocol:
    case T::kitty_dnd_protocol: {
      // Both protocols share one struct but live in separate members, so the tag picks the member
      // as well as the printed name. A payload that is absent prints "-", an empty one a pair of
      // quotes.
      const OscKittyProtocol& p =
          c.tag == T::kitty_dnd_protocol ? c.kitty_dnd_protocol : c.kitty_clipboard_protocol;
      return fmt::format("{} {} {} {}", c.tag == T::kitty_dnd_protocol ? "dnd" : "kitty_clipboard",
                         check.slice(p.metadata), p.payload ? check.slice(*p.payload) : "-",
                         osc_terminator_name(p.terminator));
    }
    case T::hierarchical_context:
      return fmt::format("context {} {} {}",
                         c.hierarchical_context.action == HierarchicalContext::Action::start
                             ? "start"
                             : "end",
                         check.slice(c.hierarchical_context.id),
                         check.slice(c.hierarchical_context.metadata));
    case T::kitty_desktop_notification:
      return fmt::format("kitty_notify {} {} {}",
                         check.slice(c.kitty_desktop_notification.metadata),
                         check.slice(c.kitty_desktop_notification.payload),
                         osc_terminator_name(c.kitty_desktop_notification.terminator));
    case T::unknown:
      // The content is the raw OSC with its number and has no NUL to check. Body "12345;x" with a
      // limit of 4 and a BEL gives: unknown "1234" truncated bel.
      return fmt::format("unknown {}{} {}", check.slice(c.unknown.content),
                         c.unknown.truncated ? " truncated" : "",
                         osc_terminator_name(c.unknown.terminator));
    case T::program_status:
      // A query prints the terminator, while a report prints its state and raw text and leaves the
      // terminator out, so a test of a report cannot see it.
      if (c.program_status.kind == OscProgramStatus::Kind::query) {
        return fmt::format("status query {}", osc_terminator_name(c.program_status.terminator));
      }
      return fmt::format("status {} {}", osc_program_status_state_name(c.program_status.state),
                         check.slice(c.program_status.raw));
    default:
      // A tag without a case above fails the test instead of passing with a vague description. A
      // new command needs its own case here.
      ADD_FAILURE() << "unexpected command tag " << static_cast<int>(c.tag);
      return "?";
  }
}

// Runs one body byte by byte and describes what it yielded.
inline std::string osc_describe_run(OscParser& parser, std::string_view body,
                                    std::optional<uint8_t> terminator = 0x07) {
  // The argument runs the parser to its end before the description starts, so the checker sees the
  // finished capture, NUL included.
  return osc_describe(parser, osc_run_bytewise(parser, body, terminator));
}

// Both members are views, so the strings must outlive the case. A plain literal is cut at its
// first NUL byte; a body containing one needs an explicit length.
struct OscCase {
  std::string_view body;
  std::string_view command;  // as osc_describe writes it
};

// A parser with an allocator that counts live bytes, logging to stderr.
class OscParserFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
    // Both settings are needed: without an allocator the colour OSCs are refused, and with the
    // default limit of 0 an allocating capture overflows on its first payload byte. The unknown
    // limit stays 0, so unrecognised bodies describe as "none" until a test raises it.
    parser_.alloc = memory_.allocator();
    parser_.capture_max_bytes = 8u << 20;
  }
  void TearDown() override {
    // Freeing comes before the count, so any bytes still live afterwards are a leak of the parser.
    osc_parser_deinit(parser_);
    EXPECT_EQ(memory_.live_bytes, 0u);
    global_state().log_destinations = saved_;
  }

  std::string describe(std::string_view body, std::optional<uint8_t> terminator = 0x07) {
    return osc_describe_run(parser_, body, terminator);
  }

  // Each body byte by byte, and again as one run: both give the command.
  void expect_cases(std::span<const OscCase> cases) {
    for (const OscCase& c : cases) {
      // `describe` returns a string of its own, so the reset that follows cannot affect the
      // compared text.
      EXPECT_EQ(describe(c.body), c.command) << osc_quoted(c.body);
      osc_parser_reset(parser_);
      osc_parser_put_slice(parser_,
                           {reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size()});
      EXPECT_EQ(osc_describe(parser_, osc_parser_end(parser_, 0x07)), c.command)
          << osc_quoted(c.body) << " fed as one run";
    }
  }

  // What running the body wrote to the log.
  std::string logged(std::string_view body) {
    ::testing::internal::CaptureStderr();
    // The command is ignored, as only the log matters. Capturing works because SetUp sends the log
    // to stderr.
    osc_run_bytewise(parser_, body);
    return ::testing::internal::GetCapturedStderr();
  }

  // Declared before `parser_`, so it is destroyed after the parser that allocates from it.
  FailingAllocator memory_;
  OscParser parser_;
  LogDestinations saved_;
};

}  // namespace plinket::terminal::testing
