/*
 * Checks the text cut, the JSON form and the bounded log: what is kept, what is counted as dropped
 * and what a refusal shows.
 */
#include "OrvaneApp/preview/PreviewConsoleList.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PreviewConsoleEntry, CutsTextByCharacters) {
  EXPECT_EQ(PreviewConsoleEntry("warn", std::string(4000, 'a')).text.size(), 4000u);
  EXPECT_EQ(PreviewConsoleEntry("warn", std::string(4001, 'a')).text.size(), 4000u);
  // A flag is one character of eight bytes.
  std::string flags;
  // Each flag is two code points of four bytes, so counting bytes or code points would cut too
  // early. Of 4001 flags, 4000 remain, or 32000 bytes.
  for (int i = 0; i < 4001; ++i) flags += "\U0001F1EB\U0001F1F7";
  const PreviewConsoleEntry entry("custom", flags);
  EXPECT_EQ(entry.text.size(), 4000u * 8);
  EXPECT_EQ(entry.level, "custom");
}

TEST(PreviewConsoleList, RoundTripsWithEveryKeyRequired) {
  const PreviewConsoleList list{
      1, std::string(32, 'a'), "https://example.com/", {{"log", "hi"}, {"refused", "x"}}, 3};
  EXPECT_EQ(QueryCodec::json(list.toJSON()),
            R"({"version":1,"id":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","url":"https:\/\/example.com\/",)"
            R"("entries":[{"level":"log","text":"hi"},{"level":"refused","text":"x"}],"dropped":3})");
  EXPECT_EQ(PreviewConsoleList::fromJSON(JsonIn::parse(list.toJSON().dump())), list);
  for (const char* key : {"version", "id", "url", "entries", "dropped"}) {
    JsonIn json = JsonIn::parse(list.toJSON().dump());
    // Each key is removed from a fresh copy, so a failure to decode comes from that key alone.
    json.erase(key);
    EXPECT_FALSE(PreviewConsoleList::fromJSON(json)) << key;
  }
  EXPECT_FALSE(PreviewConsoleEntry::fromJSON(JsonIn{{"level", "log"}}));
  EXPECT_FALSE(PreviewConsoleEntry::fromJSON(JsonIn{{"text", "t"}}));
}

TEST(PreviewConsole, KeepsTheNewestEntriesAndCountsTheRest) {
  PreviewConsole console;
  for (int i = 0; i < 501; ++i) console.record(i % 2 ? "error" : "log", std::to_string(i));
  EXPECT_EQ(console.entries().size(), 500u);
  EXPECT_EQ(console.dropped(), 1);
  // The 501st entry pushes out the oldest, "0".
  EXPECT_EQ(console.entries().front().text, "1");
  for (int i = 501; i < 600; ++i) console.record("log", std::to_string(i));
  EXPECT_EQ(console.dropped(), 100);
  // After 600 entries, 100 to 599 remain. Errors were the odd numbers below 501, so those left are
  // 101 to 499, which makes 200.
  EXPECT_EQ(console.errorCount(), 200);
  const PreviewConsoleList list = console.list(Uuid{{0xAB}}, "file:///a.html");
  // The first byte is 0xAB and the other fifteen are zero.
  EXPECT_EQ(list.id, "ab000000000000000000000000000000");
  EXPECT_EQ(list.entries.back().text, "599");
  EXPECT_EQ(list.dropped, 100);
  console.reset();
  EXPECT_TRUE(console.entries().empty());
  EXPECT_EQ(console.dropped(), 0);
}

TEST(PreviewConsole, ShowsRefusalsWithoutControls) {
  PreviewConsole console;
  EXPECT_EQ(console.record("refused", "Download refused: a\u2028b\x1b"), "Download refused: ab");
  EXPECT_EQ(console.record("error", "boom"), std::nullopt);
  // The log keeps the separator and the escape character that the banner leaves out.
  EXPECT_EQ(console.entries().front().text, "Download refused: a\u2028b\x1b");
}

}  // namespace
}  // namespace orvane
