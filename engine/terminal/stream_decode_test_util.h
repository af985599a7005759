// For tests of CSI and ESC decoding: the recording handler, with each
// decoded action written as one line that shows its payload.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/terminal/stream_recorder_test_util.h"
#include "engine/terminal/stream_warned_values.h"

namespace plinket::terminal::testing {

// "?25" for a DEC mode, "4" for an ANSI one.
inline std::string mode_text(uint16_t number, bool ansi) {
  return (ansi ? "" : "?") + std::to_string(number);
}

inline std::string decoded_action_text(const StreamAction& action) {
  using T = StreamActionTag;
  std::string name(stream_action_tag_name(action.tag));
  switch (action.tag) {
    case T::print_repeat:
    case T::horizontal_tab:
    case T::horizontal_tab_back:
    case T::cursor_up:
    case T::cursor_down:
    case T::cursor_left:
    case T::cursor_right:
    case T::cursor_col:
    case T::cursor_row:
    case T::cursor_col_relative:
    case T::cursor_row_relative:
    case T::delete_chars:
    case T::erase_chars:
    case T::insert_lines:
    case T::insert_blanks:
    case T::delete_lines:
    case T::scroll_up:
    case T::scroll_down:
    case T::insert_columns:
    case T::delete_columns:
    case T::kitty_keyboard_pop:
      return fmt::format("{} {}", name, action.count);
    case T::cursor_pos:
      return fmt::format("{} {} {}", name, action.cursor_pos.row, action.cursor_pos.col);
    case T::erase_display_below:
    case T::erase_display_above:
    case T::erase_display_complete:
    case T::erase_display_scrollback:
    case T::erase_display_scroll_complete:
    case T::erase_line_right:
    case T::erase_line_left:
    case T::erase_line_complete:
      return name + (action.protected_only ? " selective" : "");
    case T::set_mode:
    case T::reset_mode:
    case T::save_mode:
    case T::restore_mode:
    case T::request_mode:
      return name + " " + mode_text(mode_number(action.mode), mode_is_ansi(action.mode));
    case T::request_mode_unknown:
      return name + " " +
             mode_text(action.request_mode_unknown.number, action.request_mode_unknown.ansi);
    case T::top_and_bottom_margin:
    case T::left_and_right_margin:
      return fmt::format("{} {} {}", name, action.margins.first, action.margins.second);
    case T::set_attributes: {
      const AttributeParams& sgr = action.set_attributes;
      for (size_t i = 0; i < sgr.params.size(); ++i) {
        name += i == 0 ? ' ' : ((sgr.params_sep >> (i - 1)) & 1 ? ':' : ';');
        name += std::to_string(sgr.params[i]);
      }
      return name;
    }
    case T::modify_key_format:
      return fmt::format("{} {}", name, action.modify_key_format);
    case T::mouse_shift_capture:
      return fmt::format("{} {}", name, action.mouse_shift_capture);
    case T::cursor_style:
      return fmt::format("{} {}", name, action.cursor_style);
    case T::device_attributes: {
      static constexpr const char* kKinds[] = {"primary", "secondary", "tertiary"};
      return name + " " + kKinds[static_cast<int>(action.device_attributes)];
    }
    case T::device_status:
      return name + " " + mode_text(action.device_status.number, !action.device_status.question);
    case T::size_report:
      return fmt::format("{} {}", name, static_cast<int>(action.size_report));
    case T::resize_window:
      return fmt::format("{} {} {}", name, action.resize_window.rows,
                         action.resize_window.columns);
    case T::kitty_keyboard_push:
    case T::kitty_keyboard_set:
    case T::kitty_keyboard_set_or:
    case T::kitty_keyboard_set_not:
      return fmt::format("{} {}", name, action.kitty_flags);
    case T::xt_checksum_extension:
      return fmt::format("{} {}", name, action.xt_checksum_extension);
    case T::request_xt_checksum: {
      const ChecksumRequest& r = action.request_xt_checksum;
      return fmt::format("{} {} {} {} {} {}", name, r.id, r.top, r.left, r.bottom, r.right);
    }
    case T::active_status_display:
      return name +
             (action.active_status_display == StatusDisplay::main ? " main" : " status_line");
    case T::configure_charset: {
      static constexpr const char* kSets[] = {"utf8", "ascii", "british", "dec_special"};
      return fmt::format("{} g{} {}", name, static_cast<int>(action.configure_charset.slot),
                         kSets[static_cast<int>(action.configure_charset.charset)]);
    }
    default:
      return record_action(action).line;
  }
}

// The recording handler with payloads shown; the CSI and ESC records it
// observes are not recorded, so its lines are the decoded actions alone.
struct DecodeRecorder : StreamRecorder {
  Result<void> vt(const StreamAction& action) {
    entries.push_back({Recorded::Kind::other, decoded_action_text(action), {}});
    return {};
  }
  void observe_csi(const ParserCsi&) {}
  void observe_esc(const ParserEsc&) {}
};

using DecodeStream = Stream<DecodeRecorder>;

struct Decoded {
  std::vector<std::string> lines;
  std::string log;  // what reached standard error
};

// Feeds `input` in one call, so the stream's fast paths take what they can.
inline Decoded decode(std::string_view input) {
  DecodeStream stream;
  ::testing::internal::CaptureStderr();
  stream_next_slice(stream, input);
  Decoded out{stream.handler.lines(), ::testing::internal::GetCapturedStderr()};
  stream_deinit(stream);
  return out;
}

// Feeds `input` byte by byte through the parser's table: no fast path.
inline Decoded decode_through_table(std::string_view input) {
  DecodeStream stream;
  ::testing::internal::CaptureStderr();
  for (char c : input) {
    auto byte = static_cast<uint8_t>(c);
    if (stream.parser.state == ParserState::ground) {
      stream_utf8_byte(stream, byte);
    } else {
      stream_parser_step(stream, byte);
    }
  }
  Decoded out{stream.handler.lines(), ::testing::internal::GetCapturedStderr()};
  stream_deinit(stream);
  return out;
}

// Log lines on standard error, and a once-per-value set that is empty at
// the start of each test whatever ran before it.
class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
    stream_warned_values_reset_for_tests();
  }
  void TearDown() override {
    global_state().log_destinations = saved_;
    stream_warned_values_reset_for_tests();
  }

  LogDestinations saved_;
};

struct DecodeCase {
  std::string_view input;
  std::vector<std::string> lines;
  std::string log = "";
};

// Each case from an empty once-per-value set, by both roads into the
// decoders.
inline void check_decode_cases(std::span<const DecodeCase> cases) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(quoted_bytes(c.input));
    stream_warned_values_reset_for_tests();
    Decoded fast = decode(c.input);
    EXPECT_EQ(fast.lines, c.lines);
    EXPECT_EQ(fast.log, c.log);
    stream_warned_values_reset_for_tests();
    Decoded table = decode_through_table(c.input);
    EXPECT_EQ(table.lines, c.lines) << "through the table";
    EXPECT_EQ(table.log, c.log) << "through the table";
  }
}

}  // namespace plinket::terminal::testing
