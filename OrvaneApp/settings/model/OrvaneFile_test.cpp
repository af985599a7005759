/*
 * Checks the settings file format from single lines up to files on disk. The parsing tests feed
 * text straight to parse and compare fields or the exact sentence of the failure, so a reworded
 * message has to be changed here as well. The disk tests work in a temporary folder that is
 * removed when the test ends, and they look at what write leaves behind as well as at what it
 * returns.
 */
#include "OrvaneApp/settings/model/OrvaneFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace orvane {
namespace {

using Fields = OrvaneFile::Fields;

// Gives the failure's sentence, or an empty string when the text parses, so an unexpected success
// shows up as a mismatch.
std::string failure(std::string_view text) {
  auto parsed = OrvaneFile::parse(text);
  return parsed ? "" : parsed.error().reason;
}

TEST(OrvaneFileTest, ParseSplitsAtTheFirstEquals) {
  struct Case {
    std::string_view text;
    Fields fields;
  };
  // The rows fix the edges of the format: only the first "=" splits, a key or value may be empty,
  // "#" after a value belongs to it, and a repeated key gives two fields. A byte-order mark is
  // dropped at the start of the text but kept inside a value.
  const Case cases[] = {
      {"key=value", {{"key", "value"}}},
      {" \t key \t=\t  value  ", {{"key", "value"}}},
      {"a = b = c", {{"a", "b = c"}}},
      {"palette = 4=#1f6feb", {{"palette", "4=#1f6feb"}}},
      {"font-size = 13 # big", {{"font-size", "13 # big"}}},
      {"= x\nx =", {{"", "x"}, {"x", ""}}},
      {"   # note\n\n#x\n", {}},
      {"# Orvane settings and theme\r\na = 1\r\nb = 2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"\u00a0a = 1\u3000", {{"a", "1"}}},
      {"\xef\xbb\xbf" "font-size = 13\r\n", {{"font-size", "13"}}},
      {"a = \xef\xbb\xbf", {{"a", "\xef\xbb\xbf"}}},
      {"palette = 1=#000000\npalette = 2=#ffffff", {{"palette", "1=#000000"}, {"palette", "2=#ffffff"}}},
  };
  for (const auto& c : cases) {
    auto parsed = OrvaneFile::parse(c.text);
    // Stops the test on a failure, since the next line dereferences the result.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().reason;
    EXPECT_EQ(*parsed, c.fields) << c.text;
  }
}

TEST(OrvaneFileTest, ParseRefusesLinesThatAreNoSetting) {
  EXPECT_EQ(failure("a = 1\nnote\nb = 2"), "Expected a setting in the form key = value: note");
  // The length of 5 is given because a plain literal would end at the NUL. The line does have an
  // "=", so only the NUL can be what refuses it; the message shows it as the visible symbol
  // U+2400.
  EXPECT_EQ(failure(std::string_view("a\0= 1", 5)), "Expected a setting in the form key = value: a\u2400= 1");
  EXPECT_EQ(failure("x\ty"), "Expected a setting in the form key = value: x\u2409y");
}

TEST(OrvaneFileTest, SizeLimitIsInclusive) {
  std::string text = "a = ";
  // "a = " is 4 bytes, so 1048572 letters bring the text to exactly 1048576, the largest size
  // accepted; one more is refused.
  text.append(OrvaneFile::sizeLimit - text.size(), 'x');
  EXPECT_TRUE(OrvaneFile::parse(text));
  text += 'x';
  EXPECT_EQ(failure(text), "The file is larger than 1 MiB.");
}

TEST(OrvaneFileTest, TextRoundTrips) {
  Fields fields = {{"font-size", "13"}, {"theme", "Dark"}};
  auto text = OrvaneFile::text(fields);
  EXPECT_EQ(text, "# Orvane settings and theme\nfont-size = 13\ntheme = Dark\n");
  // The header line starts with "#", so it is skipped as a comment and does not come back as a
  // field.
  EXPECT_EQ(OrvaneFile::parse(text), fields);
  EXPECT_EQ(OrvaneFile::text({}), "# Orvane settings and theme\n\n");
}

// The process id in the name keeps test programs running at the same time apart. The destructor
// also runs when an ASSERT leaves the test early.
struct Folder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("orvane-file-" + std::to_string(::getpid()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path put(std::string_view name, std::string_view content) const {
    // The stream is a temporary that closes at the end of this statement, so the content is in the
    // file before its path is returned.
    std::ofstream(path / name, std::ios::binary) << content;
    return path / name;
  }
};

TEST(OrvaneFileTest, ReadChecksExtensionSizeAndEncoding) {
  Folder folder;
  auto upper = folder.put("Theme.ORVANE", "a = 1\n");
  EXPECT_EQ(OrvaneFile::read(upper, true), (Fields{{"a", "1"}}));
  auto txt = folder.put("theme.txt", "a = 1\n");
  EXPECT_EQ(OrvaneFile::read(txt, true).error().reason, "Choose a .orvane file.");
  // The same file that was refused above is read once the extension is not required.
  EXPECT_EQ(OrvaneFile::read(txt, false), (Fields{{"a", "1"}}));
  const std::string notText = "The file is not a settings or theme file in UTF-8 text.";
  // The byte 0xff occurs in no valid UTF-8 text.
  EXPECT_EQ(OrvaneFile::read(folder.put("bad.orvane", "a = \xff\n"), true).error().reason, notText);
  EXPECT_EQ(OrvaneFile::read(folder.path / "missing.orvane", true).error().reason, notText);
  // One byte over the limit. As a single comment line it holds nothing else to object to, so the
  // size alone must refuse it.
  std::string big(OrvaneFile::sizeLimit + 1, '#');
  EXPECT_EQ(OrvaneFile::read(folder.put("big.orvane", big), true).error().reason, notText);
}

TEST(OrvaneFileTest, WriteNeedsTheExtensionAndReplacesWhole) {
  Folder folder;
  auto target = folder.path / "out.orvane";
  ASSERT_TRUE(OrvaneFile::write({{"a", "1"}}, target));
  // The second write must replace the first entirely: reading back finds b and no trace of a.
  ASSERT_TRUE(OrvaneFile::write({{"b", "2"}}, target));
  EXPECT_EQ(OrvaneFile::read(target, true), (Fields{{"b", "2"}}));
  EXPECT_EQ(OrvaneFile::write({{"a", "1"}}, folder.path / "out.txt").error().reason, "Use the .orvane extension.");
  EXPECT_FALSE(std::filesystem::exists(folder.path / "out.txt"));
  // The parent folder does not exist, so creating the temporary file already fails.
  EXPECT_FALSE(OrvaneFile::write({{"a", "1"}}, folder.path / "no-folder" / "x.orvane"));
  // Nothing but the written file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

TEST(OrvaneFileTest, NamesJsonAndLogo) {
  EXPECT_EQ(OrvaneFile::name("/x/Night.ORVANE"), "Night");
  EXPECT_EQ(OrvaneFile::name("/x/notes.txt"), "notes.txt");
  // The members are given as name, command and come out sorted as command, name.
  EXPECT_EQ(OrvaneFile::json(nlohmann::json{{"name", "a/b"}, {"command", "x"}}), R"({"command":"x","name":"a/b"})");
  EXPECT_EQ(OrvaneFile::json(std::string("")), R"("")");
  EXPECT_FALSE(OrvaneFile::decode("[1,"));
  EXPECT_EQ(OrvaneLogo::braille.size(), 391u);
  EXPECT_EQ(std::count(OrvaneLogo::braille.begin(), OrvaneLogo::braille.end(), '\n'), 7);
}

}  // namespace
}  // namespace orvane
