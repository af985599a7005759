// Snapshots written from the applied settings and loaded back; invalid
// ones apply nothing.
#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/configuration/capi/capi_test_util.h"

namespace plinket::config {
namespace {

std::string snapshot(const Handle& config) { return take_string(zindle_config_snapshot(config.handle)); }

TEST(ConfigSnapshot, Write) {
  Handle config;
  EXPECT_EQ(snapshot(config), "[]");
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-size", "14"));
  // The snapshot is a log of the arguments and not of final values, so the second size follows the
  // first instead of replacing it.
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-size", "15"));
  // This key is not in the settable table, so the snapshot below must not show it.
  EXPECT_TRUE(zindle_config_host_setting(config.handle, "shell-integration-features", "no-cursor"));
  EXPECT_EQ(snapshot(config), R"(["--font-size=14","--font-size=15"])");
}

TEST(ConfigSnapshot, RoundTrip) {
  Handle config;
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-family", "A \"quoted\" \\ name"));
  std::string text = snapshot(config);
  EXPECT_EQ(text, R"(["--font-family=","--font-family=A \"quoted\" \\ name"])");
  Handle copy;
  EXPECT_TRUE(zindle_config_load_snapshot(copy.handle, text.c_str(), false));
  EXPECT_EQ(take_string(zindle_config_format_setting(copy.handle, "font-family")),
            "font-family = A \"quoted\" \\ name\n");
  // Loading records the same steps again, so a copy's snapshot equals the one it came from.
  EXPECT_EQ(snapshot(copy), text);
}

// The pictures of a frame come to the application only in a snapshot.
TEST(ConfigSnapshot, BackgroundImageAndCustomShaders) {
  Handle config;
  // The two raw strings join into one array of four elements.
  const char* text = R"(["--background-image=/a/b.png","--background-image-fit=stretch",)"
                     R"("--custom-shader=/a/one.glsl","--custom-shader=?/a/two.glsl"])";
  ASSERT_TRUE(zindle_config_load_snapshot(config.handle, text, false));
  plinket_config_finalize(config.handle);
  // Taken after finalizing, so the recorded arguments must come through path expansion and
  // finalizing unchanged.
  EXPECT_EQ(snapshot(config), text);
  EXPECT_EQ(take_string(zindle_config_format_setting(config.handle, "background-image")),
            "background-image = /a/b.png\n");
  EXPECT_EQ(take_string(zindle_config_format_setting(config.handle, "custom-shader")),
            "custom-shader = /a/one.glsl\ncustom-shader = ?/a/two.glsl\n");
  Handle applied;
  // One value with a line break must give the same two shaders as two separate array elements, the
  // leading "?" kept.
  EXPECT_TRUE(zindle_config_apply_setting(applied.handle, "custom-shader", "/a/one.glsl\n?/a/two.glsl"));
  EXPECT_EQ(take_string(zindle_config_format_setting(applied.handle, "custom-shader")),
            "custom-shader = /a/one.glsl\ncustom-shader = ?/a/two.glsl\n");
}

TEST(ConfigSnapshot, Load) {
  Handle config;
  // An empty array is valid: it applies no setting but still sets the theme condition.
  EXPECT_TRUE(zindle_config_load_snapshot(config.handle, "[]", true));
  EXPECT_EQ(config_from_handle(config.handle)._conditional_state.theme, ConditionalTheme::dark);
  EXPECT_EQ(snapshot(config), "[]");

  // In order: not an array, an element that is a number, a key that is not settable, text after
  // the array, a good element followed by one without dashes, a byte above 255, a single dash, and
  // no JSON at all.
  for (const char* invalid : {R"({"a":1})", R"([1])", R"(["--term=x"])", R"(["--font-size=12"] x)",
                              R"(["--font-size=12","font-size=13"])", R"([[256]])", R"(["-"])", "nonsense"}) {
    Handle untouched;
    EXPECT_FALSE(zindle_config_load_snapshot(untouched.handle, invalid, true)) << invalid;
    // The load asks for dark, so a theme set before the checks were done would show here.
    EXPECT_EQ(config_from_handle(untouched.handle)._conditional_state.theme, ConditionalTheme::light) << invalid;
    EXPECT_EQ(snapshot(untouched), "[]") << invalid;
  }

  Handle bytes;
  // An element given as byte values is taken as the argument those bytes spell, and goes through
  // the same key check as a string.
  EXPECT_TRUE(zindle_config_load_snapshot(bytes.handle, "[[45,45,102,111,110,116,45,115,105,122,101,61,49,50]]", false));
  EXPECT_EQ(take_string(zindle_config_format_setting(bytes.handle, "font-size")), "font-size = 12\n");
}

TEST(ConfigSnapshot, ThemeByAppearance) {
  // Each pair holds the flag given to the load and the theme name that must be looked for.
  for (auto [dark, theme] : {std::pair{true, "Night"}, std::pair{false, "Day"}}) {
    Handle config;
    ASSERT_TRUE(zindle_config_load_snapshot(config.handle, R"(["--theme=light:Day,dark:Night"])", dark));
    plinket_config_finalize(config.handle);
    EXPECT_EQ(config_from_handle(config.handle)._conditional_state.theme,
              dark ? ConditionalTheme::dark : ConditionalTheme::light);
    // Neither theme exists: the one looked for is the one the diagnostic names.
    std::string messages;
    for (uint32_t i = 0; i < plinket_config_diagnostics_count(config.handle); ++i) {
      messages += plinket_config_get_diagnostic(config.handle, i).message;
      messages += "\n";
    }
    EXPECT_NE(messages.find(theme), std::string::npos) << messages;
    EXPECT_EQ(messages.find(dark ? "Day" : "Night"), std::string::npos) << messages;
  }
}

// Each failing allocation gives the all-zero record, and nothing stays.
TEST(ConfigSnapshot, OutOfMemory) {
  Handle config;
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-family", "A\nB"));
  // The allocator is process-wide, so it is kept here and put back after every round.
  Allocator saved = global_state().allocator;
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share one list.
  auto calls = {+[](plinket_config_t handle) { return zindle_config_snapshot(handle); },
                +[](plinket_config_t handle) { return zindle_config_format_setting(handle, "font-family"); }};
  for (auto call : calls) {
    // Fails the first allocation, then the second, and so on, until a call finishes without
    // reaching the failing one. A call that makes two allocations runs three rounds, and the last
    // must succeed.
    for (size_t fail_at = 0;; ++fail_at) {
      FailingAllocator failing{.fail_index = fail_at};
      global_state().allocator = failing.allocator();
      plinket_string_s text = call(config.handle);
      bool failed = failing.allocations > fail_at;
      if (failed) {
        EXPECT_EQ(text.ptr, nullptr) << fail_at;
        EXPECT_EQ(text.len, 0u) << fail_at;
      }
      // Freed while the failing allocator is still installed, because the release goes through the
      // global allocator and the live bytes below must count it.
      plinket_string_free(text);
      EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
      global_state().allocator = saved;
      if (!failed) break;
    }
  }
}

}  // namespace
}  // namespace plinket::config
