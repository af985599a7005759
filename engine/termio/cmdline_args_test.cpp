#include "engine/termio/cmdline_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plinket::termio {
namespace {

std::vector<std::string> split(std::string_view text) {
  std::vector<char> buffer(text.size() + 1);
  CmdlineArgs args{text, 0, buffer};
  std::vector<std::string> words;
  while (auto word = cmdline_args_next(args)) {
    EXPECT_EQ(word->data()[word->size()], '\0');
    words.emplace_back(*word);
  }
  return words;
}

TEST(CmdlineArgsTest, SplitsLikeTheEngineReadsCommandLines) {
  struct Case {
    std::string_view text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\r\n ", {}},
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"'x y'", {"'x", "y'"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"C:\\dir", {"C:\\dir"}},
      {"\\\\\\\"", {"\\\""}},
      {"\"unclosed a", {"unclosed a"}},
      {"trailing\\", {"trailing\\"}},
      {"a\x01" "b c", {"a\x01" "b", "c"}},
      {std::string_view("a\0b", 3), {"a"}},
      {"  lead  trail  ", {"lead", "trail"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.text), c.words) << c.text;
}

TEST(CmdlineArgsTest, WordsStayValidUntilTheBufferGoes) {
  std::string_view text = "one \"two three\" four";
  std::vector<char> buffer(text.size() + 1);
  CmdlineArgs args{text, 0, buffer};
  std::vector<std::string_view> words;
  while (auto word = cmdline_args_next(args)) words.push_back(*word);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], "one");
  EXPECT_EQ(words[1], "two three");
  EXPECT_EQ(words[2], "four");
}

}  // namespace
}  // namespace plinket::termio
