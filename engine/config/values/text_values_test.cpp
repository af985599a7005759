// Paths, commands, repeatable strings and font styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/values/command.h"
#include "engine/config/values/font_style.h"
#include "engine/config/values/path.h"
#include "engine/config/values/repeatable_string.h"
#include "engine/config/values/test_arena.h"

namespace plinket::config {
namespace {

TEST(PathTest, MarkQuotesAndEmptyPaths) {
  const struct {
    std::string_view text;
    std::optional<Path> added;
  } cases[] = {
      {"?\"my file\"", Path{PathKind::optional, "my file"}},
      {"~/a b", Path{PathKind::required, "~/a b"}},
      {"\"unclosed", Path{PathKind::required, "\"unclosed"}},
      {"\"", Path{PathKind::required, "\""}},
      {"?", std::nullopt},
      {"\"\"", std::nullopt},
      {"?\"\"", std::nullopt},
  };
  for (const auto& c : cases) {
    TestArena arena;
    PathList list;
    ASSERT_TRUE(parse_path_list(list, arena.allocator, c.text)) << c.text;
    ASSERT_EQ(list.count, c.added ? 1u : 0u) << c.text;
    if (!c.added) continue;
    EXPECT_EQ(list[0].kind, c.added->kind) << c.text;
    EXPECT_EQ(list[0].text, c.added->text) << c.text;
    EXPECT_EQ(list[0].text.data()[list[0].text.size()], '\0');
  }
}

TEST(PathTest, SinglePathKeepsFieldWhenNothingToStore) {
  TestArena arena;
  std::optional<Path> field;
  for (ValueText text : {ValueText(), ValueText(""), ValueText("?")}) {
    ASSERT_TRUE(parse_path(field, arena.allocator, text));
    EXPECT_FALSE(field);
  }
  ASSERT_TRUE(parse_path(field, arena.allocator, "?/a"));
  ASSERT_TRUE(parse_path(field, arena.allocator, "\"\""));
  EXPECT_EQ(field->text, "/a");
  EXPECT_EQ(field->kind, PathKind::optional);

  PathList list;
  EXPECT_EQ(parse_path_list(list, arena.allocator, std::nullopt).error(), Error::ValueRequired);
  ASSERT_TRUE(parse_path_list(list, arena.allocator, "/a"));
  ASSERT_TRUE(parse_path_list(list, arena.allocator, ""));
  EXPECT_EQ(list.count, 0u);
}

std::vector<std::string> arguments(const ConfigCommand& command) {
  return {command.direct.begin(), command.direct.end()};
}

TEST(CommandTest, ShellAndDirect) {
  TestArena arena;
  auto direct = parse_command(arena.allocator, " direct:nvim  --clean ");
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->kind, CommandKind::direct);
  EXPECT_EQ(arguments(*direct), (std::vector<std::string>{"nvim", "--clean"}));

  const struct {
    std::string_view text;
    std::string_view shell;
  } shells[] = {
      {"shell:echo hi", "echo hi"}, {"echo hi", "echo hi"},   {"shell: echo hi ", "echo hi"},
      {"ssh host:22", "ssh host:22"}, {"\tdirect:a", "\tdirect:a"}, {"Direct:a", "Direct:a"},
  };
  for (const auto& c : shells) {
    auto command = parse_command(arena.allocator, c.text);
    ASSERT_TRUE(command) << c.text;
    EXPECT_EQ(command->kind, CommandKind::shell) << c.text;
    EXPECT_EQ(command->shell, c.shell) << c.text;
  }
  for (ValueText text : {ValueText(), ValueText(""), ValueText("  "), ValueText("direct:"),
                         ValueText("direct: "), ValueText("shell:"), ValueText("shell:  ")}) {
    EXPECT_EQ(parse_command(arena.allocator, text).error(), Error::ValueRequired) << text.value_or("(absent)");
  }
}

TEST(RepeatableStringTest, AppendsReplacesAndEmpties) {
  TestArena arena;
  RepeatableString field;
  ASSERT_TRUE(parse_repeatable_string(field, arena.allocator, "A"));
  ASSERT_TRUE(parse_repeatable_string(field, arena.allocator, " B "));
  ASSERT_EQ(field.list.count, 2u);
  EXPECT_EQ(field.list[1], " B ");
  field.replace_on_next = true;
  ASSERT_TRUE(parse_repeatable_string(field, arena.allocator, "C"));
  ASSERT_TRUE(parse_repeatable_string(field, arena.allocator, "D"));
  ASSERT_EQ(field.list.count, 2u);
  EXPECT_EQ(field.list[0], "C");
  EXPECT_FALSE(field.replace_on_next);
  ASSERT_TRUE(parse_repeatable_string(field, arena.allocator, ""));
  EXPECT_EQ(field.list.count, 0u);
  EXPECT_EQ(parse_repeatable_string(field, arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

TEST(FontStyleTest, Words) {
  TestArena arena;
  EXPECT_EQ(parse_font_style(arena.allocator, "default")->kind, FontStyleKind::default_);
  EXPECT_EQ(parse_font_style(arena.allocator, "false")->kind, FontStyleKind::disabled);
  auto named = parse_font_style(arena.allocator, "Default");
  EXPECT_EQ(named->kind, FontStyleKind::named);
  EXPECT_EQ(named->name, "Default");
  EXPECT_EQ(parse_font_style(arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

}  // namespace
}  // namespace plinket::config
