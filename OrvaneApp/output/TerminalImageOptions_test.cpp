/*
 * Checks the options' three jobs: parsing line lists, remembering the appearance and colouring
 * code. The preference tests go through a real defaults store in a temporary directory, writing
 * either a handmade dictionary or the result of save() and then loading it back. The highlighting
 * tests start from text in a single black run and look up the colour at chosen byte offsets, so
 * black means that the highlighter left that byte alone.
 */
#include "OrvaneApp/output/TerminalImageOptions.h"

#include <gtest/gtest.h>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

TEST(TerminalImageOptionsTest, LineLists) {
  using Lines = std::set<int64_t>;
  EXPECT_EQ(*TerminalImageOptions::lines("1, 3-5", 6), (Lines{1, 3, 4, 5}));
  EXPECT_EQ(*TerminalImageOptions::lines("   ", 6), Lines{});
  EXPECT_EQ(*TerminalImageOptions::lines("2-2", 6), Lines{2});
  // With six lines, 0 is too low, 7 is too high and 5-3 runs backwards. "3-", "1,,2" and "-1" each
  // leave an empty number, "1-2-3" has three parts, and "x" is no number.
  for (std::string_view bad : {"0", "5-3", "7", "3-", "1,,2", "1-2-3", "x", "-1"}) {
    auto lines = TerminalImageOptions::lines(bad, 6);
    ASSERT_FALSE(lines) << bad;
    // The escape takes exactly four digits, 2013, so the 6 after it is the line count in "1–6".
    EXPECT_EQ(lines.error().message,
              "Use line numbers or ranges within the selection, such as 1, 3-5 (1\u20136).");
  }
}

TEST(TerminalImageOptionsTest, PreferencesFallBackFieldByField) {
  testing::TempDir dir;
  auto defaults = platform::UserDefaults::open("image-test", dir.path);
  // A null store and an empty one must both give the plain defaults.
  EXPECT_EQ(TerminalImagePreferences::load(nullptr), TerminalImageOptions{});
  EXPECT_EQ(TerminalImagePreferences::load(defaults.get()), TerminalImageOptions{});

  using platform::DefaultsArray;
  using platform::DefaultsValue;
  // Six fields are wrong, each in its own way: 20 and 10 are not offered values, 80 exceeds 72,
  // the two names are unknown, and the background has three components instead of four. Only the
  // shadow and the foreground are valid, and they must survive their bad neighbours.
  platform::DefaultsDictionary stored{
      {"padding", DefaultsValue(20.0)},
      {"radius", DefaultsValue(int64_t(10))},
      {"fontSize", DefaultsValue(80.0)},
      {"border", DefaultsValue("Rounded")},
      {"language", DefaultsValue("Cobol")},
      {"shadow", DefaultsValue(true)},
      {"background",
       DefaultsValue(DefaultsArray{DefaultsValue(0.1), DefaultsValue(0.2), DefaultsValue(0.3)})},
      {"foreground", DefaultsValue(DefaultsArray{DefaultsValue(1.0), DefaultsValue(0.5), DefaultsValue(0.0),
                                                 DefaultsValue(1.0)})},
  };
  defaults->set(TerminalImagePreferences::key, stored);
  auto loaded = TerminalImagePreferences::load(defaults.get());
  EXPECT_EQ(loaded.padding, 32);
  EXPECT_EQ(loaded.radius, 0);
  EXPECT_EQ(loaded.fontSize, std::nullopt);
  EXPECT_EQ(loaded.border, TerminalImageOptions::Border::none);
  EXPECT_EQ(loaded.language, TerminalImageOptions::Language::terminal);
  EXPECT_TRUE(loaded.shadow);
  EXPECT_EQ(loaded.background, std::nullopt);
  EXPECT_EQ(loaded.foreground, (TerminalImageColor{1, 0.5, 0, 1}));

  // Both ends of the range are allowed, so 6 and 72 load unchanged, while 5 below leaves the size
  // unset.
  for (double size : {6.0, 72.0}) {
    stored["fontSize"] = size;
    defaults->set(TerminalImagePreferences::key, stored);
    EXPECT_EQ(TerminalImagePreferences::load(defaults.get()).fontSize, size);
  }
  stored["fontSize"] = 5.0;
  defaults->set(TerminalImagePreferences::key, stored);
  EXPECT_EQ(TerminalImagePreferences::load(defaults.get()).fontSize, std::nullopt);
}

TEST(TerminalImageOptionsTest, SavingKeepsTheAppearanceOnly) {
  testing::TempDir dir;
  auto defaults = platform::UserDefaults::open("image-test", dir.path);
  // Font size and colours are left unset here, so their keys must be absent from the stored
  // dictionary and not filled with a placeholder.
  TerminalImageOptions options;
  options.padding = 48;
  options.radius = 16;
  options.border = TerminalImageOptions::Border::macOS;
  options.language = TerminalImageOptions::Language::c;
  options.title = "kept only in the window";
  options.redactedText = "secret";
  TerminalImagePreferences::save(options, defaults.get());
  auto stored = *defaults->dictionary(TerminalImagePreferences::key);
  EXPECT_FALSE(stored.contains("fontSize"));
  EXPECT_FALSE(stored.contains("background"));
  EXPECT_FALSE(stored.contains("title"));
  auto loaded = TerminalImagePreferences::load(defaults.get());
  EXPECT_EQ(loaded.padding, 48);
  EXPECT_EQ(loaded.radius, 16);
  EXPECT_EQ(loaded.border, TerminalImageOptions::Border::macOS);
  EXPECT_EQ(loaded.language, TerminalImageOptions::Language::c);
  EXPECT_EQ(loaded.title, "");
  EXPECT_EQ(loaded.redactedText, "");
  // The second save adds the optional fields. The colour is compared exactly, so its components
  // must come back unrounded.
  options.fontSize = 14;
  options.background = TerminalImageColor{0.2, 0.4, 0.6, 1};
  TerminalImagePreferences::save(options, defaults.get());
  EXPECT_EQ(TerminalImagePreferences::load(defaults.get()).background, options.background);
  EXPECT_EQ(TerminalImagePreferences::load(defaults.get()).fontSize, 14);
}

// The colour of the text at a byte offset.
TerminalImageColor colorAt(const TerminalStyledText& text, size_t byte) {
  // `at` is the offset where the current run starts. With runs of 4 and 7 bytes, byte 4 is not
  // below 4, so the search moves on and finds it in the second run, which ends at 11.
  size_t at = 0;
  for (const auto& run : text.runs) {
    if (byte < at + run.text.size()) return run.foreground;
    at += run.text.size();
  }
  // An offset past the end gives a default colour and no failure, so the offsets used in tests
  // must lie inside the text.
  return {};
}

// None of the highlighter's colours is black, so a black byte can't be mistaken for a coloured
// one.
TerminalStyledText plainText(std::string text) {
  TerminalStyledText styled;
  styled.append({.text = std::move(text), .foreground = {0, 0, 0, 1}});
  return styled;
}

TEST(TerminalImageOptionsTest, Highlighting) {
  using Language = TerminalImageOptions::Language;
  const TerminalImageColor stringDark{0.65, 0.85, 0.55, 1}, keywordLight{0.50, 0.15, 0.65, 1},
      commentLight{0.32, 0.40, 0.34, 1}, numberDark{0.98, 0.73, 0.45, 1}, black{0, 0, 0, 1};

  // Byte 7 is the # inside the quotes, byte 15 is the n of "note" in the real comment, and byte 0
  // is the plain x.
  auto python = plainText("x = \"a # b\"  # note");
  TerminalImageHighlighter::apply(python, Language::python, false);
  EXPECT_EQ(colorAt(python, 7), stringDark) << "a # inside a string stays a string";
  EXPECT_EQ(colorAt(python, 15), (TerminalImageColor{0.55, 0.62, 0.68, 1}));
  EXPECT_EQ(colorAt(python, 0), black);

  auto json = plainText("{\"a\": true, \"b\": null} // x");
  TerminalImageHighlighter::apply(json, Language::json, true);
  // Bytes 6 and 17 are the first letters of true and null; byte 26 is the x after the slashes.
  EXPECT_EQ(colorAt(json, 6), keywordLight);
  EXPECT_EQ(colorAt(json, 17), keywordLight);
  EXPECT_EQ(colorAt(json, 26), black) << "JSON has no comments";

  auto c = plainText("int x = 0x1F; /* open");
  TerminalImageHighlighter::apply(c, Language::c, false);
  // Byte 9 is the x within 0x1F, which shows that the hexadecimal number is coloured as one piece.
  // Byte 20 is the last letter of the unclosed comment.
  EXPECT_EQ(colorAt(c, 9), numberDark);
  EXPECT_EQ(colorAt(c, 20), (TerminalImageColor{0.55, 0.62, 0.68, 1}))
      << "an open block comment runs to the end";
  auto light = plainText("int y; // done");
  TerminalImageHighlighter::apply(light, Language::c, true);
  EXPECT_EQ(colorAt(light, 0), keywordLight);
  EXPECT_EQ(colorAt(light, 10), commentLight);

  // As shell code this line would have three keywords and a number coloured, which would split the
  // run. A single run at the end shows that neither call touched it.
  auto untouched = plainText("if x then 1 fi");
  TerminalImageHighlighter::apply(untouched, Language::plain, true);
  TerminalImageHighlighter::apply(untouched, Language::terminal, true);
  EXPECT_EQ(untouched.runs.size(), 1u);
}

}  // namespace
}  // namespace orvane
