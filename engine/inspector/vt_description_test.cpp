/*
 * Checks the text forms of parser actions and the metadata entries taken from OSC commands by
 * comparing whole strings. Two tests are tables of cases: inputs are built as locals, then a loop
 * runs each through a helper that turns the result into one string. The third test calls the
 * metadata map directly and puts the same two keys over and over.
 */
#include "engine/inspector/vt_description.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/config/values/arena.h"
#include "engine/inspector/osc_metadata.h"

namespace plinket::inspector {
namespace {

using terminal::OscCommand;
using terminal::OscCommandTag;
using terminal::ParserAction;
using terminal::ParserActionTag;

// The appender writes into the buffer, which stays alive until its contents are copied into the
// returned string.
std::string text_form(const ParserAction& action) {
  fmt::memory_buffer out;
  inspector_format_parser_action(fmt::appender(out), action);
  return fmt::to_string(out);
}

TEST(VtDescriptionTest, TextFormsOfActions) {
  ParserAction print(ParserActionTag::print);
  // Needs two bytes in UTF-8, so the expected text shows C3 A9 beside the unpadded number E9.
  print.print = 0xE9;
  ParserAction surrogate(ParserActionTag::print);
  // A surrogate: the character becomes U+FFFD but the number stays D800.
  surrogate.print = 0xD800;
  ParserAction execute(ParserActionTag::execute);
  execute.execute = 0x1B;
  ParserAction put(ParserActionTag::apc_put);
  put.apc_put = 0xAB;
  OscCommand title;
  title.tag = OscCommandTag::change_window_title;
  title.change_window_title = "t";
  ParserAction osc_title(ParserActionTag::osc_dispatch);
  // The action holds a pointer, so the command has to outlive the comparisons below.
  osc_title.osc_dispatch = &title;
  OscCommand link_end;
  link_end.tag = OscCommandTag::hyperlink_end;
  ParserAction osc_end(ParserActionTag::osc_dispatch);
  osc_end.osc_dispatch = &link_end;
  OscCommand notify;
  notify.tag = OscCommandTag::show_desktop_notification;
  ParserAction osc_notify(ParserActionTag::osc_dispatch);
  osc_notify.osc_dispatch = &notify;
  ParserAction esc(ParserActionTag::esc_dispatch);
  esc.esc_dispatch.final = '7';

  struct Case {
    const ParserAction& action;
    std::string_view text;
  };
  // Cases hold references. The dcs_unhook action is a temporary bound to one by brace
  // initialization, which keeps it alive as long as the array.
  const Case cases[] = {
      {print, "terminal.Parser.Action{ .print = '\xC3\xA9' (U+E9) }"},
      {surrogate, "terminal.Parser.Action{ .print = '\xEF\xBF\xBD' (U+D800) }"},
      {execute, "terminal.Parser.Action{ .execute = 0x1b }"},
      {put, "terminal.Parser.Action{ .apc_put = 0xab }"},
      {ParserAction(ParserActionTag::dcs_unhook), "terminal.Parser.Action{ .dcs_unhook = void }"},
      {esc, "terminal.Parser.Action{ .esc_dispatch = .{ .intermediates = { ... }, .final = 55 } }"},
      {osc_title, "terminal.Parser.Action{ .osc_dispatch = .{ .change_window_title = { ... } } }"},
      {osc_end, "terminal.Parser.Action{ .osc_dispatch = .{ .hyperlink_end = void } }"},
      {osc_notify, "terminal.Parser.Action{ .osc_dispatch = .{ .show_desktop_notification = .{ ... } } }"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_form(c.action), c.text);
}

// Ties the map to the arena its stored values live in. The arena goes with the object, so all()
// copies the strings out.
struct Metadata {
  config::Arena arena;
  VtMetadata map;

  explicit Metadata(const OscCommand& command) {
    EXPECT_TRUE(osc_metadata_put(config::arena_allocator(arena), map, command));
  }
  ~Metadata() { config::arena_deinit(arena); }

  std::string all() const {
    std::string out;
    // Entries are joined in the order of the table, so the expected strings fix the order as well
    // as the content.
    for (uint32_t i = 0; i < map.len; ++i) {
      out += std::string(map.entries[i].key) + "=" + std::string(map.entries[i].value) + ";";
    }
    return out;
  }
};

TEST(OscMetadataTest, EntriesByCommand) {
  OscCommand clipboard;
  clipboard.tag = OscCommandTag::clipboard_contents;
  // The kind is expected as its character code, and 'c' is 99.
  clipboard.clipboard_contents = {.kind = 'c', .data = "aGk=", .terminator = terminal::OscTerminator::bel};
  OscCommand progress;
  progress.tag = OscCommandTag::conemu_progress_report;
  progress.conemu_progress_report = {.state = terminal::ProgressReportState::set, .progress = 42};
  OscCommand no_progress;
  no_progress.tag = OscCommandTag::conemu_progress_report;
  // With no progress value the key is still expected, with "(unset)" beside it.
  no_progress.conemu_progress_report = {.state = terminal::ProgressReportState::indeterminate, .progress = {}};
  OscCommand emulation;
  emulation.tag = OscCommandTag::conemu_xterm_emulation;
  emulation.conemu_xterm_emulation = {.keyboard = true, .output = {}};
  OscCommand tab_reset;
  tab_reset.tag = OscCommandTag::conemu_change_tab_title;
  tab_reset.conemu_change_tab_title = {};
  OscCommand sizing;
  sizing.tag = OscCommandTag::kitty_text_sizing;
  // A width of 0 is expected as an entry like the others, so zero does not count as absent.
  sizing.kitty_text_sizing = {.text = "x", .scale = 2, .width = 0, .numerator = 1, .denominator = 2,
                              .valign = terminal::KittyTextSizing::VAlign::center,
                              .halign = terminal::KittyTextSizing::HAlign::right};
  OscCommand status;
  status.tag = OscCommandTag::program_status;
  status.program_status = {.kind = terminal::OscProgramStatus::Kind::query,
                           .terminator = terminal::OscTerminator::bel};
  OscCommand link_end;
  link_end.tag = OscCommandTag::hyperlink_end;

  struct Case {
    const OscCommand& command;
    std::string_view entries;
  };
  const Case cases[] = {
      {clipboard, "kind=99;data=aGk=;terminator=bel;"},
      {progress, "state=set;progress=42;"},
      {no_progress, "state=indeterminate;progress=(unset);"},
      {emulation, "keyboard=true;output=(unset);"},
      {tab_reset, "data=reset;"},
      {sizing, "scale=2;width=0;numerator=1;denominator=2;valign=center;halign=right;text=x;"},
      {status, "query=bel;"},
      {link_end, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Metadata(c.command).all(), c.entries);
}

TEST(OscMetadataTest, PuttingAKeyAgainReplacesItsValue) {
  config::Arena arena;
  VtMetadata map;
  Allocator allocator = config::arena_allocator(arena);
  // Even steps write "a" and odd ones "b", so the last values are 18 and 19. Each value is a
  // temporary string that is gone after the call, so the reads below rely on the map's own copy.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(vt_metadata_put(map, allocator, i % 2 ? "b" : "a", std::to_string(i)));
  EXPECT_EQ(map.len, 2u);
  EXPECT_EQ(vt_metadata_get(map, "a"), "18");
  EXPECT_EQ(vt_metadata_get(map, "b"), "19");
  config::arena_deinit(arena);
}

}  // namespace
}  // namespace plinket::inspector
