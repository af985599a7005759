/*
 * Feeds byte strings to TerminalImageSnapshot::decode and checks the styled runs that come out:
 * SGR attributes, dropped escape sequences and edits addressed by UTF-16 offset. These tests need
 * no terminal, because the decoded helper supplies a fixed font, white text and a black
 * background, so a white foreground or black background in an expectation usually means the
 * default was kept. The last test starts a shell in a live view, waits for its output, selects
 * everything and follows the colours through StyledSelection and then the image snapshot.
 */
#include "OrvaneApp/output/TerminalImageSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/coretext/font.h"

namespace orvane {
namespace {

const TerminalImageColor kSnapshotWhite{1, 1, 1, 1};
const TerminalImageColor kSnapshotBlack{0, 0, 0, 1};
const TerminalImageColor kSnapshotRed{1, 0, 0, 1};
const TerminalImageFont kSnapshotFont{"JetBrains Mono", 13, false, false};

// An absent read counts as not containing the part, so a poll simply tries again.
bool contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

std::optional<std::string> styledScreen(const testing::ViewFixture& f) {
  return terminalReadScreen(f.view->surface(), false, true, 0);
}

TerminalStyledText decoded(std::string_view bytes) {
  return TerminalImageSnapshot::decode(bytes, kSnapshotFont, kSnapshotWhite, kSnapshotBlack);
}

TEST(TerminalImageSnapshotTest, SgrAttributes) {
  auto bold = decoded("\x1b[1;31mX");
  ASSERT_EQ(bold.runs.size(), 1u);
  EXPECT_TRUE(bold.runs[0].font.bold);
  EXPECT_EQ(bold.runs[0].foreground, kSnapshotWhite) << "31 is ignored";
  EXPECT_EQ(bold.runs[0].background, kSnapshotBlack);

  // Colour components are bytes scaled to 0..1, so 255;0;0 equals kSnapshotRed. The reset before N
  // starts a second run in the default colours.
  auto red = decoded("\x1b[38;2;255;0;0mR\x1b[0mN");
  ASSERT_EQ(red.runs.size(), 2u);
  EXPECT_EQ(red.runs[0].foreground, kSnapshotRed);
  EXPECT_EQ(red.runs[1].foreground, kSnapshotWhite);
  // The colon form with an empty slot after the 2 is expected to leave the foreground at its
  // default.
  EXPECT_EQ(decoded("\x1b[38:2::255:0:0mR").runs[0].foreground, kSnapshotWhite);
  EXPECT_EQ(decoded("\x1b[48;2;255;0;0mR").runs[0].background, kSnapshotRed);
  // The underline colour takes up five parameters, 58;2;255;0;0, and the 4 after them is the
  // underline itself in the same sequence.
  EXPECT_EQ(decoded("\x1b[58;2;255;0;0;4mR").runs[0].underlineColor, kSnapshotRed);

  // An SGR with no parameters, or with only empty ones, means 0, so both forms must end the bold
  // and italic set before A. B is the text after the reset, hence the last run.
  for (std::string_view reset : {"\x1b[m", "\x1b[;m"}) {
    auto text = decoded(std::string("\x1b[1;3mA") + std::string(reset) + "B");
    EXPECT_FALSE(text.runs.back().font.bold) << reset;
    EXPECT_FALSE(text.runs.back().font.italic) << reset;
  }
  // The number after the colon picks the style, and a bare 4 is single. Curly, 4:3, is expected as
  // a single underline.
  const std::pair<std::string_view, int> underlines[] = {{"\x1b[4mU", kUnderlineSingle},
                                                         {"\x1b[4:2mU", kUnderlineDouble},
                                                         {"\x1b[4:3mU", kUnderlineSingle},
                                                         {"\x1b[4:4mU", kUnderlineDotted},
                                                         {"\x1b[4:5mU", kUnderlineDashed}};
  // The message skips the escape byte, so a failure prints readable text.
  for (auto [bytes, style] : underlines)
    EXPECT_EQ(decoded(bytes).runs[0].underline, style) << bytes.substr(1);
  EXPECT_EQ(decoded("\x1b[9mS").runs[0].strikethrough, 1);

  auto inverse = decoded("\x1b[7mI").runs[0];
  EXPECT_EQ(inverse.foreground, kSnapshotBlack);
  EXPECT_EQ(inverse.background, kSnapshotWhite);
  // Hidden text takes the colour of its background. Inverse is applied first, which makes the
  // background white, so the foreground ends up white and not black.
  auto hidden = decoded("\x1b[7;8mI").runs[0];
  EXPECT_EQ(hidden.foreground, kSnapshotWhite);
  EXPECT_EQ(hidden.background, kSnapshotWhite);
  // Faint halves the colour and leaves alpha at 1: white becomes an opaque grey.
  EXPECT_EQ(decoded("\x1b[2mF").runs[0].foreground, (TerminalImageColor{0.5, 0.5, 0.5, 1}));
}

TEST(TerminalImageSnapshotTest, TextAndSkippedSequences) {
  // Cursor-forward turns into spaces, with a missing or zero count taken as 1. Titles and links
  // vanish whether BEL or ESC backslash ends them, and an unfinished sequence yields no text. Some
  // literals are split because a hex escape would otherwise swallow the b or 7 that follows it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\x1b[5Cx", "     x"},
      {"\x1b[Cx", " x"},
      {"\x1b[0Cx", " x"},
      {"A\r\nB\rC", "A\nBC"},
      {"a\x1b]0;title\x07"
       "b\x1b]8;;u\x1b\\c",
       "abc"},
      {"a\x1b]0;never ends", "a"},
      {"a\x1b[12", "a"},
      {"a\x1b", "a"},
      {"a\x1b"
       "7b",
       "ab"},
      {"a\xff", "a\xef\xbf\xbd"},
      {"", ""},
  };
  for (auto [bytes, plain] : cases) EXPECT_EQ(decoded(bytes).plain(), plain) << bytes;
  // One forward move is capped at 4096 spaces, so a huge count cannot blow up the text.
  EXPECT_EQ(decoded("\x1b[99999C").plain(), std::string(4096, ' '));
}

TEST(TerminalImageSnapshotTest, StyledTextEditsKeepAttributes) {
  auto text = decoded(
      "ab\x1b[1mcd\x1b[0m\xf0\x9f\x98\x80"
      "e");
  // The emoji needs two UTF-16 units, so the length is 2 + 2 + 2 + 1 = 7 and the emoji covers
  // offsets 4 to 6. Ends are exclusive.
  EXPECT_EQ(text.utf16Length(), 7u);
  EXPECT_EQ(text.slice(1, 3).plain(), "bc");
  EXPECT_EQ(text.slice(4, 6).plain(), "\xf0\x9f\x98\x80");
  // The range is exactly the bold run, and the longer new text inherits its attributes.
  text.replace(2, 4, "[X]");
  EXPECT_EQ(text.plain(),
            "ab[X]\xf0\x9f\x98\x80"
            "e");
  EXPECT_TRUE(text.runs[1].font.bold);
  // Colouring only the a splits the first run, so run 0 shrinks from ab to a.
  text.setForeground(0, 1, kSnapshotRed);
  EXPECT_EQ(text.runs[0].text, "a");
  EXPECT_EQ(text.runs[0].foreground, kSnapshotRed);
}

// A real terminal's selection keeps its colours as styled text and as an
// image, whose face is the surface's regular one in points.
TEST(TerminalImageSnapshotTest, TheSelectionKeepsItsColoursInStyledTextAndImages) {
  // The sleep keeps the command running while the test reads the screen. The word after is printed
  // last, so once it shows, the coloured text is there too.
  testing::ViewFixture f(
      "sh -c 'printf \"\\033[38;2;255;0;0;48;2;0;0;255mred on blue\\033[0m after\"; exec sleep 600'");
  f.enter();
  ASSERT_TRUE(testing::tickUntil([&] { return contains(styledScreen(f), "after"); }));
  ASSERT_TRUE(f.view->binding("select_all"));
  auto selection = StyledSelection::make(*f.view);
  ASSERT_TRUE(selection);
  EXPECT_TRUE(contains(selection->plain, "red on blue after")) << selection->plain;
  EXPECT_FALSE(contains(selection->plain, "\x1b"));
  EXPECT_TRUE(contains(selection->styled, "38;2;255;0;0")) << selection->styled;
  EXPECT_TRUE(contains(selection->styled, "48;2;0;0;255")) << selection->styled;

  auto image = TerminalImageSnapshot::make(*f.view);
  ASSERT_TRUE(image) << image.error().message;
  const auto& runs = image->text.runs;
  // Looking the run up by its exact text also proves that the coloured stretch was neither split
  // nor merged with what follows.
  auto red =
      std::find_if(runs.begin(), runs.end(), [](const auto& run) { return run.text == "red on blue"; });
  ASSERT_NE(red, runs.end());
  EXPECT_EQ(red->foreground, (TerminalImageColor{1, 0, 0, 1}));
  EXPECT_EQ(red->background, (TerminalImageColor{0, 0, 1, 1}));

  // The image's face is the surface's regular face, in points.
  auto* points = static_cast<coretext::Font*>(plinket_surface_quicklook_font(f.view->surface()));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(red->font.family, coretext::font_copy_name(points, coretext::FontName::family));
  EXPECT_DOUBLE_EQ(red->font.size, coretext::font_size(points));
  // Released last, since both expectations above still read from the font.
  coretext::font_release(points);
}

}  // namespace
}  // namespace orvane
