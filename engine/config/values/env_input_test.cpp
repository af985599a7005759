// The environment map and the input list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/config/values/env.h"
#include "engine/config/values/input.h"
#include "engine/config/values/test_arena.h"

namespace plinket::config {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairs(const ConfigEnv& env) {
  Pairs out;
  for (const EnvEntry& entry : env.entries.span()) out.emplace_back(entry.name, entry.value);
  return out;
}

TEST(EnvTest, OrderedMap) {
  TestArena arena;
  ConfigEnv env;
  for (std::string_view text : {"A=1", "B=2", "A=3", " C = x=y \n"}) {
    ASSERT_TRUE(parse_env_entry(env, arena.allocator, text)) << text;
  }
  EXPECT_EQ(pairs(env), (Pairs{{"A", "3"}, {"B", "2"}, {"C", "x=y"}}));
  ASSERT_TRUE(parse_env_entry(env, arena.allocator, "A="));
  ASSERT_TRUE(parse_env_entry(env, arena.allocator, "Z= "));
  EXPECT_EQ(pairs(env), (Pairs{{"B", "2"}, {"C", "x=y"}}));
  EXPECT_EQ(config_env_get(env, "B"), "2");
  EXPECT_EQ(config_env_get(env, "b"), std::nullopt);
  ASSERT_TRUE(parse_env_entry(env, arena.allocator, "=v"));
  EXPECT_EQ(config_env_get(env, ""), "v");
  EXPECT_EQ(parse_env_entry(env, arena.allocator, "A").error(), Error::ValueRequired);
  EXPECT_EQ(parse_env_entry(env, arena.allocator, std::nullopt).error(), Error::ValueRequired);
  ASSERT_TRUE(parse_env_entry(env, arena.allocator, ""));
  EXPECT_EQ(env.entries.count, 0u);
}

TEST(InputTest, KindsAndStoredText) {
  const struct {
    std::string_view text;
    InputKind kind;
    std::string_view stored;
  } cases[] = {
      {"\\x41", InputKind::raw, "\\x41"},
      {"raw:echo hi\\n", InputKind::raw, "echo hi\\n"},
      {" raw :x", InputKind::raw, "x"},
      {"path:/tmp/in.txt", InputKind::path, "/tmp/in.txt"},
      {"path: a ", InputKind::path, " a "},
      {"a:b", InputKind::raw, "a:b"},
      {"hello", InputKind::raw, "hello"},
      {"\\u{1F600}", InputKind::raw, "\\u{1F600}"},
  };
  TestArena arena;
  InputList list;
  for (const auto& c : cases) {
    ASSERT_TRUE(parse_input_entry(list, arena.allocator, c.text)) << c.text;
    EXPECT_EQ(list[list.count - 1].kind, c.kind) << c.text;
    EXPECT_EQ(list[list.count - 1].text, c.stored) << c.text;
  }
  EXPECT_EQ(list.count, std::size(cases));
}

TEST(InputTest, EscapeErrorsFailTheValue) {
  const struct {
    std::string_view text;
    Error error;
  } cases[] = {
      {"\\u{D800}", Error::Utf8CannotEncodeSurrogateHalf},
      {"\\u{DFFF}", Error::Utf8CannotEncodeSurrogateHalf},
      {"\\u{110000}", Error::InvalidString},
      {"bad\\q", Error::InvalidString},
      {"end\\", Error::InvalidString},
      {"\\x4", Error::InvalidString},
      {"\\x4g", Error::InvalidString},
      {"\\u{}", Error::InvalidString},
      {"\\u41", Error::InvalidString},
      {"path:\\u{12", Error::InvalidString},
  };
  TestArena arena;
  InputList list;
  for (const auto& c : cases) {
    auto result = parse_input_entry(list, arena.allocator, c.text);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error(), c.error) << c.text;
  }
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(parse_input_entry(list, arena.allocator, std::nullopt).error(), Error::ValueRequired);
}

}  // namespace
}  // namespace plinket::config
