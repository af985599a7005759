#include "OrvaneApp/output/TerminalImageRenderer.h"

#include <gtest/gtest.h>

#include "OrvaneApp/output/TerminalScreenshot.h"

namespace orvane {
namespace {

const TerminalImageColor kWhite{1, 1, 1, 1};
const TerminalImageColor kBlack{0, 0, 0, 1};
const TerminalImageFont kFont{"DejaVu Sans Mono", 13, false, false};

// White on black are the defaults here, so a run in those colours counts as unstyled.
TerminalImageSnapshot snapshot(std::string_view styled) {
  return TerminalImageSnapshot::make(styled, kFont, kWhite, kBlack);
}

// An empty string means the render succeeded, so success and failure can both be checked with
// EXPECT_EQ.
std::string failureOf(const std::expected<TerminalBitmap, TerminalImageFailure>& result) {
  return result ? "" : result.error().message;
}

TEST(TerminalImageRendererTest, LineRanges) {
  using R = TerminalLineRange;
  EXPECT_EQ(TerminalImageRenderer::lineRanges(""), (std::vector<R>{{0, 0}}));
  // The feed sits at unit 2, so the empty last line starts at 3.
  EXPECT_EQ(TerminalImageRenderer::lineRanges("ab\n"), (std::vector<R>{{0, 2}, {3, 3}}));
  // The emoji is four bytes but two UTF-16 units, which puts the feed at 2 and the x at 3.
  EXPECT_EQ(TerminalImageRenderer::lineRanges("\xf0\x9f\x98\x80\nx"), (std::vector<R>{{0, 2}, {3, 4}}));
}

TEST(TerminalImageRendererTest, PreparedText) {
  // Only the middle line has a background of its own, so one text covers both the kept and the
  // cleared case.
  auto shot = snapshot("one\n\x1b[48;2;255;0;0mtwo\x1b[0m\nthree");
  TerminalImageOptions options;
  options.redactedLines = "1, 3";
  options.foreground = TerminalImageColor{0, 1, 0, 1};
  auto text = *TerminalImageRenderer::preparedText(shot, options);
  EXPECT_EQ(text.plain(), "[REDACTED]\ntwo\n[REDACTED]");
  for (const auto& run : text.runs) {
    if (run.text == "two") {
      EXPECT_EQ(run.background, (TerminalImageColor{1, 0, 0, 1})) << "its own background stays";
    } else {
      EXPECT_EQ(run.background, std::nullopt) << "the default background shows the card";
    }
    // All the text was in the default white, so the chosen green replaces it in every run.
    EXPECT_EQ(run.foreground, *options.foreground);
  }
  options = {};
  options.redactedText = "tw";
  options.language = TerminalImageOptions::Language::plain;
  text = *TerminalImageRenderer::preparedText(shot, options);
  // Only the matched characters go; the rest of the word stays.
  EXPECT_EQ(text.plain(), "one\n[REDACTED]o\nthree");
  ASSERT_EQ(text.runs.size(), 1u) << "plain text keeps one font and one colour";
  EXPECT_EQ(text.runs[0].background, std::nullopt);

  // Each entry spoils one option on a fresh set, so the message can come from that option alone.
  // The selection has three lines, which makes 4 the first line number out of range.
  const std::pair<std::function<void(TerminalImageOptions&)>, std::string_view> failures[] = {
      {[](auto& o) { o.redactedText = "a\rb"; },
       "Use Redact lines to hide multiple lines; Redact text accepts a single-line phrase."},
      {[](auto& o) { o.fontSize = 5; }, "Choose a font size between 6 and 72 points."},
      {[](auto& o) { o.fontSize = 73; }, "Choose a font size between 6 and 72 points."},
      {[](auto& o) { o.redactedLines = "4"; },
       "Use line numbers or ranges within the selection, such as 1, 3-5 (1\u20133)."},
  };
  for (const auto& [change, message] : failures) {
    TerminalImageOptions bad;
    change(bad);
    auto prepared = TerminalImageRenderer::preparedText(shot, bad);
    ASSERT_FALSE(prepared) << message;
    EXPECT_EQ(prepared.error().message, message);
  }
}

TEST(TerminalImageRendererTest, CardGeometry) {
  auto shot = snapshot("hello");
  TerminalImageOptions options;
  options.padding = 16;
  auto plain = *TerminalImageRenderer::render(shot, options);
  // Bitmaps hold two pixels per point.
  EXPECT_EQ(plain.pixelWidth(), int(plain.size().width * 2));
  EXPECT_EQ(plain.pixelHeight(), int(plain.size().height * 2));
  // The padding of 16 counts on both sides. What is left is the text width, which the renderer
  // keeps at 1 or more.
  double contentWidth = plain.size().width - 32;
  EXPECT_GE(contentWidth, 1);
  EXPECT_EQ(plain.pixel(1, 1), 0x000000FFu) << "the card is the terminal's background";

  options.border = TerminalImageOptions::Border::macOS;
  auto framed = *TerminalImageRenderer::render(shot, options);
  EXPECT_GE(framed.size().width, 160);
  // The title bar adds 38 points even without a title, because the window buttons need it.
  EXPECT_EQ(framed.size().height, plain.size().height + 38);

  options.shadow = true;
  auto shadowed = *TerminalImageRenderer::render(shot, options);
  // The shadow adds a 28 point margin on each side, 56 in all.
  EXPECT_EQ(shadowed.size().width, framed.size().width + 56);
  EXPECT_EQ(shadowed.size().height, framed.size().height + 56);
  // The lowest byte of a pixel is its alpha. The shadow reaches only 8 points past the card's left
  // edge, so the corner of the margin stays empty.
  EXPECT_EQ(shadowed.pixel(0, 0) & 0xFF, 0u) << "outside the card is transparent";

  options = {};
  // 1024 bytes is the longest title accepted; one more byte fails.
  options.title = std::string(1024, 't');
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(shot, options)), "");
  options.title += "t";
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(shot, options)),
            "Use a single-line title of at most 1,024 bytes.");
  options.title = "secret plan";
  options.redactedText = "secret";
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(shot, options)), "");
  options = {};
  // The selection has a single line, so 2 is already out of range.
  options.highlightedLines = "2";
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(shot, options)),
            "Use line numbers or ranges within the selection, such as 1, 3-5 (1\u20131).");
  EXPECT_EQ(TerminalImageRenderer::render(snapshot("a\n"), TerminalImageOptions{})->size().height,
            TerminalImageRenderer::render(snapshot("a\nb"), TerminalImageOptions{})->size().height)
      << "a final line feed is an empty last line";
}

TEST(TerminalImageRendererTest, Limits) {
  std::string lines;
  // 1999 lines plus the final "x" make 2000, exactly the limit. The error then comes from the
  // highlighted lines, which shows that the count itself passed.
  for (int i = 0; i < 1999; ++i) lines += "x\n";
  TerminalImageOptions small;
  small.fontSize = 6;
  small.padding = 16;
  small.highlightedLines = "9999";
  // The line count is checked before the highlighted lines, which name it.
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(snapshot(lines + "x"), small)),
            "Use line numbers or ranges within the selection, such as 1, 3-5 (1\u20132000).");
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(snapshot(lines + "x\nx"), small)),
            TerminalImageSnapshot::tooLarge().message);
  small.highlightedLines = "";
  // One unit over the text limit, so this fails before any layout is made.
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(snapshot(std::string(262145, 'x')), small)),
            TerminalImageSnapshot::tooLarge().message);
  EXPECT_EQ(failureOf(TerminalImageRenderer::render(snapshot(std::string(3000, 'x')), small)),
            TerminalImageSnapshot::tooLarge().message)
      << "wider than 8192 points";
  auto png = TerminalImageRenderer::render(snapshot("ok"), 32)->png();
  ASSERT_TRUE(png);
  // A PNG signature holds these letters in bytes 1 to 3, after one non-ASCII byte.
  EXPECT_EQ(png->substr(1, 3), "PNG");
}

// Serves fixed rows whatever is asked for and never reports truncation itself, so a truncated flag
// in a result must come from the renderer.
TerminalScreenshotSource source(std::string rows, uint16_t columns, uint16_t gridRows) {
  TerminalScreenshotSource s;
  s.font = kFont;
  // Cells are 16 by 32 device pixels, which the backing scale of 2 turns into 8 by 16 points.
  s.metrics = {columns, gridRows, 0, 0, 16, 32};
  s.backingScale = 2;
  s.background = kBlack;
  s.foreground = kWhite;
  s.rows = [rows = std::move(rows)](bool, size_t limit, bool& truncated) -> std::optional<std::string> {
    truncated = false;
    (void)limit;
    return rows;
  };
  return s;
}

TEST(TerminalScreenshotTest, SizesRowsAndLimits) {
  // 8 x 16 point cells: 10 columns are 80 points plus the margins.
  auto visible = *terminalRenderScreenshot(source("a\nb", 10, 5), false, 1);
  EXPECT_EQ(visible.bitmap.size().width, 96);
  EXPECT_EQ(visible.bitmap.size().height, 5 * 16 + 16) << "the grid's rows, padded with empty ones";
  EXPECT_FALSE(visible.truncated);
  auto doubled = *terminalRenderScreenshot(source("a\nb", 10, 5), false, 2);
  // Scale 2 doubles the 96 points to 192 pixels.
  EXPECT_EQ(doubled.bitmap.pixelWidth(), 192);

  auto full = *terminalRenderScreenshot(source("a\nb\n\n\n", 10, 5), true, 1);
  EXPECT_EQ(full.bitmap.size().height, 2 * 16 + 16) << "empty last rows are dropped";
  auto empty = *terminalRenderScreenshot(source("", 10, 5), true, 1);
  EXPECT_EQ(empty.bitmap.size().height, 16 + 16) << "one row remains";

  std::string history;
  for (int i = 0; i < 2000; ++i) history += std::to_string(i) + "\n";
  // 2000 rows of 16 points would need 32000 points, twice the height allowed.
  auto cut = *terminalRenderScreenshot(source(history, 10, 5), true, 1);
  EXPECT_TRUE(cut.truncated);
  EXPECT_LE(cut.bitmap.size().height, 16000);

  // At scale 3 the 16000 points of a narrow terminal would be 48000
  // pixels, more than a bitmap's side holds: fewer rows, not a failure.
  auto tall = terminalRenderScreenshot(source(history, 10, 5), true, 3);
  ASSERT_TRUE(tall) << tall.error().message;
  EXPECT_TRUE(tall->truncated);
  EXPECT_LE(tall->bitmap.pixelHeight(), TerminalBitmap::kMaxSide);
  // Less than one row, 48 pixels at scale 3, may go unused: the image keeps as many rows as fit.
  EXPECT_GT(tall->bitmap.pixelHeight(), TerminalBitmap::kMaxSide - 3 * 16);

  auto zero = terminalRenderScreenshot(source("a", 10, 5), true, 0);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().message, "Could not create the image.");

  auto json = visible.bitmap.screenshotJSON("abc", false);
  ASSERT_TRUE(json);
  EXPECT_NE(json->find("\"width\":96"), std::string::npos);
  // Looks for a backslash followed by n, that is, an escaped line feed inside the JSON.
  EXPECT_EQ(json->find("\\n"), std::string::npos);
  EXPECT_EQ(json->substr(0, 23), "{\"version\":1,\"id\":\"abc\"");
}

TEST(TerminalScreenshotTest, BackgroundsPaintOnlyWhereTheyDiffer) {
  // Two cells on red, then two on the default background, in a grid of four columns and one row.
  auto shot = *terminalRenderScreenshot(source("\x1b[48;2;255;0;0m  \x1b[0m  ", 4, 1), false, 1);
  // The margin is 8 points, so x 9 falls in the first red cell, x 28 in the third cell, past the
  // red, and x 2 in the margin itself.
  EXPECT_EQ(shot.bitmap.pixel(9, 10), 0xFF0000FFu);
  EXPECT_EQ(shot.bitmap.pixel(8 + 16 + 4, 10), 0x000000FFu);
  EXPECT_EQ(shot.bitmap.pixel(2, 2), 0x000000FFu);
}

}  // namespace
}  // namespace orvane
