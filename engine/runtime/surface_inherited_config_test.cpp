/*
 * Checks which settings a new surface takes over from an existing one as the inherit options are
 * switched. A helper makes the C call, checks the fields that do not depend on the surface, and
 * turns the record into plain values, so that the tests compare only font size and directory.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/base/global_state.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {
namespace {

// Owns its directory text, so it stays valid after the engine's copy is freed; an empty optional
// stands for a null pointer.
struct Inherited {
  float font_size;
  std::optional<std::string> directory;
};

// The record, its directory given back to the engine.
Inherited inherited(Surface& surface, plinket_surface_context_e context) {
  plinket_surface_config_s config = plinket_surface_inherited_config(&surface, context);
  EXPECT_EQ(config.context, context);
  EXPECT_EQ(config.scale_factor, 1.0);
  // Platform, view and command are not inherited and keep their zero values.
  EXPECT_EQ(config.platform_tag, PLINKET_PLATFORM_INVALID);
  EXPECT_EQ(config.nsview, nullptr);
  EXPECT_EQ(config.command, nullptr);
  Inherited out{config.font_size, std::nullopt};
  if (config.working_directory != nullptr) {
    // Copied before the free below, which also takes its size from this string plus one for the
    // NUL.
    out.directory = config.working_directory;
    // As plinket_string_free releases a text with its sentinel.
    global_state().allocator.free(const_cast<char*>(config.working_directory), out.directory->size() + 1, 1);
  }
  return out;
}

TEST(SurfaceInheritedConfig, TheFontSizeFollowsTheSurfaceOnlyWhileInheritingIsOn) {
  TestApp app;
  TestSurface s(app);
  s.surface.font_size.points = 17;
  EXPECT_EQ(inherited(s.surface, PLINKET_SURFACE_CONTEXT_WINDOW).font_size, 17);
  app.embedded->config.window_inherit_font_size = false;
  // Zero is the field's initial value and here means that no size was inherited.
  EXPECT_EQ(inherited(s.surface, PLINKET_SURFACE_CONTEXT_WINDOW).font_size, 0);
}

TEST(SurfaceInheritedConfig, EachContextReadsItsOwnInheritKeyForTheDirectory) {
  TestApp app;
  TestSurface s(app);
  // Asked before the directory is set, while the tab option is on, so the missing directory alone
  // explains the result.
  EXPECT_EQ(inherited(s.surface, PLINKET_SURFACE_CONTEXT_TAB).directory, std::nullopt)
      << "a terminal that never reported a directory gives none";
  ASSERT_TRUE(terminal::terminal_set_pwd(s.t.terminal, "/srv/work"));
  // Only the split option is turned off; window and tab must still give the directory.
  app.embedded->config.split_inherit_working_directory = false;
  struct Case {
    plinket_surface_context_e context;
    std::optional<std::string> directory;
  };
  const Case cases[] = {{PLINKET_SURFACE_CONTEXT_WINDOW, "/srv/work"},
                        {PLINKET_SURFACE_CONTEXT_TAB, "/srv/work"},
                        {PLINKET_SURFACE_CONTEXT_SPLIT, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(inherited(s.surface, c.context).directory, c.directory) << c.context;
}

}  // namespace
}  // namespace plinket::runtime
