// Every parser that stores text, under an arena whose parent fails at each
// of its allocations in turn: OutOfMemory, the field as each kind promises,
// and nothing left once the arena is released.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/failing_allocator.h"
#include "engine/config/values/clipboard_codepoint_map.h"
#include "engine/config/values/command.h"
#include "engine/config/values/env.h"
#include "engine/config/values/font_codepoint_map.h"
#include "engine/config/values/font_style.h"
#include "engine/config/values/font_variation.h"
#include "engine/config/values/icon_screen_colors.h"
#include "engine/config/values/input.h"
#include "engine/config/values/mouse_scroll_multiplier.h"
#include "engine/config/values/path.h"
#include "engine/config/values/quoted_string.h"
#include "engine/config/values/repeatable_string.h"
#include "engine/config/values/test_arena.h"
#include "engine/config/values/theme.h"
#include "engine/config/values/word_chars.h"
#include "engine/config/values/working_directory.h"

namespace plinket::config {
namespace {

// Runs one parser on a field made beforehand (outside the failing arena)
// and says whether the field is as the kind promises after a failure.
using Run = std::function<Result<void>(const Allocator& arena, bool& field_ok)>;

struct Case {
  std::string_view name;
  Run run;
};

template <typename T>
Result<void> dropped(const Result<T>& result) {
  if (!result) return fail(result.error());
  return {};
}

std::vector<Case> cases(TestArena& before) {
  return {
      {"repeatable string",
       [&](const Allocator& arena, bool& ok) {
         RepeatableString field;
         (void)parse_repeatable_string(field, before.allocator, "A");
         auto result = parse_repeatable_string(field, arena, "B");
         ok = field.list.count == 1 && field.list[0] == "A";
         return result;
       }},
      {"repeatable string replacing",
       [&](const Allocator& arena, bool& ok) {
         RepeatableString field;
         (void)parse_repeatable_string(field, before.allocator, "A");
         field.replace_on_next = true;
         auto result = parse_repeatable_string(field, arena, "B");
         ok = field.list.count == 0;
         return result;
       }},
      {"font style", [&](const Allocator& arena, bool&) { return dropped(parse_font_style(arena, "Bold")); }},
      {"path",
       [&](const Allocator& arena, bool& ok) {
         std::optional<Path> field;
         (void)parse_path(field, before.allocator, "/old");
         auto result = parse_path(field, arena, "?\"/new\"");
         ok = field->text == "/old";
         return result;
       }},
      {"path list",
       [&](const Allocator& arena, bool& ok) {
         PathList list;
         (void)parse_path_list(list, before.allocator, "/old");
         auto result = parse_path_list(list, arena, "/new");
         ok = list.count == 1 && list[0].text == "/old";
         return result;
       }},
      {"direct command",
       [&](const Allocator& arena, bool&) { return dropped(parse_command(arena, "direct:a b c")); }},
      {"shell command", [&](const Allocator& arena, bool&) { return dropped(parse_command(arena, "echo hi")); }},
      {"env replacing",
       [&](const Allocator& arena, bool& ok) {
         ConfigEnv env;
         (void)parse_env_entry(env, before.allocator, "A=1");
         auto result = parse_env_entry(env, arena, "A=2");
         ok = env.entries.count == 1 && config_env_get(env, "A") == "1";
         return result;
       }},
      {"env adding",
       [&](const Allocator& arena, bool& ok) {
         ConfigEnv env;
         (void)parse_env_entry(env, before.allocator, "A=1");
         auto result = parse_env_entry(env, arena, "B=2");
         ok = env.entries.count == 1 && config_env_get(env, "A") == "1";
         return result;
       }},
      {"input",
       [&](const Allocator& arena, bool& ok) {
         InputList list;
         auto result = parse_input_entry(list, arena, "path:/x");
         ok = list.count == 0;
         return result;
       }},
      {"quoted string",
       [&](const Allocator& arena, bool&) { return dropped(parse_quoted_string_copy(arena, "\"a\\tb\"")); }},
      {"icon screen colours",
       [&](const Allocator& arena, bool& ok) {
         List<Rgb> list;
         (void)parse_icon_screen_colors(list, before.allocator, "blue");
         // Ten colours outgrow the room the first list took.
         auto result = parse_icon_screen_colors(list, arena, "red,red,red,red,red,red,red,red,red,red");
         // Emptied first, so what stays is a start of the new colours.
         ok = list.count < 10;
         for (size_t i = 0; i < list.count; ++i) ok = ok && list[i] == Rgb{0xff, 0, 0};
         return result;
       }},
      {"font variation",
       [&](const Allocator& arena, bool& ok) {
         List<FontVariation> list;
         auto result = parse_font_variation(list, arena, "wght=700");
         ok = list.count == 0;
         return result;
       }},
      {"font codepoint map",
       [&](const Allocator& arena, bool& ok) {
         FontCodepointMap map;
         auto result = parse_font_codepoint_map(map, arena, "U+1,U+2,U+3=A");
         ok = map.count < 3;
         for (size_t i = 0; i < map.count; ++i) ok = ok && map[i].range.first == i + 1;
         return result;
       }},
      {"clipboard codepoint map",
       [&](const Allocator& arena, bool& ok) {
         ClipboardCodepointMap map;
         auto result = parse_clipboard_codepoint_map(map, arena, "U+1,U+2=xyz");
         ok = map.count < 2;
         return result;
       }},
      {"word characters",
       [&](const Allocator& arena, bool& ok) {
         List<uint32_t> list;
         (void)list_append(list, before.allocator, uint32_t{7});
         auto result = parse_word_chars(list, arena, "abcdefghijklmnopqrstuvwxyz");
         ok = list.count == 1 && list[0] == 7;
         return result;
       }},
      {"theme single", [&](const Allocator& arena, bool&) { return dropped(parse_theme(arena, "Paper")); }},
      {"theme pair",
       [&](const Allocator& arena, bool&) { return dropped(parse_theme(arena, "light:A,dark:\"B\",light:C")); }},
      {"scroll multiplier",
       [&](const Allocator& arena, bool& ok) {
         MouseScrollMultiplier field{5, 7};
         auto result = parse_mouse_scroll_multiplier(field, arena, "precision:\"2\",discrete:3");
         ok = field == MouseScrollMultiplier{5, 7};
         return result;
       }},
      {"working directory",
       [&](const Allocator& arena, bool&) { return dropped(parse_working_directory(arena, "/p")); }},
  };
}

TEST(OutOfMemoryTest, EveryAllocationOfEveryParserFails) {
  TestArena before;
  for (const Case& c : cases(before)) {
    size_t failures = 0;
    for (size_t fail_at = 0;; ++fail_at) {
      FailingAllocator parent{.fail_index = fail_at};
      Arena arena{parent.allocator(), 0};
      bool field_ok = true;
      Result<void> result = c.run(arena_allocator(arena), field_ok);
      bool failed = parent.allocations > fail_at;
      arena_deinit(arena);
      EXPECT_EQ(parent.live_bytes, 0u) << c.name << " failing at " << fail_at;
      if (!failed) {
        EXPECT_TRUE(result) << c.name;
        break;
      }
      ++failures;
      ASSERT_FALSE(result) << c.name << " failing at " << fail_at;
      EXPECT_EQ(result.error(), Error::OutOfMemory) << c.name << " failing at " << fail_at;
      EXPECT_TRUE(field_ok) << c.name << " failing at " << fail_at;
    }
    EXPECT_GT(failures, 0u) << c.name;
  }
}

}  // namespace
}  // namespace plinket::config
