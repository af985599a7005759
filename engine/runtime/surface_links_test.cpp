#include "engine/runtime/surface_links.h"

#include <gtest/gtest.h>

#include "engine/input/trigger.h"
#include "engine/runtime/surface_mouse_test_util.h"

namespace plinket::runtime {
namespace {

constexpr uint16_t kShift = PLINKET_INPUT_MODS_SHIFT;
constexpr uint16_t kCtrl = PLINKET_INPUT_MODS_CTRL;
constexpr uint16_t kLinkMods = plinket::input::kModCommandClick;

// Row 0: an OSC 8 hyperlink over "docs"; row 1: a URL the default pattern
// matches (highlighted under ctrl).
constexpr std::string_view kScreen =
    "see \x1b]8;;http://x.org/a\x07"
    "docs\x1b]8;;\x07 now\r\n"
    "go https://example.com/p ok";

std::string link_at(MouseSurface& m, uint16_t col, uint32_t row) {
  auto link = surface_link_at_pos(m.s, static_cast<float>(MouseSurface::px(col) * 2),
                                  static_cast<float>(MouseSurface::py(row) * 2));
  EXPECT_TRUE(link);
  if (!link || !*link) return "none";
  return std::string((*link)->kind == SurfaceLinkKind::hyperlink ? "osc8 " : "pattern ") +
         m.ends((*link)->range);
}

TEST(SurfaceLinksTest, WhatLiesUnderThePointer) {
  struct Case {
    const char* name;
    bool osc8;
    uint16_t mods;
    uint32_t tracking;  // the program's mouse tracking mode
    uint16_t col;
    uint32_t row;
    std::string_view link;
  };
  const Case cases[] = {
      {"hyperlink under ctrl", true, kLinkMods, 0, 5, 0, "osc8 5,0-5,0"},
      {"hyperlink needs exactly ctrl", true, kLinkMods | kShift, 0, 5, 0, "none"},
      {"hyperlink without modifiers", true, 0, 0, 5, 0, "none"},
      {"hyperlinks off", false, kLinkMods, 0, 5, 0, "none"},
      {"pattern under ctrl", true, kLinkMods, 0, 8, 1, "pattern 3,1-23,1"},
      {"pattern off osc8 too", false, kLinkMods, 0, 3, 1, "pattern 3,1-23,1"},
      {"pattern without its modifier", true, 0, 0, 8, 1, "none"},
      {"beside the pattern", true, kLinkMods, 0, 25, 1, "none"},
      // A tracking program owns shift, so shift+ctrl is ctrl alone.
      {"tracking drops shift", true, kLinkMods | kShift, 2, 8, 1, "pattern 3,1-23,1"},
      {"no tracking keeps shift", true, kLinkMods | kShift, 0, 8, 1, "none"},
  };
  for (const Case& c : cases) {
    MouseSurface m(30, 4);
    m.feed(kScreen);
    m.derived.link_osc8 = c.osc8;
    m.s.mouse.mods = c.mods;
    m.terminal().flags.mouse_event = c.tracking;
    EXPECT_EQ(link_at(m, c.col, c.row), c.link) << c.name;
  }
}

TEST(SurfaceLinksTest, HighlightConditionOnlyWhenAsked) {
  MouseSurface m(30, 3);
  m.feed("id: ticket-42 done");
  const config::LinkRule rules[] = {
      {"ticket-[0-9]+", config::LinkAction::open, {config::LinkHighlightMode::hover_mods, kCtrl}}};
  surface_links_free(m.derived.links);
  m.derived.links = *surface_links_compile(config::arena_allocator(*m.derived.arena), rules);
  struct Case {
    uint16_t mods;
    bool check;
    std::string_view link;
  };
  const Case cases[] = {
      {kCtrl, true, "pattern 4,0-12,0"},
      {0, true, "none"},
      {kCtrl | kShift, true, "none"},
      {0, false, "pattern 4,0-12,0"},  // a double click ignores the condition
  };
  for (const Case& c : cases) {
    auto link = surface_link_at_pin(m.s, m.pin(8, 0), c.mods, c.check);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link ? "pattern " + m.ends((*link)->range) : "none", c.link) << c.mods << " " << c.check;
  }
}

TEST(SurfaceLinksTest, LaterMatchesOnTheLineAndWrappedLines) {
  MouseSurface m(12, 4);
  // Two URLs on one line, the second soft-wrapped onto the next row.
  m.feed("http://a.b http://c.de/x");
  m.s.mouse.mods = kLinkMods;
  EXPECT_EQ(link_at(m, 2, 0), "pattern 0,0-9,0");
  EXPECT_EQ(link_at(m, 1, 1), "pattern 11,0-11,1");
  EXPECT_EQ(link_at(m, 10, 0), "none");
}

TEST(SurfaceLinksTest, NoPinForThePointerIsLoggedAndFindsNothing) {
  MouseSurface m(10, 3);
  std::string log = capture_log([&] {
    // A zero-height cell puts every position on row 0, which has a pin; a
    // surface taller than the terminal gives rows past its last.
    m.s.size.screen_height = 1000;
    auto link = surface_link_at_pos(m.s, 10, 900);
    ASSERT_TRUE(link);
    EXPECT_FALSE(*link);
  });
  EXPECT_NE(log.find("failed to get pin for clicked point"), std::string::npos) << log;
}

}  // namespace
}  // namespace plinket::runtime
