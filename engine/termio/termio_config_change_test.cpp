/*
 * Posts configuration records to a surface's io thread and checks the results from outside: the
 * bytes the program receives, the terminal's palette and the log. config_message builds each
 * record on the heap, and the message carries it away together with the allocator that made it.
 */
#include "engine/termio/termio_config_change.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/terminal/terminal.h"
#include "engine/termio/echo_surface_test_util.h"

namespace plinket::termio {
namespace {

using TermioConfigChangeTest = SurfaceTest;

struct ConfigOptions {
  bool dark = false;
  std::string_view answerback;
  std::optional<config::Rgb> entry_2;
};

// A record as the surface makes it: its texts in its own arena.
TermioMessage config_message(const ConfigOptions& options) {
  auto* config = c_allocator().create<TermioConfig>();
  config->color_scheme = options.dark ? 1 : 0;
  if (!options.answerback.empty()) {
    // Copied into the record's arena, so the text travels with the record and does not depend on
    // the caller's options.
    Allocator arena = config::arena_allocator(config->arena);
    std::span<uint8_t> text = arena.alloc_array<uint8_t>(options.answerback.size());
    std::memcpy(text.data(), options.answerback.data(), text.size());
    config->enquiry_response = text;
  }
  if (options.entry_2) config->palette[2] = *options.entry_2;
  return termio_message(TermioMessageTag::config_change, ConfigChange{c_allocator(), config});
}

TEST_F(TermioConfigChangeTest, TheColourSchemeIsReportedToAProgramThatAsked) {
  struct Case {
    bool asked;
    bool dark;
    std::string_view received;
  };
  // Dark is reported as 1 and light as 2, while the record holds 1 and 0. The last case does not
  // turn on mode 2031, so nothing is sent.
  const Case cases[] = {{true, true, "^[[?997;1n"}, {true, false, "^[[?997;2n"}, {false, true, ""}};
  for (const Case& c : cases) {
    EchoSurface e;
    if (c.asked) e.s.feed("\x1b[?2031h");
    e.s.post(config_message({.dark = c.dark}));
    EXPECT_EQ(e.received(), c.received) << c.asked << c.dark;
  }
}

TEST_F(TermioConfigChangeTest, TheAnswerbackOutlivesTheRecord) {
  EchoSurface e;
  e.s.post(config_message({.answerback = "hi"}));
  EXPECT_EQ(e.received(), "");
  // ENQ asks for the answerback, which the change alone did not send.
  e.s.feed("\x05");
  EXPECT_EQ(e.received(), "hi");
}

// The program changed entry 1; the configuration changes entry 2.
TEST_F(TermioConfigChangeTest, APaletteThatCannotBeInstalledLeavesTheBuiltInOneAndTheProgramsEntries) {
  const config::Rgb program{0x11, 0x22, 0x33};
  const config::Rgb configured{0x44, 0x55, 0x66};
  for (bool fails : {false, true}) {
    EchoSurface e;
    e.s.feed("\x1b]4;1;rgb:11/22/33\x07");
    if (fails) {
      e.s.with_terminal([&](terminal::Terminal&) {
        // Aims the failure at the next allocation, under the same mutex that the palette change
        // holds.
        e.s.t.general.fail_index = e.s.t.general.allocations;
        return e.s.t.general.fail_all_after = false;
      });
    }
    std::string log = capture_log([&] {
      e.s.post(config_message({.entry_2 = configured}));
      EXPECT_EQ(e.received(), "");
    });
    const terminal::TerminalPalette palette =
        e.s.with_terminal([](terminal::Terminal& t) { return t.colors.palette; });
    EXPECT_EQ(terminal::color_palette_is_builtin(palette), fails);
    EXPECT_EQ(palette.current[1], program);
    // A failed install drops the whole configured palette, so entry 2 is the built-in one, while
    // the program's entry 1 holds in both passes.
    EXPECT_EQ(palette.current[2], fails ? terminal::color_palette_builtin()[2] : configured);
    EXPECT_EQ(palette.current[3], terminal::color_palette_builtin()[3]);
    EXPECT_EQ(log.find("error changing default palette, using built-in default err=error.OutOfMemory") !=
                  std::string::npos,
              fails)
        << log;
  }
}

}  // namespace
}  // namespace plinket::termio
